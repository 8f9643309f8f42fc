#pragma once

#include <filesystem>

namespace trimdeck {

// The absolute path of the program of this process, as the system knows it (links resolved);
// empty when the system does not say.
[[nodiscard]] std::filesystem::path CurrentProgramPath();

}  // namespace trimdeck
