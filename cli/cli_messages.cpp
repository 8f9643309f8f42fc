#include "cli/cli_messages.h"

#include <cstdio>

#include "platform/text.h"

namespace trimdeck::cli {

void ConsoleMessageSink::Show(std::u16string_view text, MessageKind kind) {
  std::string bytes = ToBytes(text);
  std::FILE* stream = kind == MessageKind::Information ? stdout : stderr;
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fputc('\n', stream);
  texts.push_back(std::move(bytes));
}

void ConsoleMessageSink::ShowAt(std::size_t line, std::u16string_view text, MessageKind kind) {
  if (line == 0) {
    Show(text, kind);
    return;
  }
  std::string bytes = ToBytes(text);
  std::fprintf(stderr, "%s:%zu: ", file.c_str(), line);
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fputc('\n', stderr);
  texts.push_back(bytes);
  reports.push_back({line, std::move(bytes)});
}

void PrintError(const std::string& text) {
  std::fprintf(stderr, "trimdeck-cli: %s\n", text.c_str());
}

}  // namespace trimdeck::cli
