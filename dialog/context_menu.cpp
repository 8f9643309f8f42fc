#include "dialog/context_menu.h"

#include <algorithm>
#include <unordered_map>

#include "dialog/dialog_logic.h"
#include "dialog/dialog_templates.h"
#include "dialog/login_run.h"
#include "dialog/start_page.h"
#include "platform/path_text.h"
#include "platform/text.h"

namespace trimdeck {
namespace {

MenuEntry Entry(std::u16string text, MenuCommand command, bool enabled = true) {
  MenuEntry entry;
  entry.text = std::move(text);
  entry.command = command;
  entry.enabled = enabled;
  return entry;
}

}  // namespace

std::vector<std::u16string> InstalledPackageEntryTexts(
    const std::vector<InstalledPackageState>& packages) {
  // How many packages bear each name, counted once: a home of many packages costs no search of
  // all of them for each.
  std::unordered_map<std::u16string_view, std::size_t> bearers;
  for (const InstalledPackageState& package : packages) ++bearers[package.name];
  std::vector<std::u16string> texts;
  texts.reserve(packages.size());
  for (const InstalledPackageState& package : packages) {
    std::u16string text = InstalledPackageText(package);
    // Two packages of one name and release (in two data folders) are told apart by where.
    if (bearers[package.name] > 1) {
      text += u" (" + DecodedText(package.package.foundBecause) + u")";
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<MenuEntry> ContextMenuEntries(MenuPlace place, int boardRow, DialogLogic& logic,
                                          const std::vector<InstalledPackageState>& packages) {
  std::vector<MenuEntry> entries;
  if (place == MenuPlace::BoardList) {
    const bool any = logic.ShownBoardCount() > 0;
    entries.push_back(Entry(CheckShownBoardsText(logic, true), MenuCommand::CheckShownBoards, any));
    entries.push_back(
        Entry(CheckShownBoardsText(logic, false), MenuCommand::UncheckShownBoards, any));
    entries.push_back(CheckOnlyEntry(logic, boardRow));
  } else if (place == MenuPlace::ItemList) {
    entries.push_back(Entry(u"Check All Items", MenuCommand::CheckShownItems, logic.ShowsItems()));
    entries.push_back(
        Entry(u"Uncheck All Items", MenuCommand::UncheckShownItems, logic.ShowsItems()));
  }
  MenuEntry open = Entry(u"Open\u2026", MenuCommand::Open);
  open.separatorBefore = !entries.empty();
  open.keys = MenuKeys::Open;
  entries.push_back(open);
  entries.push_back(Entry(u"Restore the Original File\u2026", MenuCommand::RestoreOriginal,
                          logic.CanRestoreOriginal()));
  const bool looking = packages.empty() && logic.StillLookingForPackages();
  MenuEntry submenu = Entry(std::u16string(kInstalledPackagesMenu), MenuCommand::OpenInstalled,
                            !packages.empty() || looking);
  submenu.opensInstalledPackages = true;
  entries.push_back(submenu);
  if (looking) {
    // Said as the start page says it: the search goes on, and the next menu lists them.
    MenuEntry said = Entry(std::u16string(kLookingForPackages), MenuCommand::OpenInstalled, false);
    said.inInstalledPackages = true;
    entries.push_back(said);
  }
  const std::vector<std::u16string> texts = InstalledPackageEntryTexts(packages);
  for (std::size_t p = 0; p < packages.size(); ++p) {
    // A "&" in a package's name is a character, not the mark of an access key, in both windows.
    MenuEntry installed = Entry(MenuText(texts[p]), MenuCommand::OpenInstalled);
    installed.inInstalledPackages = true;
    installed.file = packages[p].package.boardsFile;
    entries.push_back(installed);
  }
  MenuEntry undo = Entry(MenuText(logic.UndoText()), MenuCommand::Undo, logic.CanUndo());
  undo.separatorBefore = true;
  undo.keys = MenuKeys::Undo;
  entries.push_back(undo);
  MenuEntry redo = Entry(MenuText(logic.RedoText()), MenuCommand::Redo, logic.CanRedo());
  redo.keys = MenuKeys::Redo;
  entries.push_back(redo);
  entries.push_back(Entry(u"Revert to Saved", MenuCommand::RevertToSaved, logic.CanSave()));
  const std::optional<bool> loginRun = logic.LoginRunIsOn();
  if (loginRun) {
    MenuEntry entry = Entry(std::u16string(kLoginRunMenuText), MenuCommand::LoginRun);
    entry.separatorBefore = true;
    entry.checkable = true;
    entry.checked = *loginRun;
    entries.push_back(entry);
  }
  if (!kAboutMenuText.empty()) {
    MenuEntry about = Entry(std::u16string(kAboutMenuText), MenuCommand::About);
    about.separatorBefore = !loginRun;
    entries.push_back(about);
  }
  return entries;
}

std::u16string CheckShownBoardsText(const DialogLogic& logic, bool checked) {
  const std::u16string_view verb = checked ? u"Check All" : u"Uncheck All";
  if (!logic.HidesBoards()) return std::u16string(verb) + u" Boards";
  return std::u16string(verb) + u" Shown Boards (" +
         DecodedText(std::to_string(logic.ShownBoardCount())) + u")";
}

std::u16string MenuText(std::u16string_view text) {
  std::u16string shown;
  for (const char16_t c : text) {
    shown += c;
    if (c == u'&') shown += c;
  }
  return shown;
}

std::u16string CheckOnlyBoardText(const DialogLogic& logic, std::size_t boards) {
  const std::u16string only =
      boards > 1 ? u"Check Only These Boards (" + DecodedText(std::to_string(boards)) + u")"
                 : u"Check Only This Board";
  return logic.HidesBoards() ? only + u" (Unchecks Every Other, Shown or Not)" : only;
}

MenuEntry CheckOnlyEntry(const DialogLogic& logic, int row) {
  const std::vector<int> selected = logic.SelectedBoardRows();
  const bool several = selected.size() > 1 && row >= 0 &&
                       std::find(selected.begin(), selected.end(), row) != selected.end();
  MenuEntry only =
      Entry(CheckOnlyBoardText(logic, several ? selected.size() : 1),
            several ? MenuCommand::CheckOnlyBoards : MenuCommand::CheckOnlyBoard, row >= 0);
  only.row = row;
  return only;
}

bool RunMenuEntry(const MenuEntry& entry, DialogLogic& logic) {
  if (entry.opensInstalledPackages) return true;  // a submenu does nothing itself
  switch (entry.command) {
    case MenuCommand::CheckShownBoards:
    case MenuCommand::UncheckShownBoards:
      logic.OnSetShownBoards(entry.command == MenuCommand::CheckShownBoards);
      return true;
    case MenuCommand::CheckOnlyBoard:
      logic.OnCheckOnlyBoard(entry.row);
      return true;
    case MenuCommand::CheckShownItems:
    case MenuCommand::UncheckShownItems:
      logic.OnSetShownItems(entry.command == MenuCommand::CheckShownItems);
      return true;
    case MenuCommand::RestoreOriginal:
      logic.OnRestoreOriginal();
      return true;
    case MenuCommand::Undo:
      logic.OnUndo();
      return true;
    case MenuCommand::Redo:
      logic.OnRedo();
      return true;
    case MenuCommand::RevertToSaved:
      logic.OnRevertToSaved();
      return true;
    case MenuCommand::OpenInstalled:
      logic.OnOpenFile(entry.file);
      return true;
    case MenuCommand::LoginRun:
      logic.OnSetLoginRun(!entry.checked);
      return true;
    case MenuCommand::Save:
      logic.OnSave();
      return true;
    case MenuCommand::OnlyCheckedBoards:
      logic.OnShowOnlyChecked(!entry.checked);
      return true;
    case MenuCommand::ShowAllPackages:
      // Shown already, the view stays as it is, with its checks.
      if (!logic.ShowsAllPackages()) logic.OnShowAllPackages();
      return true;
    case MenuCommand::CheckOnlyBoards:
      logic.OnCheckOnlyBoards(logic.SelectedBoardRows());
      return true;
    case MenuCommand::OpenBoardSet:
    case MenuCommand::SaveBoardSet:
    case MenuCommand::Open:
    case MenuCommand::About:
    case MenuCommand::Quit:
    case MenuCommand::Find:
      break;
  }
  return false;
}

}  // namespace trimdeck
