#include "selection/board_json.h"

#include "catalogue/board_table.h"
#include "platform/text.h"
#include "selection/json_writer.h"

namespace trimdeck {

std::string JsonText(std::u16string_view text) {
  return Utf8OrLatin1(ToBytes(text));
}

void WriteBoardJson(JsonWriter& json, const BoardTable& table, const BoardRecord& board,
                    bool authorMarks) {
  json.BeginObject();
  json.Member("id", JsonText(board.boardId));
  json.Member("name", JsonText(board.displayName));
  json.Member("checked", board.state == Checked);
  if (authorMarks) json.Member("author_commented", board.authorCommented);
  json.Key("menus");
  json.BeginArray();
  for (const MenuRecord& menu : board.menus) {
    json.BeginObject();
    json.Member("name", JsonText(menu.name));
    json.Member("title", JsonText(table.MenuTitle(menu.name).value_or(u"")));
    json.Key("items");
    json.BeginArray();
    for (const MenuItemRecord& item : menu.items) {
      json.BeginObject();
      json.Member("name", JsonText(item.name));
      json.Member("label", JsonText(item.label));
      json.Member("checked", item.state == Checked);
      if (authorMarks) json.Member("author_commented", item.authorCommented);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

}  // namespace trimdeck
