#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace trimdeck {

// What `trimdeck ARGUMENTS` asks for: the window (with the file named last loaded, if any), or
// only a line of text for the terminal, which needs no display.
enum class StartRequest { Window, Version, Help, Reapply };

// --version or -h/--help anywhere before a "--" asks for that text, --reapply for the run at
// login; everything else is the window's (the file, and on Linux the options of every Qt program).
[[nodiscard]] StartRequest StartRequestOf(std::span<const std::string_view> arguments);

// What `trimdeck --help` prints.
[[nodiscard]] std::string_view WindowHelpText();

// `trimdeck --reapply`, as the login runs it: trimdeck-cli beside `windowProgram` runs
// `reapply --quiet`, without a console window, and its exit status is the answer. When there is
// no trimdeck-cli there, the log of the runs at login says so.
[[nodiscard]] int RunReapplyAtLogin(const std::filesystem::path& windowProgram);

}  // namespace trimdeck
