#include "cli/show_command.h"

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/loaded_file.h"
#include "platform/path_text.h"
#include "platform/text.h"
#include "rewrite/recovery.h"
#include "selection/board_json.h"

namespace trimdeck::cli {

namespace {

// "[#]" for what the package's author commented out: no check brings it back.
template <typename Record>
const char* Box(const Record& record) {
  if (record.authorCommented) return "[#] ";
  return record.state == Checked ? "[x] " : "[ ] ";
}

// "NAME" alone, or "NAME  WHAT THE IDE SHOWS" where the file gives the name a label.
void AppendNamed(std::string& out, std::u16string_view name, std::u16string_view label) {
  AppendBytes(name, out);
  if (!label.empty()) {
    out += "  ";
    AppendBytes(label, out);
  }
  out += '\n';
}

// The whole listing is made in memory and written at once: a big package has thousands of rows.
void PrintText(const BoardTable& table) {
  std::string out;
  for (std::int32_t b = 0; b < table.boardCount(); ++b) {
    const BoardRecord& board = table.board(b);
    out += Box(board);
    AppendNamed(out, board.boardId, board.displayName);
    for (const MenuRecord& menu : board.menus) {
      out += "      menu ";
      AppendNamed(out, menu.name, table.MenuTitle(menu.name).value_or(u""));
      for (const MenuItemRecord& item : menu.items) {
        out += "        ";
        out += Box(item);
        AppendNamed(out, item.name, item.label);
      }
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

void PrintJson(const LoadedFile& loaded, const std::string& file, bool complete) {
  nlohmann::ordered_json boards = nlohmann::ordered_json::array();
  for (std::int32_t b = 0; b < loaded.table.boardCount(); ++b) {
    boards.push_back(BoardJson(loaded.table, loaded.table.board(b), true));
  }
  nlohmann::ordered_json messages = nlohmann::ordered_json::array();
  for (const std::string& text : loaded.messages.texts) messages.push_back(Utf8OrLatin1(text));
  nlohmann::ordered_json reports = nlohmann::ordered_json::array();
  for (const ConsoleMessageSink::Report& report : loaded.messages.reports) {
    reports.push_back({{"line", report.line}, {"text", Utf8OrLatin1(report.text)}});
  }
  const nlohmann::ordered_json document = {{"file", Utf8OrLatin1(file)},
                                           {"complete", complete},
                                           {"messages", std::move(messages)},
                                           {"reports", std::move(reports)},
                                           {"boards", std::move(boards)}};
  std::cout << document.dump(2) << '\n';
}

}  // namespace

int RunShow(const ShowOptions& options) {
  LoadedFile loaded;
  if (HasInterruptedSave(loaded.files, options.file)) {
    loaded.messages.Show(FromBytes(InterruptedSaveReport(options.file) + "; trimdeck-cli recover " +
                                   PathText(options.file) + " puts it back"));
  }
  const bool complete = loaded.Load(options.file);
  if (options.json) {
    PrintJson(loaded, PathText(options.file), complete);
  } else {
    PrintText(loaded.table);
  }
  return complete ? 0 : 1;
}

}  // namespace trimdeck::cli
