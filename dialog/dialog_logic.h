#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "dialog/check_history.h"
#include "dialog/dropped_files.h"
#include "dialog/installed_packages_menu.h"
#include "installations/running_ides.h"
#include "installations/tool_selections.h"
#include "platform/file_system.h"
#include "platform/message_sink.h"

namespace trimdeck {

class AllPackages;
struct AllPackagesPreload;
class MenuPackages;
class PackageSearch;
class BoardTable;
struct BoardRecord;
class CheckListRows;
class FolderOpener;
class ListRows;
class LoginRun;
class Questions;
class SelectionMemory;

inline constexpr std::u16string_view kNoTableMemory =
    u"Not enough memory for the board table: trimdeck cannot hold a board file and ends";
// Asked before a Save that would leave a checked board with a menu whose items are all unchecked;
// the lines that name them stand between the two parts.
inline constexpr std::u16string_view kEmptyMenusQuestion =
    u"These checked boards would show a menu with no item in the IDE, and may not build:\n";
inline constexpr std::u16string_view kSaveAnyway = u"Save anyway?";
// Asked before checks that differ from the file's would be lost; the file's name follows.
inline constexpr std::u16string_view kSaveChangesQuestion = u"Save the changes to ";
inline constexpr std::u16string_view kProgramName = u"trimdeck";
// The view of every installed package, as View, the start page and the title name it.
inline constexpr std::u16string_view kAllPackagesTitle = u"All Installed Packages";
// The link of an empty board list whose rows the filter or the view hides.
inline constexpr std::u16string_view kShowAllBoards = u"Show all boards";

// What the main dialog does, whatever draws it: it owns the board table and the loaded file's
// path and stamp, and runs the body of every handler over the lists and services it is given. A
// window owns one, builds its widgets and forwards each user action to the handler of the same
// name. Each handler shows each distinct report once, and a failure that ends it in an error box,
// after which the dialog goes on (RunToEndOfHandler).
class DialogLogic {
 public:
  // The dialog's three lists: boards and items with check boxes, menus without.
  struct Lists {
    CheckListRows& boards;
    ListRows& menus;
    CheckListRows& items;
  };
  // Makes the board table; std::bad_alloc when there is no memory for it.
  using TableFactory = std::function<std::unique_ptr<BoardTable>()>;
  // What the Arduino IDEs here need to show a Save, given the boards whose options it changed
  // (WhatTheIdesNeed over the programs running and the IDEs installed).
  using IdeNeedsFinder = std::function<IdeNeeds(const std::vector<std::string>& boards)>;
  // What the user's tools have selected (FindToolSelections over the discovered folders).
  using SelectionsFinder = std::function<SelectionsFound()>;
  // The real ones, which look at this machine.
  [[nodiscard]] static IdeNeedsFinder MachineIdeNeeds();
  [[nodiscard]] static SelectionsFinder MachineSelections(FileSystem& files);

  // `shown` shows messages to the user (the window's message boxes) and `questions` asks them;
  // `newTable` is a plain table when empty. `memory` remembers the checks of each Save for the
  // package's next release and offers them again there; without it nothing is remembered.
  // `loginRun` sets them again by itself at each login, once the user says so; without it the
  // dialog never offers that.
  DialogLogic(Lists lists, MessageSink& shown, Questions& questions, FileSystem& files,
              FolderOpener& folders, TableFactory newTable = {}, SelectionMemory* memory = nullptr,
              LoginRun* loginRun = nullptr);
  ~DialogLogic();
  DialogLogic(const DialogLogic&) = delete;
  DialogLogic& operator=(const DialogLogic&) = delete;

  // Obtains the table, with no file loaded. Without memory for it, shows kNoTableMemory and
  // answers false: the dialog then cannot hold a file, and every handler does nothing.
  bool OnInitDialog();
  [[nodiscard]] bool HasTable() const noexcept { return m_boards != nullptr; }

