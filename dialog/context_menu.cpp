#include "dialog/context_menu.h"

#include "dialog/dialog_logic.h"
#include "dialog/dialog_templates.h"
#include "dialog/login_run.h"
#include "platform/path_text.h"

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

std::vector<MenuEntry> ContextMenuEntries(MenuPlace place, int boardRow, DialogLogic& logic,
                                          const std::vector<InstalledPackage>& packages) {
  std::vector<MenuEntry> entries;
  if (place == MenuPlace::BoardList) {
    entries.push_back(Entry(u"Check all", MenuCommand::CheckShownBoards));
    entries.push_back(Entry(u"Uncheck all", MenuCommand::UncheckShownBoards));
    MenuEntry only = Entry(u"Check only this board", MenuCommand::CheckOnlyBoard, boardRow >= 0);
    only.row = boardRow;
    entries.push_back(only);
  } else if (place == MenuPlace::ItemList) {
    entries.push_back(Entry(u"Check all", MenuCommand::CheckShownItems));
    entries.push_back(Entry(u"Uncheck all", MenuCommand::UncheckShownItems));
  }
  MenuEntry open = Entry(u"Open\u2026", MenuCommand::Open);
  open.separatorBefore = !entries.empty();
  entries.push_back(open);
  entries.push_back(Entry(u"Restore the original file\u2026", MenuCommand::RestoreOriginal,
                          logic.CanRestoreOriginal()));
  for (const InstalledPackage& package : packages) {
    MenuEntry installed =
        Entry(ShownPath(package.place.vendor) + u" / " + ShownPath(package.place.architecture) +
                  u" / " + ShownPath(package.place.version),
              MenuCommand::OpenInstalled);
    installed.inInstalledPackages = true;
    installed.file = package.boardsFile;
    entries.push_back(installed);
  }
  MenuEntry undo = Entry(u"Undo", MenuCommand::Undo, logic.CanUndo());
  undo.separatorBefore = true;
  entries.push_back(undo);
  entries.push_back(Entry(u"Redo", MenuCommand::Redo, logic.CanRedo()));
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

bool RunMenuEntry(const MenuEntry& entry, DialogLogic& logic) {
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
    case MenuCommand::Open:
    case MenuCommand::About:
      break;
  }
  return false;
}

}  // namespace trimdeck
