#include "selection/board_json.h"

#include "catalogue/board_table.h"
#include "platform/text.h"

namespace trimdeck {

std::string JsonText(std::u16string_view text) {
  return Utf8OrLatin1(ToBytes(text));
}

nlohmann::ordered_json BoardJson(const BoardTable& table, const BoardRecord& board) {
  nlohmann::ordered_json menus = nlohmann::ordered_json::array();
  for (const MenuRecord& menu : board.menus) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const MenuItemRecord& item : menu.items) {
      items.push_back({{"name", JsonText(item.name)},
                       {"label", JsonText(item.label)},
                       {"checked", item.state == Checked}});
    }
    menus.push_back({{"name", JsonText(menu.name)},
                     {"title", JsonText(table.MenuTitle(menu.name).value_or(u""))},
                     {"items", std::move(items)}});
  }
  return {{"id", JsonText(board.boardId)},
          {"name", JsonText(board.displayName)},
          {"checked", board.state == Checked},
          {"menus", std::move(menus)}};
}

}  // namespace trimdeck
