#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace trimdeck {

class FileSystem;

// A Save that was cut short (a kill, a crash, a power cut) during its rewrite leaves the board
// file cut short and its whole previous content in FILE.temp_file_; and every Save keeps the
// file as it first was in FILE.original. These put either back.
//
// Both write as a Save does: through the board file itself (so that it keeps its permissions,
// owner and links), after checking that it is still the file looked at, and flushed to disk.
// When the write fails (a full disk), the file gets back what it held; a kill during the write
// leaves a copy of what it held at FILE.temp_file_ (for restore, the copy it made first; for
// recover, the copy it writes from), which recover puts back. A source and a file that are one
// file (a hard link, or a symbolic link either way) are refused: writing one onto the other would
// empty both.

// What a load says of a file with such a copy beside it; `file` and `copy` are the names.
[[nodiscard]] std::string InterruptedSaveReport(const std::filesystem::path& file);

// Whether a copy left by an interrupted Save stands beside `file`.
[[nodiscard]] bool HasInterruptedSave(FileSystem& files, const std::filesystem::path& file);

// The outcome of putting a copy back: empty when it worked, else why not and what the board file
// now holds.
using PutBackError = std::string;

// Puts the content of FILE.temp_file_ back into `file`, then removes the copy. Nothing is written
// unless the copy loads to its end as a board file with a board, and, without `force`, unless
// `file` is what a Save killed during its rewrite leaves: with every line's leading "#"s taken
// off, a proper beginning of the copy's text. A file that equals the copy (the Save stopped
// before its rewrite) is left as it is, and the copy removed.
[[nodiscard]] PutBackError RecoverInterruptedSave(FileSystem& files,
                                                  const std::filesystem::path& file,
                                                  bool force = false);

// Gives `file` the content of FILE.original; the backup stays. Nothing is written unless the
// backup loads to its end as a board file with a board, and, without `force`, unless it matches
// the file line for line but for leading "#"s (all that a Save changes): a backup cut short or of
// another file is refused. A Save's copy beside the file (an interrupted Save) is left for recover.
[[nodiscard]] PutBackError RestoreOriginal(FileSystem& files, const std::filesystem::path& file,
                                           bool force = false);

}  // namespace trimdeck
