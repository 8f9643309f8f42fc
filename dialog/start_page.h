#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "dialog/context_menu.h"

// What the window shows in its lists' place while no file is open: the packages installed, each
// opened by a click on its row, or what to do where none is. Once a file is open, the lists stand
// there instead, for good.
namespace trimdeck {

inline constexpr std::u16string_view kStartListLabel = u"Installed &packages:";
inline constexpr std::u16string_view kNoInstalledPackages =
    u"No installed package found: use File > Open, or drop a boards.txt on this window.";

// One row for each package, as "Installed Packages" names it (InstalledPackageText, and where it
// was found where two share a name), that opens its file (MenuCommand::OpenInstalled); a
// disabled row of kNoInstalledPackages where there is none.
[[nodiscard]] std::vector<MenuEntry> StartPageRows(
    const std::vector<InstalledPackageState>& packages);

// The entry that a click or Enter on start row `row` runs: none for a row that is not there, one
// that only says what to do, or once a file is open (a click that waited for the time of a double
// click, after the other click opened a file).
[[nodiscard]] std::optional<MenuEntry> StartRowToOpen(const std::vector<MenuEntry>& rows, int row,
                                                      bool fileOpen);

// Whether the control `id` of the main dialog shows: the instruction and the start page while no
// file is open, the lists and their labels once one is; nullopt for a control that always shows.
[[nodiscard]] std::optional<bool> ControlShows(int id, bool fileOpen);

}  // namespace trimdeck
