#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace trimdeck {

namespace {

constexpr std::size_t kWriteBufferBytes = 1 << 16;

// Owns a file descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { Close(); }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  // Closes and answers whether the close succeeded (a close can report a late write error).
  bool Close() {
    if (fd_ < 0) return true;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
  }

 private:
  int fd_;
};

// Opens a regular file for reading. O_NONBLOCK keeps the open of a pipe from waiting for a writer;
// anything but a regular file is refused before a byte is read.
int OpenRegularForReading(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Writes all of `bytes`, resuming after short writes and interruptions; false with errno set.
bool WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

class DiskSource : public ByteSource {
 public:
  DiskSource(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    while (true) {
      const ssize_t count = ::read(fd_.get(), buffer, capacity);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) throw FileError(path_, DescribeFileError("Error reading", path_, errno));
    }
  }

 private:
  Descriptor fd_;
  std::filesystem::path path_;
};

class DiskWriter : public FileWriter {
 public:
  DiskWriter(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {
    buffer_.reserve(kWriteBufferBytes);
  }
  void Write(std::string_view bytes) override {
    if (buffer_.size() + bytes.size() > kWriteBufferBytes) {
      Flush();
      if (bytes.size() >= kWriteBufferBytes) {
        WriteThrough(bytes.data(), bytes.size());
        return;
      }
    }
    buffer_.append(bytes);
  }
  void Commit() override {
    Flush();
    if (::fsync(fd_.get()) != 0) Fail("Error flushing");
    if (!fd_.Close()) Fail("Error closing");
  }

 private:
  void Flush() {
    WriteThrough(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  void WriteThrough(const char* bytes, std::size_t count) {
    if (!WriteAll(fd_.get(), bytes, count)) Fail("Error writing");
  }
  [[noreturn]] void Fail(const char* what) {
    throw FileError(path_, DescribeFileError(what, path_, errno));
  }

  Descriptor fd_;
  std::filesystem::path path_;
  std::string buffer_;
};

}  // namespace

bool DiskFileSystem::Exists(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

bool DiskFileSystem::CopyFileExclusive(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
  Descriptor source(OpenRegularForReading(from));
  if (!source.valid()) return false;
  struct stat status {};
  if (::fstat(source.get(), &status) != 0) return false;
  // O_EXCL with O_CREAT fails on any existing entry, a symbolic link included, without following
  // it; the copy gets the permission bits of the original, without set-id bits.
  Descriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                           status.st_mode & 0777));
  if (!target.valid()) return false;
  bool copied = true;
  std::string buffer(kWriteBufferBytes, '\0');
  while (copied) {
    const ssize_t count = ::read(source.get(), buffer.data(), buffer.size());
    if (count == 0) break;
    if (count < 0) {
      copied = errno == EINTR;
      continue;
    }
    copied = WriteAll(target.get(), buffer.data(), static_cast<std::size_t>(count));
  }
  copied = copied && ::fsync(target.get()) == 0;
  copied = target.Close() && copied;
  if (!copied) ::unlink(to.c_str());
  return copied;
}

void DiskFileSystem::Remove(const std::filesystem::path& path) {
  ::unlink(path.c_str());
}

std::unique_ptr<ByteSource> DiskFileSystem::OpenRead(const std::filesystem::path& path) {
  const int fd = OpenRegularForReading(path);
  if (fd < 0) return nullptr;
  return std::make_unique<DiskSource>(fd, path);
}

std::unique_ptr<FileWriter> DiskFileSystem::OpenWrite(const std::filesystem::path& path) {
  // Refuse what is not a regular file before O_TRUNC can touch it; a missing file is created.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return nullptr;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<DiskWriter>(fd, path);
}

}  // namespace trimdeck
