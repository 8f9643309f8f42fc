#include "dialog/qt/trimdeck_dlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "dialog/context_menu.h"
#include "dialog/dialog_templates.h"
#include "dialog/folder_opener.h"
#include "dialog/grow_layout.h"
#include "dialog/login_run.h"
#include "dialog/menu_bar.h"
#include "dialog/qt/about_dlg.h"
#include "dialog/qt/app_icon.h"
#include "dialog/qt/desktop_folder_opener.h"
#include "dialog/qt/list_box.h"
#include "dialog/qt/message_boxes.h"
#include "dialog/qt/qt_drop.h"
#include "dialog/qt/qt_text.h"
#include "dialog/qt/splitter_handle.h"
#include "dialog/questions.h"
#include "dialog/start_page.h"
#include "installations/package_places.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "platform/text.h"
#include "res/resource.h"
#include "selection/selection_memory.h"

namespace trimdeck {

namespace {

// The window's own settings, under trimdeck's name whatever the program is called: on Linux
// $XDG_CONFIG_HOME/trimdeck/trimdeck.conf, beside the remembered selections.
QSettings WindowSettings() {
  return QSettings(QStringLiteral("trimdeck"), QStringLiteral("trimdeck"));
}

// The keys of an entry as this desktop writes them.
QKeySequence KeysOf(MenuKeys keys) {
  switch (keys) {
    case MenuKeys::Open:
      return QKeySequence::Open;
    case MenuKeys::Save:
      return QKeySequence::Save;
    case MenuKeys::Quit:
      return QKeySequence(Qt::CTRL | Qt::Key_Q);
    case MenuKeys::Undo:
      return QKeySequence::Undo;
    case MenuKeys::Redo:
      return QKeySequence(Qt::CTRL | Qt::Key_Y);
    case MenuKeys::Find:
      return QKeySequence::Find;
    case MenuKeys::None:
      break;
  }
  return {};
}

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
  if (m_services.questions == nullptr) {
    m_ownQuestions = std::make_unique<QuestionBoxes>(this);
    m_services.questions = m_ownQuestions.get();
  }
  if (m_services.folders == nullptr) {
    m_ownFolders = std::make_unique<DesktopFolderOpener>();
    m_services.folders = m_ownFolders.get();
  }
  m_own.Provide(m_services);
  if (m_services.loginRun == nullptr) {
    // Asked once, the answer kept with the window's size.
    m_ownLoginRun = std::make_unique<UserLoginRun>(
        CurrentProgramPath(), *m_services.files,
        [] { return WindowSettings().value(QStringLiteral("loginRun/offered")).toBool(); },
        [] { WindowSettings().setValue(QStringLiteral("loginRun/offered"), true); });
    m_services.loginRun = m_ownLoginRun.get();
  }
  m_controls = CreateFromTemplate(MainDialogTemplate(), *this, m_hIcon);
  // The menu bar stands above the template's controls.
  m_menuBar = new QMenuBar(this);
  m_menuBar->setAccessibleName(QStringLiteral("Menu bar"));
  // The button that a narrow window shows for the menus that do not fit has an arrow, no words.
  for (QToolButton* more : m_menuBar->findChildren<QToolButton*>()) {
    more->setAccessibleName(QStringLiteral("More menus"));
    more->setToolTip(QStringLiteral("More menus"));
  }
  for (std::size_t index = 0; index < std::size(kMenuBarTitles); ++index) {
    // Each menu filled as it opens, with what can act then.
    QMenu* menu = m_menuBar->addMenu(ToQString(kMenuBarTitles[index]));
    connect(menu, &QMenu::aboutToShow, this,
            [this, menu, index] { FillMenuBarMenu(*menu, index); });
  }
  const int menuHeight = m_menuBar->sizeHint().height();
  // The template's size is the first and the least; the window grows, and the lists take the room.
  m_templateSize = size() + QSize(0, menuHeight);
  for (const TemplateControl& control : m_controls) {
    const QRect placed = control.widget->geometry().translated(0, menuHeight);
    m_templateRects.emplace_back(
        control.id, PixelRect{placed.x(), placed.y(), placed.width(), placed.height()});
  }
  resize(m_templateSize);
  setMinimumSize(LeastSize());
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setSizeGripEnabled(true);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  // The splitters, in the gaps between the panes; where the user left them last time.
  m_columnsHandle = new SplitterHandle(Qt::Horizontal, this);
  m_rowsHandle = new SplitterHandle(Qt::Vertical, this);
  m_columnsHandle->setObjectName(QStringLiteral("columnsSplitter"));
  m_rowsHandle->setObjectName(QStringLiteral("rowsSplitter"));
  for (const auto& [handle, splitter] :
       {std::pair{m_columnsHandle, Splitter::Columns}, std::pair{m_rowsHandle, Splitter::Rows}}) {
    connect(handle, &SplitterHandle::pressed, this, [this] { m_splitAtPress = m_split; });
    connect(handle, &SplitterHandle::dragged, this,
            [this, which = splitter](QPoint moved) { OnSplitterDragged(which, moved); });
  }
  QSize kept = WindowSettings().value(QStringLiteral("window/size")).toSize();
  if (kept.isEmpty()) kept = QSize();  // none kept, or a broken one
  // A size kept on a bigger screen, or at another scaling, is made to fit this one.
  // A first start is as big as the longest names of a big package want, where the screen has the
  // room.
  const DialogTemplate& layout = MainDialogTemplate();
  const PixelRect first =
      ToPixels({0, 0, layout.firstWidth, layout.firstHeight}, BaseUnitsOf(font()));
  const QSize wanted =
      kept.isValid() ? kept : QSize(first.width, first.height + menuHeight).expandedTo(size());
  resize(wanted.expandedTo(minimumSize()).boundedTo(Room()));
  m_normalSize = size();
  ReadKeptSplit(kept);
  // Quit while maximised, it comes back maximised; its normal size is the one above.
  if (WindowSettings().value(QStringLiteral("window/maximized")).toBool()) {
    setWindowState(windowState() | Qt::WindowMaximized);
  }
  DoDataExchange();
  m_logic = std::make_unique<DialogLogic>(
      DialogLogic::Lists{*m_boardList, *m_menuList, *m_itemList}, shown, *m_services.questions,
      *m_services.files, *m_services.folders, std::move(m_services.newTable), m_services.memory,
      m_services.loginRun);
  m_logic->SetIdeNeedsFinder(m_services.ideNeeds);
  m_logic->SetSelectionsFinder(m_services.selections);
  setAcceptDrops(true);
  // A frame in the desktop's highlight colour, over everything, that lets the pointer through.
  m_dropHighlight = new QFrame(this);
  m_dropHighlight->setObjectName(QStringLiteral("dropHighlight"));
  m_dropHighlight->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_dropHighlight->setStyleSheet(
      QStringLiteral("#dropHighlight { border: 3px solid palette(highlight); }"));
  m_dropHighlight->hide();
  OnInitDialog();
}

CtrimdeckDlg::~CtrimdeckDlg() {
  // QDialog's end hides the window, which takes the focus from the folder box after the members
  // that its handler uses are gone.
  if (m_folderEdit != nullptr) m_folderEdit->disconnect(this);
}

void CtrimdeckDlg::DoDataExchange() {
  m_boardList = ControlById<ListBox>(m_controls, IDC_BOARD_LIST);
  m_itemList = ControlById<ListBox>(m_controls, IDC_ITEM_LIST);
  m_menuList = ControlById<ListBox>(m_controls, IDC_MENU_LIST);
  m_folderEdit = ControlById<QLineEdit>(m_controls, IDC_FOLDER_EDIT);
  m_filterEdit = ControlById<QLineEdit>(m_controls, IDC_FILTER_EDIT);
  m_startList = ControlById<ListBox>(m_controls, IDC_START_LIST);
  // The board list alone selects several rows, for the commands for several boards; the menus and
  // items that it lists are those of its current row.
  m_boardList->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// What each notification of a control runs; the window's own events (drop, context menu, end)
// arrive through the event handlers.
void CtrimdeckDlg::ConnectMessageMap() {
  DialogLogic* logic = m_logic.get();
  connect(m_boardList, &ListBox::userSelectionChanged, this,
          [logic] { logic->OnBoardSelChange(); });
  connect(m_menuList, &ListBox::userSelectionChanged, this, [logic] { logic->OnMenuSelChange(); });
  connect(m_boardList, &ListBox::userCheckChanged, this, [logic] { logic->OnBoardCheckChange(); });
  connect(m_itemList, &ListBox::userCheckChanged, this, [logic] { logic->OnItemCheckChange(); });
  connect(ControlById<QPushButton>(m_controls, IDC_SAVE_BUTTON), &QPushButton::clicked, this,
          [logic] { logic->OnSave(); });
  connect(ControlById<QPushButton>(m_controls, IDC_FOLDER_BUTTON), &QPushButton::clicked, this,
          &CtrimdeckDlg::OnOpenFolder);
  connect(ControlById<QPushButton>(m_controls, IDC_CANCEL), &QPushButton::clicked, this,
          &CtrimdeckDlg::reject);
  connect(m_filterEdit, &QLineEdit::textChanged, this,
          [logic](const QString& text) { logic->OnFilterChange(ToU16String(text)); });
  // Enter never saves: in the filter it goes to the first board shown, in the folder box it does
  // what Folder does, elsewhere nothing new.
  connect(m_filterEdit, &QLineEdit::returnPressed, this, [this] {
    if (m_logic->OnFilterEnter()) m_boardList->setFocus(Qt::OtherFocusReason);
  });
  connect(m_folderEdit, &QLineEdit::returnPressed, this, &CtrimdeckDlg::OnOpenFolder);
  // A packages folder typed into the box joins the start page's packages; the box left as it was
  // searched changes nothing, so that a click on a start row that leaves it finds its row there.
  connect(m_folderEdit, &QLineEdit::editingFinished, this, [this] {
    if (!m_logic->ShowsLists() && m_folderEdit->text() != m_searchedFolder) FillStartPage();
  });
  connect(m_startList, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { OnStartRowClicked(index.row()); });
  m_startList->installEventFilter(this);
}

bool CtrimdeckDlg::OnInitDialog() {
  ConnectMessageMap();
  setWindowIcon(m_hIcon);
  if (!m_logic->OnInitDialog()) setAcceptDrops(false);
  // All Installed Packages takes the packages of the folder box too, as the start page does.
  m_logic->SetFolderBoxReader([this] { return ToPath(m_folderEdit->text()); });
  // A load's reports come over the window, which names the file by then.
  m_logic->SetLoadedHandler([this] { ShowTitle(); });
  auto* status = ControlById<QLabel>(m_controls, IDC_STATUS_TEXT);
  status->setWordWrap(false);
  status->setAccessibleName(QStringLiteral("Status"));
  m_logic->SetStatusHandler(
      [status](std::u16string_view text) { status->setText(ToQString(text)); });
  auto* save = ControlById<QPushButton>(m_controls, IDC_SAVE_BUTTON);
  save->setEnabled(false);
  m_logic->SetChangedHandler([this] { ShowState(); });
  // Over the board list while it shows no row although the file has boards: why, and a link that
  // shows them all, which Enter in the list follows too.
  m_emptyNote = new QLabel(m_boardList->viewport());
  m_emptyNote->setObjectName(QStringLiteral("emptyBoardListNote"));
  m_emptyNote->setTextFormat(Qt::RichText);
  m_emptyNote->setWordWrap(true);
  m_emptyNote->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_emptyNote->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  m_emptyNote->setFocusPolicy(Qt::NoFocus);
  m_emptyNote->hide();
  connect(m_emptyNote, &QLabel::linkActivated, this, &CtrimdeckDlg::OnShowAllBoards);
  m_boardList->installEventFilter(this);
  m_boardList->viewport()->installEventFilter(this);

  // Ctrl+F goes to the filter; Escape in the filter empties it while it holds text, and
  // otherwise closes the window, as it does everywhere else.
  m_filterEdit->setPlaceholderText(QStringLiteral("Filter boards"));
  m_filterEdit->setClearButtonEnabled(true);
  // The box's clear button says what it does, to the pointer and to screen readers; its action
  // carries the words, as the button takes them again from it at each change.
  for (QToolButton* clear : m_filterEdit->findChildren<QToolButton*>()) {
    const QString what = QStringLiteral("Clear the filter");
    if (QAction* action = clear->defaultAction()) {
      action->setText(what);
      action->setToolTip(what);
    }
    clear->setToolTip(what);
    clear->setAccessibleName(what);
  }
  m_filterEdit->installEventFilter(this);
  auto* open = new QShortcut(QKeySequence::Open, this);
  connect(open, &QShortcut::activated, this, [this] { OnOpen(); });
  auto* saveKeys = new QShortcut(QKeySequence::Save, this);
  connect(saveKeys, &QShortcut::activated, this, [this] { m_logic->OnSave(); });
  // Undo and Redo of checks; in the text boxes Ctrl+Z is the box's own.
  auto* undo = new QShortcut(QKeySequence::Undo, this);
  connect(undo, &QShortcut::activated, this, [this] { m_logic->OnUndo(); });
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
    auto* redo = new QShortcut(keys, this);
    connect(redo, &QShortcut::activated, this, [this] { m_logic->OnRedo(); });
  }
  // Shift+F10 and the menu key open the context menu of the focused control, on every desktop.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
    auto* menuKeys = new QShortcut(keys, this);
    connect(menuKeys, &QShortcut::activated, this, [this] {
      QWidget* focus = QApplication::focusWidget();
      QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(),
                                 focus != nullptr ? focus->mapToGlobal(QPoint(0, 0)) : pos());
      contextMenuEvent(&keyboard);
    });
  }
  auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  connect(quit, &QShortcut::activated, this, &CtrimdeckDlg::reject);
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    m_filterEdit->setFocus(Qt::ShortcutFocusReason);
    m_filterEdit->selectAll();
  });

  const QString home = QDir::toNativeSeparators(QDir::homePath());
  m_folderEdit->setText(ToQString(PackageFolderText(CurrentHostSystem(), home.toStdU16String())));

  FillStartPage();
  ShowTitle();
  // The focus starts where the work does: in the filter box, first in tab order.
  m_filterEdit->setFocus();
  return true;
}

