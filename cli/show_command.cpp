#include "cli/show_command.h"

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/board_json.h"
#include "cli/loaded_file.h"
#include "platform/text.h"

namespace trimdeck::cli {

namespace {

std::string Bytes(const NameField& name) {
  return ToBytes(NameView(name));
}
const char* Box(CheckState state) {
  return state == Checked ? "[x]" : "[ ]";
}

void PrintText(const BoardTable& table) {
  for (std::int32_t b = 0; b < table.boardCount(); ++b) {
    const BoardRecord& board = table.board(b);
    std::cout << Box(board.state) << ' ' << Bytes(board.boardId) << "  " << Bytes(board.displayName)
              << '\n';
    for (std::int32_t m = 0; m < board.menuCount; ++m) {
      const MenuRecord& menu = board.menus[m];
      std::cout << "      menu " << Bytes(menu.name) << '\n';
      for (std::int32_t i = 0; i < menu.itemCount; ++i) {
        std::cout << "        " << Box(menu.items[i].state) << ' ' << Bytes(menu.items[i].name)
                  << '\n';
      }
    }
  }
}

void PrintJson(const LoadedFile& loaded, const std::string& file, bool complete) {
  nlohmann::ordered_json boards = nlohmann::ordered_json::array();
  for (std::int32_t b = 0; b < loaded.table.boardCount(); ++b) {
    boards.push_back(BoardJson(loaded.table.board(b)));
  }
  nlohmann::ordered_json messages = nlohmann::ordered_json::array();
  for (const std::string& text : loaded.messages.texts) messages.push_back(Utf8OrLatin1(text));
  const nlohmann::ordered_json document = {{"file", Utf8OrLatin1(file)},
                                           {"complete", complete},
                                           {"messages", std::move(messages)},
                                           {"boards", std::move(boards)}};
  std::cout << document.dump(2) << '\n';
}

}  // namespace

int RunShow(const ShowOptions& options) {
  LoadedFile loaded;
  const bool complete = loaded.Load(options.file);
  if (options.json) {
    PrintJson(loaded, options.file, complete);
  } else {
    PrintText(loaded.table);
  }
  return complete ? 0 : 1;
}

}  // namespace trimdeck::cli
