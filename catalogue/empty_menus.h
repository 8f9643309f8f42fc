#pragma once

#include <cstdint>
#include <vector>

namespace trimdeck {

class BoardTable;

// A menu of a checked board of which the IDE would offer no checked item: after a Save the IDE
// would show that menu empty for the board, and the properties that its items set would be
// missing. Only the items that the IDE offers count (IsOffered), and only menus that it shows.
struct EmptyMenu {
  std::int32_t board;
  std::int32_t menu;
  bool operator==(const EmptyMenu&) const = default;
};

// Whether a Save would leave the file with no checked board that the IDE lists (WhyNotOffered):
// the package would vanish from the IDE's board list. False where the file already lists none,
// as loaded or as last saved: the Save does not make it so.
[[nodiscard]] bool LeavesNoBoard(const BoardTable& table);

// Every empty menu that a Save would make, in table order, for the first board with each id (the
// one whose lines a Save writes). A menu that the file already holds empty (its board active and
// none of its offered items active, as loaded or as last saved) is left out: the Save does not
// make it so; so is one of which the package offers no item at all.
[[nodiscard]] std::vector<EmptyMenu> FindEmptyMenus(const BoardTable& table);

}  // namespace trimdeck
