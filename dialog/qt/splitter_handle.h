#pragma once

#include <QPoint>
#include <QWidget>

namespace trimdeck {

// The gap between two panes of the main window, which the mouse drags to give one pane the room
// of the other: it shows the resize pointer of its direction and says how far it was dragged
// since the press.
class SplitterHandle : public QWidget {
  Q_OBJECT

 public:
  SplitterHandle(Qt::Orientation orientation, QWidget* parent);

 signals:
  void pressed();
  // How far the pointer moved since the press, while the button is held.
  void dragged(QPoint moved);
  void released();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPoint m_pressedAt;  // on the screen
  bool m_dragging = false;
};

}  // namespace trimdeck
