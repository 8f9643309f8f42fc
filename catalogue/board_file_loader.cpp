#include "catalogue/board_file_loader.h"

#include "catalogue/board_table.h"
#include "catalogue/line_steps.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/message_sink.h"
#include "platform/text.h"
#include "platform/text_reader.h"

namespace trimdeck {

namespace {

void ResetAll(BoardTable& table, BoardLists lists) {
  table.Clear();
  lists.boards.ResetContent();
  lists.menus.ResetContent();
  lists.items.ResetContent();
}

void ReadNameLine(const LineShape& shape, BoardTable& table, ListRows& boardRows,
                  MessageSink& messages) {
  if (!shape.value) {
    throw InvalidArgumentError("Invalid argument: the name line of board \"" +
                               ToBytes(shape.boardId) + "\" has no value outside quotes");
  }
  if (table.boardCount() >= kMaxBoards) {
    messages.Show(kTooManyBoards);
    return;
  }
  const std::u16string displayName(*shape.value);
  if (!table.AppendBoard(displayName, shape.boardId, shape.lineState)) {
    messages.Show(kBoardNameTooLong);
    return;
  }
  boardRows.AddRow(displayName, shape.lineState == Checked);
}

}  // namespace

void LoadBoardFile(const std::filesystem::path& path, BoardTable& table,
                   std::filesystem::path& filePath, FileStamp& fileStamp, BoardLists lists,
                   MessageSink& messages, FileSystem& files) {
  ResetAll(table, lists);
  filePath.clear();
  fileStamp = {};
  // Taken before the file is opened: whatever happens to it afterwards shows at the Save.
  const FileStamp stampAtOpen = files.StampOf(path).value_or(FileStamp{});

  const std::unique_ptr<ByteSource> source = files.OpenRead(path);
  if (!source) {
    messages.Show(kFailedToOpenFile);
    return;
  }
  TextReader reader(*source, path);
  std::u16string line;
  LineShape shape;
  try {
    while (reader.ReadString(line)) {
      if (!ReadLineShape(line, shape)) continue;
      if (shape.IsNameLine()) {
        ReadNameLine(shape, table, lists.boards, messages);
      } else if (shape.IsMenuItemLine()) {
        table.AddMenuItem(shape.boardId, shape.keyParts[2], shape.keyParts[3], shape.lineState,
                          messages);
      }
    }
  } catch (const NotTextError&) {
    ResetAll(table, lists);
    messages.Show(kNotEightBitText);
    return;
  }
  filePath = path;
  fileStamp = stampAtOpen;
}

}  // namespace trimdeck
