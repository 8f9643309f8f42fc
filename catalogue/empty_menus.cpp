#include "catalogue/empty_menus.h"

#include <algorithm>

#include "catalogue/board_table.h"
#include "catalogue/ide_offer.h"

namespace trimdeck {

bool LeavesNoBoard(const BoardTable& table) {
  bool listedBefore = false;
  for (std::int32_t b = 0; b < table.boardCount(); ++b) {
    const BoardRecord& board = table.board(b);
    if (WhyNotOffered(board)) continue;
    if (board.state == Checked) return false;
    listedBefore = listedBefore || board.loadedState == Checked;
  }
  return listedBefore;
}

std::vector<EmptyMenu> FindEmptyMenus(const BoardTable& table) {
  std::vector<EmptyMenu> empty;
  for (std::int32_t b = 0; b < table.boardCount(); ++b) {
    const BoardRecord& board = table.board(b);
    if (board.state != Checked || table.FindBoardById(board.boardId) != b) continue;
    for (std::int32_t m = 0; m < static_cast<std::int32_t>(board.menus.size()); ++m) {
      const MenuRecord& menu = board.menus[m];
      // The IDE shows no menu without a title, empty or not.
      if (!table.MenuTitle(menu.name)) continue;
      // What the IDE would list in the menu: its offered items that are checked.
      const auto noneShown = [&](auto stateOf) {
        return std::none_of(menu.items.begin(), menu.items.end(), [&](const MenuItemRecord& item) {
          return IsOffered(item) && stateOf(item) == Checked;
        });
      };
      if (!noneShown([](const MenuItemRecord& item) { return item.state; })) continue;
      const bool alreadyEmpty =
          board.loadedState == Checked &&
          noneShown([](const MenuItemRecord& item) { return item.loadedState; });
      // A menu of which the IDE offers no item is the package's own: no check could fill it, and
      // the package's file has it so.
      const bool packagesEmpty = std::none_of(menu.items.begin(), menu.items.end(),
                                              [](const auto& item) { return IsOffered(item); });
      if (!alreadyEmpty && !packagesEmpty) empty.push_back({b, m});
    }
  }
  return empty;
}

}  // namespace trimdeck
