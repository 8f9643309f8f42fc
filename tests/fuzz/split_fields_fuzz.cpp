// SplitFields on any text that a file can give: the first byte picks the delimiter.
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/field_splitter.h"
#include "platform/text.h"
#include "tests/fuzz/fuzz_checks.h"

using namespace trimdeck;

using fuzz::Fail;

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
  return 0;
}