void CtrimdeckDlg::FillStartPage() {
  m_searchedFolder = m_folderEdit->text();
  m_logic->FindInstalledPackages(ToPath(m_searchedFolder));
  ShowStartRows(StartPageRowsWhileLooking());
  if (m_startSearchPoll == nullptr) {
    // Often enough that the rows come as soon as a user could tell; the search runs meanwhile.
    constexpr int kPollMilliseconds = 20;
    m_startSearchPoll = new QTimer(this);
    m_startSearchPoll->setInterval(kPollMilliseconds);
    connect(m_startSearchPoll, &QTimer::timeout, this, &CtrimdeckDlg::ShowFoundPackages);
  }
  m_startSearchPoll->start();
}

void CtrimdeckDlg::ShowFoundPackages() {
  const std::vector<InstalledPackageState>* found = m_logic->TakeFoundPackages();
  if (found == nullptr) return;
  m_startSearchPoll->stop();
  ShowStartRows(StartPageRows(*found));
}

void CtrimdeckDlg::ShowStartRows(std::vector<MenuEntry> rows) {
  m_startRows = std::move(rows);
  m_startList->ResetContent();
  // A list's rows hold the bytes of what they show, as a file gave them; all are added at once,
  // so that a home of many packages fills its rows in one step.
  std::vector<std::u16string> texts;
  texts.reserve(m_startRows.size());
  for (const MenuEntry& row : m_startRows) texts.push_back(EncodedText(row.text));
  m_startList->AddRows(texts);
  for (std::size_t row = 0; row < m_startRows.size(); ++row) {
    if (!m_startRows[row].enabled) m_startList->SetRowAvailable(static_cast<int>(row), false, {});
  }
}

