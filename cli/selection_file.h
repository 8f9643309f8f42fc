#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

// The selection file: the check states of a board file's boards and items, kept by the user
// outside the package folder so that they can be set again in the file of a newer release. It is
// JSON, one entry per board id:
//   {"format": "trimdeck-selection", "version": 1, "file": "<the board file it came from>",
//    "boards": [{"id": ..., "name": ..., "checked": true|false,
//                "menus": [{"name": ..., "title": ...,
//                           "items": [{"name": ..., "label": ..., "checked": true|false}]}]}]}
// Names are UTF-8 where the file's bytes are valid UTF-8 and otherwise one character per byte, as
// in `show --json`; "name" of a board, "title" of a menu and "label" of an item are for people
// reading the file, are not used to match, and may be missing (files written before they were).
namespace trimdeck {
class BoardTable;
}

namespace trimdeck::cli {

inline constexpr const char* kSelectionFormat = "trimdeck-selection";
inline constexpr int kSelectionVersion = 1;

struct SelectedItem {
  std::string name;
  bool checked;
};
struct SelectedMenu {
  std::string name;
  std::vector<SelectedItem> items;
};
struct SelectedBoard {
  std::string id;
  bool checked;
  std::vector<SelectedMenu> menus;
};
struct Selection {
  std::vector<SelectedBoard> boards;
};

// A selection file that cannot be read; the text says why.
class SelectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The selection of `table`: the first board with each id, with its menus and items.
[[nodiscard]] nlohmann::ordered_json SelectionJson(const BoardTable& table,
                                                   const std::string& sourceFile);

// Reads a selection file's text; throws SelectionError for text that is not JSON, a format or a
// version this program does not know, or an entry that lacks what it needs.
[[nodiscard]] Selection ParseSelection(const std::string& text);

struct SelectionCounts {
  int boardsSet = 0, itemsSet = 0;
  int boardsSkipped = 0, itemsSkipped = 0;  // in the selection, not in the file
  int boardsNew = 0, itemsNew = 0;          // in the file, not in the selection
};

// Gives every board and item of `table` that the selection names (by board id, menu and item
// name; the first board with an id) the selection's state. Boards of the table that the selection
// does not name stay as they are, or are unchecked with `uncheckNewBoards`; their items, and items
// new in a named board, stay as they are. Each entry of the selection that the table lacks is
// added to `notInFile` as "board ID" or "item ID MENU ITEM".
SelectionCounts ApplySelection(const Selection& selection, BoardTable& table, bool uncheckNewBoards,
                               std::vector<std::string>& notInFile);

}  // namespace trimdeck::cli
