#include "dialog/qt/splitter_handle.h"

#include <QMouseEvent>

namespace trimdeck {

SplitterHandle::SplitterHandle(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
  // Between two columns the pointer moves left and right; between two rows, up and down.
  setCursor(orientation == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
  setAccessibleName(orientation == Qt::Horizontal
                        ? QStringLiteral("Splitter between the columns")
                        : QStringLiteral("Splitter between the menus and items"));
}

void SplitterHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  m_pressedAt = event->globalPosition().toPoint();
  m_dragging = true;
  emit pressed();
  event->accept();
}

void SplitterHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;
  emit dragged(event->globalPosition().toPoint() - m_pressedAt);
  event->accept();
}

void SplitterHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_dragging || event->button() != Qt::LeftButton) return;
  emit dragged(event->globalPosition().toPoint() - m_pressedAt);
  m_dragging = false;
  emit released();
  event->accept();
}

}  // namespace trimdeck
