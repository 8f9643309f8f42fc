#include "cli/board_json.h"

#include <string>

#include "catalogue/board_table.h"
#include "platform/text.h"

namespace trimdeck::cli {
namespace {

std::string JsonText(const NameField& name) {
  return Utf8OrLatin1(ToBytes(NameView(name)));
}

}  // namespace

nlohmann::ordered_json BoardJson(const BoardRecord& board) {
  nlohmann::ordered_json menus = nlohmann::ordered_json::array();
  for (std::int32_t m = 0; m < board.menuCount; ++m) {
    const MenuRecord& menu = board.menus[m];
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (std::int32_t i = 0; i < menu.itemCount; ++i) {
      items.push_back(
          {{"name", JsonText(menu.items[i].name)}, {"checked", menu.items[i].state == Checked}});
    }
    menus.push_back({{"name", JsonText(menu.name)}, {"items", std::move(items)}});
  }
  return {{"id", JsonText(board.boardId)},
          {"name", JsonText(board.displayName)},
          {"checked", board.state == Checked},
          {"menus", std::move(menus)}};
}

}  // namespace trimdeck::cli
