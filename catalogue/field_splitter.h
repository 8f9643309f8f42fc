#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trimdeck {

// Marks that stand in for quote characters and quoted delimiters while a text is cut.
inline constexpr char16_t kDelimiterMark = u'\u8977';     // a delimiter inside a quoted stretch
inline constexpr char16_t kDoubleQuoteMark = u'\u8568';   // a double quote opening or closing one
inline constexpr char16_t kSingleQuoteMark = u'\u85DC';   // a single quote opening or closing one
inline constexpr char16_t kFirstMark = kDoubleQuoteMark;  // the lowest of the three

// Cuts `text` into `fields` at every `delimiter` (one character) that stands outside a stretch in
// double or single quotes; the quote characters that open and close stretches are dropped. When a
// stretch is still open at the end, quoting counts for nothing: every delimiter cuts and every
// quote stays. `fields` is emptied first and ends with one more field than delimiters cut; empty
// fields are kept. `text` must not view into `fields`.
void SplitFields(std::u16string_view text, std::vector<std::u16string>& fields,
                 const char16_t* delimiter);

}  // namespace trimdeck
