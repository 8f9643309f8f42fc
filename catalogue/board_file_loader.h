#pragma once

#include <filesystem>
#include <string_view>

#include "platform/list_rows.h"

namespace trimdeck {

class BoardTable;
class FileSystem;
class MessageSink;
struct FileStamp;

inline constexpr std::u16string_view kFailedToOpenFile = u"Failed to open file";
inline constexpr std::u16string_view kNotEightBitText =
    u"The file holds a zero byte: it is not 8-bit text (UTF-16 text, for instance) and is not "
    u"loaded";

// Reads the board file at `path` into `table` and the board list, one checked or unchecked row per
// board in file order; the menu and item lists are emptied. Every name line becomes a board, and
// every menu item line whose board came before it an item; the table also takes each menu's title
// and each item's label.
//
// The table and the three lists are emptied first, whatever happens next. `filePath` is emptied
// too, and names `path` only once the file has been read to its end, so that a Save never writes
// to a file that this load did not read completely. `fileStamp` is the file's stamp as it stood
// when the load began; a Save checks that the file still stands so. Reports go to `messages` and
// the load goes on after each, except:
// - the file cannot be opened (missing, not a regular file, no permission): kFailedToOpenFile;
// - the file holds a zero byte: kNotEightBitText, and the table and lists are left empty;
// - a read error throws FileError, and a name line whose every "=" stands in quotes (so it has no
//   value) throws InvalidArgumentError naming the line; what was read stays in the table and the list.
void LoadBoardFile(const std::filesystem::path& path, BoardTable& table,
                   std::filesystem::path& filePath, FileStamp& fileStamp, BoardLists lists,
                   MessageSink& messages, FileSystem& files);

}  // namespace trimdeck
