#include "dialog/dialog_logic.h"

#include <atomic>
#include <chrono>
#include <new>
#include <utility>

#include "catalogue/board_file_loader.h"
#include "catalogue/board_table.h"
#include "catalogue/bulk_checks.h"
#include "catalogue/empty_menus.h"
#include "catalogue/ide_offer.h"
#include "catalogue/selection.h"
#include "dialog/all_packages.h"
#include "dialog/all_packages_preload.h"
#include "dialog/folder_opener.h"
#include "dialog/list_rows.h"
#include "dialog/load_reports.h"
#include "dialog/login_run.h"
#include "dialog/package_search.h"
#include "dialog/questions.h"
#include "dialog/selection_sync.h"
#include "dialog/status_texts.h"
#include "installations/installed_packages.h"
#include "installations/package_argument.h"
#include "installations/package_places.h"
#include "installations/platform_naming.h"
#include "platform/handler_end.h"
#include "platform/path_text.h"
#include "platform/text.h"
#include "rewrite/board_file_saver.h"
#include "rewrite/changed_boards.h"
#include "rewrite/recovery.h"
#include "selection/selection_file.h"
#include "selection/selection_memory.h"

namespace trimdeck {
namespace {

// What Check All and Uncheck All of the board list are called, as a step of the history.
std::u16string CheckShownBoardsName(bool hidesBoards, bool checked) {
  const std::u16string_view verb = checked ? u"Check All " : u"Uncheck All ";
  return std::u16string(verb) + (hidesBoards ? u"Shown Boards" : u"Boards");
}

}  // namespace

DialogLogic::DialogLogic(Lists lists, MessageSink& shown, Questions& questions, FileSystem& files,
                         FolderOpener& folders, TableFactory newTable, SelectionMemory* memory,
                         LoginRun* loginRun)
    : m_lists(lists),
      m_reports(shown),
      m_questions(questions),
      m_files(files),
      m_folders(folders),
      m_newTable(std::move(newTable)),
      m_memory(memory),
      m_loginRun(loginRun) {}

DialogLogic::~DialogLogic() {
  // A search or a load ahead ends before the file layer that it reads through may go.
  m_search.reset();
  m_menuPackages.reset();
  m_preload.reset();
}

DialogLogic::IdeNeedsFinder DialogLogic::MachineIdeNeeds() {
  return WhatTheIdesHereNeed;
}

DialogLogic::SelectionsFinder DialogLogic::MachineSelections(FileSystem& files) {
  return [&files] { return FindToolSelections(DiscoverPackages({}, files), files); };
}

std::vector<std::u16string> DialogLogic::BrokenSelections(
    const std::vector<std::pair<const BoardTable*, std::filesystem::path>>& saves) {
  std::vector<std::u16string> broken;
  if (!m_selections || saves.empty()) return broken;
  const SelectionsFound found = m_selections();
  for (const auto& [table, file] : saves) {
    const std::optional<PackagePlace> place = PackageOf(file);
    if (!place) continue;
    for (const std::string& line : SelectionsBrokenBy(*table, *place, found.selections)) {
      broken.push_back(DecodedText(line));
    }
  }
  // A file that could not be read is said with the question, where its selection may matter.
  if (!broken.empty()) {
    for (const std::string& skipped : found.skipped) broken.push_back(DecodedText(skipped));
  }
  return broken;
}

bool DialogLogic::AskAboutBrokenSelections(const std::vector<std::u16string>& broken) {
  if (broken.empty()) return true;
  std::u16string question = u"This Save comments out what your Arduino tools have selected:\n";
  for (const std::u16string& line : broken) question += line + u"\n";
  question += kSaveAnyway;
  return m_questions.Ask(ActOrNot(question, kSaveAnywayButton)) == Answer::Yes;
}

std::u16string DialogLogic::TellWhatTheIdesNeed(const std::vector<std::string>& boards) {
  if (!m_ideNeeds) return u"The Arduino IDE shows the change at its next start.";
  const IdeNeeds needs = m_ideNeeds(boards);
  std::u16string said;
  for (const std::string& sentence : needs.sentences) {
    if (!said.empty()) said += u" ";
    said += DecodedText(sentence);
  }
  if (needs.actionNeeded) m_reports.Show(said, MessageKind::Information);
  return said;
}

bool DialogLogic::OnInitDialog() {
  try {
    m_boards = m_newTable ? m_newTable() : std::make_unique<BoardTable>();
  } catch (const std::bad_alloc&) {
    m_boards.reset();
  }
  m_filePath.clear();
  m_fileStamp = {};
  if (!m_boards) m_reports.Show(kNoTableMemory, MessageKind::Error);
  return m_boards != nullptr;
}

void DialogLogic::RunHandler(const std::function<void()>& body) {
  // Without its table the dialog holds no file: there is nothing to load into, list or save.
  if (!m_boards) return;
  m_reports.Reset();
  RunToEndOfHandler(m_reports, body);
  if (m_changed) m_changed();
}

void DialogLogic::RunCheckChange(std::u16string name, const std::function<void()>& body) {
  if (!m_boards) return;
  m_stepName = std::move(name);
  const std::vector<BoardTable*> tables = Tables();
  m_history.Begin(tables);
  RunHandler(body);
  m_history.End(tables, std::exchange(m_stepName, {}));
  if (const std::optional<RowBoard> board = SelectedBoard()) {
    RelabelRows(*board->table, board->board, m_lists.menus, m_lists.items);
  }
  ShowOverview();
  if (m_changed) m_changed();
}

void DialogLogic::OnUndo() {
  if (!m_boards) return;
  const std::u16string name(m_history.UndoName());
  if (!m_history.Undo(Tables())) return;
  m_historyNote = u"Undone: " + name;
  ShowStatesAgain();
}

void DialogLogic::OnRedo() {
  if (!m_boards) return;
  const std::u16string name(m_history.RedoName());
  if (!m_history.Redo(Tables())) return;
  m_historyNote = u"Redone: " + name;
  ShowStatesAgain();
}

std::u16string DialogLogic::UndoText() const {
  const std::u16string_view name = m_history.UndoName();
  return name.empty() ? std::u16string(u"Undo") : u"Undo " + std::u16string(name);
}

std::u16string DialogLogic::RedoText() const {
  const std::u16string_view name = m_history.RedoName();
  return name.empty() ? std::u16string(u"Redo") : u"Redo " + std::u16string(name);
}

void DialogLogic::OnRevertToSaved() {
  if (!HasUnsavedChanges()) return;
  const std::filesystem::path file = m_filePath;
  const std::u16string what = m_all ? u"the packages" : ShownPath(file.filename());
  if (m_questions.Ask(ActOrNot(u"Drop the changed checks and go back to " + what +
                                   (m_all ? u" as they were saved?" : u" as it was saved?"),
                               kRevertButton)) != Answer::Yes) {
    return;
  }
  // The board and menu that the user was looking at stay in view.
  const int board = m_lists.boards.SelectedRow();
  const int menu = m_lists.menus.SelectedRow();
  const std::u16string boardText = board >= 0 ? m_lists.boards.Text(board) : std::u16string();
  const std::u16string menuText = menu >= 0 ? m_lists.menus.Text(menu) : std::u16string();
  if (m_all) {
    ShowAllPackagesAnyway();
  } else {
    LoadAnyway(file);
  }
  SelectAgain(boardText, menuText);
}

void DialogLogic::SelectAgain(const std::u16string& boardText, const std::u16string& menuText) {
  if (!m_boards || !ShowsLists() || boardText.empty()) return;
  RunHandler([&] {
    // The first row of that text, as a row finds its board by its text.
    int found = -1;
    for (int row = 0; row < m_lists.boards.RowCount() && found < 0; ++row) {
      if (m_lists.boards.Text(row) == boardText) found = row;
    }
    if (found < 0 || m_lists.boards.IsRowHidden(found)) return;
    m_lists.boards.SelectRow(found);
    const std::optional<RowBoard> board = SelectedBoard();
    if (!board) return;
    ListBoardMenus(*board->table, board->board, m_lists.menus, m_lists.items);
    for (int row = 0; !menuText.empty() && row < m_lists.menus.RowCount(); ++row) {
      if (m_lists.menus.Text(row) != menuText) continue;
      m_lists.menus.SelectRow(row);
      ListMenuItems(*board->table, board->board, m_lists.menus, m_lists.items);
      break;
    }
  });
}

void DialogLogic::ShowOverview() {
  // What Undo or Redo just took back or did again first, then the overview, then which item
  // became a menu's default.
  std::u16string status = std::exchange(m_historyNote, {});
  if (ShowsLists()) {
    if (!status.empty()) status += u" \u00B7 ";
    status += m_all ? m_all->StatusText() : OverviewStatus(*m_boards);
  }
  if (!m_defaultNote.empty()) status += u" \u00B7 " + std::exchange(m_defaultNote, {});
  ShowStatus(status);
}

void DialogLogic::ShowStatesAgain() {
  ShowOverview();
  RunHandler([&] {
    for (int row = 0; row < m_lists.boards.RowCount(); ++row) {
      if (const std::optional<RowBoard> board = BoardOfRow(row)) {
        m_lists.boards.SetCheck(row, board->record().state == Checked ? 1 : 0);
      }
    }
    RelistShownItems();
    if (const std::optional<RowBoard> board = SelectedBoard()) {
      MarkAvailableRows(*board->table, board->board, m_lists.menus, m_lists.items);
      RelabelRows(*board->table, board->board, m_lists.menus, m_lists.items);
    }
  });
}

void DialogLogic::OnDropFiles(const std::vector<DroppedName>& names) {
  const std::optional<std::filesystem::path> file = LastLocalFile(names);
  if (file) Load(*file);
}

void DialogLogic::OnOpenFile(const std::filesystem::path& file) {
  // VENDOR:ARCH[@VERSION], as the Arduino tools name a package, wherever a file is taken.
  const ResolvedPackage named = ResolvePackageArgument(file);
  if (!named.error.empty()) {
    RunHandler([&] { m_reports.Show(DecodedText(named.error), MessageKind::Error); });
    return;
  }
  Load(named.boardsFile.empty() ? file : named.boardsFile);
}

void DialogLogic::Load(const std::filesystem::path& file) {
  if (!m_boards || !ConfirmLeavingFile()) return;
  LoadAnyway(file);
}

void DialogLogic::OfferPuttingBack(const std::filesystem::path& file) {
  // A Save cut short left the file cut short, and its content before that Save in a copy.
  if (HasInterruptedSave(m_files, file)) {
    const std::u16string name = ShownPath(file.filename());
    if (m_questions.Ask(
            ActOrNot(u"A Save of " + name +
                         u" was interrupted. Put the file back as it was before that Save?",
                     kPutBackButton, kLeaveAsItIsButton)) == Answer::Yes) {
      const PutBackError error = RecoverInterruptedSave(m_files, file);
      if (!error.empty()) m_reports.Show(DecodedText(error), MessageKind::Error);
    }
  }
}

void DialogLogic::LoadAnyway(const std::filesystem::path& file) {
  if (!m_boards) return;
  OfferPuttingBack(file);
  // What the load reports about single lines is shown after it, one box per text.
  LoadReports reports(m_reports, file, m_files);
  RunHandler([&] {
    // A file refused before anything of it is read leaves the window as it was: the file it shows
    // stays, with its checks, its title and its path.
    std::optional<OpenedBoardFile> opened =
        OpenBoardFile(file, reports, m_files, ZeroBytes::RefusedBeforeReading);
    if (!opened) return;
    m_all.reset();
    m_preload.reset();  // the view of every package is not wanted now: its load ahead stops
    ShowStatus(u"");
    m_history.Clear();
    m_lists.boards.ResetContent();
    m_lists.menus.ResetContent();
    m_lists.items.ResetContent();
    m_filePath.clear();
    m_fileStamp = {};
    m_readOnlyReason.clear();
    // The board list shows what the load read, also when a failure ends the load.
    struct ListBoardsAtEnd {
      DialogLogic& logic;
      ~ListBoardsAtEnd() {
        try {
          logic.RelistBoards();
        } catch (...) {
          // no memory for the rows: a list that shows nothing is still true
          logic.m_lists.boards.ResetContent();
        }
      }
    } listBoards{*this};
    const LoadResult loaded = ReadBoardFile(*opened, *m_boards, reports, m_files);
    m_filePath = loaded.path;
    m_fileStamp = loaded.stamp;
    // The IDE's own cores, a file without write permission: said from the load on, not at Save.
    if (!m_filePath.empty()) {
      m_readOnlyReason = DecodedText(m_files.WhyNotWritable(m_filePath));
      std::u16string status = LoadedStatus(*m_boards);
      if (IsReadOnly()) status += u" Read-only: " + m_readOnlyReason + u".";
      ShowStatus(status);
    }
    m_packageName.clear();
    if (const std::optional<PackagePlace> place = PackageOf(m_filePath)) {
      m_packageName =
          PackageDisplayName(*place, PlatformNamingOf(m_files, m_filePath, CurrentHostSystem()));
    }
  });
  if (m_loaded) m_loaded();
  RunHandler([&] { reports.ShowGathered(); });
  OfferRememberedSelection();
}

void DialogLogic::RelistBoards() {
  m_hiddenSelection = -1;
  if (m_all) {
    m_lists.boards.ResetContent();
    for (int row = 0; row < m_all->RowCount(); ++row) {
      // A list shows a row's label as a file's bytes (ShownText): the text, which names the
      // packages' boards as they are shown, goes there encoded, and lookups keep the text.
      const std::u16string text = m_all->RowText(row);
      m_lists.boards.AddRow(text, m_all->IsRowChecked(row), EncodedText(text));
      MarkBoardRow(m_all->TableOf(row).board(m_all->Row(row).board), m_lists.boards, row);
    }
  } else {
    ListBoards(*m_boards, m_lists.boards);
  }
  ApplyFilter();
}

BoardRecord& DialogLogic::RowBoard::record() const {
  return table->board(board);
}

std::optional<DialogLogic::RowBoard> DialogLogic::BoardOfRow(int row) const {
  if (m_all) {
    if (row < 0 || row >= m_all->RowCount()) return std::nullopt;
    return RowBoard{&m_all->TableOf(row), m_all->Row(row).board};
  }
  if (!m_boards || row < 0 || row >= m_boards->boardCount()) return std::nullopt;
  return RowBoard{m_boards.get(), row};
}

std::optional<DialogLogic::RowBoard> DialogLogic::SelectedBoard() const {
  if (!m_boards || m_lists.boards.SelectedRow() < 0) return std::nullopt;
  if (m_all) return BoardOfRow(m_lists.boards.SelectedRow());
  // A row finds its board by its text: the first board of that name.
  const std::optional<std::int32_t> board = SelectedBoardRecord(*m_boards, m_lists.boards);
  if (!board) return std::nullopt;
  return RowBoard{m_boards.get(), *board};
}

std::vector<BoardTable*> DialogLogic::Tables() const {
  std::vector<BoardTable*> tables;
  if (m_all) {
    for (std::size_t p = 0; p < m_all->packageCount(); ++p) {
      tables.push_back(m_all->package(p).table.get());
    }
  } else if (m_boards) {
    tables.push_back(m_boards.get());
  }
  return tables;
}

void DialogLogic::OfferRememberedSelection() {
  if (m_memory == nullptr || m_filePath.empty()) return;
  RunHandler([&] {
    const std::optional<PackagePlace> place = m_memory->PlaceOf(m_filePath);
    // A trimmed file holds its own checks; these are what it was saved with.
    if (!place || m_files.Exists(WithSuffix(m_filePath, kBackupSuffix))) return;
    std::optional<RememberedSelection> remembered;
    try {
      remembered = m_memory->Recall(*place);
    } catch (const SelectionError& error) {
      m_reports.Show(DecodedText(error.what()), MessageKind::Warning);
      return;
    }
    if (!remembered || remembered->release == Utf8OrLatin1(place->version.string())) return;
    PackagePlace before = *place;
    before.version = remembered->release;
    if (m_questions.Ask(ActOrNot(u"You trimmed " + DecodedText(PackageName(before)) +
                                     u" before. Set the same checks here?",
                                 kSetSameChecksButton, kKeepAsLoadedButton)) != Answer::Yes) {
      return;
    }
    std::vector<std::string> notInFile;
    // A step that Undo takes back: the file's checks as loaded.
    const std::vector<BoardTable*> tables = Tables();
    m_history.Begin(tables);
    const SelectionCounts counts =
        ApplySelection(remembered->selection, *m_boards, false, notInFile);
    m_history.End(tables, u"Set the Remembered Checks");
    ShowOverview();  // the checks are no longer those loaded
    m_lists.menus.ResetContent();
    m_lists.items.ResetContent();
    RelistBoards();
    std::string summary = SetSummary(counts, remembered->release, false);
    summary[0] = 'S';
    m_reports.Show(DecodedText(summary) + u". Save writes them into " +
                       ShownPath(m_filePath.filename()) + u".",
                   MessageKind::Information);
  });
}

void DialogLogic::OnBoardSelChange() {
  m_hiddenSelection = -1;
  RunHandler([&] {
    // A list of several selected rows may also have none selected.
    if (const std::optional<RowBoard> board = SelectedBoard()) {
      ListBoardMenus(*board->table, board->board, m_lists.menus, m_lists.items);
    } else {
      m_lists.menus.ResetContent();
      m_lists.items.ResetContent();
    }
  });
}

void DialogLogic::OnMenuSelChange() {
  RunHandler([&] {
    const std::optional<RowBoard> board = SelectedBoard();
    if (board && m_lists.menus.SelectedRow() >= 0) {
      ListMenuItems(*board->table, board->board, m_lists.menus, m_lists.items);
    } else {
      m_lists.items.ResetContent();
    }
  });
}

void DialogLogic::OnBoardCheckChange() {
  RunCheckChange(u"Check Change", [&] {
    // A click changes one board, the row whose box differs from the table: the step is named for
    // it ("Uncheck Arduino Uno"). A change that the table refuses makes no step.
    bool named = false;
    for (int row = 0; row < m_lists.boards.RowCount(); ++row) {
      const std::optional<RowBoard> changed = BoardOfRow(row);
      if (!changed) break;
      BoardRecord& board = changed->record();
      const bool checked = m_lists.boards.Check(row) == 1;
      if (checked == (board.state == Checked)) continue;
      if (!named) {
        m_stepName = (checked ? u"Check " : u"Uncheck ") +
                     ShownText(board.displayName.empty() ? board.boardId : board.displayName);
        named = true;
      }
      // The rows of many packages store only the boxes that changed.
      if (m_all) StoreBoardCheck(board, m_lists.boards, row);
    }
    if (!m_all) StoreBoardChecks(*m_boards, m_lists.boards);
    if (const std::optional<RowBoard> board = SelectedBoard()) {
      MarkAvailableRows(*board->table, board->board, m_lists.menus, m_lists.items);
    }
  });
}

void DialogLogic::OnItemCheckChange() {
  RunCheckChange(u"Check Change", [&] {
    // Unchecking the IDE's default item of a menu makes another the default: the status says
    // which.
    const std::optional<RowBoard> board = SelectedBoard();
    if (!board) return;
    BoardTable& table = *board->table;
    const MenuRecord* menu = ShownMenu(table, board->board, m_lists.menus);
    const std::optional<int> before = menu ? DefaultItem(*menu) : std::nullopt;
    // The item whose box differs from the table names the step ("Uncheck 4MB").
    for (int k = 0; menu != nullptr && k < m_lists.items.RowCount() &&
                    k < static_cast<int>(menu->items.size());
         ++k) {
      const MenuItemRecord& item = menu->items[static_cast<std::size_t>(k)];
      const bool checked = m_lists.items.Check(k) == 1;
      if (checked == (item.state != Unchecked)) continue;
      m_stepName = (checked ? u"Check " : u"Uncheck ") +
                   ShownText(item.label.empty() ? item.name : item.label);
      break;
    }
    StoreItemChecks(table, board->board, m_lists.menus, m_lists.items);
    const std::optional<int> after = menu ? DefaultItem(*menu) : std::nullopt;
    if (menu == nullptr || before == after) return;
    // The status line shows text: the file's characters are decoded as the rows decode them.
    const std::u16string title = ShownText(table.MenuTitle(menu->name).value_or(menu->name));
    if (after) {
      const MenuItemRecord& item = menu->items[*after];
      m_defaultNote =
          title + u" now defaults to " + ShownText(item.label.empty() ? item.name : item.label);
    } else {
      m_defaultNote = title + u" has no item checked";
    }
  });
}

bool DialogLogic::OnSave() {
  if (m_all) return SaveAllPackages();
  bool saved = false;
  RunHandler([&] {
    if (m_filePath.empty()) return;
    if (!SaveChangesALine(m_filePath, m_fileStamp, *m_boards, m_files)) {
      ShowStatus(kNothingToSave);
      saved = true;
      return;
    }
    if (LeavesNoBoard(*m_boards)) {
      const std::optional<PackagePlace> place = PackageOf(m_filePath);
      const std::u16string package =
          place ? DecodedText(PackageName(*place)) : ShownPath(m_filePath.filename());
      // Nor any other package: IDE 1.8 then lists no board at all.
      const std::u16string nowhere = AnotherPackageListsABoard(m_filePath, m_files)
                                         ? std::u16string()
                                         : DecodedText(kNoBoardAnywhere) + u" ";
      if (m_questions.Ask(ActOrNot(u"Every board of " + package +
                                       u" would be unchecked: the IDE would list none of them. " +
                                       nowhere + u"Save anyway?",
                                   kSaveAnywayButton)) != Answer::Yes) {
        return;
      }
    }
    const std::vector<EmptyMenu> empty = FindEmptyMenus(*m_boards);
    if (!empty.empty()) {
      std::u16string question(kEmptyMenusQuestion);
      for (const EmptyMenu& menu : empty) question += EmptyMenuLine(*m_boards, menu);
      question += kSaveAnyway;
      if (m_questions.Ask(ActOrNot(question, kSaveAnywayButton)) != Answer::Yes) return;
    }
    if (!AskAboutBrokenSelections(BrokenSelections({{m_boards.get(), m_filePath}}))) return;
    // Taken before the Save, which makes the checks saved the file's own.
    const std::vector<std::string> optionsChanged = BoardsWithChangedOptions(*m_boards);
    // The status line says what the Save did; a box opens only for what went wrong.
    struct AllButSaved : MessageSink {
      MessageSink& shown;
      explicit AllButSaved(MessageSink& to) : shown(to) {}
      using MessageSink::Show;
      void Show(std::u16string_view text, MessageKind kind) override {
        if (kind != MessageKind::Information || text != kSaved) shown.Show(text, kind);
      }
    } reports(m_reports);
    saved = SaveBoardFile(m_filePath, m_fileStamp, *m_boards, reports, m_files);
    if (saved) {
      m_history.Clear();
      ShowStatus(SavedStatus(*m_boards, TellWhatTheIdesNeed(optionsChanged)));
    }
    if (!saved || m_memory == nullptr) return;
    const std::string notRemembered = m_memory->Remember(m_filePath, *m_boards);
    if (!notRemembered.empty()) {
      m_reports.Show(
          u"The checks are saved, but trimdeck cannot remember them for the package's "
          u"next release: " +
              DecodedText(notRemembered),
          MessageKind::Warning);
    } else if (m_memory->PlaceOf(m_filePath)) {
      OfferLoginRun();
    }
  });
  return saved;
}

void DialogLogic::OfferLoginRun() {
  if (m_loginRun == nullptr || m_loginRun->WasOffered()) return;
  // Asked once, whatever the answer; not at all when it is on already.
  m_loginRun->SetOffered();
  if (m_loginRun->IsOn()) return;
  if (m_questions.Ask(ActOrNot(std::u16string(kLoginRunQuestion), kSetAgainAtLoginButton,
                               kNotNowButton)) == Answer::Yes) {
    SetLoginRun(true);
  }
}

std::optional<bool> DialogLogic::LoginRunIsOn() {
  if (m_loginRun == nullptr) return std::nullopt;
  return m_loginRun->IsOn();
}

void DialogLogic::OnSetLoginRun(bool on) {
  RunHandler([&] { SetLoginRun(on); });
}

void DialogLogic::SetLoginRun(bool on) {
  if (m_loginRun == nullptr) return;
  const std::string failure = m_loginRun->Set(on);
  if (!failure.empty()) {
    m_reports.Show(
        std::u16string(on ? u"trimdeck cannot set the checks again at login: "
                          : u"trimdeck cannot stop setting the checks again at login: ") +
            DecodedText(failure),
        MessageKind::Error);
  }
}

bool DialogLogic::HasUnsavedChanges() const {
  if (m_all) return m_all->HasUnsavedChanges();
  // The checks that a Save would write: an unchecked board's items follow the board.
  return m_boards && !m_filePath.empty() && ChangedBoards(*m_boards).Any();
}

bool DialogLogic::ConfirmLeavingFile() {
  if (!HasUnsavedChanges()) return true;
  const std::u16string question =
      std::u16string(kSaveChangesQuestion) +
      (m_all ? UnsavedPackageNames() : ShownPath(m_filePath.filename())) + u"?";
  switch (m_questions.Ask({question,
                           {{kSaveButton, Answer::Save},
                            {kDontSaveButton, Answer::Discard},
                            {kCancelButton, Answer::Cancel}},
                           Answer::Cancel})) {
    case Answer::Save:
      return OnSave();
    case Answer::Discard:
      return true;
    default:
      return false;
  }
}

std::u16string DialogLogic::WindowTitle() const {
  if (m_all) return std::u16string(kAllPackagesTitle) + u" \u2014 " + std::u16string(kProgramName);
  if (m_filePath.empty()) return std::u16string(kProgramName);
  std::u16string title;
  if (!m_packageName.empty()) {
    title = ShownPath(m_filePath.filename()) + u" \u2014 " + m_packageName;
  } else {
    title = ShownPath(m_filePath);
  }
  if (IsReadOnly()) title += u" (read-only)";
  return title + u" \u2014 " + std::u16string(kProgramName);
}

std::u16string DialogLogic::WindowTitle(ModifiedMark mark) const {
  std::u16string title = WindowTitle();
  if (!ShowsLists()) return title;
  if (mark == ModifiedMark::Asterisk) return HasUnsavedChanges() ? u"*" + title : title;
  // Qt takes one "[*]" as the placeholder, and "[*][*]" as the text "[*]" (of a path).
  std::u16string escaped;
  for (std::size_t at = 0; at < title.size(); ++at) {
    if (title.compare(at, 3, u"[*]") == 0) {
      escaped += u"[*][*]";
      at += 2;
    } else {
      escaped += title[at];
    }
  }
  const std::size_t end = escaped.find(u" \u2014 ");
  return escaped.insert(end, u"[*]");
}

bool DialogLogic::CanRestoreOriginal() {
  return m_boards && !m_filePath.empty() &&
         m_files.StampOf(WithSuffix(m_filePath, kBackupSuffix)).has_value();
}

std::vector<InstalledPackageState> DialogLogic::InstalledPackages(
    const std::filesystem::path& folderBox) {
  return InstalledPackageStates(folderBox, m_files, m_memory);
}

void DialogLogic::FindInstalledPackages(const std::filesystem::path& folderBox) {
  if (!m_search) m_search = std::make_unique<PackageSearch>();
  m_searchedFolderBox = folderBox;
  m_search->Start([this, folderBox](const std::atomic<bool>& stop) {
    return FindPackageStates(folderBox, stop);
  });
}

std::vector<InstalledPackageState> DialogLogic::FindPackageStates(
    const std::filesystem::path& folderBox, const std::atomic<bool>& stop) {
  return InstalledPackageStates(folderBox, m_files, m_memory, &stop);
}

const std::vector<InstalledPackageState>* DialogLogic::TakeFoundPackages() {
  if (!m_search) return nullptr;
  std::optional<std::vector<InstalledPackageState>> found = m_search->TakeFound();
  if (!found) return nullptr;
  // Kept once, for the menus too: a home of many packages is not copied on the window's thread.
  MenuPackages& menus = PackagesOfMenus();
  menus.Found(m_searchedFolderBox, std::move(*found));
  const std::vector<InstalledPackageState>& packages = menus.Known();
  if (m_boards && !ShowsLists() && !m_preload) PreloadAllPackages(packages);
  return &packages;
}

MenuPackages& DialogLogic::PackagesOfMenus() {
  // Long enough for the homes of tens of packages that users have, too short to be felt.
  constexpr std::chrono::milliseconds kMenuWait(50);
  if (!m_menuPackages) {
    m_menuPackages = std::make_unique<MenuPackages>(
        [this](const std::filesystem::path& folder, const std::atomic<bool>& stop) {
          return FindPackageStates(folder, stop);
        },
        kMenuWait);
  }
  return *m_menuPackages;
}

const std::vector<InstalledPackageState>& DialogLogic::InstalledPackagesForMenu(
    const std::filesystem::path& folderBox) {
  return PackagesOfMenus().For(folderBox);
}

bool DialogLogic::StillLookingForPackages() const {
  return m_menuPackages && m_menuPackages->StillLooking();
}

void DialogLogic::OnRestoreOriginal() {
  if (!CanRestoreOriginal()) return;
  const std::filesystem::path file = m_filePath;
  const std::u16string name = ShownPath(file.filename());
  if (m_questions.Ask(ActOrNot(u"Give " + name + u" back the content of " + name +
                                   u".original, as it was before trimdeck first saved it? The "
                                   u"checks shown now are lost.",
                               kRestoreButton)) != Answer::Yes) {
    return;
  }
  const PutBackError error = RestoreOriginal(m_files, file);
  if (!error.empty()) {
    m_reports.Reset();
    m_reports.Show(DecodedText(error), MessageKind::Error);
    return;
  }
  LoadAnyway(file);
  // Said as what it was, not as a load.
  if (!m_filePath.empty()) ShowStatus(RestoredStatus(*m_boards));
}

void DialogLogic::OnFilterChange(std::u16string_view filter) {
  m_filterText = filter;
  m_filter = FoldCase(filter);
  // What is typed at the start page searches the boards of every installed package.
  if (m_boards && !ShowsLists() && !filter.empty()) {
    ShowAllPackagesAnyway();
    return;
  }
  RunHandler([&] { ApplyFilter(); });
}

bool DialogLogic::OnFilterEnter() {
  if (!m_boards) return false;
  for (int row = 0; row < m_lists.boards.RowCount(); ++row) {
    if (m_lists.boards.IsRowHidden(row)) continue;
    if (m_lists.boards.SelectedRow() != row) {
      m_lists.boards.SelectRow(row);
      OnBoardSelChange();
    }
    return true;
  }
  return false;
}

void DialogLogic::OnShowOnlyChecked(bool on) {
  m_onlyChecked = on;
  RunHandler([&] { ApplyFilter(); });
}

int DialogLogic::SelectedBoardRow() const {
  return m_boards ? m_lists.boards.SelectedRow() : -1;
}

bool DialogLogic::ShowsItems() const {
  return m_boards && m_lists.items.RowCount() > 0;
}

int DialogLogic::ShownBoardCount() const {
  int shown = 0;
  for (int row = 0; m_boards && row < m_lists.boards.RowCount(); ++row) {
    if (!m_lists.boards.IsRowHidden(row)) ++shown;
  }
  return shown;
}

void DialogLogic::ApplyFilter() {
  // A list may forget the selection of a row that it hides (the Win32 one does).
  int selected = m_lists.boards.SelectedRow();
  if (selected < 0) selected = m_hiddenSelection;
  if (m_all) m_all->SetFilter(m_filterText);
  for (int row = 0; row < m_lists.boards.RowCount(); ++row) {
    const std::optional<RowBoard> at = BoardOfRow(row);
    if (!at) break;
    const BoardRecord& board = at->record();
    const bool matches =
        m_all
            ? m_all->IsRowShown(row)
            : m_filter.empty() ||
                  FoldCase(DecodedText(board.displayName)).find(m_filter) != std::u16string::npos ||
                  FoldCase(DecodedText(board.boardId)).find(m_filter) != std::u16string::npos;
    m_lists.boards.SetRowHidden(row, !(matches && (!m_onlyChecked || board.state == Checked)));
  }
  if (selected < 0 || selected >= m_lists.boards.RowCount()) return;
  if (m_lists.boards.IsRowHidden(selected)) {
    // The menus and items of a board that is no longer shown are not shown either.
    if (m_hiddenSelection != selected) {
      m_lists.menus.ResetContent();
      m_lists.items.ResetContent();
    }
    m_hiddenSelection = selected;
  } else if (m_hiddenSelection == selected) {
    m_hiddenSelection = -1;
    m_lists.boards.SelectRow(selected);
    if (const std::optional<RowBoard> board = SelectedBoard()) {
      ListBoardMenus(*board->table, board->board, m_lists.menus, m_lists.items);
    }
  }
}

void DialogLogic::OnSetShownBoards(bool checked) {
  RunCheckChange(CheckShownBoardsName(HidesBoards(), checked), [&] {
    for (int row = 0; row < m_lists.boards.RowCount(); ++row) {
      const std::optional<RowBoard> at = BoardOfRow(row);
      if (!at) break;
      if (m_lists.boards.IsRowHidden(row)) continue;
      BoardRecord& board = at->record();
      if (IsHiddenByPackage(board)) continue;  // as every command that sets many boards
      if (checked) {
        CheckBoardWithItems(board);
      } else {
        board.state = Unchecked;
      }
      m_lists.boards.SetCheck(row, board.state == Checked ? 1 : 0);
    }
    RelistShownItems();
    if (const std::optional<RowBoard> board = SelectedBoard()) {
      MarkAvailableRows(*board->table, board->board, m_lists.menus, m_lists.items);
    }
  });
}

void DialogLogic::OnCheckOnlyBoard(int row) {
  OnCheckOnlyBoards({row});
}

void DialogLogic::OnCheckOnlyBoards(const std::vector<int>& rows) {
  RunCheckChange(u"Check Only These Boards", [&] {
    std::vector<int> kept;
    for (const int row : rows) {
      if (BoardOfRow(row)) kept.push_back(row);
    }
    if (kept.empty()) return;
    if (kept.size() == 1) {
      const BoardRecord& only = BoardOfRow(kept.front())->record();
      m_stepName =
          u"Check Only " + ShownText(only.displayName.empty() ? only.boardId : only.displayName);
    }
    if (m_all) {
      m_all->CheckOnlyTheseBoards(kept);
    } else {
      CheckOnly(*m_boards, std::vector<std::int32_t>(kept.begin(), kept.end()));
    }
    for (int r = 0; r < m_lists.boards.RowCount(); ++r) {
      const std::optional<RowBoard> at = BoardOfRow(r);
      if (!at) break;
      m_lists.boards.SetCheck(r, at->record().state == Checked ? 1 : 0);
    }
    RelistShownItems();
    if (const std::optional<RowBoard> board = SelectedBoard()) {
      MarkAvailableRows(*board->table, board->board, m_lists.menus, m_lists.items);
    }
  });
}

std::vector<int> DialogLogic::SelectedBoardRows() const {
  std::vector<int> selected;
  if (!m_boards) return selected;
  for (const int row : m_lists.boards.SelectedRows()) {
    if (!m_lists.boards.IsRowHidden(row)) selected.push_back(row);
  }
  return selected;
}

void DialogLogic::OnSetShownItems(bool checked) {
  RunCheckChange(checked ? u"Check All Items" : u"Uncheck All Items", [&] {
    if (m_lists.items.RowCount() == 0) return;
    // Check all and Uncheck all pass over what is not available: an unchecked board's items, the
    // items that the package's author commented out.
    const std::optional<RowBoard> board = SelectedBoard();
    if (!board || board->record().state != Checked) return;
    for (int row = 0; row < m_lists.items.RowCount(); ++row) {
      m_lists.items.SetCheck(row, checked ? 1 : 0);
    }
    StoreItemChecks(*board->table, board->board, m_lists.menus, m_lists.items);
  });
}

void DialogLogic::RelistShownItems() {
  if (m_lists.menus.SelectedRow() < 0) return;
  if (const std::optional<RowBoard> board = SelectedBoard()) {
    ListMenuItems(*board->table, board->board, m_lists.menus, m_lists.items);
  }
}

void DialogLogic::OnOpenFolder(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (!std::filesystem::exists(status)) {
    // A package's name in the folder box opens its boards.txt, as on the command line.
    const ResolvedPackage named = ResolvePackageArgument(folder);
    if (!named.boardsFile.empty()) {
      Load(named.boardsFile);
    } else if (!named.error.empty()) {
      m_reports.Show(DecodedText(named.error), MessageKind::Error);
    } else {
      m_reports.Show(u"The folder " + ShownPath(folder) + u" does not exist", MessageKind::Error);
    }
  } else if (!std::filesystem::is_directory(status)) {
    m_reports.Show(ShownPath(folder) + u" is not a folder", MessageKind::Error);
  } else if (!m_folders.Open(folder)) {
    m_reports.Show(u"No program of this desktop opens folders: open " + ShownPath(folder) +
                       u" in your file manager yourself",
                   MessageKind::Error);
  }
}

std::u16string DialogLogic::BoardListLabel() const {
  if (!m_boards || !ShowsLists() || !HidesBoards()) return u"&Boards:";
  return u"&Boards (" + DecodedText(GroupedCount(ShownBoardCount())) + u" of " +
         DecodedText(GroupedCount(m_lists.boards.RowCount())) + u" shown):";
}

std::u16string DialogLogic::EmptyBoardListNote() const {
  if (!m_boards || !ShowsLists() || !HidesBoards() || m_lists.boards.RowCount() == 0 ||
      ShownBoardCount() > 0) {
    return {};
  }
  const std::u16string quoted = u"\u201C" + m_filterText + u"\u201D";
  if (m_filter.empty()) return u"No board is checked.";
  if (m_onlyChecked) return u"No checked board matches " + quoted + u".";
  return u"No board matches " + quoted + u".";
}

void DialogLogic::OnShowAllBoards() {
  m_filter.clear();
  m_filterText.clear();
  m_onlyChecked = false;
  RunHandler([&] { ApplyFilter(); });
}

std::u16string DialogLogic::SaveTip() const {
  if (m_all) {
    if (!HasUnsavedChanges()) return u"Every package holds these checks: there is nothing to save";
    return u"Write the checks into " + UnsavedPackageNames() + u" (Ctrl+S)";
  }
  if (!m_boards || m_filePath.empty()) return u"Open a boards.txt first: Save writes its checks";
  const std::u16string name = ShownPath(m_filePath.filename());
  if (IsReadOnly()) return u"trimdeck cannot save " + name + u": " + m_readOnlyReason;
  if (!HasUnsavedChanges()) return name + u" holds these checks: there is nothing to save";
  return u"Write the checks into " + name + u" (Ctrl+S)";
}

void DialogLogic::OnDestroy() noexcept {
  m_search.reset();
  m_preload.reset();
  m_all.reset();
  m_boards.reset();
}

}  // namespace trimdeck
