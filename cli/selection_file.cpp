#include "cli/selection_file.h"

#include <optional>
#include <set>

#include "catalogue/board_table.h"
#include "cli/board_json.h"
#include "platform/text.h"

namespace trimdeck::cli {
namespace {

// The byte strings that a name of the file may have had: the name's UTF-8 bytes, and, where every
// character is below U+0100, one byte per character (the name was not UTF-8 in the file).
std::vector<std::u16string> NameCandidates(const std::string& utf8) {
  std::vector<std::u16string> candidates{FromBytes(utf8)};
  std::u16string perCharacter;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      perCharacter += static_cast<char16_t>(lead);
      ++i;
    } else if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size() && lead <= 0xC3) {
      perCharacter += static_cast<char16_t>(((lead & 0x1F) << 6) |
                                            (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      i += 2;
    } else {
      return candidates;  // a character above U+00FF: the name was UTF-8
    }
  }
  if (perCharacter != candidates.front()) candidates.push_back(perCharacter);
  return candidates;
}

template <typename Find>
auto FindByName(const std::string& name, Find find) -> decltype(find(std::u16string())) {
  for (const std::u16string& candidate : NameCandidates(name)) {
    if (auto found = find(candidate)) return found;
  }
  return std::nullopt;
}

const nlohmann::json& Member(const nlohmann::json& object, const char* key, const char* where) {
  if (!object.is_object() || !object.contains(key)) {
    throw SelectionError(std::string(where) + " has no \"" + key + "\"");
  }
  return object.at(key);
}

std::string StringMember(const nlohmann::json& object, const char* key, const char* where) {
  const nlohmann::json& value = Member(object, key, where);
  if (!value.is_string())
    throw SelectionError(std::string(where) + ": \"" + key + "\" is not text");
  return value.get<std::string>();
}

bool BoolMember(const nlohmann::json& object, const char* key, const char* where) {
  const nlohmann::json& value = Member(object, key, where);
  if (!value.is_boolean()) {
    throw SelectionError(std::string(where) + ": \"" + key + "\" is not true or false");
  }
  return value.get<bool>();
}

const nlohmann::json& ArrayMember(const nlohmann::json& object, const char* key,
                                  const char* where) {
  const nlohmann::json& value = Member(object, key, where);
  if (!value.is_array())
    throw SelectionError(std::string(where) + ": \"" + key + "\" is not a list");
  return value;
}

}  // namespace

nlohmann::ordered_json SelectionJson(const BoardTable& table, const std::string& sourceFile) {
  nlohmann::ordered_json boards = nlohmann::ordered_json::array();
  for (std::int32_t b = 0; b < table.boardCount(); ++b) {
    const BoardRecord& board = table.board(b);
    // The file's lines follow the first board with an id; a later one with the same id is not
    // one the selection could set.
    if (table.FindBoardById(board.boardId) != b) continue;
    boards.push_back(BoardJson(table, board));
  }
  return {{"format", kSelectionFormat},
          {"version", kSelectionVersion},
          {"file", Utf8OrLatin1(sourceFile)},
          {"boards", std::move(boards)}};
}

Selection ParseSelection(const std::string& text) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    throw SelectionError(std::string("it is not JSON (") + error.what() + ")");
  }
  if (!document.is_object() || !document.contains("format") ||
      document["format"] != kSelectionFormat) {
    throw SelectionError("it is not a trimdeck selection file (no \"format\": \"" +
                         std::string(kSelectionFormat) + "\")");
  }
  const nlohmann::json& version = Member(document, "version", "the selection");
  if (version != kSelectionVersion) {
    throw SelectionError("it has format version " + version.dump() +
                         ", which this trimdeck-cli does not know; it reads version " +
                         std::to_string(kSelectionVersion));
  }
  Selection selection;
  for (const nlohmann::json& board : ArrayMember(document, "boards", "the selection")) {
    SelectedBoard& selected = selection.boards.emplace_back();
    selected.id = StringMember(board, "id", "a board");
    selected.checked = BoolMember(board, "checked", "a board");
    for (const nlohmann::json& menu : ArrayMember(board, "menus", "a board")) {
      SelectedMenu& selectedMenu = selected.menus.emplace_back();
      selectedMenu.name = StringMember(menu, "name", "a menu");
      for (const nlohmann::json& item : ArrayMember(menu, "items", "a menu")) {
        selectedMenu.items.push_back(
            {StringMember(item, "name", "an item"), BoolMember(item, "checked", "an item")});
      }
    }
  }
  return selection;
}

SelectionCounts ApplySelection(const Selection& selection, BoardTable& table, bool uncheckNewBoards,
                               std::vector<std::string>& notInFile) {
  SelectionCounts counts;
  std::set<std::int32_t> namedBoards;
  std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> namedItems;
  for (const SelectedBoard& selected : selection.boards) {
    const auto board =
        FindByName(selected.id, [&](const std::u16string& id) { return table.FindBoardById(id); });
    if (!board) {
      ++counts.boardsSkipped;
      notInFile.push_back("board " + selected.id);
      for (const SelectedMenu& menu : selected.menus) {
        counts.itemsSkipped += static_cast<int>(menu.items.size());
      }
      continue;
    }
    BoardRecord& record = table.board(*board);
    record.state = selected.checked ? Checked : Unchecked;
    if (namedBoards.insert(*board).second) ++counts.boardsSet;
    for (const SelectedMenu& selectedMenu : selected.menus) {
      const auto menu = FindByName(selectedMenu.name, [&](const std::u16string& name) {
        return table.FindMenu(*board, name);
      });
      for (const SelectedItem& selectedItem : selectedMenu.items) {
        const auto item = menu ? FindByName(selectedItem.name,
                                            [&](const std::u16string& name) {
                                              return table.FindMenuItem(*board, *menu, name);
                                            })
                               : std::nullopt;
        if (!item) {
          ++counts.itemsSkipped;
          notInFile.push_back("item " + selected.id + " " + selectedMenu.name + " " +
                              selectedItem.name);
          continue;
        }
        record.menus[*menu].items[*item].state = selectedItem.checked ? Checked : Unchecked;
        if (namedItems.insert({*board, *menu, *item}).second) ++counts.itemsSet;
      }
    }
  }
  for (std::int32_t b = 0; b < table.boardCount(); ++b) {
    BoardRecord& record = table.board(b);
    if (table.FindBoardById(record.boardId) != b) continue;
    const bool named = namedBoards.contains(b);
    if (!named) {
      ++counts.boardsNew;
      if (uncheckNewBoards) record.state = Unchecked;
    }
    for (std::int32_t m = 0; m < static_cast<std::int32_t>(record.menus.size()); ++m) {
      for (std::int32_t i = 0; i < static_cast<std::int32_t>(record.menus[m].items.size()); ++i) {
        if (!namedItems.contains({b, m, i})) ++counts.itemsNew;
      }
    }
  }
  return counts;
}

}  // namespace trimdeck::cli
