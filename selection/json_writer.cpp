/*
 * Gathers JSON text in a buffer and hands it to a byte sink piece by piece. Keys, scalars and
 * opening brackets first pass through BeforeValue, which places commas, line ends and indentation
 * from a stack of entry counts and a flag set by Key. Opening a list or object pushes a count and
 * closing it pops one, so the calls must be balanced. Finish has to come last, or the text still
 * in the buffer never reaches the sink.
 */
#include "selection/json_writer.h"

#include "platform/byte_stream.h"

namespace trimdeck {
namespace {
constexpr std::size_t kPieceBytes = std::size_t{1} << 16;
}  // namespace

void JsonWriter::Indent(std::size_t levels) {
  m_buffer.append(levels * 2, ' ');
}

void JsonWriter::BeforeValue() {
  // A value after its key stays on the key's line and is not counted again: Key has already
  // counted the member.
  if (m_afterKey) {
    m_afterKey = false;
    return;
  }
  if (m_entries.empty()) return;  // the document itself
  // The count is tested before it grows: the first entry gets a bare line end, the second a comma
  // too.
  m_buffer += m_entries.back()++ == 0 ? "\n" : ",\n";
  Indent(m_entries.size());
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  m_buffer += bracket;
  m_entries.push_back(0);
}

void JsonWriter::Close(char bracket) {
  // Needs an open list or object. The indentation is taken after the pop, so a filled list inside
  // the outermost object closes at two spaces, while an empty one stays [].
  const std::size_t entries = m_entries.back();
  m_entries.pop_back();
  if (entries > 0) {
    m_buffer += '\n';
    Indent(m_entries.size());
  }
  m_buffer += bracket;
  FlushIfFull();
}

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  Escaped(key);
  m_buffer += ": ";
  m_afterKey = true;
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  Escaped(utf8);
  FlushIfFull();
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  m_buffer += value ? "true" : "false";
}

void JsonWriter::Integer(long long value) {
  BeforeValue();
  m_buffer += std::to_string(value);
}

void JsonWriter::Escaped(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  m_buffer += '"';
  for (const char c : utf8) {
    switch (c) {
      case '"':
        m_buffer += "\\\"";
        break;
      case '\\':
        m_buffer += "\\\\";
        break;
      case '\b':
        m_buffer += "\\b";
        break;
      case '\f':
        m_buffer += "\\f";
        break;
      case '\n':
        m_buffer += "\\n";
        break;
      case '\r':
        m_buffer += "\\r";
        break;
      case '\t':
        m_buffer += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          m_buffer += "\\u00";
          m_buffer += kHex[(c >> 4) & 0xF];
          m_buffer += kHex[c & 0xF];
        } else {
          m_buffer += c;
        }
    }
  }
  m_buffer += '"';
}

// Called only after strings and closing brackets, so a piece can be larger than the limit, and one
// long string goes out whole.
void JsonWriter::FlushIfFull() {
  if (m_buffer.size() < kPieceBytes) return;
  m_sink.Write(m_buffer);
  m_buffer.clear();
}

void JsonWriter::Finish() {
  m_buffer += '\n';
  m_sink.Write(m_buffer);
  m_buffer.clear();
}

}  // namespace trimdeck
