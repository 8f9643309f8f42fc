#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trimdeck {

// A stream of bytes to read: a file, or memory in tests. Read errors are thrown as FileError.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes into `buffer`; 0 means the end was reached.
  [[nodiscard]] virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
  // Goes on `count` bytes (or to the end) without reading them where the stream can; by reading
  // them where it cannot.
  virtual void Skip(std::uint64_t count);
};

// A stream of bytes to write. Write errors, a full disk included, are thrown as FileError.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : m_bytes(bytes) {}
  std::size_t Read(char* buffer, std::size_t capacity) override;

 private:
  std::string_view m_bytes;
  std::size_t m_position = 0;
};

class MemorySink : public ByteSink {
 public:
  void Write(std::string_view data) override { bytes.append(data); }
  std::string bytes;
};

// Copies everything that remains in `from` to `to`.
void CopyStream(ByteSource& from, ByteSink& to);

}  // namespace trimdeck
