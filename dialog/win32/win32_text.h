#pragma once

#include <string>
#include <string_view>

// On Windows wchar_t is 16 bits, as trimdeck's own characters are: texts pass as they are.
namespace trimdeck {

[[nodiscard]] inline std::wstring Wide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

[[nodiscard]] inline std::u16string FromWide(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

}  // namespace trimdeck
