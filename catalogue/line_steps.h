#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/check_state.h"

namespace trimdeck {

// What the steps that the loader and the saver share find in one line of a board file. The views
// point into the line read or into the shape's own storage, and are valid until the next read.
struct LineShape {
  // The key, the text before the line's first "=", cut at every "."; the last part without the
  // blanks before the "=". Arduino's readers know no quotes in a key: a quote is a character.
  std::vector<std::u16string_view> keyParts;
  // Of a name line: the text after the key (TextAfterKey); nothing for other lines.
  std::optional<std::u16string_view> value;
  std::u16string_view boardId;  // key part 0, without its "#"s if it begins with one
  std::size_t keyEnd = 0;       // where the "=" that ends the key stands
  // Unchecked when key part 0 begins with "#" (after the blanks before it, which belong to no key)
  CheckState lineState = Checked;

  // Two key parts, the second "name": the line that names a board.
  [[nodiscard]] bool IsNameLine() const {
    return keyParts.size() == 2 && keyParts[1] == std::u16string_view(u"name", 4);
  }
  // Four key parts or more, the second "menu": a line of one menu item.
  [[nodiscard]] bool IsMenuItemLine() const {
    return keyParts.size() >= 4 && keyParts[1] == std::u16string_view(u"menu", 4);
  }

  // Storage of a board id that is no view into the line itself.
  std::u16string boardIdStorage;
};

// Two key parts, the first "menu", and active: the line that gives a menu its title
// (menu.cpu=Processor).
[[nodiscard]] bool IsMenuTitleLine(const LineShape& shape);

// The text after the first "=" of the line, as the line holds it (quotes and further "=" included)
// but for the blanks (space, tab) around it, or nothing when the line has no "=".
[[nodiscard]] std::optional<std::u16string_view> TextAfterKey(std::u16string_view line);
// The same for a line that ReadLineShape has just read into `shape`.
[[nodiscard]] std::optional<std::u16string_view> TextAfterKey(std::u16string_view line,
                                                              const LineShape& shape);

// The board id of a line whose key begins with `firstPart`, as Arduino's readers find it: without
// the blanks before the key (they trim a line first), and of a commented line ("#" first), without
// its "#"s and the blanks after them. `commented` says which; `storage` holds an id that is no view
// of `firstPart`.
[[nodiscard]] std::u16string_view BoardIdOf(std::u16string_view firstPart, std::u16string& storage,
                                            bool& commented);

// Whether the IDE reads `line` as a comment: its first character but blanks is a "#".
[[nodiscard]] bool IsCommentLine(std::u16string_view line);

// Applies the shared steps to `line`: it must hold "=", and its key, the text before the first
// "=", must have two parts or more when cut at ".". Answers false for a line that fails them,
// which every reader of the file leaves alone. `shape` is reused from line to line to save
// allocations, and `line` must outlive its use.
[[nodiscard]] bool ReadLineShape(std::u16string_view line, LineShape& shape);

}  // namespace trimdeck
