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

namespace {

// What a button does, by which the box puts it where this desktop puts such a button.
QMessageBox::ButtonRole RoleOf(Answer answer) {
  switch (answer) {
    case Answer::Yes:
    case Answer::Save:
      return QMessageBox::AcceptRole;
    case Answer::Discard:
      return QMessageBox::DestructiveRole;
    case Answer::No:
    case Answer::Cancel:
      break;
  }
  return QMessageBox::RejectRole;
}

}  // namespace

Answer QuestionBoxes::Ask(const Question& question) {
  QMessageBox box(QMessageBox::Question, ApplicationTitle(), ToQString(question.text),
                  QMessageBox::NoButton, m_owner);
  box.setTextFormat(Qt::PlainText);
  std::vector<std::pair<QAbstractButton*, Answer>> buttons;
  for (const Choice& choice : question.choices) {
    QPushButton* button = box.addButton(ToQString(choice.caption), RoleOf(choice.answer));
    buttons.emplace_back(button, choice.answer);
    // The safe answer, which writes nothing, is both what Escape and what Enter give.
    if (choice.answer == question.safe) {
      box.setEscapeButton(button);
      box.setDefaultButton(button);
    }
  }
  box.exec();
  for (const auto& [button, answer] : buttons) {
    if (box.clickedButton() == button) return answer;
  }
  return question.safe;
}

}  // namespace trimdeck
