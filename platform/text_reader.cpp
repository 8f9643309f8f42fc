#include "platform/text_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace trimdeck {

namespace {
constexpr std::size_t kBufferBytes = 1 << 16;
constexpr char kEndMark = 0x1A;
}  // namespace

TextReader::TextReader(ByteSource& source, std::filesystem::path path)
    : source_(source), path_(std::move(path)), buffer_(kBufferBytes) {}

bool TextReader::Fill() {
  position_ = 0;
  end_ = source_.Read(buffer_.data(), buffer_.size());
  return end_ != 0;
}

bool TextReader::ReadString(std::u16string& line) {
  line.clear();
  lineEndedWithLf_ = false;
  if (finished_) return false;
  bool any = false;        // whether this line has begun: a final line may be empty but for a CR
  bool pendingCr = false;  // a CR whose fate depends on the next byte
  while (true) {
    if (position_ == end_ && !Fill()) {
      finished_ = true;
      if (pendingCr) line.push_back(u'\r');
      return any;
    }
    const char* data = buffer_.data();
    if (!pendingCr) {
      // Fast path: the bytes up to the next LF (or the buffer's end) become the line's characters
      // in one go, unless one of them is a CR, an end mark or a zero.
      const void* lf = std::memchr(data + position_, '\n', end_ - position_);
      const std::size_t stop =
          lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : end_;
      const std::size_t start = line.size();
      const std::size_t count = stop - position_;
      line.resize(start + count);
      const char* stretch = data + position_;
      const auto* from = reinterpret_cast<const unsigned char*>(stretch);
      char16_t* to = line.data() + start;
      // The smallest byte tells in one vectorised pass whether a control character is there at
      // all; only then is it worth looking for the three that matter.
      unsigned char smallest = 0xFF;
      for (std::size_t i = 0; i < count; ++i) {
        to[i] = static_cast<char16_t>(from[i]);
        smallest = std::min(smallest, from[i]);
      }
      const bool special = smallest <= kEndMark && (std::memchr(stretch, '\r', count) ||
                                                    std::memchr(stretch, kEndMark, count) ||
                                                    std::memchr(stretch, 0, count));
      if (!special) {
        any = any || stop > position_;
        position_ = stop;
        if (lf) {
          ++position_;
          lineEndedWithLf_ = true;
          return true;
        }
        continue;
      }
      line.resize(start);  // take the stretch byte by byte instead
    }
    while (position_ < end_) {
      const char c = data[position_];
      if (c == '\n') {
        ++position_;
        lineEndedWithLf_ = true;
        return true;  // a CR just before the LF is dropped
      }
      if (pendingCr) {
        line.push_back(u'\r');
        pendingCr = false;
      }
      if (c == kEndMark) {
        finished_ = true;
        endedAtMark_ = true;
        return any;  // position_ stays on the mark, for CopyRest
      }
      if (c == '\0') throw NotTextError(path_);
      ++position_;
      any = true;
      if (c == '\r') {
        pendingCr = true;
      } else {
        line.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
      }
    }
  }
}

void TextReader::CopyRest(ByteSink& sink) {
  if (!endedAtMark_) return;
  sink.Write(std::string_view(buffer_.data() + position_, end_ - position_));
  position_ = end_;
  CopyStream(source_, sink);
}

}  // namespace trimdeck
