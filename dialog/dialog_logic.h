#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "dialog/dropped_files.h"
#include "platform/file_system.h"
#include "platform/message_sink.h"

namespace trimdeck {

class BoardTable;
class CheckListRows;
class FolderOpener;
class ListRows;

inline constexpr std::u16string_view kNoTableMemory =
    u"Not enough memory for the board table: trimdeck cannot hold a board file and ends";

// What the main dialog does, whatever draws it: it owns the board table and the loaded file's
// path and stamp, and runs the body of every handler over the lists and services it is given. A
// window owns one, builds its widgets and forwards each user action to the handler of the same
// name. Each handler shows each distinct report once, and a failure that ends it in an error box,
// after which the dialog goes on (RunToEndOfHandler).
class DialogLogic {
 public:
  // The dialog's three lists: boards and items with check boxes, menus without.
  struct Lists {
    CheckListRows& boards;
    ListRows& menus;
    CheckListRows& items;
  };
  // Makes the board table; std::bad_alloc when there is no memory for it.
  using TableFactory = std::function<std::unique_ptr<BoardTable>()>;

  // `shown` shows messages to the user (the window's message boxes); `newTable` is a plain table
  // when empty.
  DialogLogic(Lists lists, MessageSink& shown, FileSystem& files, FolderOpener& folders,
              TableFactory newTable = {});
  ~DialogLogic();
  DialogLogic(const DialogLogic&) = delete;
  DialogLogic& operator=(const DialogLogic&) = delete;

  // Obtains the table, with no file loaded. Without memory for it, shows kNoTableMemory and
  // answers false: the dialog then cannot hold a file, and every handler does nothing.
  bool OnInitDialog();
  [[nodiscard]] bool HasTable() const noexcept { return m_boards != nullptr; }

  // A drop: loads the last local file of the drop (nothing happens for a drop without one). The
  // lists are emptied first, the board list is filled from the table with what the load read,
  // and only a file read to its end is the one that Save writes to.
  void OnDropFiles(const std::vector<DroppedName>& names);
  // The list notifications, as selection_sync.h describes them.
  void OnBoardSelChange();
  void OnMenuSelChange();
  void OnBoardCheckChange();
  void OnItemCheckChange();
  // Save: writes the checks into the loaded file (SaveBoardFile).
  void OnSave();
  // Folder: opens `folder`, the text of the folder box as a path.
  void OnOpenFolder(const std::filesystem::path& folder);
  // The window is going: the table is released.
  void OnDestroy() noexcept;

  // The table, or null before OnInitDialog obtained it and after OnDestroy released it.
  [[nodiscard]] const BoardTable* table() const noexcept { return m_boards.get(); }
  // The file that Save writes to: the last one read to its end, or empty.
  [[nodiscard]] const std::filesystem::path& filePath() const noexcept { return m_filePath; }

 private:
  template <typename Body>
  void RunHandler(Body&& body);

  Lists m_lists;
  OncePerTextMessageSink m_reports;
  FileSystem& m_files;
  FolderOpener& m_folders;
  TableFactory m_newTable;
  std::unique_ptr<BoardTable> m_boards;
  std::filesystem::path m_filePath;
  FileStamp m_fileStamp;
};

}  // namespace trimdeck
