#pragma once

#include <string>
#include <string_view>

namespace trimdeck {

class BoardTable;
class PreviousComments;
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
//   the board (or, for a menu item line of a checked board, the item) since the load, and the same
//   commented line does not stand in `previous`, the file as it was before trimdeck first saved it:
//   a line that the package's author commented out stays commented.
// `shape` is scratch space reused between lines; `previous` may be null.
[[nodiscard]] LineAction DecideLine(std::u16string_view line, const BoardTable& table,
                                    PreviousComments* previous, LineShape& shape);

// The line to write for `line`, by DecideLine.
[[nodiscard]] std::u16string RewriteLine(const std::u16string& line, const BoardTable& table,
                                         PreviousComments* previous = nullptr);

}  // namespace trimdeck
