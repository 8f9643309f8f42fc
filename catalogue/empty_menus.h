#pragma once

#include <cstdint>
#include <vector>

namespace trimdeck {

class BoardTable;

// A menu of a checked board whose items are all unchecked: after a Save the IDE would show that
// menu empty for the board, and the properties that its items set would be missing.
struct EmptyMenu {
  std::int32_t board;
  std::int32_t menu;
  bool operator==(const EmptyMenu&) const = default;
};

// Every empty menu that a Save would make, in table order, for the first board with each id (the
// one whose lines a Save writes). A menu that the file already holds empty (its board active and
// every item commented out, as loaded or as last saved) is left out: the Save does not make it so;
// so is one whose every item the package's author commented out, which the package has so.
[[nodiscard]] std::vector<EmptyMenu> FindEmptyMenus(const BoardTable& table);

}  // namespace trimdeck
