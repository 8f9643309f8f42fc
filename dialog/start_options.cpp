#include "dialog/start_options.h"

#include <chrono>
#include <system_error>

#include "platform/file_system.h"
#include "platform/login_log.h"
#include "platform/path_text.h"
#include "platform/run_program.h"
#include "platform/user_folders.h"

namespace trimdeck {

StartRequest StartRequestOf(std::span<const std::string_view> arguments) {
  for (const std::string_view argument : arguments) {
    if (argument == "--") break;
    if (argument == "--version") return StartRequest::Version;
    if (argument == "-h" || argument == "--help") return StartRequest::Help;
    if (argument == "--reapply") return StartRequest::Reapply;
  }
  return StartRequest::Window;
}

std::string_view WindowHelpText() {
  return "Check the boards and option-menu items of an Arduino boards.txt; Save comments out the\n"
         "lines of the unchecked ones, so that the IDE's menus get short.\n"
         "Usage: trimdeck [OPTIONS] [FILE]\n"
         "\n"
         "Positionals:\n"
         "  FILE                        The boards.txt to load when the window opens\n"
         "\n"
         "Options:\n"
         "  -h,--help                   Print this help message and exit\n"
         "  --version                   Print the version and exit\n"
         "  --reapply                   Set the remembered checks again in each package updated\n"
         "                              since, as trimdeck-cli reapply --quiet does, and exit\n"
#if !defined(_WIN32)
         "\n"
         "The options of every Qt program (such as -platform and -style) work too.\n"
#endif
         "trimdeck-cli does the same from the command line.\n";
}

int RunReapplyAtLogin(const std::filesystem::path& windowProgram) {
#if defined(_WIN32)
  constexpr const char* kCli = "trimdeck-cli.exe";
#else
  constexpr const char* kCli = "trimdeck-cli";
#endif
  const std::filesystem::path cli = windowProgram.parent_path() / kCli;
  std::error_code error;
  if (!windowProgram.empty() && std::filesystem::is_regular_file(cli, error)) {
    const int status = RunProgram(cli, {"reapply", "--quiet"});
    if (status >= 0) return status;
  }
  const std::filesystem::path folder = StateFolder(CurrentHostSystem(), CurrentUserEnvironment());
  if (!folder.empty()) {
    DiskFileSystem files;
    (void)AppendToLoginLog(files, folder / kLoginLogName,
                           {LogTime(std::chrono::system_clock::now()) + " failed: " +
                            PathText(cli) + " cannot be run, so no checks were set again"});
  }
  return 1;
}

}  // namespace trimdeck
