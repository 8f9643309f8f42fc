#pragma once

#include <string>

namespace trimdeck {

class BoardTable;

// What the window's status line says after a Save and after a load: how many of the boards that
// the IDE could list it lists with the checks of `table`.
// "Saved: 2 of 334 boards kept. The Arduino IDE shows the change at its next start."
[[nodiscard]] std::u16string SavedStatus(const BoardTable& table);
// "Loaded: 151 of 151 boards kept."
[[nodiscard]] std::u16string LoadedStatus(const BoardTable& table);

}  // namespace trimdeck
