#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog/context_menu.h"

// The main window's menu bar, the same in every window: its menus, their entries and which of
// them can act now. A window builds each menu again from these as it opens, and runs the chosen
// entry as a context menu's (RunMenuEntry, and its own for Open, About, Quit and Find).
namespace trimdeck {

struct MenuBarMenu {
  std::u16string title;  // with its access key: "&File"
  std::vector<MenuEntry> entries;
};

inline constexpr std::u16string_view kInstalledPackagesMenuBarText = u"Installed &Packages";

// The menus' titles, in their order, with their access keys: a window makes its bar of them
// before it has anything to fill them with.
inline constexpr std::u16string_view kMenuBarTitles[] = {u"&File", u"&Edit", u"&View", u"&Help"};

// File: Open… (Ctrl+O), Open Board Set…, Installed Packages ▸ (`packages`), Save (Ctrl+S), Save
// Board Set As…, Revert to Saved, Restore the Original File…, Quit (Ctrl+Q). Edit: Undo (Ctrl+Z)
// and Redo (Ctrl+Y), each naming the step it takes back or does again, Check All Boards, Uncheck
// All Boards (of the boards shown, and saying so under a filter), Check Only This Board (the
// selected board, or These Boards of several selected), Find (Ctrl+F, the filter box). View:
// All Installed Packages (checked while shown), Only Checked Boards. Help: About
// trimdeck. An entry that cannot act is disabled; the Installed Packages entries are marked
// inInstalledPackages, and follow the entry that opens their submenu.
[[nodiscard]] std::vector<MenuBarMenu> MenuBarMenus(
    DialogLogic& logic, const std::vector<InstalledPackageState>& packages);

// The menus as menu `opening` opens: File and View with the installed packages of `folderBox` as
// a menu finds them (DialogLogic::InstalledPackagesForMenu), the others without looking for any on
// the disk.
[[nodiscard]] std::vector<MenuBarMenu> MenuBarMenusOpening(DialogLogic& logic, std::size_t opening,
                                                           const std::filesystem::path& folderBox);

}  // namespace trimdeck
