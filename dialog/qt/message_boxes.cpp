#include "dialog/qt/message_boxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "dialog/qt/qt_text.h"

namespace trimdeck {

QString ApplicationTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void MessageBoxes::Show(std::u16string_view text, MessageKind kind) {
  QMessageBox::Icon icon = QMessageBox::Warning;
  if (kind == MessageKind::Information) icon = QMessageBox::Information;
  if (kind == MessageKind::Error) icon = QMessageBox::Critical;
  // Messages can name files; a name is shown as it is, never read as markup.
  QMessageBox box(icon, ApplicationTitle(), ToDisplayText(text), QMessageBox::Ok, m_owner);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace trimdeck
