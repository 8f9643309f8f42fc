#include "platform/file_system.h"

namespace trimdeck {

std::optional<std::string> ReadWhole(FileSystem& files, const std::filesystem::path& path) {
  const std::unique_ptr<ByteSource> source = files.OpenRead(path);
  if (!source) return std::nullopt;
  MemorySink sink;
  CopyStream(*source, sink);
  return std::move(sink.bytes);
}

bool CopyInto(FileSystem& files, const std::filesystem::path& from,
              const std::filesystem::path& to) {
  const std::unique_ptr<ByteSource> source = files.OpenRead(from);
  if (!source) return false;
  const std::unique_ptr<FileWriter> target = files.OpenWrite(to);
  if (!target) return false;
  CopyStream(*source, *target);
  target->Commit();
  return true;
}

}  // namespace trimdeck