  // A drop: loads the last local file of the drop (nothing happens for a drop without one). The
  // lists are emptied first, the board list is filled from the table with what the load read,
  // and only a file read to its end is the one that Save writes to. Checks that differ from the
  // file's are asked about first (ConfirmLeavingFile), and an answer of Cancel loads nothing.
  // An untrimmed file of a package whose checks were remembered in another release is offered
  // them: Yes sets them (boards new in this file as loaded) and says what was set; nothing is
  // written until Save.
  void OnDropFiles(const std::vector<DroppedName>& names);
  // Opening a file any other way (the command line, Open…, the installed packages): as a drop of
  // that one file. An installed package's name, VENDOR:ARCH or VENDOR:ARCH@VERSION, where no file
  // has that name, opens its boards.txt; a name of none is an error that says which are near.
  void OnOpenFile(const std::filesystem::path& file);
  // View ▸ All Installed Packages (also the start page's first row, and the first text typed into
  // the filter while no file is open): every installed package (InstalledPackages, with the
  // folder box's packages) loaded into one board list whose rows name their packages ("ESP32S3
  // Dev Module — ESP32 Arduino 3.1.1"), a full editor whose Save writes each package whose
  // checks changed as a Save of that file alone does. Checks that differ from the loaded file's
  // are asked about first; each package whose Save was interrupted is offered back first; what
  // the packages' loads report is said in one box. Shown again, the view loads every package
  // anew.
  void OnShowAllPackages();
  [[nodiscard]] bool ShowsAllPackages() const noexcept { return m_all != nullptr; }
  // Whether the lists stand where the start page stood: a file is open, or All Installed
  // Packages is shown.
  [[nodiscard]] bool ShowsLists() const noexcept { return !m_filePath.empty() || m_all; }
  // How the dialog learns what the IDEs need after a Save and what the user's tools have
  // selected before it; without them, a Save says that the IDE shows the change at its next start
  // and finds no selection.
  void SetIdeNeedsFinder(IdeNeedsFinder find) { m_ideNeeds = std::move(find); }
  void SetSelectionsFinder(SelectionsFinder find) { m_selections = std::move(find); }
  // Where the folder box's text comes from, for the packages of the view above.
  void SetFolderBoxReader(std::function<std::filesystem::path()> read) {
    m_folderBox = std::move(read);
  }
  // The view of every package, while it is shown; else null.
  [[nodiscard]] const AllPackages* allPackages() const noexcept { return m_all.get(); }

  // File ▸ Open Board Set…: the checks of a board set (board_set_file.h) set on every installed
  // package that it names, as `trimdeck-cli apply --set` sets them, in the All Installed Packages
  // view (shown first when it is not), as one step that Undo takes back; a box says what was set
  // and which packages of the set are not installed here. Nothing is written until Save. A board
  // set that cannot be read is an error that sets nothing.
  void OnOpenBoardSet(const std::filesystem::path& file);
  // File ▸ Save Board Set As…: writes the checks of every package shown (or of the loaded file's
  // package) into a board set at `file`, refused over a package's file or what keeps it.
  void OnSaveBoardSet(const std::filesystem::path& file);
  // Whether there is a package whose checks a board set could hold.
  [[nodiscard]] bool CanSaveBoardSet() const;

