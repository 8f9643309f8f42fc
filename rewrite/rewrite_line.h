#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trimdeck {

class BoardTable;
struct LineShape;

// What a Save does with one line.
enum class LineAction {
  Keep,       // written as read
  Comment,    // written with one "#" in front
  Uncomment,  // written without its first character
};

// The action for `line` by the check states of `table`:
// - a line of an unchecked board is commented out, its menu item lines included;
// - a line of a checked board stays active, but a menu item line follows its item's state;
// - a line whose board, or for a checked board whose item, the table lacks is kept, as is every
//   line that is not a board's at all;
// - a commented line that the states would make active is uncommented only if the user checked
//   the board (or, for a menu item line of a checked board, the item) since the load, and it is
//   not one of the lines that the package's author commented out (BoardTable::
//   IsAuthorCommentedLine of `lineNumber`, counted from 1; 0 is no line): those stay exactly as
//   they are, "##" and all.
// `shape` is scratch space reused between lines.
[[nodiscard]] LineAction DecideLine(std::u16string_view line, std::size_t lineNumber,
                                    const BoardTable& table, LineShape& shape);

// The line to write for `line`, line `lineNumber` of the file, by DecideLine.
[[nodiscard]] std::u16string RewriteLine(const std::u16string& line, const BoardTable& table,
                                         std::size_t lineNumber = 0);

}  // namespace trimdeck
