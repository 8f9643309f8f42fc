#pragma once

#include <filesystem>

namespace trimdeck {

// The absolute path of the program of this process, as the system knows it (links resolved);
// empty when the system does not say.
[[nodiscard]] std::filesystem::path CurrentProgramPath();

// Whether `program` is a file that the system would run: a regular file, executable for this user
// where files have such a permission.
[[nodiscard]] bool IsRunnableProgram(const std::filesystem::path& program);

}  // namespace trimdeck