  // "Restore the Original File…": asks first, then gives the loaded file the content of its
  // backup (FILE.original, which stays) and loads it again.
  void OnRestoreOriginal();
  // Whether there is a loaded file with a backup to restore.
  [[nodiscard]] bool CanRestoreOriginal();
  // The packages that "Installed Packages" offers: those that the IDEs of this user take, then
  // those of `folderBox` (InstalledPackageStates), with their states.
  [[nodiscard]] std::vector<InstalledPackageState> InstalledPackages(
      const std::filesystem::path& folderBox);
  // The same packages found on another thread for the start page, which stays usable meanwhile:
  // the window takes them with TakeFoundPackages once they are found. Asked again while a search
  // runs (the folder box changed), the new search replaces it.
  void FindInstalledPackages(const std::filesystem::path& folderBox);
  // The packages of the last FindInstalledPackages once its search has ended, then none again;
  // none while it runs. They stand until the next menu or search (InstalledPackagesForMenu lists
  // them while its own search runs). Taken while the start page shows, they start the load ahead
  // of the view of every package.
  [[nodiscard]] const std::vector<InstalledPackageState>* TakeFoundPackages();
  // The packages for a menu that opens now (File, View, the right-click menu): InstalledPackages
  // where they are found within a moment, else those found last for `folderBox` while the search
  // goes on for the next menu, so that a home of thousands of packages never holds a menu up.
  // None while none were found yet (StillLookingForPackages).
  [[nodiscard]] const std::vector<InstalledPackageState>& InstalledPackagesForMenu(
      const std::filesystem::path& folderBox);
  // Whether the last InstalledPackagesForMenu had none to give yet, its search still running.
  [[nodiscard]] bool StillLookingForPackages() const;

