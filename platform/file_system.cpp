#include "platform/file_system.h"

namespace trimdeck {

std::optional<std::string> ReadWhole(FileSystem& files, const std::filesystem::path& path) {
  const std::unique_ptr<ByteSource> source = files.OpenRead(path);
  if (!source) return std::nullopt;
  MemorySink sink;
  CopyStream(*source, sink);
  return std::move(sink.bytes);
}

}  // namespace trimdeck
