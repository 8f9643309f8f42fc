#include "platform/byte_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace trimdeck {

void ByteSource::Skip(std::uint64_t count) {
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1 << 16)));
  while (count > 0) {
    const std::size_t read = Read(
        buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size())));
    if (read == 0) return;
    count -= read;
  }
}

std::size_t MemorySource::Read(char* buffer, std::size_t capacity) {
  const std::size_t count = std::min(capacity, m_bytes.size() - m_position);
  std::memcpy(buffer, m_bytes.data() + m_position, count);
  m_position += count;
  return count;
}

void CopyStream(ByteSource& from, ByteSink& to) {
  std::vector<char> buffer(1 << 16);
  while (const std::size_t count = from.Read(buffer.data(), buffer.size())) {
    to.Write(std::string_view(buffer.data(), count));
  }
}

}  // namespace trimdeck
