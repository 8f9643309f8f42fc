#pragma once

#include <string>
#include <vector>

namespace trimdeck::cli {

// One state to set, by the bytes of the names in the file.
struct StateChange {
  bool checked = true;
  std::string board;  // a board id, found as FindBoardById finds it
  std::string menu;   // with `item`: a menu item; both empty: the board itself
  std::string item;
  [[nodiscard]] bool IsItem() const { return !menu.empty() || !item.empty(); }
};

struct ApplyOptions {
  std::string file;
  std::string selection;             // a selection file to set first, or empty
  bool uncheckNewBoards = false;     // with a selection: boards that it lacks are unchecked
  std::vector<StateChange> changes;  // in the order given, after the selection
  bool dryRun = false;
};

// Loads the file, sets the states of the selection file, if any (printing what it set, skipped as
// not in this file, and found new), then the changes in order (checking a board checks all its
// items, as checking the selected board in the window does), and saves as the Save button does;
// with dryRun prints the change as a unified diff instead. Exit status 0 on success; 1 when the
// load did not finish, a name is not in the file or the selection file cannot be read (nothing is
// written then), or the save failed.
int RunApply(const ApplyOptions& options);

}  // namespace trimdeck::cli