void CtrimdeckDlg::OnStartRowClicked(int row) {
  if (m_startRowPending) return;  // the second click of a double click
  m_startRowPending = true;
  QTimer::singleShot(QApplication::doubleClickInterval(), this, [this, row] {
    m_startRowPending = false;
    OpenStartRow(row);
  });
}

void CtrimdeckDlg::OpenStartRow(int row) {
  const std::optional<MenuEntry> entry = StartRowToOpen(m_startRows, row, m_logic->ShowsLists());
  if (!entry) return;
  RunEntry(*entry);
  // The focus goes where the work goes on: the board list, where the start page stood.
  if (m_logic->ShowsLists()) m_boardList->setFocus(Qt::OtherFocusReason);
}

int CtrimdeckDlg::DoModal() {
  if (!m_logic->HasTable()) return -1;
  return exec();
}

// What the menu offers where is the dialog's (context_menu.h); the desktop's window manager owns
// the window's own menu, so this menu offers the About item too.
void CtrimdeckDlg::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard (the menu key, Shift+F10) the menu is the focused list's, for its current
  // row, and opens over that row; from the mouse, the list's under the pointer, for its row there.
  const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
  QWidget* under =
      keyboard ? QApplication::focusWidget() : childAt(mapFromGlobal(event->globalPos()));
  const auto over = [under](ListBox* list) {
    return under != nullptr && (under == list || list->isAncestorOf(under));
  };
  MenuPlace place = MenuPlace::Elsewhere;
  int row = -1;
  QPoint at = event->globalPos();
  if (over(m_boardList)) {
    place = MenuPlace::BoardList;
    if (keyboard) {
      row = m_boardList->SelectedRow();
      const QRect shown = m_boardList->visualRect(m_boardList->model()->index(std::max(row, 0), 0));
      at = m_boardList->viewport()->mapToGlobal(row >= 0 ? shown.center() : QPoint(0, 0));
    } else {
      row = m_boardList->indexAt(m_boardList->viewport()->mapFromGlobal(at)).row();
    }
  } else if (over(m_itemList)) {
    place = MenuPlace::ItemList;
    if (keyboard) at = m_itemList->mapToGlobal(QPoint(0, 0));
  } else if (keyboard && under != nullptr) {
    at = under->mapToGlobal(QPoint(0, 0));
  }
  const std::vector<MenuEntry> entries = ContextMenuEntries(
      place, row, *m_logic, m_logic->InstalledPackagesForMenu(ToPath(m_folderEdit->text())));
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  FillMenu(*menu, entries);
  menu->popup(at);
  event->accept();
}

