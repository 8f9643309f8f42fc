#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace trimdeck {

class FileSystem;

// Reads the KEY=VALUE lines of one of Arduino's own settings files (platform.txt, preferences.txt)
// as Arduino's readers read them: blanks around a key and its value are not part of them, a line
// whose first character but blanks is a "#" is a comment, and a line without "=" sets nothing.
// `take` gets each key and value in the file's order, as the file holds their bytes. False, after
// which what `take` got counts for nothing, when the file is not there, is not a text file, or is
// bigger than `maxBytes`.
[[nodiscard]] bool ReadSettingsLines(
    FileSystem& files, const std::filesystem::path& file, std::uint64_t maxBytes,
    const std::function<void(std::u16string_view key, std::u16string_view value)>& take);

}  // namespace trimdeck
