#include "rewrite/board_file_saver.h"

#include <exception>
#include <string>

#include "catalogue/board_table.h"
#include "catalogue/line_steps.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "platform/text_reader.h"
#include "rewrite/changed_boards.h"
#include "rewrite/rewrite_line.h"

namespace trimdeck {

namespace {

// Puts the temporary copy's bytes back into the board file; false when that fails too.
bool RestoreFromCopy(FileSystem& files, const std::filesystem::path& copyPath,
                     const std::filesystem::path& filePath) {
  try {
    return CopyInto(files, copyPath, filePath);
  } catch (const PlatformError&) {
    return false;
  }
}

}  // namespace

void RewriteBoardText(TextReader& reader, ByteSink& sink, const BoardTable& table) {
  std::u16string line;
  std::size_t lineNumber = 0;
  std::string out;
  LineShape shape;
  ChangedBoards changed(table);
  while (reader.ReadString(line)) {
    ++lineNumber;
    out.clear();
    std::u16string_view text = line;
    const LineAction action =
        changed.KeepsLine(line) ? LineAction::Keep : DecideLine(line, lineNumber, table, shape);
    const std::optional<std::string_view> bytes = reader.LineBytes();
    switch (action) {
      case LineAction::Comment:
        out.push_back('#');
        break;
      case LineAction::Uncomment:
        text.remove_prefix(1);
        break;
      case LineAction::Keep:
        break;
    }
    if (bytes && action != LineAction::Uncomment) {
      out.append(*bytes);  // the bytes as read: what converting the line back would give
    } else {
      AppendBytes(text, out);
    }
    // Each line keeps its own line end, so that a file written on Windows stays CR LF and a Save
    // that changes no check changes no byte.
    out.append(reader.LineEnd());
    sink.Write(out);
  }
  reader.CopyRest(sink);
}

bool SaveBoardFile(const std::filesystem::path& filePath, FileStamp& fileStamp, BoardTable& table,
                   MessageSink& messages, FileSystem& files) {
  if (filePath.empty()) return false;
  if (files.StampOf(filePath) != fileStamp) {
    messages.Show(kBoardFileChanged);
    return false;
  }
  const std::filesystem::path backupPath = WithSuffix(filePath, kBackupSuffix);
  const std::filesystem::path temporaryPath = WithSuffix(filePath, kTemporarySuffix);

  const bool backupExisted = files.Exists(backupPath);
  if (!backupExisted && !files.CopyFileExclusive(filePath, backupPath)) {
    messages.Show(kErrorCreatingBackup);
    return false;
  }
  if (!files.CopyFileExclusive(filePath, temporaryPath)) {
    messages.Show(kErrorCreatingTemporary);
    return false;
  }
  std::unique_ptr<ByteSource> copy = files.OpenRead(temporaryPath);
  if (!copy) {
    files.Remove(temporaryPath);
    messages.Show(kErrorOpeningTemporary);
    return false;
  }
  std::unique_ptr<FileWriter> target = files.OpenWrite(filePath);
  if (!target) {
    copy.reset();
    files.Remove(temporaryPath);
    messages.Show(kErrorOpeningBoardFile);
    return false;
  }

  try {
    TextReader reader(*copy, temporaryPath);
    RewriteBoardText(reader, *target, table);
    target->Commit();
  } catch (const std::exception& error) {
    // Whatever stopped the rewrite (a full disk, a zero byte, memory for a huge line), the board
    // file must not stay cut short.
    target.reset();
    copy.reset();
    const std::string kept = temporaryPath.string();
    const bool restored = RestoreFromCopy(files, temporaryPath, filePath);
    // The file holds what was loaded again: a later Save may go on from it.
    if (restored) fileStamp = files.StampOf(filePath).value_or(FileStamp{});
    throw FileError(filePath,
                    std::string(error.what()) +
                        (restored ? "\nThe board file was restored to its previous content. "
                                    "A copy of it stays at " +
                                        kept + "; remove that copy to save again."
                                  : "\nThe board file could not be restored: its previous "
                                    "content is kept at " +
                                        kept + "."));
  }
  copy.reset();
  files.Remove(temporaryPath);
  fileStamp = files.StampOf(filePath).value_or(FileStamp{});
  table.MarkStatesWritten();
  messages.Show(kSaved, MessageKind::Information);
  return true;
}

}  // namespace trimdeck
