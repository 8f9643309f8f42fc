#include "platform/text_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"
#include "platform/path_text.h"

namespace trimdeck {

namespace {
constexpr std::size_t kBufferBytes = 1 << 16;
constexpr char kEndMark = 0x1A;

// "64 MiB", "1 MiB": a limit as a person reads it.
std::string MiB(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}
}  // namespace

TextReader::TextReader(ByteSource& source, std::filesystem::path path)
    : m_source(source),
      m_path(std::move(path)),
      m_buffer(kBufferBytes),
      m_characters(kBufferBytes) {}

bool TextReader::Fill() {
  m_position = 0;
  m_end = m_source.Read(m_buffer.data(), m_buffer.size());
  m_bytesRead += m_end;
  if (m_bytesRead > m_maxBytes) {
    throw TooLargeError(m_path, PathText(m_path) + " is larger than " + MiB(m_maxBytes) +
                                    ", which no board file is; it is not read");
  }
  const char* data = m_buffer.data();
  const auto* from = reinterpret_cast<const unsigned char*>(data);
  char16_t* to = m_characters.data();
  for (std::size_t i = 0; i < m_end; ++i) to[i] = static_cast<char16_t>(from[i]);
  m_plainBuffer = !std::memchr(data, '\r', m_end) && !std::memchr(data, kEndMark, m_end) &&
                  !std::memchr(data, 0, m_end);
  return m_end != 0;
}

void TextReader::RefuseLongLine(std::size_t length) const {
  if (length <= m_maxLine) return;
  throw TooLargeError(m_path, "Line " + std::to_string(m_lineNumber + 1) + " of " +
                                  PathText(m_path) + " is longer than " + MiB(m_maxLine) +
                                  ", which no line of a board file is; the file is not read");
}

bool TextReader::ReadString(std::u16string& line) {
  const bool read = ReadLine(line);
  if (read) ++m_lineNumber;
  return read;
}

bool TextReader::ReadLine(std::u16string& line) {
  line.clear();
  m_lineEndedWithLf = false;
  m_lineEndedWithCrLf = false;
  m_lineEndedWithCr = false;
  m_lineBytes.reset();
  if (m_finished) return false;
  bool any = false;        // whether this line has begun: a final line may be empty but for a CR
  bool pendingCr = false;  // a CR that ends the line, alone or with the LF after it
  while (true) {
    if (m_position == m_end && !Fill()) {
      m_finished = true;
      m_lineEndedWithCr = pendingCr;
      return any;
    }
    const char* data = m_buffer.data();
    if (!pendingCr) {
      // Fast path: the bytes up to the next LF (or the buffer's end) become the line's characters
      // in one go, unless one of them is a CR, an end mark or a zero.
      const void* lf = std::memchr(data + m_position, '\n', m_end - m_position);
      const std::size_t stop =
          lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : m_end;
      const std::size_t count = stop - m_position;
      const char* stretch = data + m_position;
      const bool special = !m_plainBuffer && (std::memchr(stretch, '\r', count) ||
                                              std::memchr(stretch, kEndMark, count) ||
                                              std::memchr(stretch, 0, count));
      if (!special) {
        RefuseLongLine(line.size() + count);
        line.append(m_characters.data() + m_position, count);
        any = any || stop > m_position;
        m_position = stop;
        if (lf) {
          if (line.size() == count) m_lineBytes = std::string_view(stretch, count);
          ++m_position;
          m_lineEndedWithLf = true;
          return true;
        }
        continue;
      }
    }
    while (m_position < m_end) {
      const char c = data[m_position];
      if (c == '\n') {
        ++m_position;
        m_lineEndedWithLf = true;
        m_lineEndedWithCrLf = pendingCr;
        return true;  // a CR just before the LF is part of the line end, not of the line
      }
      if (pendingCr) {
        // A CR not followed by LF ends the line; this byte begins the next one.
        m_lineEndedWithCr = true;
        return true;
      }
      if (c == kEndMark) {
        m_finished = true;
        m_endedAtMark = true;
        return any;  // m_position stays on the mark, for CopyRest
      }
      if (c == '\0') throw NotTextError(m_path);
      ++m_position;
      any = true;
      RefuseLongLine(line.size() + 1);
      if (c == '\r') {
        pendingCr = true;
      } else {
        line.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
      }
    }
  }
}

void TextReader::CopyRest(ByteSink& sink) {
  if (!m_endedAtMark) return;
  sink.Write(std::string_view(m_buffer.data() + m_position, m_end - m_position));
  m_position = m_end;
  CopyStream(m_source, sink);
}

}  // namespace trimdeck