void CtrimdeckDlg::FillMenu(QMenu& menu, const std::vector<MenuEntry>& entries) {
  // The installed packages stand in the submenu that the entry before them opens.
  QMenu* installed = nullptr;
  for (const MenuEntry& entry : entries) {
    if (entry.inInstalledPackages && installed != nullptr) {
      installed->addAction(ToQString(entry.text), this, [this, entry] { RunEntry(entry); })
          ->setEnabled(entry.enabled);
      continue;
    }
    if (entry.separatorBefore) menu.addSeparator();
    if (entry.opensInstalledPackages) {
      installed = menu.addMenu(ToQString(entry.text));
      installed->setEnabled(entry.enabled);
      continue;
    }
    // The keys are shown, and bound once for the whole window: bound again here, they would be
    // ambiguous while the menu bar stands, and do nothing.
    QString text = ToQString(entry.text);
    if (const QKeySequence keys = KeysOf(entry.keys); !keys.isEmpty()) {
      text += QLatin1Char('\t') + keys.toString(QKeySequence::NativeText);
    }
    QAction* action = menu.addAction(text, this, [this, entry] { RunEntry(entry); });
    action->setEnabled(entry.enabled);
    action->setCheckable(entry.checkable);
    action->setChecked(entry.checked);
  }
}

