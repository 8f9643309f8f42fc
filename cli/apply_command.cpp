#include "cli/apply_command.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "cli/loaded_file.h"
#include "cli/selection_file.h"
#include "cli/unified_diff.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "platform/text_reader.h"
#include "rewrite/board_file_saver.h"
#include "rewrite/previous_comments.h"

namespace trimdeck::cli {

namespace {

void CheckAllItems(BoardRecord& board) {
  for (std::int32_t m = 0; m < board.menuCount; ++m) {
    MenuRecord& menu = board.menus[m];
    for (std::int32_t i = 0; i < menu.itemCount; ++i) menu.items[i].state = Checked;
  }
}

// Sets one state; the error text when a name is not in the table.
std::optional<std::string> Apply(const StateChange& change, BoardTable& table) {
  const CheckState state = change.checked ? Checked : Unchecked;
  const auto board = table.FindBoardById(FromBytes(change.board));
  if (!board) return "no board with the id \"" + change.board + "\"";
  BoardRecord& record = table.board(*board);
  if (!change.IsItem()) {
    record.state = state;
    if (change.checked) CheckAllItems(record);
    return std::nullopt;
  }
  const auto menu = table.FindMenu(*board, FromBytes(change.menu));
  if (!menu) return "board \"" + change.board + "\" has no menu \"" + change.menu + "\"";
  const auto item = table.FindMenuItem(*board, *menu, FromBytes(change.item));
  if (!item) {
    return "menu \"" + change.menu + "\" of board \"" + change.board + "\" has no item \"" +
           change.item + "\"";
  }
  record.menus[*menu].items[*item].state = state;
  return std::nullopt;
}

std::string ReadAll(FileSystem& files, const std::filesystem::path& path) {
  const std::unique_ptr<ByteSource> source = files.OpenRead(path);
  if (!source) throw FileError(path, "Failed to open file " + path.string());
  MemorySink sink;
  CopyStream(*source, sink);
  return std::move(sink.bytes);
}

// What a Save would write, without writing: the same rewrite, from the file into memory.
void PrintDryRun(LoadedFile& loaded) {
  const std::string before = ReadAll(loaded.files, loaded.filePath);
  const std::filesystem::path backup = WithSuffix(loaded.filePath, kBackupSuffix);
  PreviousComments previous(loaded.files, backup, loaded.files.Exists(backup));
  MemorySource source(before);
  TextReader reader(source, loaded.filePath);
  MemorySink after;
  RewriteBoardText(reader, after, loaded.table, previous);
  std::cout << UnifiedDiff(before, after.bytes, loaded.filePath.string());
}

// Sets the selection file's states; false, after saying why, when it cannot be read.
bool ApplySelectionFile(const ApplyOptions& options, LoadedFile& loaded) {
  Selection selection;
  try {
    std::ifstream in(options.selection, std::ios::binary);
    if (!in) throw SelectionError("it cannot be opened");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    selection = ParseSelection(text);
  } catch (const SelectionError& error) {
    PrintError("the selection file " + options.selection + " cannot be used: " + error.what() +
               "; nothing was written");
    return false;
  }
  std::vector<std::string> notInFile;
  const SelectionCounts counts =
      ApplySelection(selection, loaded.table, options.uncheckNewBoards, notInFile);
  for (const std::string& entry : notInFile) PrintError(entry + ": not in this file, skipped");
  std::cout << "Selection " << options.selection << ": set " << counts.boardsSet << " boards and "
            << counts.itemsSet << " items; skipped " << counts.boardsSkipped << " boards and "
            << counts.itemsSkipped << " items not in this file; new " << counts.boardsNew
            << " boards (" << (options.uncheckNewBoards ? "unchecked" : "kept as loaded")
            << ") and " << counts.itemsNew << " items (kept as loaded)\n";
  return true;
}

}  // namespace

int RunApply(const ApplyOptions& options) {
  LoadedFile loaded;
  if (!loaded.Load(options.file)) return 1;
  if (!options.selection.empty() && !ApplySelectionFile(options, loaded)) return 1;
  for (const StateChange& change : options.changes) {
    if (const auto error = Apply(change, loaded.table)) {
      PrintError(*error + " in " + options.file + "; nothing was written");
      return 1;
    }
  }
  try {
    if (options.dryRun) {
      PrintDryRun(loaded);
      return 0;
    }
    return SaveBoardFile(loaded.filePath, loaded.fileStamp, loaded.table, loaded.messages,
                         loaded.files)
               ? 0
               : 1;
  } catch (const PlatformError& error) {
    // Where the window's Save handler ends with an error box.
    loaded.messages.Show(FromBytes(error.what()), MessageKind::Error);
    return 1;
  }
}

}  // namespace trimdeck::cli
