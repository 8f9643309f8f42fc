#pragma once

#include <nlohmann/json.hpp>

namespace trimdeck {
struct BoardRecord;
}

namespace trimdeck::cli {

// A board as `show --json` and selection files write it:
//   {"id", "name", "checked", "menus": [{"name", "items": [{"name", "checked"}]}]}
// Names are UTF-8 where the file's bytes are valid UTF-8, and otherwise one character per byte.
[[nodiscard]] nlohmann::ordered_json BoardJson(const BoardRecord& board);

}  // namespace trimdeck::cli