void CtrimdeckDlg::FillMenuBarMenu(QMenu& menu, std::size_t index) {
  const std::vector<MenuBarMenu> menus =
      MenuBarMenusOpening(*m_logic, index, ToPath(m_folderEdit->text()));
  menu.clear();
  if (index < menus.size()) FillMenu(menu, menus[index].entries);
}

void CtrimdeckDlg::RunEntry(const MenuEntry& entry) {
  if (!RunMenuEntry(entry, *m_logic)) {
    // What the logic does not run is the window's own: its file dialog, its About box, Close, the
    // filter box.
    switch (entry.command) {
      case MenuCommand::Open:
        OnOpen();
        break;
      case MenuCommand::OpenBoardSet:
        OnOpenBoardSet();
        break;
      case MenuCommand::SaveBoardSet:
        OnSaveBoardSet();
        break;
      case MenuCommand::Quit:
        reject();
        return;
      case MenuCommand::Find:
        m_filterEdit->setFocus(Qt::ShortcutFocusReason);
        m_filterEdit->selectAll();
        break;
      default:
        OnSysCommand(IDM_ABOUT);
        break;
    }
  }
  ShowTitle();
}

void CtrimdeckDlg::OpenFile(const std::filesystem::path& file) {
  m_logic->OnOpenFile(file);
  ShowTitle();
}

void CtrimdeckDlg::ShowTitle() {
  // The instruction and the start page say how to open a file, until one is open or every
  // package is shown; the lists then take their place.
  const bool listsShown = m_logic->ShowsLists();
  for (const TemplateControl& control : m_controls) {
    if (const std::optional<bool> shows = ControlShows(control.id, listsShown)) {
      control.widget->setVisible(*shows);
    }
  }
  // The splitters go with the lists.
  m_columnsHandle->setVisible(listsShown);
  m_rowsHandle->setVisible(listsShown);
  setWindowTitle(ToQString(m_logic->WindowTitle(DialogLogic::ModifiedMark::QtPlaceholder)));
  ShowState();
}

void CtrimdeckDlg::ShowState() {
  if (m_emptyNote == nullptr) return;  // before OnInitDialog made the window's parts
  auto* save = ControlById<QPushButton>(m_controls, IDC_SAVE_BUTTON);
  // A read-only file leaves Save disabled; its tip always says what Save does or why it cannot.
  save->setEnabled(m_logic->CanSave());
  save->setToolTip(ToQString(m_logic->SaveTip()));
  setWindowModified(m_logic->CanSave());
  const std::u16string label = m_logic->BoardListLabel();
  ControlById<QLabel>(m_controls, IDC_BOARD_LABEL)->setText(ToQString(label));
  m_boardList->setAccessibleName(ToQString(AccessibleNameOf(label)));
  const QString note = ToQString(m_logic->EmptyBoardListNote());
  if (note.isEmpty()) {
    m_emptyNote->hide();
    m_boardList->setAccessibleDescription({});
    return;
  }
  const QString link = ToQString(kShowAllBoards);
  m_emptyNote->setText(QStringLiteral("<p>%1</p><p><a href=\"show-all\">%2</a></p>")
                           .arg(note.toHtmlEscaped(), link.toHtmlEscaped()));
  // Screen readers hear the note on the label and on the list, which has the focus.
  m_emptyNote->setAccessibleName(note + QLatin1Char(' ') + link);
  m_boardList->setAccessibleDescription(note + QStringLiteral(" Enter: ") + link);
  m_emptyNote->setGeometry(m_boardList->viewport()->rect().adjusted(6, 6, -6, -6));
  m_emptyNote->show();
}

