#include "selection/selection_file.h"

#include "catalogue/board_table.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "selection/board_json.h"

namespace trimdeck {
namespace {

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

std::string ReadSelectionText(FileSystem& files, const std::filesystem::path& path) {
  if (const std::optional<FileStamp> stamp = files.StampOf(path);
      stamp && static_cast<std::uint64_t>(stamp->size) > kMaxSelectionFileBytes) {
    throw SelectionError("it is larger than " + std::to_string(kMaxSelectionFileBytes >> 20) +
                         " MiB (" + std::to_string(stamp->size) +
                         " bytes), which no selection file is");
  }
  std::optional<std::string> text = ReadWhole(files, path);
  if (!text) {
    const std::string why = files.LastFailure();
    throw SelectionError("it cannot be opened" + (why.empty() ? std::string() : ": " + why));
  }
  return std::move(*text);
}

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
  return ParseSelectionFile(text).selection;
}

SelectionFileContent ParseSelectionFile(const std::string& text) {
  nlohmann::json document;
  // A selection nests seven deep (the file, its boards, a board, its menus, a menu, its items, an
  // item); anything deeper is refused while it is read, so that no input, however deep, makes the
  // reading or a message about it recurse without end.
  const nlohmann::json::parser_callback_t refuseDeep =
      [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kSelectionDepthLimit) {
          throw SelectionError("it nests lists and objects deeper than a selection file does (" +
                               std::to_string(kSelectionDepthLimit) + " levels)");
        }
        return true;
      };
  try {
    document = nlohmann::json::parse(text, refuseDeep);
  } catch (const nlohmann::json::exception& error) {
    // Not JSON, or a number beyond what a double holds (1e999): the library says where.
    throw SelectionError(std::string("it is not JSON that trimdeck can read (") + error.what() +
                         ")");
  }
  if (!document.is_object() || !document.contains("format") ||
      document["format"] != kSelectionFormat) {
    throw SelectionError("it is not a trimdeck selection file (no \"format\": \"" +
                         std::string(kSelectionFormat) + "\")");
  }
  const nlohmann::json& version = Member(document, "version", "the selection");
  if (!version.is_number()) throw SelectionError("its format version is not a number");
  if (version != kSelectionVersion) {
    throw SelectionError("it has format version " + version.dump() +
                         ", which this trimdeck-cli does not know; it reads version " +
                         std::to_string(kSelectionVersion));
  }
  SelectionFileContent content;
  if (document.contains("release"))
    content.release = StringMember(document, "release", "the selection");
  Selection& selection = content.selection;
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
  return content;
}

}  // namespace trimdeck
