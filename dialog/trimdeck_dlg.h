#pragma once

#include <QDialog>
#include <QIcon>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "dialog/template_widgets.h"
#include "platform/file_system.h"
#include "platform/message_sink.h"

class QLineEdit;
class QMenu;
class QMimeData;

namespace trimdeck {

class BoardTable;
class FileSystem;
class FolderOpener;
class ListBox;

// What the dialog uses of the world outside it; tests put recorders in place. A null member is the
// real thing: message boxes, the desktop, the disk, a table of the full capacity.
struct DialogServices {
  MessageSink* messages = nullptr;
  FolderOpener* folders = nullptr;
  FileSystem* files = nullptr;
  std::function<std::unique_ptr<BoardTable>()> newTable;
};

// The main window: the board, menu and item lists, the label, the package folder box and the
// Folder, Save and Close buttons. A file dropped on it is loaded; Save writes the checks back into
// that file; Close, Escape and the close box end it without a question.
class CtrimdeckDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CtrimdeckDlg(QWidget* parent = nullptr);
  explicit CtrimdeckDlg(DialogServices services, QWidget* parent = nullptr);
  ~CtrimdeckDlg() override;

  // Runs the dialog modally and answers how it ended: Rejected when the user closed it, -1 when
  // it could not obtain its table and so cannot hold a file.
  int DoModal();

  // The table, or null before OnInitDialog obtained it and after OnDestroy released it.
  [[nodiscard]] const BoardTable* table() const { return m_boards.get(); }
  [[nodiscard]] const std::filesystem::path& filePath() const { return m_filePath; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
#ifdef Q_OS_WIN
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif
  void done(int result) override;

 private:
  void DoDataExchange();
  void ConnectMessageMap();
  bool OnInitDialog();
  void AddAboutItemToSystemMenu();
  void OnSysCommand(unsigned command);
  void OnDropFiles(const QMimeData& drop);
  void OnBoardSelChange();
  void OnMenuSelChange();
  void OnBoardCheckChange();
  void OnItemCheckChange();
  void OnSave();
  void OnOpenFolder();
  void OnDestroy();

  // Runs a handler: each distinct report is shown once, and a platform error that ends the
  // handler is shown in an error box, after which the dialog goes on.
  template <typename Body>
  void RunHandler(Body&& body);

  DialogServices m_services;
  std::unique_ptr<MessageSink> m_ownMessages;
  std::unique_ptr<FolderOpener> m_ownFolders;
  std::unique_ptr<FileSystem> m_ownFiles;
  OncePerTextMessageSink m_reports;

  QIcon m_hIcon;
  std::unique_ptr<BoardTable> m_boards;
  std::filesystem::path m_filePath;
  FileStamp m_fileStamp;
  std::vector<TemplateControl> m_controls;
  ListBox* m_boardList = nullptr;
  ListBox* m_itemList = nullptr;
  ListBox* m_menuList = nullptr;
  QLineEdit* m_folderEdit = nullptr;
  QMenu* m_contextMenu = nullptr;
};

}  // namespace trimdeck
