#pragma once

#include <algorithm>
#include <array>
#include <cwctype>
#include <filesystem>
#include <string>
#include <string_view>

// How the Win32 file layer names files.
namespace trimdeck {

// Whether `path` names a device rather than a file: one in the device namespace (\\.\COM1,
// \\.\pipe\x), or a last part that Windows reads as a device wherever it stands (NUL, CON, AUX,
// PRN, COM1–COM9, LPT1–LPT9, with any extension: "nul.txt" too). A path with the prefix \\?\ names
// files literally.
[[nodiscard]] inline bool NamesDevice(const std::filesystem::path& path) {
  const std::wstring& text = path.native();
  if (text.starts_with(LR"(\\?\)")) return false;
  if (text.starts_with(LR"(\\.\)") || text.starts_with(L"//./")) return true;
  std::wstring stem = path.filename().native();
  stem = stem.substr(0, stem.find(L'.'));
  while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':')) stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  constexpr std::array<std::wstring_view, 4> kNames{L"CON", L"PRN", L"AUX", L"NUL"};
  if (std::find(kNames.begin(), kNames.end(), stem) != kNames.end()) return true;
  const bool numbered = stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT"));
  // COM1–COM9 and LPT1–LPT9, with the superscript digits ¹ ² ³ that Windows counts as well.
  return numbered && ((stem[3] >= L'1' && stem[3] <= L'9') || stem[3] == L'\u00B9' ||
                      stem[3] == L'\u00B2' || stem[3] == L'\u00B3');
}

// The name to hand to the Win32 file functions: the path as it is while it is short enough for
// them, and beyond MAX_PATH its absolute form with the \\?\ prefix (\\?\UNC\ for a share), which
// lifts the limit.
[[nodiscard]] inline std::wstring Win32PathName(const std::filesystem::path& path) {
  constexpr std::size_t kShortEnough = 248;  // MAX_PATH less room for an 8.3 name and a dot
  std::wstring text = path.native();
  if (text.size() < kShortEnough || text.starts_with(LR"(\\?\)")) return text;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return text;
  absolute = absolute.lexically_normal();
  absolute.make_preferred();
  text = absolute.native();
  if (text.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + text.substr(2);
  return LR"(\\?\)" + text;
}

}  // namespace trimdeck
