#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace trimdeck {

// One name of a drop: the local file it names, or nothing for what is not a local file (a web
// address, say).
using DroppedName = std::optional<std::filesystem::path>;

// The file that a drop hands to the loader: the last local file of the drop, in the drop's own
// order. None when the drop holds no local file.
[[nodiscard]] std::optional<std::filesystem::path> LastLocalFile(
    const std::vector<DroppedName>& names);

}  // namespace trimdeck
