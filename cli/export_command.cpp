#include "cli/export_command.h"

#include <cstdio>
#include <iostream>

#include "cli/cli_messages.h"
#include "cli/loaded_file.h"
#include "cli/standard_output.h"
#include "platform/path_text.h"
#include "rewrite/board_file_saver.h"
#include "selection/json_writer.h"
#include "selection/selection_file.h"

namespace trimdeck::cli {
namespace {

// Whether `output` is `file` itself: the same name once made absolute and plain, or, where both
// exist, the same file by its device and inode (a link, another name of it).
bool SameFile(FileSystem& files, const std::filesystem::path& output,
              const std::filesystem::path& file) {
  std::error_code error;
  const auto a = std::filesystem::weakly_canonical(output, error);
  const auto b = std::filesystem::weakly_canonical(file, error);
  if (!a.empty() && a == b) return true;
  const std::optional<FileStamp> x = files.StampOf(output);
  const std::optional<FileStamp> y = files.StampOf(file);
  return x && y && x->SameFileAs(*y);
}

}  // namespace

int RunExport(const ExportOptions& options) {
  LoadedFile loaded;
  if (!options.output.empty()) {
    // A selection written over the board file, its backup or a Save's copy would lose the file,
    // or the way back to it.
    for (const char* suffix : {"", kBackupSuffix, kTemporarySuffix}) {
      const std::filesystem::path guarded = WithSuffix(options.file, suffix);
      if (SameFile(loaded.files, options.output, guarded)) {
        PrintError("the selection file " + PathText(options.output) + " would replace " +
                   PathText(guarded) +
                   ", which it is made from or which keeps it; nothing was "
                   "written. Give another file to -o");
        return 1;
      }
    }
  }
  loaded.ReportInterruptedSave(options.file);
  if (!loaded.Load(options.file)) return 1;
  const auto write = [&](ByteSink& sink) {
    JsonWriter json(sink);
    WriteSelectionJson(json, loaded.table, PathText(options.file));
    json.Finish();
  };
  if (options.output.empty()) {
    StandardOutput output;
    write(output);
    return std::cout.flush() ? 0 : 1;
  }
  // Written whole or not at all: a selection already there is never left half replaced.
  if (!loaded.files.WriteWhole(options.output, write)) {
    PrintError("cannot write the selection file " + PathText(options.output));
    return 1;
  }
  return 0;
}

}  // namespace trimdeck::cli
