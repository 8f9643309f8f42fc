#include "dialog/start_options.h"

namespace trimdeck {

StartRequest StartRequestOf(std::span<const std::string_view> arguments) {
  for (const std::string_view argument : arguments) {
    if (argument == "--") break;
    if (argument == "--version") return StartRequest::Version;
    if (argument == "-h" || argument == "--help") return StartRequest::Help;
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
#if !defined(_WIN32)
         "\n"
         "The options of every Qt program (such as -platform and -style) work too.\n"
#endif
         "trimdeck-cli does the same from the command line.\n";
}

}  // namespace trimdeck
