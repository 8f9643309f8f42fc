// trimdeck-cli: loads a board package's boards.txt and saves check states into it, as the
// trimdeck window does, for scripts and for machines without a desktop.
#include "cli/command_line.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  bytes.pop_back();  // the terminating zero
  return bytes;
}

}  // namespace

// The arguments arrive as UTF-16 and go on as UTF-8; the output is the same bytes as on other
// systems (no LF made CR LF), shown as UTF-8 in a console.
int wmain(int argc, wchar_t** wideArgv) {
  ::SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(Utf8(wideArgv[i]));
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return trimdeck::cli::RunCommandLine(argc, argv.data());
}
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

// A standard descriptor that was closed gets /dev/null, opened for reading only: no file that the
// program opens later (the board file, say) takes its number and receives its output, and output
// to it fails, as it must for a closed one.
void ReserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int opened = ::open("/dev/null", O_RDONLY | O_NOCTTY);
      if (opened >= 0 && opened != fd) ::close(opened);  // fd was taken meanwhile: not ours
    }
  }
}

int main(int argc, char** argv) {
  ReserveStandardDescriptors();
  return trimdeck::cli::RunCommandLine(argc, argv);
}
#endif
