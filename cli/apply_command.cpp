#include "cli/apply_command.h"

#include <cctype>
#include <optional>
#include <sstream>

#include "catalogue/bulk_checks.h"
#include "catalogue/empty_menus.h"
#include "catalogue/ide_offer.h"
#include "catalogue/selection.h"
#include "cli/command_output.h"
#include "cli/ide_refresh_note.h"
#include "cli/loaded_file.h"
#include "cli/standard_output.h"
#include "cli/unified_diff.h"
#include "installations/installed_packages.h"
#include "installations/tool_selections.h"
#include "installations/fqbn.h"
#include "installations/nearest_names.h"
#include "installations/running_ides.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/handler_end.h"
#include "platform/path_text.h"
#include "platform/text.h"
#include "platform/text_reader.h"
#include "rewrite/board_file_saver.h"
#include "rewrite/recovery.h"
#include "selection/selection_file.h"
#include "selection/selection_memory.h"

namespace trimdeck::cli {

namespace {

// The ids of the table's boards, as the command line names them.
std::vector<std::string> BoardIds(const BoardTable& table) {
  std::vector<std::string> ids;
  for (std::int32_t b = 0; b < table.boardCount(); ++b)
    ids.push_back(ToBytes(table.board(b).boardId));
  return ids;
}

ChangeError NoSuchBoard(const std::string& id, const BoardTable& table) {
  return {"no board with the id \"" + id + "\"", ChangeError::Missing::Board, id, "", "",
          NearestNames(id, BoardIds(table))};
}

// A board or item that the package's author disabled is not checked: it may not build.
ChangeError CommentedByAuthor(const std::string& what) {
  return {"the package's author commented out " + what + ", which stays so"};
}

// Sets the states of one change; the error when a name is not in the table.
std::optional<ChangeError> Apply(const StateChange& change, BoardTable& table) {
  using Kind = StateChange::Kind;
  const CheckState state = change.checked ? Checked : Unchecked;
  if (change.kind == Kind::Every) {
    SetEveryBoard(table, state);
    return std::nullopt;
  }
  if (change.kind == Kind::Only) {
    std::vector<std::int32_t> boards;
    for (const std::string& id : change.boards) {
      const auto board =
          FindByName(id, [&](const std::u16string& name) { return table.FindBoardById(name); });
      if (!board) return NoSuchBoard(id, table);
      if (table.board(*board).authorCommented) return CommentedByAuthor("board \"" + id + "\"");
      boards.push_back(*board);
    }
    CheckOnly(table, boards);
    return std::nullopt;
  }
  const auto board = FindByName(
      change.board, [&](const std::u16string& name) { return table.FindBoardById(name); });
  if (!board) return NoSuchBoard(change.board, table);
  BoardRecord& record = table.board(*board);
  if (change.kind == Kind::Board) {
    if (change.checked && record.authorCommented) {
      return CommentedByAuthor("board \"" + change.board + "\"");
    }
    record.state = state;
    if (change.checked) CheckBoardWithItems(record);
    return std::nullopt;
  }
  const auto menu = FindByName(
      change.menu, [&](const std::u16string& name) { return table.FindMenu(*board, name); });
  if (!menu) {
    std::vector<std::string> menus;
    for (const MenuRecord& m : record.menus) menus.push_back(ToBytes(m.name));
    return ChangeError{"board \"" + change.board + "\" has no menu \"" + change.menu + "\"",
                       ChangeError::Missing::Menu,
                       change.board,
                       change.menu,
                       change.item,
                       NearestNames(change.menu, menus)};
  }
  const auto item = FindByName(change.item, [&](const std::u16string& name) {
    return table.FindMenuItem(*board, *menu, name);
  });
  if (!item) {
    std::vector<std::string> items;
    for (const MenuItemRecord& i : record.menus[*menu].items) items.push_back(ToBytes(i.name));
    return ChangeError{"menu \"" + change.menu + "\" of board \"" + change.board +
                           "\" has no item \"" + change.item + "\"",
                       ChangeError::Missing::Item,
                       change.board,
                       change.menu,
                       change.item,
                       NearestNames(change.item, items)};
  }
  MenuItemRecord& itemRecord = record.menus[*menu].items[*item];
  if (change.checked && itemRecord.authorCommented) {
    return CommentedByAuthor("item \"" + change.item + "\" of menu \"" + change.menu +
                             "\" of board \"" + change.board + "\"");
  }
  itemRecord.state = state;
  return std::nullopt;
}

// What a Save would write, without writing: the same rewrite, of the file as loaded, into the
// diff. The file is read again for it; a file that another program changed since the load would
// give the diff of another text, and is refused.
void PrintDryRun(LoadedFile& loaded) {
  const std::filesystem::path& path = loaded.filePath;
  const auto open = [&]() {
    std::unique_ptr<ByteSource> source = loaded.files.OpenRead(path);
    if (!source) {
      throw FileError(path,
                      DescribeFailure("Failed to open file", path, loaded.files.LastFailure()));
    }
    return source;
  };
  const auto rewrite = [&](ByteSource& source, ByteSink& sink) {
    TextReader reader(source, path);
    RewriteBoardText(reader, sink, loaded.table);
  };
  StandardOutput output;
  WriteUnifiedDiff(open, rewrite, DiffFileName(path), output);
  if (loaded.files.StampOf(path) != loaded.fileStamp) {
    throw FileError(path, PathText(path) +
                              " was changed by another program while its diff was made; run "
                              "the command again");
  }
}

// Sets the states of a selection, read from `from` (as the summary names it), and says what it
// set, skipped as not in this file, and found new.
void ApplyGivenSelection(const Selection& selection, const std::string& from,
                         const ApplyOptions& options, LoadedFile& loaded) {
  std::vector<std::string> notInFile;
  const SelectionCounts counts =
      ApplySelection(selection, loaded.table, options.uncheckNewBoards, notInFile);
  for (const std::string& entry : notInFile) {
    PrintError(entry + ": not in " + PathText(options.file) + ", skipped");
  }
  std::ostringstream summary;
  summary << from << ": set " << counts.boardsSet << " boards and " << counts.itemsSet
          << " items; skipped " << counts.boardsSkipped << " boards and " << counts.itemsSkipped
          << " items not in this file; new " << counts.boardsNew << " boards ("
          << (options.uncheckNewBoards ? "unchecked" : "kept as loaded") << ") and "
          << counts.itemsNew << " items (kept as loaded)\n";
  Output().Out(ControlsEscaped(summary.str()));
}

// Sets the selection file's states; false, after saying why, when it cannot be read.
bool ApplySelectionFile(const ApplyOptions& options, LoadedFile& loaded) {
  Selection selection;
  try {
    selection = ReadSelectionFile(loaded.files, options.selection).selection;
  } catch (const SelectionError& error) {
    PrintError("the selection file " + PathText(options.selection) +
               " cannot be used: " + error.what() + "; nothing was written");
    return false;
  }
  ApplyGivenSelection(selection, "Selection " + PathText(options.selection), options, loaded);
  return true;
}

// Sets the package's remembered selection; false, after saying why, when there is none or it
// cannot be read.
bool ApplyRememberedSelection(const ApplyOptions& options, LoadedFile& loaded,
                              SelectionMemory& memory) {
  const std::optional<PackagePlace> place = memory.PlaceOf(options.file);
  if (!place) {
    PrintError(PathText(options.file) +
               " is not the boards.txt of a package (in packages/VENDOR/hardware/ARCH/VERSION/ or "
               "a sketchbook's hardware/VENDOR/ARCH/), so nothing is remembered for it");
    return false;
  }
  // Declared outside the try block because it is used after it. Recall has three outcomes: an
  // exception when the selection cannot be used, no value when nothing is remembered, or the
  // selection with the release it came from.
  std::optional<RememberedSelection> remembered;
  try {
    remembered = memory.Recall(*place);
  } catch (const SelectionError& error) {
    PrintError(std::string(error.what()) + "; nothing was written");
    return false;
  }
  if (!remembered) {
    const auto where = memory.FileFor(*place);
    PrintError("nothing is remembered for " + PackageName(*place) +
               (where ? " (no " + where->string() + ")" : std::string()) +
               "; a Save of one of its releases remembers its checks");
    return false;
  }
  // Filled because ApplySelection requires it; here the skipped entries show up in the counts of
  // the summary, not as lines of their own.
  std::vector<std::string> notInFile;
  const SelectionCounts counts =
      ApplySelection(remembered->selection, loaded.table, options.uncheckNewBoards, notInFile);
  Output().Out(ControlsEscaped(PackageName(*place) + ": " +
                               SetSummary(counts, remembered->release, options.uncheckNewBoards) +
                               '\n'));
  return true;
}

// Prints a line for every menu that the Save would leave empty; whether there was one.
bool ReportEmptyMenus(const BoardTable& table, const std::filesystem::path& file) {
  const std::vector<EmptyMenu> empty = FindEmptyMenus(table);
  for (const EmptyMenu& menu : empty) {
    const BoardRecord& board = table.board(menu.board);
    PrintError(EmptyMenuRefusal(ToBytes(board.boardId), PathText(file),
                                ToBytes(board.menus[menu.menu].name)));
  }
  return !empty.empty();
}

// "Saved: 2 of 334 boards kept.", as the window's status line says it after a Save (the boards
// that the IDE lists, of those it would list with every board checked).
std::u16string SavedSummary(const BoardTable& table) {
  const KeptBoards counts = CountKeptBoards(table);
  return std::u16string(kSaved) +
         FromBytes(": " + std::to_string(counts.kept) + " of " + std::to_string(counts.offered) +
                   (counts.offered == 1 ? " board kept." : " boards kept."));
}

// Passes every message on, but says what a Save kept where the Save says kSaved, after `label`.
class SavedSummarySink : public MessageSink {
 public:
  SavedSummarySink(MessageSink& messages, const BoardTable& table, std::u16string label)
      : m_messages(messages), m_table(table), m_label(std::move(label)) {}
  using MessageSink::Show;
  using MessageSink::ShowAt;
  void Show(std::u16string_view text, MessageKind kind) override {
    if (kind == MessageKind::Information && text == kSaved) {
      m_messages.Show(m_label + SavedSummary(m_table), kind);
    } else {
      m_messages.Show(text, kind);
    }
  }
  void ShowAt(std::size_t line, std::u16string_view text, MessageKind kind) override {
    m_messages.ShowAt(line, text, kind);
  }
  void ShowWithDetails(std::u16string_view text, MessageKind kind,
                       std::u16string_view details) override {
    m_messages.ShowWithDetails(text, kind, details);
  }