void CtrimdeckDlg::OnShowAllBoards() {
  m_logic->OnShowAllBoards();
  // The logic emptied its filter; the box's change that follows does nothing more.
  m_filterEdit->clear();
  ShowState();
}

void CtrimdeckDlg::reject() {
  if (m_logic->HasTable() && !m_logic->ConfirmLeavingFile()) return;
  QDialog::reject();
}

bool CtrimdeckDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_startList && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OpenStartRow(m_startList->currentIndex().row());
      return true;
    }
  }
  if (watched == m_filterEdit && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // A box that holds text is emptied; an empty one has nothing to take back, and the window
    // closes as from anywhere else (asking first where checks are not saved).
    if (m_filterEdit->text().isEmpty()) {
      reject();
    } else {
      m_filterEdit->clear();
    }
    return true;
  }
  if (watched == m_boardList && event->type() == QEvent::KeyPress && m_emptyNote->isVisible()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnShowAllBoards();
      return true;
    }
  }
  if (watched == m_boardList->viewport() && event->type() == QEvent::Resize) {
    m_emptyNote->setGeometry(m_boardList->viewport()->rect().adjusted(6, 6, -6, -6));
  }
  return QDialog::eventFilter(watched, event);
}

void CtrimdeckDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QDialog::keyPressEvent(event);
    return;
  }
  if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
      button != nullptr && isAncestorOf(button) && button->isEnabled()) {
    button->click();
  }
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
    // What the window would take is shown while it is over the window.
    m_dropHighlight->setGeometry(rect());
    m_dropHighlight->raise();
    m_dropHighlight->show();
  }
}

void CtrimdeckDlg::dragMoveEvent(QDragMoveEvent* event) {
  if (m_logic->HasTable() && event->mimeData() != nullptr &&
      LastLocalFile(DroppedNames(*event->mimeData()))) {
    event->acceptProposedAction();
  }
}

void CtrimdeckDlg::dragLeaveEvent(QDragLeaveEvent* event) {
  m_dropHighlight->hide();
  QDialog::dragLeaveEvent(event);
}

void CtrimdeckDlg::dropEvent(QDropEvent* event) {
  m_dropHighlight->hide();
  if (!m_logic->HasTable() || event->mimeData() == nullptr) return;
  const std::vector<DroppedName> names = DroppedNames(*event->mimeData());
  if (!LastLocalFile(names)) return;
  event->acceptProposedAction();
  m_logic->OnDropFiles(names);
  ShowTitle();
}

void CtrimdeckDlg::OnOpenFolder() {
  m_logic->OnOpenFolder(ToPath(m_folderEdit->text()));
}

void CtrimdeckDlg::done(int result) {
  QSettings settings = WindowSettings();
  settings.setValue(QStringLiteral("window/size"), m_normalSize);
  settings.setValue(QStringLiteral("window/maximized"), isMaximized());
  settings.setValue(QStringLiteral("window/splitShares"),
                    QStringList{QString::number(m_shares.columns, 'g', 6),
                                QString::number(m_shares.rows, 'g', 6)});
  settings.remove(QStringLiteral("window/split"));  // the pixels of older starts, read once
  QDialog::done(result);
  OnDestroy();
}

void CtrimdeckDlg::ReadKeptSplit(QSize keptSize) {
  const QSettings settings = WindowSettings();
  const QStringList kept = settings.value(QStringLiteral("window/splitShares")).toStringList();
  if (kept.size() == 2) {
    bool columnsRead = false;
    bool rowsRead = false;
    const SplitShares shares{kept[0].toDouble(&columnsRead), kept[1].toDouble(&rowsRead)};
    const auto fraction = [](double share) { return share >= 0.0 && share <= 1.0; };
    if (columnsRead && rowsRead && fraction(shares.columns) && fraction(shares.rows)) {
      m_shares = shares;
      return;
    }
  }
  // An older start kept the split in pixels, at the size it kept: the same proportions now. None
  // kept gives the template's own proportions at this size.
  const QPoint split = settings.value(QStringLiteral("window/split")).toPoint();
  const QSize at = keptSize.isValid() ? keptSize : size();
  m_shares = SharesOf({split.x(), split.y()}, m_templateRects, at.width() - m_templateSize.width(),
                      at.height() - m_templateSize.height());
}

