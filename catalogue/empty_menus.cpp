#include "catalogue/empty_menus.h"

#include <algorithm>

#include "catalogue/board_table.h"

namespace trimdeck {

std::vector<EmptyMenu> FindEmptyMenus(const BoardTable& table) {
  std::vector<EmptyMenu> empty;
  for (std::int32_t b = 0; b < table.boardCount(); ++b) {
    const BoardRecord& board = table.board(b);
    if (board.state != Checked || table.FindBoardById(board.boardId) != b) continue;
    for (std::int32_t m = 0; m < static_cast<std::int32_t>(board.menus.size()); ++m) {
      const SegmentedVector<MenuItemRecord>& items = board.menus[m].items;
      const bool noneChecked = std::none_of(items.begin(), items.end(),
                                            [](const auto& item) { return item.state == Checked; });
      if (!noneChecked) continue;
      const bool alreadyEmpty = board.loadedState == Checked &&
                                std::none_of(items.begin(), items.end(), [](const auto& item) {
                                  return item.loadedState == Checked;
                                });
      // A menu whose every item the package's author commented out is the author's own: no check
      // could fill it, and the package's file has it so.
      const bool authorsEmpty = std::all_of(items.begin(), items.end(),
                                            [](const auto& item) { return item.authorCommented; });
      if (!alreadyEmpty && !authorsEmpty) empty.push_back({b, m});
    }
  }
  return empty;
}

}  // namespace trimdeck
