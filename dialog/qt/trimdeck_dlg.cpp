#include "dialog/qt/trimdeck_dlg.h"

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

#include "dialog/folder_opener.h"
#include "dialog/qt/about_dlg.h"
#include "dialog/qt/app_icon.h"
#include "dialog/qt/desktop_folder_opener.h"
#include "dialog/qt/list_box.h"
#include "dialog/qt/message_boxes.h"
#include "dialog/qt/qt_drop.h"
#include "dialog/qt/qt_text.h"
#include "dialog/dialog_templates.h"
#include "platform/file_system.h"
#include "platform/package_folder.h"
#include "res/resource.h"

namespace trimdeck {
namespace {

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
      m_hIcon(AppIcon()) {
  MessageSink& shown = MessagesOf(m_services, m_ownMessages, this);
  if (m_services.folders == nullptr) {
    m_ownFolders = std::make_unique<DesktopFolderOpener>();
    m_services.folders = m_ownFolders.get();
  }
  if (m_services.files == nullptr) {
    m_ownFiles = std::make_unique<DiskFileSystem>();
    m_services.files = m_ownFiles.get();
  }
  m_controls = CreateFromTemplate(MainDialogTemplate(), *this, m_hIcon);
  DoDataExchange();
  m_logic = std::make_unique<DialogLogic>(DialogLogic::Lists{*m_boardList, *m_menuList, *m_itemList},
                                          shown, *m_services.files, *m_services.folders,
                                          std::move(m_services.newTable));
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
  DialogLogic* logic = m_logic.get();
  connect(m_boardList, &ListBox::userSelectionChanged, this, [logic] { logic->OnBoardSelChange(); });
  connect(m_menuList, &ListBox::userSelectionChanged, this, [logic] { logic->OnMenuSelChange(); });
  connect(m_boardList, &ListBox::userCheckChanged, this, [logic] { logic->OnBoardCheckChange(); });
  connect(m_itemList, &ListBox::userCheckChanged, this, [logic] { logic->OnItemCheckChange(); });
  connect(ControlById<QPushButton>(m_controls, IDC_SAVE_BUTTON), &QPushButton::clicked, this,
          [logic] { logic->OnSave(); });
  connect(ControlById<QPushButton>(m_controls, IDC_FOLDER_BUTTON), &QPushButton::clicked, this,
          &CtrimdeckDlg::OnOpenFolder);
  connect(ControlById<QPushButton>(m_controls, IDC_CANCEL), &QPushButton::clicked, this,
          &QDialog::reject);
}

bool CtrimdeckDlg::OnInitDialog() {
  ConnectMessageMap();
  AddAboutItemToContextMenu();
  setWindowIcon(m_hIcon);
  if (!m_logic->OnInitDialog()) setAcceptDrops(false);

  const QString home = QDir::toNativeSeparators(QDir::homePath());
  m_folderEdit->setText(ToQString(PackageFolderText(CurrentHostSystem(), home.toStdU16String())));

  ControlById<QPushButton>(m_controls, IDC_CANCEL)->setFocus();
  return true;
}

int CtrimdeckDlg::DoModal() {
  if (!m_logic->HasTable()) return -1;
  return exec();
}

// The desktop's window manager owns the window's menu, so the dialog's context menu offers the
// About item.
void CtrimdeckDlg::AddAboutItemToContextMenu() {
  if (kAboutMenuText.empty()) return;
  m_contextMenu = new QMenu(this);
  m_contextMenu->addAction(ToQString(kAboutMenuText), this, [this] { OnSysCommand(IDM_ABOUT); });
}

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
  if (m_logic->HasTable() && event->mimeData() != nullptr &&
      LastLocalFile(DroppedNames(*event->mimeData()))) {
    event->acceptProposedAction();
  }
}

void CtrimdeckDlg::dragMoveEvent(QDragMoveEvent* event) {
  if (m_logic->HasTable() && event->mimeData() != nullptr &&
      LastLocalFile(DroppedNames(*event->mimeData()))) {
    event->acceptProposedAction();
  }
}

void CtrimdeckDlg::dropEvent(QDropEvent* event) {
  if (!m_logic->HasTable() || event->mimeData() == nullptr) return;
  const std::vector<DroppedName> names = DroppedNames(*event->mimeData());
  if (!LastLocalFile(names)) return;
  event->acceptProposedAction();
  m_logic->OnDropFiles(names);
}

void CtrimdeckDlg::OnOpenFolder() {
  m_logic->OnOpenFolder(ToPath(m_folderEdit->text()));
}

void CtrimdeckDlg::done(int result) {
  QDialog::done(result);
  OnDestroy();
}

void CtrimdeckDlg::OnDestroy() {
  m_logic->OnDestroy();
  setAcceptDrops(false);
}

}  // namespace trimdeck
