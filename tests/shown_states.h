#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>

namespace trimdeck::test {

// The check states that `show --json` printed: the first board with each id, as a Save decides
// lines by it, and its items.
struct States {
  std::map<std::string, bool> boards;
  std::map<std::tuple<std::string, std::string, std::string>, bool> items;
};

inline States StatesOf(const nlohmann::json& shown) {
  States states;
  for (const auto& board : shown["boards"]) {
    const std::string id = board["id"];
    if (states.boards.contains(id)) continue;
    states.boards[id] = board["checked"];
    for (const auto& menu : board["menus"]) {
      for (const auto& item : menu["items"]) {
        states.items[{id, menu["name"], item["name"]}] = item["checked"];
      }
    }
  }
  return states;
}

}  // namespace trimdeck::test