  // The filter box changed: only the boards whose display name or id holds `filter`, ignoring
  // case, are shown. Hidden rows keep their checks, and Save writes all.
  void OnFilterChange(std::u16string_view filter);
  // View ▸ Only Checked Boards: with it on, the boards unchecked when it is turned on, or when
  // the filter changes, are hidden as the filter hides them; a board unchecked meanwhile stays in
  // view until then, so that a row does not go from under the pointer.
  void OnShowOnlyChecked(bool on);
  [[nodiscard]] bool ShowsOnlyChecked() const noexcept { return m_onlyChecked; }
  // Whether the filter or the view hides boards; how many boards are shown; the board row
  // selected (-1 for none); whether the item list shows items.
  [[nodiscard]] bool HidesBoards() const noexcept { return !m_filter.empty() || m_onlyChecked; }
  [[nodiscard]] int ShownBoardCount() const;
  [[nodiscard]] int SelectedBoardRow() const;
  [[nodiscard]] bool ShowsItems() const;
  // Enter in the filter box: selects the first board shown, as a click on it does, and answers
  // whether there is one, so that the window moves the focus to the board list. Enter never
  // saves: Save is the Save button's and Ctrl+S's.
  bool OnFilterEnter();
  // The bulk checks of the context menus. On the board list they set every shown board (checking a
  // board checks all its items) but those that the package hides (hide=true: the IDE never lists
  // them, and tools and port detection use them), which keep their checks; on the item list every
  // item of the shown menu. "Check only" keeps the board of `row` with all its items and unchecks
  // every other board that the package does not hide.
  void OnSetShownBoards(bool checked);
  void OnCheckOnlyBoard(int row);
  // "Check Only These Boards": the boards of `rows` are kept with all their items, and every
  // other board of each package that a Save can write is unchecked, but those that the package
  // hides. The board list may select
  // several rows (SelectedBoardRows).
  void OnCheckOnlyBoards(const std::vector<int>& rows);
  // The board rows selected and shown, in list order.
  [[nodiscard]] std::vector<int> SelectedBoardRows() const;
  void OnSetShownItems(bool checked);
  // The list notifications, as selection_sync.h describes them.
  void OnBoardSelChange();
  void OnMenuSelChange();
  void OnBoardCheckChange();
  void OnItemCheckChange();
  // Save: writes the checks into the loaded file (SaveBoardFile). A Save that would change no line
  // writes nothing (no backup, nothing remembered) and says kNothingToSave in the status line.
  // When checked boards would be left with a menu whose items are all unchecked, or a board or
  // item that IDE 1.8 or a sketch has selected would be commented out (SelectionsBrokenBy), asks
  // first; No, the default, writes nothing. The status line then says what each Arduino IDE here
  // needs to show the change, and a box says it where an IDE runs that must be told. A Save that
  // succeeded is remembered for the package's next release; a failure to remember is reported
  // and does not undo the Save. After the first Save whose checks were remembered, asks once
  // whether to set them again by itself at each login (kLoginRunQuestion), unless that is on
  // already. Answers whether the file holds the checks: it was saved, or had nothing to save.
  bool OnSave();
  // Undo (Ctrl+Z) and Redo (Ctrl+Shift+Z, Ctrl+Y) of the check changes since the load or the last
  // Save, each action one step ("Uncheck All" as a whole); the lists show the states again.
  void OnUndo();
  void OnRedo();
  [[nodiscard]] bool CanUndo() const noexcept { return m_history.CanUndo(); }
  // "Revert to Saved": asks first, then loads the file again as it is, dropping every check
  // changed since; the history starts anew. Only while checks differ from the file's.
  void OnRevertToSaved();
  [[nodiscard]] bool CanRedo() const noexcept { return m_history.CanRedo(); }
  // The context menu's "Set my checks again at login": whether it is on; none without it.
  [[nodiscard]] std::optional<bool> LoginRunIsOn();
  // Turns it on or off; a failure is shown as an error.
  void OnSetLoginRun(bool on);
  // Before what would drop the loaded file's checks (closing, loading another file): when checks
  // differ from what the file holds, asks whether to save them. Answers whether to go on: after
  // Discard, or after Save when the Save succeeded; not after Cancel.
  [[nodiscard]] bool ConfirmLeavingFile();
  // Whether any check differs from what the loaded file holds.
  [[nodiscard]] bool HasUnsavedChanges() const;
  // The window's title: what is loaded ("boards.txt — DxCore 1.5.11 — trimdeck", by the name of
  // the package's platform.txt, else "boards.txt — megaavr 1.5.11 — trimdeck"; the file's path
  // outside the package layout; "All Installed Packages — trimdeck"), or "trimdeck" with nothing
  // loaded.
  [[nodiscard]] std::u16string WindowTitle() const;
  // The title with the mark of unsaved checks, as each desktop marks them: Qt's placeholder
  // "[*]" after the file's name (the window shows it as "*" while it is modified), or on Windows a
  // "*" before the title while checks differ from the file's.
  enum class ModifiedMark { QtPlaceholder, Asterisk };
  [[nodiscard]] std::u16string WindowTitle(ModifiedMark mark) const;
  // Called once a load has read what it loads, before its reports are shown over the window, so
  // that the window behind them already names the file: the window sets its title there.
  void SetLoadedHandler(std::function<void()> loaded) { m_loaded = std::move(loaded); }
  // Where the window shows its status line: what a load found ("Loaded: 151 of 151 boards
  // kept."), what the last Save did when it interrupts nobody ("Nothing to save"), and after each
  // change of checks what is kept ("2 of 334 boards kept · 3 changes not saved").
  void SetStatusHandler(std::function<void(std::u16string_view)> status) {
    m_status = std::move(status);
  }
  // Called after every handler, so that the window can enable its commands again (Save only
  // while checks differ from the file's: CanSave).
  void SetChangedHandler(std::function<void()> changed) { m_changed = std::move(changed); }
  // Whether Save has something to write: a file read to its end whose checks differ from it.
  // Never for a read-only file (IsReadOnly).
  [[nodiscard]] bool CanSave() const { return HasUnsavedChanges() && !IsReadOnly(); }
  // The board list's label: "&Boards:", and while the filter or Only Checked Boards hides boards
  // a mark that says so: "&Boards (3 of 334 shown):".
  [[nodiscard]] std::u16string BoardListLabel() const;
  // Why the board list shows no row although the file has boards: "No checked board matches
  // "s3"." (then kShowAllBoards, which the window offers as a link); empty while a row is shown.
  [[nodiscard]] std::u16string EmptyBoardListNote() const;
  // kShowAllBoards: the filter is emptied and Only Checked Boards turned off; the window empties
  // its filter box, whose change then does nothing more.
  void OnShowAllBoards();
  // Whether the loaded file is one that the user may not save (the IDE's own cores, a file
  // without write permission): the title and the status line say so from the load on, and Save
  // is disabled with SaveTip as its reason.
  [[nodiscard]] bool IsReadOnly() const noexcept { return !m_readOnlyReason.empty(); }
  // The Save button's tip: what it does, or why it cannot act now.
  [[nodiscard]] std::u16string SaveTip() const;
  // The Undo and Redo entries' texts, naming the step they take back or do again: "Undo Uncheck
  // All Boards", "Redo Check Only This Board"; "Undo" and "Redo" without one.
  [[nodiscard]] std::u16string UndoText() const;
  [[nodiscard]] std::u16string RedoText() const;
  // Folder: opens `folder`, the text of the folder box as a path; an installed package's name
  // there (VENDOR:ARCH[@VERSION]) opens the package's boards.txt instead.
  void OnOpenFolder(const std::filesystem::path& folder);
  // The window is going: the table is released.
  void OnDestroy() noexcept;

