#pragma once

#include <filesystem>
#include <string_view>

#include "catalogue/board_file_paths.h"

namespace trimdeck {

class BoardTable;
class ByteSink;
struct FileStamp;
class FileSystem;
class MessageSink;
class TextReader;

inline constexpr std::u16string_view kSaved = u"Saved";
inline constexpr std::u16string_view kErrorCreatingBackup = u"Error creating backup file";
inline constexpr std::u16string_view kErrorCreatingTemporary = u"Error creating temporary file";
inline constexpr std::u16string_view kErrorOpeningTemporary = u"Error opening temporary file";
inline constexpr std::u16string_view kErrorOpeningBoardFile = u"Error opening board file";
// The checks belong to the file as it was loaded; written into another file, or into the file as
// another program left it, they would comment out lines that the user never saw.
inline constexpr std::u16string_view kBoardFileChanged =
    u"The board file was changed, replaced or removed since it was loaded, and was not saved. "
    u"Drop it again to load it as it is now";

// Writes every line of `reader` to `sink` as a Save rewrites it (DecideLine), each followed by the
// line end it had (CR LF, LF, or none for a last line without one), then the end mark and
// everything after it, if the text ended at one.
void RewriteBoardText(TextReader& reader, ByteSink& sink, const BoardTable& table);

// Writes the check states of `table` into the board file at `filePath`, in place:
// 1. nothing happens when `filePath` is empty (no file was loaded completely); when the file no
//    longer has `fileStamp` (it was written, replaced or removed since the load), kBoardFileChanged
//    is shown and nothing is written;
// 2. the first Save copies the file to `filePath`.original; anything already at that path counts
//    as the backup and is never refreshed;
// 3. the file is copied to `filePath`.temp_file_, the copy is read line by line and the board file
//    rewritten from it, flushed to disk, and the copy deleted.
// Answers true, after showing kSaved, when the file was saved; `fileStamp` is then the saved
// file's, and the table records its states as written (BoardTable::MarkStatesWritten), so that a
// board unchecked and saved, then checked and saved again, gets its lines back. A failed step shows
// its message and touches the board file no further. A failure during the rewrite (a read or write
// error, a full disk, a zero byte that appeared in the file since the load) restores the board file
// from the temporary copy, which stays, and throws FileError saying so.
bool SaveBoardFile(const std::filesystem::path& filePath, FileStamp& fileStamp, BoardTable& table,
                   MessageSink& messages, FileSystem& files);

}  // namespace trimdeck
