#include "selection/board_json.h"

#include "catalogue/board_table.h"
#include "platform/text.h"

namespace trimdeck {

std::string JsonText(std::u16string_view text) {
  return Utf8OrLatin1(ToBytes(text));
}

nlohmann::ordered_json BoardJson(const BoardTable& table, const BoardRecord& board,
                                 bool authorMarks) {
  nlohmann::ordered_json menus = nlohmann::ordered_json::array();
  for (const MenuRecord& menu : board.menus) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const MenuItemRecord& item : menu.items) {
      nlohmann::ordered_json entry = {{"name", JsonText(item.name)},
                                      {"label", JsonText(item.label)},
                                      {"checked", item.state == Checked}};
      if (authorMarks) entry["author_commented"] = item.authorCommented;
      items.push_back(std::move(entry));
    }
    menus.push_back({{"name", JsonText(menu.name)},
                     {"title", JsonText(table.MenuTitle(menu.name).value_or(u""))},
                     {"items", std::move(items)}});
  }
  nlohmann::ordered_json entry = {{"id", JsonText(board.boardId)},
                                  {"name", JsonText(board.displayName)},
                                  {"checked", board.state == Checked}};
  if (authorMarks) entry["author_commented"] = board.authorCommented;
  entry["menus"] = std::move(menus);
  return entry;
}

}  // namespace trimdeck
