#pragma once

#include <cstdint>

namespace trimdeck {

// Whether the lines of a board or menu item are to be active (Checked) or commented out
// (Unchecked) in the file. NotFound is only ever an answer of a lookup, never stored.
enum CheckState : std::uint8_t {
  Unchecked = 0,
  Checked = 1,
  NotFound = 2,
};

}  // namespace trimdeck
