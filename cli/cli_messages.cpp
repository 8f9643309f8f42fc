#include "cli/cli_messages.h"

#include <string>

#include "cli/command_output.h"
#include "platform/text.h"

namespace trimdeck::cli {

void ConsoleMessageSink::Show(std::u16string_view text, MessageKind kind) {
  std::string bytes = ToBytes(text);
  if (kind == MessageKind::Note) {
    texts.push_back(std::move(bytes));
    return;
  }
  const std::string line = bytes + '\n';
  if (kind == MessageKind::Information) {
    Output().Out(ControlsEscaped(line));
  } else {
    Output().Err(line);
  }
  texts.push_back(std::move(bytes));
}

void ConsoleMessageSink::ShowAt(std::size_t line, std::u16string_view text, MessageKind kind) {
  if (line == 0) {
    Show(text, kind);
    return;
  }
  std::string bytes = ToBytes(text);
  if (kind != MessageKind::Note)
    Output().Err(file + ":" + std::to_string(line) + ": " + bytes + '\n');
  texts.push_back(bytes);
  reports.push_back({line, std::move(bytes)});
}

void PrintError(const std::string& text) {
  Output().Err(std::string(kErrorPrefix) + text + '\n');
}

}  // namespace trimdeck::cli
