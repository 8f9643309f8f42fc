#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace trimdeck {

// The characters that cut a key or end it: "." and "=". Arduino's readers know no quotes in a key:
// a quote is a character of it like any other.
[[nodiscard]] constexpr bool IsKeyMark(char16_t c) {
  return (c == u'.') | (c == u'=');
}

// The index of the first key mark in `text` at or after `from`, or npos. Keys are long (60
// characters and more in the big packages) and read for every line of a file, so eight characters
// are looked at in one step where the compiler offers vectors, with a plain loop for the rest.
[[nodiscard]] inline std::size_t NextKeyMark(std::u16string_view text, std::size_t from) {
  std::size_t i = from;
#if defined(__GNUC__)
  using Lanes = std::uint16_t __attribute__((vector_size(16)));
  constexpr std::size_t kLanes = 8;
  // Every lane the same character; written out, as some compilers cannot compare a vector with
  // a single character.
  constexpr auto splat = [](char16_t c) {
    const auto u = static_cast<std::uint16_t>(c);
    return Lanes{u, u, u, u, u, u, u, u};
  };
  const Lanes dot = splat(u'.'), equals = splat(u'=');
  for (; i + kLanes <= text.size(); i += kLanes) {
    Lanes v;
    std::memcpy(&v, text.data() + i, sizeof v);
    const auto hit = (v == dot) | (v == equals);
    // Each lane that matched is all ones; on a little-endian machine lane k of a half is bits 16k
    // to 16k+15 of it.
    std::uint64_t halves[2];
    std::memcpy(halves, &hit, sizeof halves);
    if (halves[0] != 0) return i + static_cast<std::size_t>(__builtin_ctzll(halves[0])) / 16;
    if (halves[1] != 0) return i + 4 + static_cast<std::size_t>(__builtin_ctzll(halves[1])) / 16;
  }
#endif
  for (; i < text.size(); ++i) {
    if (IsKeyMark(text[i])) return i;
  }
  return std::u16string_view::npos;
}

}  // namespace trimdeck
