#include "dialog/qt/message_boxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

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

void MessageBoxes::ShowWithDetails(std::u16string_view text, MessageKind kind,
                                   std::u16string_view details) {
  QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::Warning,
                  ApplicationTitle(), ToDisplayText(text), QMessageBox::Ok, m_owner);
  box.setTextFormat(Qt::PlainText);
  box.setDetailedText(ToDisplayText(details));
  box.exec();
}

Answer QuestionBoxes::Ask(std::u16string_view text, const std::vector<Answer>& answers,
                          Answer escape) {
  QMessageBox box(QMessageBox::Question, ApplicationTitle(), ToQString(text), QMessageBox::NoButton,
                  m_owner);
  box.setTextFormat(Qt::PlainText);
  std::vector<std::pair<QAbstractButton*, Answer>> buttons;
  for (const Answer answer : answers) {
    QMessageBox::StandardButton standard = QMessageBox::Cancel;
    switch (answer) {
      case Answer::Yes:
        standard = QMessageBox::Yes;
        break;
      case Answer::No:
        standard = QMessageBox::No;
        break;
      case Answer::Save:
        standard = QMessageBox::Save;
        break;
      case Answer::Discard:
        standard = QMessageBox::Discard;
        break;
      case Answer::Cancel:
        standard = QMessageBox::Cancel;
        break;
    }
    QAbstractButton* button = box.addButton(standard);
    buttons.emplace_back(button, answer);
    // The safe answer, which writes nothing, is both what Escape and what Enter give.
    if (answer == escape) {
      box.setEscapeButton(button);
      box.setDefaultButton(static_cast<QPushButton*>(button));
    }
  }
  box.exec();
  for (const auto& [button, answer] : buttons) {
    if (box.clickedButton() == button) return answer;
  }
  return escape;
}

}  // namespace trimdeck
