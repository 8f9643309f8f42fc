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

void PrintError(const std::string& text) {
  std::fprintf(stderr, "trimdeck-cli: %s\n", text.c_str());
}

}  // namespace trimdeck::cli
