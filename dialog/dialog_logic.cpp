#include "dialog/dialog_logic.h"

#include <new>
#include <utility>

#include "catalogue/board_file_loader.h"
#include "catalogue/board_table.h"
#include "dialog/folder_opener.h"
#include "dialog/list_rows.h"
#include "dialog/selection_sync.h"
#include "platform/handler_end.h"
#include "rewrite/board_file_saver.h"

namespace trimdeck {

DialogLogic::DialogLogic(Lists lists, MessageSink& shown, FileSystem& files,
                         FolderOpener& folders, TableFactory newTable)
    : m_lists(lists),
      m_reports(shown),
      m_files(files),
      m_folders(folders),
      m_newTable(std::move(newTable)) {}

DialogLogic::~DialogLogic() = default;

bool DialogLogic::OnInitDialog() {
  try {
    m_boards = m_newTable ? m_newTable() : std::make_unique<BoardTable>();
  } catch (const std::bad_alloc&) {
    m_boards.reset();
  }
  m_filePath.clear();
  m_fileStamp = {};
  if (!m_boards) m_reports.Show(kNoTableMemory, MessageKind::Error);
  return m_boards != nullptr;
}

template <typename Body>
void DialogLogic::RunHandler(Body&& body) {
  // Without its table the dialog holds no file: there is nothing to load into, list or save.
  if (!m_boards) return;
  m_reports.Reset();
  RunToEndOfHandler(m_reports, std::forward<Body>(body));
}

void DialogLogic::OnDropFiles(const std::vector<DroppedName>& names) {
  const std::optional<std::filesystem::path> file = LastLocalFile(names);
  if (!file) return;
  RunHandler([&] {
    m_lists.boards.ResetContent();
    m_lists.menus.ResetContent();
    m_lists.items.ResetContent();
    m_filePath.clear();
    m_fileStamp = {};
    // The board list shows what the load read, also when a failure ends the load.
    struct ListBoardsAtEnd {
      const BoardTable& table;
      ListRows& rows;
      ~ListBoardsAtEnd() {
        try {
          ListBoards(table, rows);
        } catch (...) {
          rows.ResetContent();  // no memory for the rows: a list that shows nothing is still true
        }
      }
    } listBoards{*m_boards, m_lists.boards};
    const LoadResult loaded = LoadBoardFile(*file, *m_boards, m_reports, m_files);
    m_filePath = loaded.path;
    m_fileStamp = loaded.stamp;
  });
}

void DialogLogic::OnBoardSelChange() {
  RunHandler([&] { ListBoardMenus(*m_boards, m_lists.boards, m_lists.menus, m_lists.items); });
}

void DialogLogic::OnMenuSelChange() {
  RunHandler([&] { ListMenuItems(*m_boards, m_lists.boards, m_lists.menus, m_lists.items); });
}

void DialogLogic::OnBoardCheckChange() {
  RunHandler([&] { StoreBoardChecks(*m_boards, m_lists.boards); });
}

void DialogLogic::OnItemCheckChange() {
  RunHandler(
      [&] { StoreItemChecks(*m_boards, m_lists.boards, m_lists.menus, m_lists.items); });
}

void DialogLogic::OnSave() {
  RunHandler([&] { SaveBoardFile(m_filePath, m_fileStamp, *m_boards, m_reports, m_files); });
}

void DialogLogic::OnOpenFolder(const std::filesystem::path& folder) {
  m_folders.Open(folder);
}

void DialogLogic::OnDestroy() noexcept {
  m_boards.reset();
}

}  // namespace trimdeck