  // The table, or null before OnInitDialog obtained it and after OnDestroy released it.
  [[nodiscard]] const BoardTable* table() const noexcept { return m_boards.get(); }
  // The file that Save writes to: the last one read to its end, or empty.
  [[nodiscard]] const std::filesystem::path& filePath() const noexcept { return m_filePath; }

 private:
  // The body of a handler, run to its end (RunToEndOfHandler) with each report shown once.
  void RunHandler(const std::function<void()>& body);
  // A handler that changes checks: what it changed is one step of the history, named `name` (or
  // what the body names it, m_stepName).
  void RunCheckChange(std::u16string name, const std::function<void()>& body);
  // Selects the board row of `boardText` and the menu row of `menuText` again, where they are
  // listed, with their menus and items, as a click on each would.
  void SelectAgain(const std::u16string& boardText, const std::u16string& menuText);
  // After Undo or Redo: the rows show the table's states.
  void ShowStatesAgain();
  // After a change of checks: the status line says what is kept, and how many checks are not
  // saved (OverviewStatus).
  void ShowOverview();
  void Load(const std::filesystem::path& file);
  // Loads `file` without asking about the checks of the file loaded before.
  void LoadAnyway(const std::filesystem::path& file);
  // Lists the items of the menu shown again, when one is: checks set in bulk reach them.
  void RelistShownItems();
  // Lists every board again from the table, with the filter applied.
  void RelistBoards();
  // A board row's board: its table and its index there; none for a row that is not there.
  struct RowBoard {
    BoardTable* table;
    std::int32_t board;
    [[nodiscard]] BoardRecord& record() const;
  };
  [[nodiscard]] std::optional<RowBoard> BoardOfRow(int row) const;
  [[nodiscard]] std::optional<RowBoard> SelectedBoard() const;
  // The tables whose checks the history changes: the loaded file's, or every package's.
  [[nodiscard]] std::vector<BoardTable*> Tables() const;
  // Before a load: a Save of `file` that was interrupted is offered back.
  void OfferPuttingBack(const std::filesystem::path& file);
  // The view of every package, loaded anew (or taken from the load started ahead), without asking
  // about the checks shown.
  void ShowAllPackagesAnyway();
  // Starts loading `packages` on another thread for the view of every package (OnShowAllPackages,
  // which then opens at once, where every package is still the file that the load read),
  // kLoadAheadDelay after the start page found them, unless a file is opened meanwhile. A load
  // ahead of packages whose files are over kMostLoadAheadBytes in all is not made: they are loaded
  // when the view is asked for, so that the load ahead never holds the memory of a big file beside
  // the same file that the user opens.
  void PreloadAllPackages(const std::vector<InstalledPackageState>& packages);
  // A start page is looked at for a moment before a file is opened from it; a file dropped or
  // named at once is opened before any load ahead begins.
  static constexpr std::chrono::milliseconds kLoadAheadDelay{300};
  static constexpr std::uintmax_t kMostLoadAheadBytes = std::uintmax_t{32} << 20;
  // The view loaded ahead for exactly `packages`, where it is still as its files; else null.
  [[nodiscard]] std::unique_ptr<AllPackages> TakePreloaded(
      const std::vector<InstalledPackageState>& packages);
  // The Save of the view of every package.
  bool SaveAllPackages();
  // "ESP32 Arduino 3.1.1, Arduino AVR Boards 1.8.6": the packages whose checks are not saved.
  [[nodiscard]] std::u16string UnsavedPackageNames() const;
  // Hides the board rows that the filter does not match.
  void ApplyFilter();
  // After a load: the offer of the checks remembered in another release of the package.
  void OfferRememberedSelection();
  // After a Save that was remembered: the offer of the run at login, once.
  void OfferLoginRun();
  void SetLoginRun(bool on);

