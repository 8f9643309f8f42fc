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

void ReadNameLine(const LineShape& shape, std::size_t lineNumber, BoardTable& table) {
  if (!shape.value) {
    throw InvalidArgumentError("Invalid argument: the name line of board \"" +
                                   ToBytes(shape.boardId) + "\" has no value outside quotes",
                               lineNumber);
  }
  table.AppendBoard(*shape.value, shape.boardId, shape.lineState);
}

void ReadMenuItemLine(std::u16string_view line, const LineShape& shape, std::size_t lineNumber,
                      BoardTable& table, MessageSink& messages) {
  const auto at = table.AddMenuItem(shape.boardId, shape.keyParts[2], shape.keyParts[3],
                                    shape.lineState, messages, lineNumber);
  // BOARD.menu.MENU.ITEM=label; the lines with further parts set the item's properties.
  if (!at || shape.keyParts.size() != 4) return;
  MenuItemRecord& item = table.item(*at);
  if (item.hasLabel) return;
  if (const auto label = TextAfterKey(line, shape)) {
    item.label = *label;
    item.hasLabel = true;
  }
}

}  // namespace

LoadResult LoadBoardFile(const std::filesystem::path& path, BoardTable& table,
                         MessageSink& messages, FileSystem& files) {
  table.Clear();
  // Taken before the file is opened: whatever happens to it afterwards shows at the Save.
  const FileStamp stampAtOpen = files.StampOf(path).value_or(FileStamp{});

  const std::unique_ptr<ByteSource> source = files.OpenRead(path);
  if (!source) {
    messages.Show(kFailedToOpenFile);
    return {};
  }
  TextReader reader(*source, path);
  std::u16string line;
  LineShape shape;
  std::size_t lineNumber = 0;
  try {
    while (reader.ReadString(line)) {
      ++lineNumber;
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
    messages.Show(kNotEightBitText);
    return {};
  }
  return {path, stampAtOpen};
}

}  // namespace trimdeck
