#pragma once

#include <string>
#include <vector>

namespace trimdeck {

// The rows of one list of the window, as the catalogue fills them. Rows are appended at the end
// and never sorted, so row i is entry i of what filled the list.
class ListRows {
 public:
  virtual ~ListRows() = default;
  // Removes every row; afterwards no row is selected.
  virtual void ResetContent() = 0;
  // Appends a row with this text and check, and sends no check-change notification.
  virtual void AddRow(const std::u16string& text, bool checked) = 0;
};

// The three lists that a load empties: boards (filled by the load), menus and items.
struct BoardLists {
  ListRows& boards;
  ListRows& menus;
  ListRows& items;
};

// Rows kept in memory, for the command line and for tests.
class MemoryListRows : public ListRows {
 public:
  struct Row {
    std::u16string text;
    bool checked;
    bool operator==(const Row&) const = default;
  };
  void ResetContent() override { rows.clear(); }
  void AddRow(const std::u16string& text, bool checked) override {
    rows.push_back({text, checked});
  }
  std::vector<Row> rows;
};

}  // namespace trimdeck
