#include "cli/export_command.h"

#include <cstdio>
#include <iostream>

#include "cli/cli_messages.h"
#include "cli/loaded_file.h"
#include "platform/path_text.h"
#include "selection/selection_file.h"

namespace trimdeck::cli {

int RunExport(const ExportOptions& options) {
  LoadedFile loaded;
  if (!loaded.Load(options.file)) return 1;
  const std::string text = SelectionJson(loaded.table, PathText(options.file)).dump(2) + "\n";
  if (options.output.empty()) {
    std::cout << text;
    return std::cout.flush() ? 0 : 1;
  }
  // Written whole or not at all: a selection already there is never left half replaced.
  if (!loaded.files.WriteWhole(options.output, text)) {
    PrintError("cannot write the selection file " + PathText(options.output));
    return 1;
  }
  return 0;
}

}  // namespace trimdeck::cli
