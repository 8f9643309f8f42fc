#pragma once

#include <span>
#include <string_view>

namespace trimdeck {

// What `trimdeck ARGUMENTS` asks for: the window (with the file named last loaded, if any), or
// only a line of text for the terminal, which needs no display.
enum class StartRequest { Window, Version, Help };

// --version or -h/--help anywhere before a "--" asks for that text; everything else is the
// window's (the file, and on Linux the options of every Qt program).
[[nodiscard]] StartRequest StartRequestOf(std::span<const std::string_view> arguments);

// What `trimdeck --help` prints.
[[nodiscard]] std::string_view WindowHelpText();

}  // namespace trimdeck
