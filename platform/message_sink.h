#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace trimdeck {

// What kind of box a message is shown in.
enum class MessageKind {
  Warning,      // the default of every report
  Information,  // "Saved"
  Error,        // a platform error that ended a handler
  // A report about a line that the IDE does not read (it is commented out): nothing the user can
  // act on, so no box opens for it and the command line does not print it; the reports that list
  // every one (show --json) keep it.
  Note,
};

// Where reports go: the window shows a modal box for each, the command line prints them, tests
// record them. Show returns when the user has seen the message.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Show(std::u16string_view text, MessageKind kind) = 0;
  void Show(std::u16string_view text) { Show(text, MessageKind::Warning); }
  // A report about one line (counted from 1) of the file being read; 0 names no line. A sink
  // that can say where (the command line, as compilers do) overrides it; the window's boxes show
  // the text alone.
  virtual void ShowAt(std::size_t line, std::u16string_view text, MessageKind kind) {
    (void)line;
    Show(text, kind);
  }
  void ShowAt(std::size_t line, std::u16string_view text) {
    ShowAt(line, text, MessageKind::Warning);
  }
  // A message with more to read on request (the lines that a load's report is about); a sink that
  // cannot offer it shows the text alone, which says enough.
  virtual void ShowWithDetails(std::u16string_view text, MessageKind kind,
                               std::u16string_view details) {
    (void)details;
    Show(text, kind);
  }
};

struct Message {
  std::u16string text;
  MessageKind kind;
  std::size_t line = 0;  // the line of the file it is about, or 0
  std::u16string details = {};
  bool operator==(const Message&) const = default;
};

// Keeps every message in the order shown.
class RecordingMessageSink : public MessageSink {
 public:
  using MessageSink::Show;
  using MessageSink::ShowAt;
  void Show(std::u16string_view text, MessageKind kind) override {
    messages.push_back({std::u16string(text), kind});
  }
  void ShowAt(std::size_t line, std::u16string_view text, MessageKind kind) override {
    messages.push_back({std::u16string(text), kind, line});
  }
  void ShowWithDetails(std::u16string_view text, MessageKind kind,
                       std::u16string_view details) override {
    messages.push_back({std::u16string(text), kind, 0, std::u16string(details)});
  }
  std::vector<Message> messages;
};

// Passes each distinct text on once, at its first report, until Reset. A load of a big package
// reports the same few texts thousands of times; a person needs to read each of them once, not
// close a modal box for every line.
class OncePerTextMessageSink : public MessageSink {
 public:
  explicit OncePerTextMessageSink(MessageSink& shown) : m_shown(shown) {}
  using MessageSink::Show;
  void Show(std::u16string_view text, MessageKind kind) override {
    if (m_seen.emplace(text).second) m_shown.Show(text, kind);
  }
  void ShowWithDetails(std::u16string_view text, MessageKind kind,
                       std::u16string_view details) override {
    if (m_seen.emplace(text).second) m_shown.ShowWithDetails(text, kind, details);
  }
  // Forgets the texts shown so far: the next report of any text is passed on again.
  void Reset() { m_seen.clear(); }

 private:
  MessageSink& m_shown;
  std::unordered_set<std::u16string> m_seen;
};

}  // namespace trimdeck
