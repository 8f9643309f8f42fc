#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trimdeck {

// What kind of box a message is shown in.
enum class MessageKind {
  Warning,      // the default of every report
  Information,  // "Saved"
  Error,        // a platform error that ended a handler
};

// Where reports go: the window shows a modal box for each, the command line prints them, tests
// record them. Show returns when the user has seen the message.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Show(std::u16string_view text, MessageKind kind) = 0;
  void Show(std::u16string_view text) { Show(text, MessageKind::Warning); }
};

struct Message {
  std::u16string text;
  MessageKind kind;
  bool operator==(const Message&) const = default;
};

// Keeps every message in the order shown.
class RecordingMessageSink : public MessageSink {
 public:
  using MessageSink::Show;
  void Show(std::u16string_view text, MessageKind kind) override {
    messages.push_back({std::u16string(text), kind});
  }
  std::vector<Message> messages;
};

}  // namespace trimdeck