 private:
  MessageSink& m_messages;
  const BoardTable& m_table;
  std::u16string m_label;
};

}  // namespace

std::string EmptyMenuRefusal(const std::string& boardId, const std::string& file,
                             const std::string& menu) {
  return "board " + boardId + " of " + file + ": every item of menu " + menu +
         " is unchecked, so the IDE would show that menu empty and the board may not build; "
         "check one, or give --allow-empty-menus";
}

FileApply::FileApply(const ApplyOptions& options, std::string label)
    : m_options(options),
      m_label(label.empty() ? std::string() : label + ": "),
      m_loaded(std::make_unique<LoadedFile>()) {}

FileApply::~FileApply() = default;

void FileApply::SetFirst(Selection selection, std::string from) {
  m_first = std::move(selection);
  m_firstFrom = std::move(from);
}

bool FileApply::Load() {
  LoadedFile& loaded = *m_loaded;
  const std::filesystem::path& file = m_options.file;
  if (HasInterruptedSave(loaded.files, file)) {
    PrintError(InterruptedSaveReport(file) + "; nothing was written. Run trimdeck-cli recover " +
               PathText(file) +
               " to put that content back, or remove the copy to keep the file as it is");
    return false;
  }
  if (!loaded.Load(file)) return false;
  m_memory = std::make_unique<SelectionMemory>(SelectionMemory::UserFolder(), loaded.files);
  if (m_first) {
    ApplyGivenSelection(*m_first, m_firstFrom, m_options, loaded);
  } else if (!m_options.selection.empty() && !ApplySelectionFile(m_options, loaded)) {
    return false;
  }
  return !m_options.remembered || ApplyRememberedSelection(m_options, loaded, *m_memory);
}

std::optional<ChangeError> FileApply::Set(const StateChange& change) {
  return Apply(change, m_loaded->table);
}

bool FileApply::ReportRefusals() {
  const BoardTable& table = m_loaded->table;
  bool refused = !m_options.allowEmptyMenus && ReportEmptyMenus(table, m_options.file);
  if (!m_options.allowNoBoards && LeavesNoBoard(table)) {
    // Nor any other package: IDE 1.8 then lists no board at all.
    std::string nowhere;
    if (!AnotherPackageListsABoard(m_options.file, m_loaded->files)) {
      nowhere = std::string(kNoBoardAnywhere);
      nowhere = "; " + std::string(1, static_cast<char>(std::tolower(nowhere[0]))) +
                nowhere.substr(1, nowhere.size() - 2);
    }
    PrintError("every board of " + PathText(m_options.file) +
               " would be unchecked, so the IDE would list none of them" + nowhere +
               "; check one, or give --allow-no-boards");
    refused = true;
  }
  if (!m_options.allowSelected) {
    // Found once for the whole run, at the first file checked: every file of it is checked
    // against the same selections, and a skipped sketch is said once.
    static const std::vector<ToolSelection> selections = [] {
      DiskFileSystem files;
      SelectionsFound found = FindToolSelections(DiscoverPackages({}, files), files);
      for (const std::string& skipped : found.skipped) PrintError(skipped);
      return std::move(found.selections);
    }();
    const std::optional<PackagePlace> place = PackageOf(m_options.file);
    const std::vector<std::string> broken =
        place ? SelectionsBrokenBy(table, *place, selections) : std::vector<std::string>{};
    for (const std::string& line : broken) PrintError(line);
    if (!broken.empty()) {
      PrintError("give --allow-selected to save anyway");
      refused = true;
    }
  }
  return refused;
}

int FileApply::Save(bool refused, IdeRefreshNote& note) {
  LoadedFile& loaded = *m_loaded;
  int status = 1;
  // Taken before the Save, which makes the checks saved the file's own.
  std::vector<std::string> optionsChanged;
  if (!m_options.dryRun && !refused) optionsChanged = BoardsWithChangedOptions(loaded.table);
  SavedSummarySink saving(loaded.messages, loaded.table, FromBytes(m_label));
  // Where the window's Save handler ends.
  RunToEndOfHandler(loaded.messages, [&] {
    if (m_options.dryRun) {
      PrintDryRun(loaded);
      status = refused ? 1 : 0;
    } else if (!refused &&
               !SaveChangesALine(loaded.filePath, loaded.fileStamp, loaded.table, loaded.files)) {
      // Nothing written, not even a backup; the remembered checks stay as they are.
      Output().Out(ControlsEscaped(m_label) + ToBytes(kNothingToSave) + "\n");
      m_nothingToSave = true;
      status = 0;
    } else if (!refused && SaveBoardFile(loaded.filePath, loaded.fileStamp, loaded.table, saving,
                                         loaded.files)) {
      status = 0;
      note.AddSave(std::move(optionsChanged));
      const std::string notRemembered = m_memory->Remember(loaded.filePath, loaded.table);
      if (!notRemembered.empty()) {
        PrintError("saved " + PathText(m_options.file) +
                   ", but its checks are not remembered for the next "
                   "release: " +
                   notRemembered);
      }
    }
  });
  return status;
}

int RunApply(const ApplyOptions& options) {
  IdeRefreshNote note;
  const int status = RunApply(options, note);
  note.Print();
  return status;
}

int RunApply(const ApplyOptions& options, IdeRefreshNote& note) {
  FileApply apply(options);
  if (!apply.Load()) return 1;
  for (const StateChange& change : options.changes) {
    if (const auto error = apply.Set(change)) {
      std::string hint = DidYouMean(error->nearest);
      // An FQBN names its package itself: with FILE, the board's id alone is meant.
      if (error->missing == ChangeError::Missing::Board && ParseFqbn(error->board).fqbn) {
        hint += std::string(hint.empty() ? "" : " ") + "\"" + error->board +
                "\" is an FQBN, which names its package itself: give it without FILE";
      }
      PrintError(error->what + " in " + PathText(options.file) + "; nothing was written" +
                 (hint.empty() ? "" : ". " + hint));
      return 1;
    }
  }
  const bool refused = apply.ReportRefusals();
  return apply.Save(refused, note);
}

}  // namespace trimdeck::cli
