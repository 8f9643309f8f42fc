#pragma once

#include <string>
#include <string_view>

namespace trimdeck::cli {

// A unified diff (three lines of context) from `before` to `after`, whose lines are compared
// position by position: a Save changes lines in place and never moves one. Lines end at LF; a CR
// stays part of its line, so a change of line ends shows. Empty when the two are equal.
[[nodiscard]] std::string UnifiedDiff(std::string_view before, std::string_view after,
                                      std::string_view name);

}  // namespace trimdeck::cli
