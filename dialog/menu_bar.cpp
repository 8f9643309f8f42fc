#include "dialog/menu_bar.h"

#include "dialog/dialog_logic.h"
#include "dialog/dialog_templates.h"

namespace trimdeck {
namespace {

MenuEntry Entry(std::u16string text, MenuCommand command, bool enabled = true,
                MenuKeys keys = MenuKeys::None) {
  MenuEntry entry;
  entry.text = std::move(text);
  entry.command = command;
  entry.enabled = enabled;
  entry.keys = keys;
  return entry;
}

MenuEntry After(MenuEntry entry) {
  entry.separatorBefore = true;
  return entry;
}

}  // namespace

std::vector<MenuBarMenu> MenuBarMenus(DialogLogic& logic,
                                      const std::vector<InstalledPackageState>& packages) {
  const bool loaded = logic.table() != nullptr && logic.ShowsLists();
  MenuBarMenu file{
      std::u16string(kMenuBarTitles[0]),
      {Entry(u"&Open\u2026", MenuCommand::Open, true, MenuKeys::Open),
       Entry(u"Open &Board Set\u2026", MenuCommand::OpenBoardSet, logic.table() != nullptr)}};
  // The submenu's own entry, then its packages: as in the context menu.
  for (MenuEntry& entry : ContextMenuEntries(MenuPlace::Elsewhere, -1, logic, packages)) {
    if (entry.opensInstalledPackages) entry.text = kInstalledPackagesMenuBarText;
    if (entry.opensInstalledPackages || entry.inInstalledPackages) file.entries.push_back(entry);
  }
  file.entries.push_back(
      After(Entry(u"&Save", MenuCommand::Save, logic.CanSave(), MenuKeys::Save)));
  file.entries.push_back(
      Entry(u"Save Board Set &As\u2026", MenuCommand::SaveBoardSet, logic.CanSaveBoardSet()));
  file.entries.push_back(Entry(u"Re&vert to Saved", MenuCommand::RevertToSaved, logic.CanSave()));
  file.entries.push_back(Entry(u"&Restore the Original File\u2026", MenuCommand::RestoreOriginal,
                               logic.CanRestoreOriginal()));
  file.entries.push_back(After(Entry(u"&Quit", MenuCommand::Quit, true, MenuKeys::Quit)));

  const bool boards = logic.ShownBoardCount() > 0;
  const MenuEntry only = CheckOnlyEntry(logic, logic.SelectedBoardRow());
  MenuBarMenu edit{
      std::u16string(kMenuBarTitles[1]),
      {Entry(u"&" + MenuText(logic.UndoText()), MenuCommand::Undo, logic.CanUndo(), MenuKeys::Undo),
       Entry(u"&" + MenuText(logic.RedoText()), MenuCommand::Redo, logic.CanRedo(), MenuKeys::Redo),
       After(Entry(CheckShownBoardsText(logic, true), MenuCommand::CheckShownBoards, boards)),
       Entry(CheckShownBoardsText(logic, false), MenuCommand::UncheckShownBoards, boards), only,
       After(Entry(u"&Find\u2026", MenuCommand::Find, logic.table() != nullptr, MenuKeys::Find))}};

  MenuEntry onlyChecked = Entry(u"Only &Checked Boards", MenuCommand::OnlyCheckedBoards, loaded);
  onlyChecked.checkable = true;
  onlyChecked.checked = logic.ShowsOnlyChecked();
  MenuEntry allPackages =
      Entry(u"&All Installed Packages", MenuCommand::ShowAllPackages,
            logic.table() != nullptr && (!packages.empty() || logic.StillLookingForPackages()));
  allPackages.checkable = true;
  allPackages.checked = logic.ShowsAllPackages();
  MenuBarMenu view{std::u16string(kMenuBarTitles[2]), {allPackages, After(onlyChecked)}};

  MenuBarMenu help{std::u16string(kMenuBarTitles[3]),
                   {Entry(std::u16string(kAboutMenuText), MenuCommand::About)}};
  return {file, edit, view, help};
}

std::vector<MenuBarMenu> MenuBarMenusOpening(DialogLogic& logic, std::size_t opening,
                                             const std::filesystem::path& folderBox) {
  // File lists the installed packages, and View offers All Installed Packages only where there
  // are some.
  const bool needsPackages = opening == 0 || opening == 2;
  static const std::vector<InstalledPackageState> kNone;
  return MenuBarMenus(logic, needsPackages ? logic.InstalledPackagesForMenu(folderBox) : kNone);
}

}  // namespace trimdeck
