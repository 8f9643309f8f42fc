#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace trimdeck {

class FileSystem;

// A Save that was cut short (a kill, a crash, a power cut) during its rewrite leaves the board
// file cut short and its whole previous content in FILE.temp_file_; and every Save keeps the
// file as it first was in FILE.original. These put either back.

// What a load says of a file with such a copy beside it; `file` and `copy` are the names.
[[nodiscard]] std::string InterruptedSaveReport(const std::filesystem::path& file);

// Whether a copy left by an interrupted Save stands beside `file`.
[[nodiscard]] bool HasInterruptedSave(FileSystem& files, const std::filesystem::path& file);

// The outcome of putting a copy back: empty when it worked, else why not (the board file is then
// as it was, or, if writing it failed midway, the copy that holds its content is still there).
using PutBackError = std::string;

// Puts the content of FILE.temp_file_ back into `file`, written in place (so that the file keeps
// its permissions, owner and links) and flushed to disk, and then removes the copy. Nothing is
// written unless the copy loads to its end as a board file with a board, and, without `force`,
// unless `file` is what a Save killed during its rewrite leaves: with every line's leading "#"s
// taken off, a proper beginning of the copy's text. A file that equals the copy (the Save stopped
// before its rewrite) is left as it is, and the copy removed.
[[nodiscard]] PutBackError RecoverInterruptedSave(FileSystem& files,
                                                  const std::filesystem::path& file,
                                                  bool force = false);

// Gives `file` the content of FILE.original, written in place and flushed; the backup stays.
// Nothing is written unless the backup loads to its end as a board file with a board.
[[nodiscard]] PutBackError RestoreOriginal(FileSystem& files, const std::filesystem::path& file);

}  // namespace trimdeck
