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
    : source_(source), path_(std::move(path)), buffer_(kBufferBytes), characters_(kBufferBytes) {}

bool TextReader::Fill() {
  position_ = 0;
  end_ = source_.Read(buffer_.data(), buffer_.size());
  const char* data = buffer_.data();
  const auto* from = reinterpret_cast<const unsigned char*>(data);
  char16_t* to = characters_.data();
  for (std::size_t i = 0; i < end_; ++i) to[i] = static_cast<char16_t>(from[i]);
  plainBuffer_ = !std::memchr(data, '\r', end_) && !std::memchr(data, kEndMark, end_) &&
                 !std::memchr(data, 0, end_);
  return end_ != 0;
}

bool TextReader::ReadString(std::u16string& line) {
  line.clear();
  lineEndedWithLf_ = false;
  lineBytes_.reset();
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
      const std::size_t count = stop - position_;
      const char* stretch = data + position_;
      const bool special =
          !plainBuffer_ && (std::memchr(stretch, '\r', count) ||
                            std::memchr(stretch, kEndMark, count) || std::memchr(stretch, 0, count));
      if (!special) {
        line.append(characters_.data() + position_, count);
        any = any || stop > position_;
        position_ = stop;
        if (lf) {
          if (line.size() == count) lineBytes_ = std::string_view(stretch, count);
          ++position_;
          lineEndedWithLf_ = true;
          return true;
        }
        continue;
      }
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
