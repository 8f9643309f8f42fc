#include "rewrite/recovery.h"

#include <optional>
#include <string_view>

#include "catalogue/board_file_loader.h"
#include "catalogue/board_table.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/message_sink.h"
#include "platform/path_text.h"
#include "rewrite/board_file_saver.h"

namespace trimdeck {
namespace {

// Drops every report: only whether the load went to its end matters here.
class QuietSink : public MessageSink {
 public:
  using MessageSink::Show;
  void Show(std::u16string_view, MessageKind) override {}
};

// Why the file at `path` cannot be a board file to put back (it holds no board, or does not load
// to its end: empty, cut, binary, JSON); empty when it can.
std::string WhyNoBoardFile(FileSystem& files, const std::filesystem::path& path) {
  if (!files.OpenRead(path)) return PathText(path) + " cannot be read: " + files.LastFailure();
  BoardTable table;
  QuietSink quiet;
  try {
    if (LoadBoardFile(path, table, quiet, files).path.empty()) {
      return PathText(path) + " cannot be read as a board file to its end (it is not 8-bit text)";
    }
  } catch (const PlatformError& error) {
    return PathText(path) + " cannot be read as a board file to its end: " + error.what();
  }
  if (table.boardCount() == 0) return PathText(path) + " holds no board";
  return {};
}

// The text with every line's leading "#"s taken off: what a Save's rewrite never changes.
std::string WithoutLeadingHashes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && c == '#') continue;
    out.push_back(c);
    lineStart = c == '\n';
  }
  return out;
}

// Writes the whole content of `from` into `to`, in place, once `from` is seen to be a board file.
PutBackError PutBack(FileSystem& files, const std::filesystem::path& from,
                     const std::filesystem::path& to) {
  if (!files.Exists(from)) {
    // Nothing seen there may also be a folder that cannot be entered: say which.
    if (files.OpenRead(from) == nullptr && !files.LastFailureWasMissing()) {
      return PathText(from) + " cannot be read: " + files.LastFailure();
    }
    return "there is no " + PathText(from);
  }
  if (!files.StampOf(from)) return PathText(from) + " is not a regular file";
  if (!files.StampOf(to) && files.Exists(to)) return PathText(to) + " is not a regular file";
  if (std::string why = WhyNoBoardFile(files, from); !why.empty()) return why;

  try {
    if (!CopyInto(files, from, to)) {
      return PathText(from) + " cannot be read, or " + PathText(to) + " cannot be written";
    }
  } catch (const PlatformError& error) {
    return error.what();
  }
  return {};
}

}  // namespace

std::string InterruptedSaveReport(const std::filesystem::path& file) {
  // The same copy stands beside the file while another Save of it runs.
  return "A Save of " + PathText(file) +
         " was interrupted (or another Save of this file is under way): the file as it was before "
         "that Save is kept in " +
         PathText(WithSuffix(file, kTemporarySuffix));
}

bool HasInterruptedSave(FileSystem& files, const std::filesystem::path& file) {
  return files.Exists(WithSuffix(file, kTemporarySuffix));
}

PutBackError RecoverInterruptedSave(FileSystem& files, const std::filesystem::path& file,
                                    bool force) {
  const std::filesystem::path copy = WithSuffix(file, kTemporarySuffix);
  if (!force && files.StampOf(copy) && files.StampOf(file)) {
    try {
      const std::optional<std::string> cut = ReadWhole(files, file);
      const std::optional<std::string> whole = ReadWhole(files, copy);
      if (cut && whole && *cut == *whole) {
        files.Remove(copy);  // the Save stopped before its rewrite: nothing to put back
        return {};
      }
      // A Save killed during its rewrite leaves a part of the copy's lines, each with a "#" more
      // or a character less at its start; anything else is not what the copy is for.
      const std::string done = cut ? WithoutLeadingHashes(*cut) : std::string();
      const std::string all = whole ? WithoutLeadingHashes(*whole) : std::string();
      if (!cut || !whole || done.size() >= all.size() || all.compare(0, done.size(), done) != 0) {
        return "the copy " + PathText(copy) + " looks stale: " + PathText(file) +
               " is not a rewrite of it cut short (it is whole, or was edited after the Save was "
               "interrupted), so writing the copy over it would lose what it holds now. Remove "
               "the copy to keep the file as it is, or give --force to write the copy over it";
      }
    } catch (const PlatformError& error) {
      return error.what();
    }
  }
  PutBackError error = PutBack(files, copy, file);
  // The copy goes only once the file holds its content on disk.
  if (error.empty()) files.Remove(copy);
  return error;
}

PutBackError RestoreOriginal(FileSystem& files, const std::filesystem::path& file) {
  return PutBack(files, WithSuffix(file, kBackupSuffix), file);
}

}  // namespace trimdeck
