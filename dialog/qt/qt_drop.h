#pragma once

#include <vector>

#include "dialog/dropped_files.h"

class QMimeData;

namespace trimdeck {

// The names of a drop, in the drop's own order: a local file's path, or nothing for what is not a
// local file (text, a web address).
[[nodiscard]] std::vector<DroppedName> DroppedNames(const QMimeData& drop);

}  // namespace trimdeck
