// The reader and the loader on any bytes: the board list always mirrors the table, and the table's
// indexes find the first entry of every name.
#include <cstdint>
#include <string>

#include "catalogue/board_file_loader.h"
#include "catalogue/board_table.h"
#include "dialog/list_rows.h"
#include "dialog/selection_sync.h"
#include "platform/errors.h"
#include "platform/message_sink.h"
#include "tests/fuzz/fuzz_checks.h"
#include "tests/fuzz/memory_file_system.h"

using namespace trimdeck;

using fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One table for every input, as the window keeps one: a load empties it.
  static BoardTable& table = *new BoardTable;
  fuzz::MemoryFileSystem files;
  files.files["boards.txt"] = std::string(reinterpret_cast<const char*>(data), size);
  MemoryListRows boards;
  boards.AddRow(u"left from before", false);
  std::filesystem::path filePath = "stale";
  fuzz::CountingSink messages;
  bool complete = true;
  try {
    filePath = LoadBoardFile("boards.txt", table, messages, files).path;
  } catch (const PlatformError&) {
    complete = false;  // a name line without a value: what was read stays
  }
  ListBoards(table, boards);
  // A finished load names its file, except a file refused as not text, which leaves all empty.
  if (complete && filePath != "boards.txt" && !(filePath.empty() && table.boardCount() == 0)) {
    Fail("a finished load names no file");
  }
  if (!complete && filePath != "stale") Fail("an unfinished load changed the file it names");
  if (boards.rows.size() != static_cast<std::size_t>(table.boardCount()))
    Fail("the board list has another number of rows than the table boards");
  for (std::int32_t b = 0; b < table.boardCount(); ++b) {
    const BoardRecord& record = table.board(b);
    const MemoryListRows::Row& row = boards.rows[static_cast<std::size_t>(b)];
    if (row.text != record.displayName) Fail("a row text is not its display name");
    if (row.checked != (record.state == Checked)) Fail("a row check is not its state");
    const auto first = table.FindBoardById(record.boardId);
    if (!first || *first > b || table.board(*first).boardId != record.boardId)
      Fail("the lookup by id misses the first board with the id");
    if (*first != b && !record.menus.empty()) Fail("a later board with an id has menus");
    const auto named = table.FindBoardByDisplayName(record.displayName);
    if (!named || *named > b || table.board(*named).displayName != record.displayName)
      Fail("the lookup by display name misses the first board with the name");
    for (std::int32_t m = 0; m < static_cast<std::int32_t>(record.menus.size()); ++m) {
      const MenuRecord& menu = record.menus[m];
      if (menu.items.empty()) Fail("a menu without items");
      if (table.FindMenu(b, menu.name) != m) Fail("a menu is not found at its place");
      for (std::int32_t k = 0; k < static_cast<std::int32_t>(menu.items.size()); ++k) {
        if (table.FindMenuItem(b, m, menu.items[k].name) != k)
          Fail("an item is not found at its place");
      }
    }
  }
  return 0;
}
