#include "cli/loaded_file.h"

#include "catalogue/board_file_loader.h"
#include "platform/handler_end.h"
#include "platform/path_text.h"
#include "platform/text.h"
#include "rewrite/recovery.h"

namespace trimdeck::cli {

bool LoadedFile::Load(const std::filesystem::path& path, HostSystem system) {
  messages.file = PathText(path);
  // Where the window's drop handler ends.
  RunToEndOfHandler(messages, [&] {
    const LoadResult result = LoadBoardFile(path, table, messages, files, system);
    filePath = result.path;
    fileStamp = result.stamp;
  });
  return !filePath.empty();
}

void LoadedFile::ReportInterruptedSave(const std::filesystem::path& path) {
  if (!HasInterruptedSave(files, path)) return;
  messages.Show(FromBytes(InterruptedSaveReport(path) + "; trimdeck-cli recover " + PathText(path) +
                          " puts it back"));
}

}  // namespace trimdeck::cli
