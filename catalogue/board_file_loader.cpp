#include "catalogue/board_file_loader.h"

#include "catalogue/board_file_paths.h"
#include "catalogue/board_table.h"
#include "catalogue/line_steps.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/message_sink.h"
#include "platform/path_text.h"
#include "platform/text.h"
#include "platform/text_reader.h"

namespace trimdeck {

namespace {

bool IsCommented(std::u16string_view line) {
  return !line.empty() && line.front() == u'#';
}

// Whether each line of `reader`'s text is commented out, by place.
std::vector<bool> CommentedLines(TextReader& reader) {
  std::vector<bool> commented;
  std::u16string line;
  while (reader.ReadString(line)) commented.push_back(IsCommented(line));
  return commented;
}

// The author's commented lines: the backup's where it has the file's lines, else `inFile`.
std::vector<bool> AuthorCommentedLines(const std::filesystem::path& path, std::vector<bool> inFile,
                                       MessageSink& messages, FileSystem& files) {
  const std::filesystem::path backupPath = WithSuffix(path, kBackupSuffix);
  const std::unique_ptr<ByteSource> backup = files.OpenRead(backupPath);
  if (!backup)
    return inFile;  // no backup (or none that is a file): the file is as the author left it
  std::string reason;
  try {
    TextReader reader(*backup, backupPath);
    reader.SetLimits(kMaxLineBytes, kMaxBoardFileBytes);
    std::vector<bool> inBackup = CommentedLines(reader);
    if (inBackup.size() == inFile.size()) return inBackup;
    reason = PathText(backupPath) + " has " +
             GroupedCount(static_cast<long long>(inBackup.size())) + " lines and the file " +
             GroupedCount(static_cast<long long>(inFile.size())) +
             ", so the file was edited since its first Save";
  } catch (const PlatformError& error) {
    reason = "the backup cannot be read: " + std::string(error.what());
  }
  messages.Show(std::u16string(kBackupLinesDiffer) +
                DecodedText(": " + reason +
                            ". The lines commented out in the file as it is now are taken as the "
                            "package author's, which no check makes active again"));
  return inFile;
}

void ReadNameLine(const LineShape& shape, std::size_t lineNumber, BoardTable& table) {
  if (!shape.value) {
    throw InvalidArgumentError("Invalid argument: the name line of board \"" +
                                   ToBytes(shape.boardId) + "\" has no value outside quotes",
                               lineNumber);
  }
  table.AppendBoard(*shape.value, shape.boardId, shape.lineState, lineNumber);
}

void ReadMenuItemLine(std::u16string_view line, const LineShape& shape, std::size_t lineNumber,
                      BoardTable& table, MessageSink& messages) {
  const auto at = table.AddMenuItem(shape.boardId, shape.keyParts[2], shape.keyParts[3],
                                    shape.lineState, messages, lineNumber);
  // BOARD.menu.MENU.ITEM=label; the lines with further parts set the item's properties.
  if (!at || shape.keyParts.size() != 4 || table.item(*at).hasLabel) return;
  if (const auto label = TextAfterKey(line, shape)) table.SetItemLabel(*at, *label);
}

}  // namespace

LoadResult LoadBoardFile(const std::filesystem::path& path, BoardTable& table,
                         MessageSink& messages, FileSystem& files) {
  table.Clear();
  // Taken before the file is opened: whatever happens to it afterwards shows at the Save.
  const FileStamp stampAtOpen = files.StampOf(path).value_or(FileStamp{});

  if (stampAtOpen.size > static_cast<std::int64_t>(kMaxBoardFileBytes)) {
    messages.Show(DecodedText(DescribeFailure(
        ToBytes(kFailedToOpenFile), path,
        "it is larger than " + std::to_string(kMaxBoardFileBytes >> 20) + " MiB (" +
            std::to_string(stampAtOpen.size) + " bytes), which no board package's file is")));
    return {};
  }
  const std::unique_ptr<ByteSource> source = files.OpenRead(path);
  if (!source) {
    messages.Show(
        DecodedText(DescribeFailure(ToBytes(kFailedToOpenFile), path, files.LastFailure())));
    return {};
  }
  TextReader reader(*source, path);
  reader.SetLimits(kMaxLineBytes, kMaxBoardFileBytes);
  std::u16string line;
  LineShape shape;
  std::size_t lineNumber = 0;
  std::vector<bool> commented;
  try {
    while (reader.ReadString(line)) {
      ++lineNumber;
      commented.push_back(IsCommented(line));
      if (!ReadLineShape(line, shape)) continue;
      if (shape.IsNameLine()) {
        ReadNameLine(shape, lineNumber, table);
      } else if (shape.IsMenuItemLine()) {
        ReadMenuItemLine(line, shape, lineNumber, table, messages);
      }
      if (IsMenuTitleLine(shape)) {
        if (const auto title = TextAfterKey(line, shape)) {
          table.RecordMenuTitle(shape.keyParts[1], *title);
        }
      }
    }
  } catch (const NotTextError&) {
    table.Clear();
    messages.Show(std::u16string(kNotEightBitText) + DecodedText(": " + PathText(path)));
    return {};
  }
  table.SetAuthorCommentedLines(AuthorCommentedLines(path, std::move(commented), messages, files));
  return {path, stampAtOpen};
}

}  // namespace trimdeck