QMargins CtrimdeckDlg::FrameMargins() const {
  const QWindow* window = windowHandle();
  return window != nullptr && isVisible() ? window->frameMargins() : QMargins();
}

QSize CtrimdeckDlg::Room() const {
  const QScreen* shown = screen();
  if (shown == nullptr) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The frame, as the window manager draws it once it has framed the window; a usual one before.
  const QMargins margins = FrameMargins();
  const QSize frame =
      margins.isNull() ? QSize(16, 48)
                       : QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
  return shown->availableGeometry().size() - frame;
}

QSize CtrimdeckDlg::LeastSize() const {
  // The template's size, or less where the screen has not the room (a laptop at 200 %): the lists
  // give up room first, down to about half their height, and the columns a sixth of their width.
  const QSize floor =
      m_templateSize - QSize(m_templateSize.width() / 6, m_templateSize.height() * 9 / 20);
  return m_templateSize.boundedTo(Room()).expandedTo(floor);
}

void CtrimdeckDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_shownFor.isValid()) m_shownFor.start();
  FitToScreen();
}

void CtrimdeckDlg::FitToScreen() {
  m_fittedFrame = FrameMargins();
  setMinimumSize(LeastSize());
  const QScreen* shown = screen();
  if (shown == nullptr ||
      (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
    return;
  }
  const QSize fitted = size().boundedTo(Room()).expandedTo(minimumSize());
  if (fitted != size()) resize(fitted);
  // Where the frame goes, title bar included: a resize asked of the window manager may not have
  // arrived yet, so the frame is reckoned from the size asked for.
  const QRect available = shown->availableGeometry();
  const QSize frame = fitted.grownBy(m_fittedFrame);
  QPoint at = pos();
  at.setX(std::clamp(at.x(), available.left(),
                     std::max(available.left(), available.right() - frame.width() + 1)));
  at.setY(std::clamp(at.y(), available.top(),
                     std::max(available.top(), available.bottom() - frame.height() + 1)));
  if (at != pos()) move(at);
  // A window manager tells the frame a moment after it framed the window, and not always with an
  // event of the window; a busy one may also place the frame late, partly off the screen, after
  // the window asked for its place: looked at again for two seconds.
  if (isVisible() && m_frameLooks == 0) LookAtFrameAgain();
}

void CtrimdeckDlg::LookAtFrameAgain() {
  if (++m_frameLooks > 20) return;
  QTimer::singleShot(100, this, [this] {
    const QScreen* on = screen();
    if (FrameMargins() != m_fittedFrame ||
        (on != nullptr && !on->availableGeometry().contains(frameGeometry()))) {
      FitToScreen();
    }
    LookAtFrameAgain();
  });
}

void CtrimdeckDlg::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // The window manager frames the window after it is shown: it is fitted again with that frame.
  if (isVisible() && FrameMargins() != m_fittedFrame) {
    m_fittedFrame = FrameMargins();
    QTimer::singleShot(0, this, [this] { FitToScreen(); });
  } else if (isVisible() && m_shownFor.isValid() && m_shownFor.elapsed() < 3000 &&
             screen() != nullptr && !screen()->availableGeometry().contains(frameGeometry())) {
    // A desktop that placed the frame partly off the screen before it knew its size (a busy
    // one, late): the user has not moved it yet.
    QTimer::singleShot(0, this, [this] { FitToScreen(); });
  }
}

void CtrimdeckDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const Qt::WindowStates was = static_cast<QWindowStateChangeEvent*>(event)->oldState();
  const Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (windowState() & enlarged) {
    // A window manager that resized before it said so: that size was not the normal one.
    if (m_normalSize.width() >= Room().width()) m_normalSize = m_normalSizeBefore;
  } else if ((was & (enlarged | Qt::WindowMinimized)) && !(windowState() & Qt::WindowMinimized)) {
    // Restored: at its normal size, which a window manager that never saw the window unmaximised
    // does not know (and may give it after this event), fitted to the screen it is on now.
    m_restoreSize = m_normalSize;
    // One that is still busy with the restore ignores a resize: asked again until it has ended.
    for (const int after : {0, 150, 400, 800}) {
      QTimer::singleShot(after, this, [this] { ReturnToNormalSize(); });
    }
    QTimer::singleShot(1000, this, [this] { m_restoreSize = QSize(); });
  }
}

