#include "platform/byte_stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace trimdeck {

std::size_t MemorySource::Read(char* buffer, std::size_t capacity) {
  const std::size_t count = std::min(capacity, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return count;
}

void CopyStream(ByteSource& from, ByteSink& to) {
  std::vector<char> buffer(1 << 16);
  while (const std::size_t count = from.Read(buffer.data(), buffer.size())) {
    to.Write(std::string_view(buffer.data(), count));
  }
}

}  // namespace trimdeck
