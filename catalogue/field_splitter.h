#pragma once

#include <optional>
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

// Where the first field of SplitFields(text, {cut}) ends: the index of the first delimiter that
// cuts, or nothing when none does (every delimiter stands inside a stretch).
[[nodiscard]] std::optional<std::size_t> FindFirstCut(std::u16string_view text, char16_t cut);

// False for every character that can open or close quoting or stand for a mark. A text in which
// it is false throughout is cut by SplitFields at every delimiter, as ForEachPlainField cuts it.
// Free of branches, so that a loop over a line with it vectorises.
[[nodiscard]] constexpr bool MayBeQuoteOrMark(char16_t c) {
  static_assert(kFirstMark < kSingleQuoteMark && kFirstMark < kDelimiterMark);
  return (c == u'"') | (c == u'\'') | (c >= kFirstMark);
}

// The index of the first `c` in `text` at or after `from`, or npos. Board files are long lines of
// short fields: the search looks at blocks of characters at once, in a loop that vectorises, where
// std::u16string_view::find compares one character at a time.
[[nodiscard]] inline std::size_t FindChar(std::u16string_view text, char16_t c,
                                          std::size_t from = 0) {
  constexpr std::size_t kBlock = 16;
  std::size_t i = from;
  for (; i + kBlock <= text.size(); i += kBlock) {
    bool any = false;
    for (std::size_t k = 0; k < kBlock; ++k) any |= text[i + k] == c;
    if (any) break;
  }
  for (; i < text.size(); ++i) {
    if (text[i] == c) return i;
  }
  return std::u16string_view::npos;
}

// Calls `take` with each field of `text` cut at every `cut`, empty fields included.
template <typename Take>
void ForEachPlainField(std::u16string_view text, char16_t cut, Take take) {
  std::size_t start = 0;
  std::size_t found;
  while ((found = FindChar(text, cut, start)) != std::u16string_view::npos) {
    take(text.substr(start, found - start));
    start = found + 1;
  }
  take(text.substr(start));
}

}  // namespace trimdeck