  Lists m_lists;
  OncePerTextMessageSink m_reports;
  Questions& m_questions;
  FileSystem& m_files;
  FolderOpener& m_folders;
  TableFactory m_newTable;
  SelectionMemory* m_memory;
  LoginRun* m_loginRun;
  std::u16string m_filter;       // folded for the comparison
  std::u16string m_filterText;   // as the user typed it, for what the window says of it
  std::u16string m_stepName;     // the name of the step of the history being made
  bool m_onlyChecked = false;    // View ▸ Only Checked Boards
  std::u16string m_defaultNote;  // which item became a menu's default, for the status line
  std::u16string m_historyNote;  // what Undo or Redo just did, for the status line
  std::unique_ptr<BoardTable> m_boards;
  // The view of every installed package while it is shown (m_filePath is empty then).
  std::unique_ptr<AllPackages> m_all;
  std::unique_ptr<AllPackagesPreload> m_preload;  // the view being loaded ahead
  std::unique_ptr<PackageSearch> m_search;        // FindInstalledPackages
  std::filesystem::path m_searchedFolderBox;      // of m_search
  std::unique_ptr<MenuPackages> m_menuPackages;   // PackagesOfMenus
  [[nodiscard]] MenuPackages& PackagesOfMenus();
  // InstalledPackages on a search's thread, giving up once `stop` is set.
  [[nodiscard]] std::vector<InstalledPackageState> FindPackageStates(
      const std::filesystem::path& folderBox, const std::atomic<bool>& stop);
  std::function<std::filesystem::path()> m_folderBox;  // SetFolderBoxReader
  IdeNeedsFinder m_ideNeeds;                           // SetIdeNeedsFinder
  SelectionsFinder m_selections;                       // SetSelectionsFinder
  // What the user's tools have selected that a Save of these tables to these files would comment
  // out, one line each; empty without a finder.
  [[nodiscard]] std::vector<std::u16string> BrokenSelections(
      const std::vector<std::pair<const BoardTable*, std::filesystem::path>>& saves);
  // Asks whether to save although `broken` selections break; true where there are none.
  [[nodiscard]] bool AskAboutBrokenSelections(const std::vector<std::u16string>& broken);
  // After a Save that wrote: what the IDEs need, for the status line ("" without a finder: the
  // plain sentence), with a box where an IDE runs that must be told.
  [[nodiscard]] std::u16string TellWhatTheIdesNeed(const std::vector<std::string>& boards);
  std::filesystem::path m_filePath;
  // The package of the file loaded as its users know it ("DxCore 1.5.11"), for the title; empty
  // for a file outside the package folders.
  std::u16string m_packageName;
  std::function<void()> m_loaded;                     // SetLoadedHandler
  std::function<void(std::u16string_view)> m_status;  // SetStatusHandler
  std::function<void()> m_changed;                    // SetChangedHandler
  void ShowStatus(std::u16string_view text) {
    if (m_status) m_status(text);
  }
  // The selected board while the filter hides it, to select again once it is shown; -1 for none.
  int m_hiddenSelection = -1;
  FileStamp m_fileStamp;
  CheckHistory m_history;
  // Why the loaded file cannot be saved (FileSystem::WhyNotWritable); empty where it can.
  std::u16string m_readOnlyReason;
};

}  // namespace trimdeck
