#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/check_state.h"

namespace trimdeck {

// What the steps that the loader and the saver share find in one line of a board file.
struct LineShape {
  std::vector<std::u16string> fields;    // the line cut at unquoted "="; field 0 is the key
  std::vector<std::u16string> keyParts;  // the key cut at unquoted "."
  std::u16string boardId;                // key part 0, without its "#"s when it begins with one
  CheckState lineState = Checked;        // Unchecked when key part 0 begins with "#"

  // Two key parts, the second "name": the line that names a board.
  [[nodiscard]] bool IsNameLine() const;
  // Four key parts or more, the second "menu": a line of one menu item.
  [[nodiscard]] bool IsMenuItemLine() const;
};

// Applies the shared steps to `line`: it must hold "=" and "." (anywhere, the value included), and
// its key must have two parts or more. Answers false for a line that fails them, which every
// reader of the file leaves alone. `shape` is reused from line to line to save allocations.
[[nodiscard]] bool ReadLineShape(std::u16string_view line, LineShape& shape);

}  // namespace trimdeck
