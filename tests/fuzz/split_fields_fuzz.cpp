// SplitFields on any text that a file can give: the first byte picks the delimiter. And the line
// steps, which take shortcuts, against the rule written with SplitFields itself.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/field_splitter.h"
#include "catalogue/line_steps.h"
#include "platform/text.h"
#include "tests/fuzz/fuzz_checks.h"

using namespace trimdeck;

using fuzz::Fail;

namespace {

bool IsBlankAroundEquals(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r';
}

// The line steps by the letter: the line holds "=" and "."; its key, field 0 of the cut at "=",
// has two parts or more when cut at ".", the last without the blanks before the "="; the board id
// is part 0 without the blanks before it, and without "#"s and the blanks after them when it
// begins with one (Arduino's readers trim a line first); a name line's value is the rest of the
// line after the first "=" that cuts, without the blanks around it.
void CheckLineSteps(const std::u16string& line) {
  LineShape shape;
  const bool taken = ReadLineShape(line, shape);
  std::vector<std::u16string> fields, parts;
  SplitFields(line, fields, u"=");
  SplitFields(fields[0], parts, u".");
  const bool expected = line.find(u'=') != std::u16string::npos &&
                        line.find(u'.') != std::u16string::npos && parts.size() >= 2;
  if (taken != expected) Fail("the line steps take a line that the rule does not, or the reverse");
  if (FindFirstCut(line, u'=').has_value() != (fields.size() > 1))
    Fail("the first cut is not where SplitFields cuts");
  if (!taken) return;
  if (parts.size() >= 2) {
    std::u16string& last = parts.back();
    while (!last.empty() && IsBlankAroundEquals(last.back())) last.pop_back();
    std::u16string& first = parts.front();
    while (!first.empty() && IsBlankAroundEquals(first.front())) first.erase(0, 1);
  }
  if (!std::equal(shape.keyParts.begin(), shape.keyParts.end(), parts.begin(), parts.end()))
    Fail("the key parts differ from SplitFields's");
  std::u16string id = parts[0];
  const bool commented = !id.empty() && id.front() == u'#';
  if (commented) {
    std::erase(id, u'#');
    while (!id.empty() && IsBlankAroundEquals(id.front())) id.erase(0, 1);
  }
  if (shape.boardId != id || (shape.lineState == Unchecked) != commented)
    Fail("the board id or the line state differ from the rule's");
  if (shape.IsNameLine()) {
    std::optional<std::u16string_view> value;
    if (const auto cut = FindFirstCut(line, u'=')) {
      std::u16string_view rest = std::u16string_view(line).substr(*cut + 1);
      while (!rest.empty() && IsBlankAroundEquals(rest.front())) rest.remove_prefix(1);
      while (!rest.empty() && IsBlankAroundEquals(rest.back())) rest.remove_suffix(1);
      value = rest;
    }
    if (shape.value != value) Fail("a name line's value differs from the rest after the key");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr char16_t kDelimiters[] = {u'=', u'.'};
  const char16_t delimiter[2] = {kDelimiters[data[0] % 2], 0};
  const std::u16string text =
      FromBytes(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::vector<std::u16string> fields;
  SplitFields(text, fields, delimiter);

  // Joined again with the delimiter, the fields give the text less some of its quote characters.
  std::u16string joined;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) joined += delimiter[0];
    joined += fields[i];
  }
  std::size_t at = 0;
  for (const char16_t c : text) {
    if (at < joined.size() && joined[at] == c) {
      ++at;
    } else if (c != u'"' && c != u'\'') {
      Fail("a character other than a quote was lost or changed");
    }
  }
  if (at != joined.size()) Fail("a character was added");

  // A text without quotes is cut at every delimiter.
  if (text.find_first_of(u"\"'") == std::u16string::npos) {
    std::vector<std::u16string> plain;
    ForEachPlainField(text, delimiter[0], [&](std::u16string_view f) { plain.emplace_back(f); });
    if (plain != fields) Fail("a text without quotes was not cut at every delimiter");
  }
  CheckLineSteps(text);
  return 0;
}
