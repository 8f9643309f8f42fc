#include "cli/export_command.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "cli/cli_messages.h"
#include "cli/loaded_file.h"
#include "cli/selection_file.h"

namespace trimdeck::cli {

int RunExport(const ExportOptions& options) {
  LoadedFile loaded;
  if (!loaded.Load(options.file)) return 1;
  const std::string text = SelectionJson(loaded.table, options.file).dump(2) + "\n";
  if (options.output.empty()) {
    std::cout << text;
    return std::cout.flush() ? 0 : 1;
  }
  // Written beside the output and renamed over it once complete, so that a selection already
  // there is never left half replaced.
  const std::filesystem::path output(options.output);
  std::filesystem::path partial = output;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      PrintError("cannot write the selection file " + options.output);
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, output, error);
  if (error) {
    std::filesystem::remove(partial, error);
    PrintError("cannot write the selection file " + options.output);
    return 1;
  }
  return 0;
}

}  // namespace trimdeck::cli
