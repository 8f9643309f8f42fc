#pragma once

#include <filesystem>
#include <memory>

#include "platform/byte_stream.h"

namespace trimdeck {

// A file opened for writing. Bytes go through the writer's buffer; Commit makes them durable.
class FileWriter : public ByteSink {
 public:
  // Writes what is buffered, flushes the file to disk and closes it; throws FileError on failure.
  virtual void Commit() = 0;
};

// The file operations that loading and saving use. The real one works on the disk; tests wrap it
// to make an operation fail.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Whether anything (a file, a folder, a link) stands at `path`.
  [[nodiscard]] virtual bool Exists(const std::filesystem::path& path) = 0;

  // Copies the regular file `from` to a new file `to`, which is created exclusively: an existing
  // file or link at `to` makes the copy fail without following or changing it. The copy is on disk
  // when this returns true; on failure nothing of it is left at `to`.
  [[nodiscard]] virtual bool CopyFileExclusive(const std::filesystem::path& from,
                                               const std::filesystem::path& to) = 0;

  // Removes the file at `path`; the outcome is not reported.
  virtual void Remove(const std::filesystem::path& path) = 0;

  // Opens an existing regular file for reading; null when it does not exist, is not a regular
  // file (a folder, a pipe, a device) or cannot be opened.
  [[nodiscard]] virtual std::unique_ptr<ByteSource> OpenRead(const std::filesystem::path& path) = 0;

  // Opens a file for writing, emptying an existing one and creating a missing one; null on
  // failure, and then the file is untouched.
  [[nodiscard]] virtual std::unique_ptr<FileWriter> OpenWrite(
      const std::filesystem::path& path) = 0;
};

// The operating system's files.
class DiskFileSystem : public FileSystem {
 public:
  bool Exists(const std::filesystem::path& path) override;
  bool CopyFileExclusive(const std::filesystem::path& from,
                         const std::filesystem::path& to) override;
  void Remove(const std::filesystem::path& path) override;
  std::unique_ptr<ByteSource> OpenRead(const std::filesystem::path& path) override;
  std::unique_ptr<FileWriter> OpenWrite(const std::filesystem::path& path) override;
};

}  // namespace trimdeck
