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

// False for every character that can open or close quoting or stand for a mark. A text in which
// it is false throughout is cut by SplitFields at every delimiter, as ForEachPlainField cuts it.
// Free of branches, so that a loop over a line with it vectorises.
[[nodiscard]] constexpr bool MayBeQuoteOrMark(char16_t c) {
  static_assert(kFirstMark < kSingleQuoteMark && kFirstMark < kDelimiterMark);
  return (c == u'"') | (c == u'\'') | (c >= kFirstMark);
}

// Calls `take` with each field of `text` cut at every `cut`, empty fields included.
template <typename Take>
void ForEachPlainField(std::u16string_view text, char16_t cut, Take take) {
  std::size_t start = 0;
  std::size_t found;
  while ((found = text.find(cut, start)) != std::u16string_view::npos) {
    take(text.substr(start, found - start));
    start = found + 1;
  }
  take(text.substr(start));
}

}  // namespace trimdeck
