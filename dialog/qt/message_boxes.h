#pragma once

#include <QString>

#include "dialog/questions.h"
#include "platform/message_sink.h"

class QWidget;

namespace trimdeck {

// The application's name as message boxes show it: the executable's file name without its
// extension.
[[nodiscard]] QString ApplicationTitle();

// Shows each message in a modal box owned by `owner`, with an OK button, the application's name
// as title and the icon of its kind: warning, information, or stop for an error.
class MessageBoxes : public MessageSink {
 public:
  explicit MessageBoxes(QWidget* owner) : m_owner(owner) {}
  using MessageSink::Show;
  void Show(std::u16string_view text, MessageKind kind) override;
  // The details are behind the box's "Show Details..." button.
  void ShowWithDetails(std::u16string_view text, MessageKind kind,
                       std::u16string_view details) override;

 private:
  QWidget* m_owner;
};

// Asks in a modal box owned by `owner`, with the application's name as title, the question icon
// and a button per choice, placed as this desktop places buttons that do what it does.
class QuestionBoxes : public Questions {
 public:
  explicit QuestionBoxes(QWidget* owner) : m_owner(owner) {}
  Answer Ask(const Question& question) override;

 private:
  QWidget* m_owner;
};

}  // namespace trimdeck
