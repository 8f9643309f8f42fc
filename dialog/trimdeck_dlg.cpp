#include "dialog/trimdeck_dlg.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <new>
#include <utility>

#include "catalogue/board_file_loader.h"
#include "catalogue/board_table.h"
#include "dialog/about_dlg.h"
#include "dialog/app_icon.h"
#include "dialog/dropped_files.h"
#include "dialog/folder_opener.h"
#include "dialog/list_box.h"
#include "dialog/message_boxes.h"
#include "dialog/qt_text.h"
#include "dialog/selection_sync.h"
#include "platform/file_system.h"
#include "platform/package_folder.h"
#include "platform/text.h"
#include "res/dialog_templates.h"
#include "res/resource.h"
#include "rewrite/board_file_saver.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace trimdeck {
namespace {

constexpr std::u16string_view kNoTableMemory =
    u"Not enough memory for the board table: trimdeck cannot hold a board file and ends";
constexpr std::u16string_view kOutOfMemory = u"Out of memory";

MessageSink& MessagesOf(const DialogServices& services, std::unique_ptr<MessageSink>& own,
                        QWidget* owner) {
  if (services.messages != nullptr) return *services.messages;
  own = std::make_unique<MessageBoxes>(owner);
  return *own;
}

}  // namespace

CtrimdeckDlg::CtrimdeckDlg(QWidget* parent) : CtrimdeckDlg(DialogServices{}, parent) {}

CtrimdeckDlg::CtrimdeckDlg(DialogServices services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_services(std::move(services)),
      m_reports(MessagesOf(m_services, m_ownMessages, this)),
      m_hIcon(AppIcon()) {
  if (m_services.folders == nullptr) {
    m_ownFolders = std::make_unique<DesktopFolderOpener>();
    m_services.folders = m_ownFolders.get();
  }
  if (m_services.files == nullptr) {
    m_ownFiles = std::make_unique<DiskFileSystem>();
    m_services.files = m_ownFiles.get();
  }
  m_controls = CreateFromTemplate(MainDialogTemplate(), *this, m_hIcon);
  setAcceptDrops(true);
  OnInitDialog();
}

CtrimdeckDlg::~CtrimdeckDlg() = default;

void CtrimdeckDlg::DoDataExchange() {
  m_boardList = ControlById<ListBox>(m_controls, IDC_BOARD_LIST);
  m_itemList = ControlById<ListBox>(m_controls, IDC_ITEM_LIST);
  m_menuList = ControlById<ListBox>(m_controls, IDC_MENU_LIST);
  m_folderEdit = ControlById<QLineEdit>(m_controls, IDC_FOLDER_EDIT);
}

// What each notification of a control runs; the window's own events (drop, context menu, end)
// arrive through the event handlers.
void CtrimdeckDlg::ConnectMessageMap() {
  connect(m_boardList, &ListBox::userSelectionChanged, this, &CtrimdeckDlg::OnBoardSelChange);
  connect(m_menuList, &ListBox::userSelectionChanged, this, &CtrimdeckDlg::OnMenuSelChange);
  connect(m_boardList, &ListBox::userCheckChanged, this, &CtrimdeckDlg::OnBoardCheckChange);
  connect(m_itemList, &ListBox::userCheckChanged, this, &CtrimdeckDlg::OnItemCheckChange);
  connect(ControlById<QPushButton>(m_controls, IDC_SAVE_BUTTON), &QPushButton::clicked, this,
          &CtrimdeckDlg::OnSave);
  connect(ControlById<QPushButton>(m_controls, IDC_FOLDER_BUTTON), &QPushButton::clicked, this,
          &CtrimdeckDlg::OnOpenFolder);
  connect(ControlById<QPushButton>(m_controls, IDC_CANCEL), &QPushButton::clicked, this,
          &QDialog::reject);
}

bool CtrimdeckDlg::OnInitDialog() {
  DoDataExchange();
  ConnectMessageMap();
  AddAboutItemToSystemMenu();
  setWindowIcon(m_hIcon);

  try {
    m_boards = m_services.newTable ? m_services.newTable() : std::make_unique<BoardTable>();
  } catch (const std::bad_alloc&) {
    m_boards.reset();
  }
  m_filePath.clear();
  m_fileStamp = {};
  if (!m_boards) {
    setAcceptDrops(false);
    m_reports.Show(kNoTableMemory, MessageKind::Error);
  }

  const QString home = QDir::toNativeSeparators(QDir::homePath());
  m_folderEdit->setText(ToQString(PackageFolderText(CurrentHostSystem(), home.toStdU16String())));

  ControlById<QPushButton>(m_controls, IDC_CANCEL)->setFocus();
  return true;
}

int CtrimdeckDlg::DoModal() {
  if (!m_boards) return -1;
  return exec();
}

void CtrimdeckDlg::AddAboutItemToSystemMenu() {
  if (kAboutMenuText.empty()) return;
#ifdef Q_OS_WIN
  // Windows gives every window a system menu of its own; the About item goes at its end.
  if (HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE)) {
    const std::u16string text(kAboutMenuText);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_ABOUT, reinterpret_cast<const wchar_t*>(text.c_str()));
  }
