#pragma once

#include <string>
#include <vector>

#include "platform/message_sink.h"

namespace trimdeck::cli {

// Prints every message as a line, with the words the window shows in its boxes: information on
// standard output, warnings and errors on standard error. Keeps the texts too, for --json.
class ConsoleMessageSink : public MessageSink {
 public:
  using MessageSink::Show;
  void Show(std::u16string_view text, MessageKind kind) override;
  std::vector<std::string> texts;  // the bytes of each text, in order
};

// Prints `text` as an error line on standard error.
void PrintError(const std::string& text);

}  // namespace trimdeck::cli
