// The line steps on any line that a file can give, against Arduino's rule written out plainly: the
// steps take shortcuts (vector scans, views instead of copies), the rule none.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/line_steps.h"
#include "platform/text.h"
#include "tests/fuzz/fuzz_checks.h"

using namespace trimdeck;

using fuzz::Fail;

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r';
}

std::u16string Trimmed(std::u16string text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  while (!text.empty() && IsBlank(text.front())) text.erase(0, 1);
  return text;
}

// The rule: the key is the text before the first "=", cut at every "." (quotes are characters);
// it needs two parts or more; the last part is without the blanks before the "=", the first
// without those before the key; the board id is part 0 without "#"s and the blanks after them
// when it begins with one; a name line's value is the rest after the first "=", trimmed.
void CheckLineSteps(const std::u16string& line) {
  LineShape shape;
  const bool taken = ReadLineShape(line, shape);
  const std::size_t equals = line.find(u'=');
  std::vector<std::u16string> parts;
  if (equals != std::u16string::npos) {
    const std::u16string key = line.substr(0, equals);
    std::size_t start = 0;
    for (std::size_t dot; (dot = key.find(u'.', start)) != std::u16string::npos; start = dot + 1) {
      parts.push_back(key.substr(start, dot - start));
    }
    parts.push_back(key.substr(start));
  }
  if (taken != (parts.size() >= 2)) Fail("the steps take a line that the rule does not, or back");
  if (!taken) return;
  while (!parts.back().empty() && IsBlank(parts.back().back())) parts.back().pop_back();
  while (!parts.front().empty() && IsBlank(parts.front().front())) parts.front().erase(0, 1);
  if (!std::equal(shape.keyParts.begin(), shape.keyParts.end(), parts.begin(), parts.end()))
    Fail("the key parts differ from the rule's");
  std::u16string id = parts[0];
  const bool commented = !id.empty() && id.front() == u'#';
  if (commented) {
    std::erase(id, u'#');
    while (!id.empty() && IsBlank(id.front())) id.erase(0, 1);
  }
  if (shape.boardId != id || (shape.lineState == Unchecked) != commented)
    Fail("the board id or the line state differ from the rule's");
  const std::u16string rest = Trimmed(line.substr(equals + 1));
  if (TextAfterKey(line) != rest || TextAfterKey(line, shape) != rest)
    Fail("the text after the key differs from the rest after the first \"=\"");
  if (shape.IsNameLine() != (shape.value.has_value()) || (shape.value && *shape.value != rest))
    Fail("a name line's value differs from the rest after the key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckLineSteps(FromBytes(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
