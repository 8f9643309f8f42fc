// The reader and the loader on any bytes: the board list always mirrors the table.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue/board_file_loader.h"
#include "catalogue/board_table.h"
#include "platform/errors.h"
#include "platform/list_rows.h"
#include "platform/message_sink.h"
#include "tests/fuzz/memory_file_system.h"

using namespace trimdeck;

namespace {

class CountingSink : public MessageSink {
 public:
  using MessageSink::Show;
  void Show(std::u16string_view, MessageKind) override { ++count; }
  std::size_t count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The table reserves its whole capacity once; a load empties it.
  static BoardTable& table = *new BoardTable;
  fuzz::MemoryFileSystem files;
  files.files["boards.txt"] = std::string(reinterpret_cast<const char*>(data), size);
  MemoryListRows boards, menus, items;
  menus.AddRow(u"left from before", false);
  std::filesystem::path filePath = "stale";
  FileStamp stamp;
  CountingSink messages;
  bool complete = true;
  try {
    LoadBoardFile("boards.txt", table, filePath, stamp, {boards, menus, items}, messages, files);
  } catch (const PlatformError&) {
    complete = false;  // a name line without a value: what was read stays
  }
  if (!menus.rows.empty() || !items.rows.empty()) std::abort();
  // A finished load names its file, except a file refused as not text, which leaves all empty.
  if (complete && filePath != "boards.txt" && !(filePath.empty() && table.boardCount() == 0)) {
    std::abort();
  }
  if (!complete && !filePath.empty()) std::abort();  // an unfinished load names no file
  if (boards.rows.size() != static_cast<std::size_t>(table.boardCount())) std::abort();
  for (std::int32_t b = 0; b < table.boardCount(); ++b) {
    const BoardRecord& record = table.board(b);
    const MemoryListRows::Row& row = boards.rows[static_cast<std::size_t>(b)];
    if (row.text != NameView(record.displayName)) std::abort();
    if (row.checked != (record.state == Checked)) std::abort();
    if (record.menuCount < 0 || record.menuCount > kMaxMenus) std::abort();
    for (std::int32_t m = 0; m < record.menuCount; ++m) {
      const std::int32_t count = record.menus[m].itemCount;
      if (count < 1 || count > kMaxItems) std::abort();
    }
  }
  return 0;
}
