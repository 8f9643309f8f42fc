// The reader and the loader on any bytes: the board list always mirrors the table.
#include <cstdint>
#include <string>

#include "catalogue/board_file_loader.h"
#include "catalogue/board_table.h"
#include "platform/errors.h"
#include "platform/list_rows.h"
#include "platform/message_sink.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/memory_file_system.h"

using namespace trimdeck;

using fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The table reserves its whole capacity once; a load empties it.
  static BoardTable& table = *new BoardTable;
  fuzz::MemoryFileSystem files;
  files.files["boards.txt"] = std::string(reinterpret_cast<const char*>(data), size);
  MemoryListRows boards, menus, items;
  menus.AddRow(u"left from before", false);
  std::filesystem::path filePath = "stale";
  FileStamp stamp;
  fuzz::CountingSink messages;
  bool complete = true;
  try {
    LoadBoardFile("boards.txt", table, filePath, stamp, {boards, menus, items}, messages, files);
  } catch (const PlatformError&) {
    complete = false;  // a name line without a value: what was read stays
  }
  if (!menus.rows.empty() || !items.rows.empty())
    Fail("the load left rows in the menu or item list");
  // A finished load names its file, except a file refused as not text, which leaves all empty.
  if (complete && filePath != "boards.txt" && !(filePath.empty() && table.boardCount() == 0)) {
    Fail("a finished load names no file");
  }
  if (!complete && !filePath.empty()) Fail("an unfinished load names a file");
  if (boards.rows.size() != static_cast<std::size_t>(table.boardCount()))
    Fail("the board list has another number of rows than the table boards");
  for (std::int32_t b = 0; b < table.boardCount(); ++b) {
    const BoardRecord& record = table.board(b);
    const MemoryListRows::Row& row = boards.rows[static_cast<std::size_t>(b)];
    if (row.text != NameView(record.displayName)) Fail("a row text is not its display name");
    if (row.checked != (record.state == Checked)) Fail("a row check is not its state");
    if (record.menuCount < 0 || record.menuCount > kMaxMenus) Fail("a menu count is out of range");
    for (std::int32_t m = 0; m < record.menuCount; ++m) {
      const std::int32_t count = record.menus[m].itemCount;
      if (count < 1 || count > kMaxItems) Fail("an item count is out of range");
    }
  }
  return 0;
}
