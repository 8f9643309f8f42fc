#pragma once

#include <filesystem>

namespace trimdeck {

// The files that stand beside a board file: the backup of its first Save and the copy that a
// Save rewrites it from.
inline constexpr const char* kBackupSuffix = ".original";
inline constexpr const char* kTemporarySuffix = ".temp_file_";

// The board file's path with `suffix` appended to the whole name, extension included.
[[nodiscard]] inline std::filesystem::path WithSuffix(const std::filesystem::path& path,
                                                      const char* suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

}  // namespace trimdeck
