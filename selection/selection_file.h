#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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
// A selection that trimdeck remembered at a Save also has "vendor", "architecture" and "release"
// after "file": the package and the release (version folder) the checks were saved in, the release
// "" for a core in the sketchbook.
#include "catalogue/selection.h"

namespace trimdeck {
class BoardTable;
class FileSystem;
class JsonWriter;
}  // namespace trimdeck

namespace trimdeck {

inline constexpr const char* kSelectionFormat = "trimdeck-selection";
inline constexpr int kSelectionVersion = 1;
// How deep lists and objects may nest in a selection file: a little more than the format's seven.
inline constexpr int kSelectionDepthLimit = 16;

// A selection file that cannot be read; the text says why.
class SelectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No selection file is larger: a bigger one is refused before it is read.
inline constexpr std::uint64_t kMaxSelectionFileBytes = std::uint64_t{64} << 20;

// The text of the selection file at `path`; throws SelectionError when it cannot be opened (with
// the system's reason) or is larger than kMaxSelectionFileBytes, and FileError when a read fails.
[[nodiscard]] std::string ReadSelectionText(FileSystem& files, const std::filesystem::path& path);

// Writes the selection of `table` as a selection file: the first board with each id, with its
// menus and items; `afterFile` are further members (text) that follow "file".
void WriteSelectionJson(JsonWriter& json, const BoardTable& table, const std::string& sourceFile,
                        const std::vector<std::pair<std::string, std::string>>& afterFile = {});

// Writes the "boards" list of a selection file (its value alone): the first board with each id,
// with its menus and items. A board set (board_set_file.h) writes each package's boards so.
void WriteSelectionBoards(JsonWriter& json, const BoardTable& table);

// Reads a selection file's text; throws SelectionError for text that is not JSON (numbers beyond
// a double included), nests deeper than kSelectionDepthLimit, has a format or a version this
// program does not know, or an entry that lacks what it needs. No input makes it recurse deeper
// than the limit.
[[nodiscard]] Selection ParseSelection(const std::string& text);

// A selection file's selection, with the release it was saved in ("" when it does not say).
struct SelectionFileContent {
  Selection selection;
  std::string release;
};
[[nodiscard]] SelectionFileContent ParseSelectionFile(const std::string& text);
// The selection file at `path`, parsed as it is read (its text never stands whole in memory);
// throws as ReadSelectionText and ParseSelectionFile do.
[[nodiscard]] SelectionFileContent ReadSelectionFile(FileSystem& files,
                                                     const std::filesystem::path& path);

// The release that a selection file's start names (its "release" member, written before its
// boards; "" where it names none), read from the file's first bytes alone and without its boards;
// none where those bytes are no selection file's start up to its boards.
[[nodiscard]] std::optional<std::string> ReleaseOfSelectionStart(std::string_view start);

}  // namespace trimdeck
