#include "cli/loaded_file.h"

#include "catalogue/board_file_loader.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace trimdeck::cli {

bool LoadedFile::Load(const std::filesystem::path& path) {
  messages.file = path.string();
  try {
    const LoadResult result = LoadBoardFile(path, table, messages, files);
    filePath = result.path;
    fileStamp = result.stamp;
  } catch (const PlatformError& error) {
    // Where the window's handler ends with an error box, the load ends with an error message.
    messages.ShowAt(LineOf(error), FromBytes(error.what()), MessageKind::Error);
  }
  return !filePath.empty();
}

}  // namespace trimdeck::cli
