#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trimdeck {

class ByteSink;

// Writes JSON as it goes, in the form that nlohmann::json's dump(2) gives a document: two spaces
// of indentation per level, "key": value, empty lists and objects as [] and {}, and strings with
// only the escapes that JSON requires (UTF-8 is written as it is). A listing of millions of items
// so never stands in memory as a whole; the bytes go to the sink in pieces of 64 KiB, and the
// sink's errors reach the caller as the sink throws them. The caller keeps the nesting right:
// a member of an object is a Key and then its value.
class JsonWriter {
 public:
  explicit JsonWriter(ByteSink& sink) : m_sink(sink) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view key);
  // `utf8` must be valid UTF-8.
  void String(std::string_view utf8);
  void Bool(bool value);
  void Integer(long long value);

  // A member of the object being written.
  void Member(std::string_view key, std::string_view utf8) { Key(key), String(utf8); }
  void Member(std::string_view key, const char* utf8) { Key(key), String(utf8); }
  void Member(std::string_view key, bool value) { Key(key), Bool(value); }

  // Hands what is gathered to the sink; after the last value, a line end included.
  void Finish();

 private:
  void BeforeValue();
  void Open(char bracket);
  void Close(char bracket);
  void Indent(std::size_t levels);
  void Escaped(std::string_view utf8);
  void FlushIfFull();

  ByteSink& m_sink;
  std::string m_buffer;
  std::vector<std::size_t> m_entries;  // per open list or object: the values written in it
  bool m_afterKey = false;
};

}  // namespace trimdeck