void CtrimdeckDlg::ReturnToNormalSize() {
  if (m_restoreSize.isValid() && size() != m_restoreSize) resize(m_restoreSize);
  FitToScreen();
}

void CtrimdeckDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const bool normal =
      !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
  if (normal && m_restoreSize.isValid() && size() != m_restoreSize) {
    // The window manager's own idea of the restored size, given just after the restore.
    QTimer::singleShot(0, this, [this] { ReturnToNormalSize(); });
  } else if (normal && size() != m_normalSize) {
    m_normalSizeBefore = m_normalSize;
    m_normalSize = size();
  }
  LayOut();
  if (isVisible() && FrameMargins() != m_fittedFrame) {
    m_fittedFrame = FrameMargins();
    QTimer::singleShot(0, this, [this] { FitToScreen(); });
  }
}

void CtrimdeckDlg::LayOut() {
  if (m_menuBar == nullptr || m_columnsHandle == nullptr) return;
  m_menuBar->setGeometry(0, 0, width(), m_menuBar->sizeHint().height());
  // Less than the template's size where the screen is small: the layout then shrinks.
  const int dx = width() - m_templateSize.width();
  const int dy = height() - m_templateSize.height();
  // The splitters keep their proportions at every size.
  m_split = SplitOfShares(m_shares, m_templateRects, dx, dy, LeastPaneRoom(m_templateSize.width()));
  const PaneSplit split = m_split;
  for (std::size_t i = 0; i < m_templateRects.size() && i < m_controls.size(); ++i) {
    const auto& [id, rect] = m_templateRects[i];
    const PixelRect grown = GrownRect(id, rect, dx, dy, split);
    m_controls[i].widget->setGeometry(grown.x, grown.y, grown.width, grown.height);
  }
  for (const auto& [handle, splitter] :
       {std::pair{m_columnsHandle, Splitter::Columns}, std::pair{m_rowsHandle, Splitter::Rows}}) {
    const PixelRect gap = SplitterRect(splitter, m_templateRects, dx, dy, split);
    handle->setGeometry(gap.x, gap.y, gap.width, gap.height);
  }
}

void CtrimdeckDlg::OnSplitterDragged(Splitter splitter, QPoint moved) {
  PaneSplit wanted = m_splitAtPress;
  if (splitter == Splitter::Columns) wanted.columns += moved.x();
  if (splitter == Splitter::Rows) wanted.rows += moved.y();
  const int dx = width() - m_templateSize.width();
  const int dy = height() - m_templateSize.height();
  const PaneSplit fitted =
      FittedSplit(wanted, m_templateRects, dx, dy, LeastPaneRoom(m_templateSize.width()));
  // Only the dragged splitter's proportion changes; the other keeps the one the user gave it.
  const SplitShares shares = SharesOf(fitted, m_templateRects, dx, dy);
  if (splitter == Splitter::Columns) m_shares.columns = shares.columns;
  if (splitter == Splitter::Rows) m_shares.rows = shares.rows;
  LayOut();
}

void CtrimdeckDlg::OnOpen() {
  QString start = m_folderEdit->text();
  if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
  QFileDialog dialog(this, QStringLiteral("Open boards.txt"), start,
                     QStringLiteral("Board files (boards.txt);;All files (*)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenFile(ToPath(dialog.selectedFiles().front()));
}

void CtrimdeckDlg::OnOpenBoardSet() {
  // A board set is the user's own file, kept with their documents rather than in a package: the
  // dialogs start in the home folder.
  QFileDialog dialog(this, QStringLiteral("Open Board Set"), QDir::homePath(),
                     QStringLiteral("Board sets (*.json);;All files (*)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  m_logic->OnOpenBoardSet(ToPath(dialog.selectedFiles().front()));
  ShowTitle();
}

void CtrimdeckDlg::OnSaveBoardSet() {
  QFileDialog dialog(this, QStringLiteral("Save Board Set As"), QDir::homePath(),
                     QStringLiteral("Board sets (*.json);;All files (*)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("json"));
  // The dialog asks before it replaces a file (QFileDialog::DontConfirmOverwrite is not set).
  dialog.selectFile(QStringLiteral("board-set.json"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  m_logic->OnSaveBoardSet(ToPath(dialog.selectedFiles().front()));
  ShowTitle();
}

void CtrimdeckDlg::OnDestroy() {
  m_logic->OnDestroy();
  setAcceptDrops(false);
}

}  // namespace trimdeck
