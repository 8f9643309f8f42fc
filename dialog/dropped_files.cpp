#include "dialog/dropped_files.h"

namespace trimdeck {

std::optional<std::filesystem::path> LastLocalFile(const std::vector<DroppedName>& names) {
  for (auto name = names.crbegin(); name != names.crend(); ++name) {
    if (*name) return *name;
  }
  return std::nullopt;
}

}  // namespace trimdeck