#endif
  // Where the window manager owns the window's menu, the dialog's context menu offers the item.
  m_contextMenu = new QMenu(this);
  m_contextMenu->addAction(ToQString(kAboutMenuText), this, [this] { OnSysCommand(IDM_ABOUT); });
}

#ifdef Q_OS_WIN
bool CtrimdeckDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  const MSG* msg = static_cast<const MSG*>(message);
  if (eventType == "windows_generic_MSG" && msg->message == WM_SYSCOMMAND &&
      (msg->wParam & 0xFFF0) == IDM_ABOUT) {
    OnSysCommand(IDM_ABOUT);
    *result = 0;
    return true;
  }
  return QDialog::nativeEvent(eventType, message, result);
}
#endif

void CtrimdeckDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (m_contextMenu == nullptr) return;
  m_contextMenu->popup(event->globalPos());
  event->accept();
}

void CtrimdeckDlg::OnSysCommand(unsigned command) {
  if ((command & 0xFFF0) != IDM_ABOUT) return;
  CAboutDlg about(this);
  about.DoModal();
}

void CtrimdeckDlg::dragEnterEvent(QDragEnterEvent* event) {
  if (m_boards && event->mimeData() != nullptr && LastLocalFile(*event->mimeData())) {
    event->acceptProposedAction();
  }
}

void CtrimdeckDlg::dragMoveEvent(QDragMoveEvent* event) {
  if (m_boards && event->mimeData() != nullptr && LastLocalFile(*event->mimeData())) {
    event->acceptProposedAction();
  }
}

void CtrimdeckDlg::dropEvent(QDropEvent* event) {
  if (!m_boards || event->mimeData() == nullptr || !LastLocalFile(*event->mimeData())) return;
  event->acceptProposedAction();
  OnDropFiles(*event->mimeData());
}

template <typename Body>
void CtrimdeckDlg::RunHandler(Body&& body) {
  // Without its table the dialog holds no file: there is nothing to load into, list or save.
  if (!m_boards) return;
  m_reports.Reset();
  try {
    body();
  } catch (const std::bad_alloc&) {
    m_reports.Show(kOutOfMemory, MessageKind::Error);
  } catch (const std::exception& error) {
    m_reports.Show(FromBytes(error.what()), MessageKind::Error);
  }
}

void CtrimdeckDlg::OnDropFiles(const QMimeData& drop) {
  const std::optional<QString> file = LastLocalFile(drop);
  if (!file) return;
  RunHandler([&] {
    LoadBoardFile(ToPath(*file), *m_boards, m_filePath, m_fileStamp,
                  {*m_boardList, *m_menuList, *m_itemList}, m_reports, *m_services.files);
  });
}

void CtrimdeckDlg::OnBoardSelChange() {
  RunHandler([&] { ListBoardMenus(*m_boards, *m_boardList, *m_menuList, *m_itemList); });
}

void CtrimdeckDlg::OnMenuSelChange() {
  RunHandler([&] { ListMenuItems(*m_boards, *m_boardList, *m_menuList, *m_itemList); });
}

void CtrimdeckDlg::OnBoardCheckChange() {
  RunHandler([&] { StoreBoardChecks(*m_boards, *m_boardList); });
}

void CtrimdeckDlg::OnItemCheckChange() {
  RunHandler([&] { StoreItemChecks(*m_boards, *m_boardList, *m_menuList, *m_itemList); });
}

void CtrimdeckDlg::OnSave() {
  RunHandler(
      [&] { SaveBoardFile(m_filePath, m_fileStamp, *m_boards, m_reports, *m_services.files); });
}

void CtrimdeckDlg::OnOpenFolder() {
  m_services.folders->Open(m_folderEdit->text());
}

void CtrimdeckDlg::done(int result) {
  QDialog::done(result);
  OnDestroy();
}

void CtrimdeckDlg::OnDestroy() {
  m_boards.reset();
  setAcceptDrops(false);
}

}  // namespace trimdeck
