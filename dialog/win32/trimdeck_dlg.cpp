#include "dialog/win32/trimdeck_dlg.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "dialog/dialog_templates.h"
#include "dialog/dropped_files.h"
#include "dialog/menu_bar.h"
#include "dialog/start_page.h"
#include "dialog/win32/drop_target.h"
#include "dialog/win32/win32_text.h"
#include "platform/file_system.h"
#include "platform/package_folder.h"
#include "platform/program_path.h"
#include "res/resource.h"
#include "selection/selection_memory.h"

namespace trimdeck {
namespace {

// The first command of the context menu's entries; entry i has the command kFirstEntry + i.
constexpr UINT kFirstEntry = 0x1000;
// The menu bar's: entry i of menu m has the command kFirstBarEntry + m * kBarMenuSpan + i.
constexpr UINT kFirstBarEntry = 0x2000;
constexpr UINT kBarMenuSpan = 0x400;

// The keys of an entry as Windows writes them after a tab.
const wchar_t* KeysText(MenuKeys keys) {
  switch (keys) {
    case MenuKeys::Open:
      return L"\tCtrl+O";
    case MenuKeys::Save:
      return L"\tCtrl+S";
    case MenuKeys::Quit:
      return L"\tCtrl+Q";
    case MenuKeys::Undo:
      return L"\tCtrl+Z";
    case MenuKeys::Redo:
      return L"\tCtrl+Y";
    case MenuKeys::Find:
      return L"\tCtrl+F";
    case MenuKeys::None:
      break;
  }
  return L"";
}

// Appends the entries to `menu`, entry i with the command `first` + i, the installed packages in
// the submenu that the entry before them opens.
void AppendEntries(HMENU menu, const std::vector<MenuEntry>& entries, UINT first) {
  HMENU installed = nullptr;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const MenuEntry& entry = entries[i];
    const std::wstring text = Wide(entry.text) + KeysText(entry.keys);
    const UINT flags = MF_STRING | (entry.enabled ? 0 : MF_GRAYED) |
                       (entry.checkable && entry.checked ? MF_CHECKED : 0);
    const UINT command = first + static_cast<UINT>(i);
    if (entry.inInstalledPackages && installed != nullptr) {
      ::AppendMenuW(installed, flags, command, text.c_str());
      continue;
    }
    if (entry.separatorBefore) ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    if (entry.opensInstalledPackages) {
      installed = ::CreatePopupMenu();
      ::AppendMenuW(menu, MF_POPUP | (entry.enabled ? 0 : MF_GRAYED),
                    reinterpret_cast<UINT_PTR>(installed), text.c_str());
      continue;
    }
    ::AppendMenuW(menu, flags, command, text.c_str());
  }
}
// Posted at the end of WM_INITDIALOG: the file named at start loads once the window is shown.
constexpr UINT kLoadFileAtStart = WM_APP + 1;
// The timer of a click on a start row, which opens it once the time of a double click passed.
constexpr UINT_PTR kStartRowTimer = 1;
// The pixels of the frame that shows while the window would take what is dragged over it.
constexpr int kDropFrameWidth = 3;

INT_PTR CALLBACK AboutProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

PixelRect RectIn(HWND parent, HWND control) {
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// The user's profile folder, as the folder box starts from it; empty when Windows does not say.
std::u16string ProfileFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, folder))) {
    return {};
  }
  return FromWide(folder);
}

// Holds back the drawing of the check lists while a handler changes many of their rows, and
// draws them once at the end: a list view draws itself after each change otherwise.
class HeldDrawing {
 public:
  explicit HeldDrawing(std::initializer_list<HWND> lists) : m_lists(lists) {
    for (HWND list : m_lists) ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  }
  ~HeldDrawing() {
    for (HWND list : m_lists) {
      ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
      ::InvalidateRect(list, nullptr, TRUE);
    }
  }
  HeldDrawing(const HeldDrawing&) = delete;
  HeldDrawing& operator=(const HeldDrawing&) = delete;

 private:
  std::vector<HWND> m_lists;
};

}  // namespace

CtrimdeckDlg::CtrimdeckDlg() : CtrimdeckDlg(Win32DialogServices()) {}

CtrimdeckDlg::CtrimdeckDlg(Win32DialogServices services) : m_services(std::move(services)) {
  if (m_services.messages == nullptr) m_services.messages = &m_ownMessages;
  if (m_services.questions == nullptr) m_services.questions = &m_ownQuestions;
  if (m_services.folders == nullptr) m_services.folders = &m_ownFolders;
  m_own.Provide(m_services);
  if (m_services.loginRun == nullptr) {
    // Asked once, the answer kept with the window's size (nowhere without a settings key).
    const std::wstring key = m_services.settingsKey;
    m_ownLoginRun = std::make_unique<UserLoginRun>(
        CurrentProgramPath(), *m_services.files,
        [key] {
          DWORD offered = 0, size = sizeof(offered);
          return !key.empty() &&
                 ::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"LoginRunOffered",
                                RRF_RT_REG_DWORD, nullptr, &offered, &size) == ERROR_SUCCESS &&
                 offered != 0;
        },
        [key] {
          const DWORD offered = 1;
          if (!key.empty()) {
            ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"LoginRunOffered", REG_DWORD,
                              &offered, sizeof(offered));
          }
        });
    m_services.loginRun = m_ownLoginRun.get();
  }
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  m_hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_MAIN), IMAGE_ICON,
                                            ::GetSystemMetrics(SM_CXICON),
                                            ::GetSystemMetrics(SM_CYICON), LR_SHARED));
  m_hSmallIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_MAIN), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXSMICON),
                                                 ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

CtrimdeckDlg::~CtrimdeckDlg() {
  if (m_hwnd != nullptr && !m_modal) ::DestroyWindow(m_hwnd);
}

namespace {

// The dialog that the modal loop's keys go to: a modal dialog's loop is the dialog manager's,
// and a message filter hook is where a program sees its messages first.
CtrimdeckDlg* g_modalDialog = nullptr;

LRESULT CALLBACK DialogKeys(int code, WPARAM wParam, LPARAM lParam) {
  if (code == MSGF_DIALOGBOX && g_modalDialog != nullptr &&
      g_modalDialog->PreTranslateMessage(*reinterpret_cast<const MSG*>(lParam))) {
    return 1;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

INT_PTR CtrimdeckDlg::DoModal(HWND parent) {
  m_modal = true;
  g_modalDialog = this;
  HHOOK keys = ::SetWindowsHookExW(WH_MSGFILTER, DialogKeys, nullptr, ::GetCurrentThreadId());
  const INT_PTR result =
      ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MAIN_DIALOG), parent,
                        DialogProc, reinterpret_cast<LPARAM>(this));
  if (keys != nullptr) ::UnhookWindowsHookEx(keys);
  g_modalDialog = nullptr;
  return result;
}

bool CtrimdeckDlg::PreTranslateMessage(const MSG& message) {
  if (m_hwnd == nullptr || message.message != WM_KEYDOWN ||
      (::GetKeyState(VK_CONTROL) & 0x8000) == 0 ||
      (message.hwnd != m_hwnd && !::IsChild(m_hwnd, message.hwnd))) {
    return false;
  }
  if (message.wParam == 'F') {
    ::SendMessageW(m_hwnd, WM_NEXTDLGCTL,
                   reinterpret_cast<WPARAM>(::GetDlgItem(m_hwnd, IDC_FILTER_EDIT)), TRUE);
    return true;
  }
  if (message.wParam == 'O') {
    OnOpen();
    return true;
  }
  if (message.wParam == 'S') {
    m_logic->OnSave();
    return true;
  }
  if (message.wParam == 'Q') {
    OnClose();
    return true;
  }
  // Undo and Redo of checks; in an edit box they are the box's own.
  wchar_t className[16] = {};
  ::GetClassNameW(message.hwnd, className, 16);
  if (std::wstring_view(className) == L"Edit") return false;
  const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  if (message.wParam == 'Z' && !shift) {
    m_logic->OnUndo();
    return true;
  }
  if (message.wParam == 'Y' || (message.wParam == 'Z' && shift)) {
    m_logic->OnRedo();
    return true;
  }
  return false;
}

HWND CtrimdeckDlg::Create(HWND parent) {
  m_modal = false;
  ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MAIN_DIALOG), parent,
                       DialogProc, reinterpret_cast<LPARAM>(this));
  if (m_hwnd != nullptr) ::ShowWindow(m_hwnd, SW_SHOW);
  return m_hwnd;
}

void CtrimdeckDlg::OpenFile(const std::filesystem::path& file) {
  if (!m_logic) {
    m_fileAtStart = file;
    return;
  }
  {
    HeldDrawing held{m_boardList->hwnd(), m_itemList->hwnd()};
    m_logic->OnOpenFile(file);
  }
  ShowTitle();
}

INT_PTR CALLBACK CtrimdeckDlg::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM && wParam == IDC_MENU_LIST) {
    // Sent before WM_INITDIALOG: the menu list's rows are a line of the dialog's font high, as a
    // list box that draws itself has them.
    auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    HDC context = ::GetDC(hwnd);
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
    const HGDIOBJ old = font != nullptr ? ::SelectObject(context, font) : nullptr;
    TEXTMETRICW metrics{};
    if (::GetTextMetricsW(context, &metrics))
      measure.itemHeight = static_cast<UINT>(metrics.tmHeight);
    if (old != nullptr) ::SelectObject(context, old);
    ::ReleaseDC(hwnd, context);
    ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<CtrimdeckDlg*>(lParam);
    ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    dialog->m_hwnd = hwnd;
    return dialog->OnInitDialog();
  }
  auto* dialog = reinterpret_cast<CtrimdeckDlg*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
  return dialog != nullptr ? dialog->OnMessage(message, wParam, lParam) : FALSE;
}

INT_PTR CtrimdeckDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_DRAWITEM:
      if (wParam == IDC_MENU_LIST && m_menuList) {
        m_menuList->OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY:
      ::SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT,
                          OnNotify(*reinterpret_cast<const NMHDR*>(lParam), lParam));
      return TRUE;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return TRUE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == IDM_ABOUT) {
        OnSysCommand(wParam);
        ::SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    case WM_INITMENUPOPUP:
      if (HIWORD(lParam) == FALSE) OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
      return TRUE;
    case WM_CONTEXTMENU:
      OnContextMenu(reinterpret_cast<HWND>(wParam),
                    {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return TRUE;
    case WM_SIZE:
      OnSize();
      return TRUE;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == m_hwnd && LOWORD(lParam) == HTCLIENT && OnSetCursor()) {
        ::SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_LBUTTONDOWN:
      OnSplitterPress({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return TRUE;
    case WM_MOUSEMOVE:
      if (m_dragged != Splitter::None) {
        OnSplitterDrag({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      }
      return TRUE;
    case WM_LBUTTONUP:
      if (m_dragged != Splitter::None) {
        OnSplitterDrag({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        ::ReleaseCapture();
      }
      return TRUE;
    case WM_CAPTURECHANGED:
      m_dragged = Splitter::None;
      return TRUE;
    case WM_GETMINMAXINFO: {
      // The template's size is the least the window has, with the menu bar above it.
      RECT frame{0, 0, m_templateSize.cx, m_templateSize.cy};
      ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(m_hwnd, GWL_STYLE)),
                           ::GetMenu(m_hwnd) != nullptr ? TRUE : FALSE,
                           static_cast<DWORD>(::GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE)));
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      if (m_templateSize.cx > 0) {
        limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      }
      return TRUE;
    }
    case WM_CLOSE:
      OnClose();
      return TRUE;
    case WM_QUERYDRAGICON:
      return reinterpret_cast<INT_PTR>(m_hIcon);
    case WM_TIMER:
      if (wParam == kStartRowTimer) {
        ::KillTimer(m_hwnd, kStartRowTimer);
        OpenStartRow(std::exchange(m_clickedStartRow, -1));
      }
      return TRUE;
    case kLoadFileAtStart:
      if (!m_fileAtStart.empty()) OpenFile(std::exchange(m_fileAtStart, {}));
      return TRUE;
    case WM_DESTROY:
      KeepSize();
      if (m_logic) m_logic->OnDestroy();
      ::DragAcceptFiles(m_hwnd, FALSE);
      if (m_dropTarget) ::RevokeDragDrop(m_hwnd);
      m_dropTarget = false;
      if (m_oleStarted) ::OleUninitialize();
      m_oleStarted = false;
      return FALSE;
    case WM_PAINT:
      if (!m_dropHighlighted) return FALSE;
      {
        // A frame in the desktop's highlight colour around the inside of the window, in the
        // margin that the controls leave.
        PAINTSTRUCT paint{};
        HDC context = ::BeginPaint(m_hwnd, &paint);
        RECT inside{};
        ::GetClientRect(m_hwnd, &inside);
        HBRUSH frame = ::GetSysColorBrush(COLOR_HIGHLIGHT);
        for (int i = 0; i < kDropFrameWidth; ++i) {
          ::FrameRect(context, &inside, frame);
          ::InflateRect(&inside, -1, -1);
        }
        ::EndPaint(m_hwnd, &paint);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CtrimdeckDlg::OnInitDialog() {
  // The system menu ends with the About item.
  if (HMENU system = ::GetSystemMenu(m_hwnd, FALSE); system != nullptr && !kAboutMenuText.empty()) {
    wchar_t text[128] = {};
    if (::LoadStringW(::GetModuleHandleW(nullptr), IDS_ABOUT_MENU, text, 128) > 0) {
      ::AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuW(system, MF_STRING, IDM_ABOUT, text);
    }
  }
  // The focus shows plainly from the start, not only once the keyboard was used.
  ::SendMessageW(m_hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  ::SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  ::SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));
  m_ownMessages.owner = m_hwnd;
  m_ownQuestions.owner = m_hwnd;

  m_boardList = std::make_unique<ListViewRows>(::GetDlgItem(m_hwnd, IDC_BOARD_LIST));
  m_menuList = std::make_unique<ListBoxRows>(::GetDlgItem(m_hwnd, IDC_MENU_LIST));
  m_menuList->AttachTips(m_hwnd);
  m_itemList = std::make_unique<ListViewRows>(::GetDlgItem(m_hwnd, IDC_ITEM_LIST));
  m_startList = std::make_unique<ListViewRows>(::GetDlgItem(m_hwnd, IDC_START_LIST), false);
  m_logic = std::make_unique<DialogLogic>(
      DialogLogic::Lists{*m_boardList, *m_menuList, *m_itemList}, *m_services.messages,
      *m_services.questions, *m_services.files, *m_services.folders, std::move(m_services.newTable),
      m_services.memory, m_services.loginRun);
  if (m_logic->OnInitDialog()) {
    // Explorer's drags go to the window's drop target, which shows while the window would take
    // what is dragged over it; without OLE on this thread, drops still come as WM_DROPFILES.
    m_oleStarted = SUCCEEDED(::OleInitialize(nullptr));
    auto* target = new DropTarget(
        [this](const std::vector<DroppedName>& names) {
          return m_logic->HasTable() && LastLocalFile(names).has_value();
        },
        [this](bool on) { ShowDropHighlight(on); },
        [this](const std::vector<DroppedName>& names) { OnDrop(names); });
    m_dropTarget = m_oleStarted && SUCCEEDED(::RegisterDragDrop(m_hwnd, target));
    target->Release();  // the registration holds it
    ::DragAcceptFiles(m_hwnd, TRUE);
  } else {
    ::DragAcceptFiles(m_hwnd, FALSE);
  }
  m_logic->SetStatusHandler([this](std::u16string_view text) {
    ::SetDlgItemTextW(m_hwnd, IDC_STATUS_TEXT, Wide(std::u16string(text)).c_str());
  });
  m_logic->SetChangedHandler([this] {
    ::EnableWindow(::GetDlgItem(m_hwnd, IDC_SAVE_BUTTON), m_logic->CanSave() ? TRUE : FALSE);
    ShowTitle();  // its "*" while checks are not saved
  });
  ::EnableWindow(::GetDlgItem(m_hwnd, IDC_SAVE_BUTTON), FALSE);
  // A load's reports come over the window, which names the file by then.
  m_logic->SetLoadedHandler([this] { ShowTitle(); });

  const std::wstring folder = Wide(PackageFolderText(HostSystem::Windows, ProfileFolder()));
  ::SetDlgItemTextW(m_hwnd, IDC_FOLDER_EDIT, folder.c_str());
  ::SendDlgItemMessageW(m_hwnd, IDC_FILTER_EDIT, EM_SETCUEBANNER, TRUE,
                        reinterpret_cast<LPARAM>(L"Filter boards"));

  // The menu bar, each menu filled as it opens (WM_INITMENUPOPUP); the window grows by its height,
  // so that the template's controls keep their places in the client area below it.
  RECT before{};
  ::GetClientRect(m_hwnd, &before);
  HMENU bar = ::CreateMenu();
  for (const std::u16string_view title : kMenuBarTitles) {
    ::AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()),
                  Wide(std::u16string(title)).c_str());
  }
  ::SetMenu(m_hwnd, bar);
  RECT after{};
  ::GetClientRect(m_hwnd, &after);
  RECT window{};
  ::GetWindowRect(m_hwnd, &window);
  ::SetWindowPos(m_hwnd, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top + (before.bottom - after.bottom),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The template's layout, from which the window grows.
  RECT client{};
  ::GetClientRect(m_hwnd, &client);
  m_templateSize = {client.right, client.bottom};
  for (const ControlTemplate& control : MainDialogTemplate().controls) {
    if (control.id == IDC_STATIC) continue;
    if (HWND child = ::GetDlgItem(m_hwnd, control.id); child != nullptr) {
      m_templateRects.emplace_back(control.id, RectIn(m_hwnd, child));
    }
  }
  RestoreSize();
  OnSize();  // the kept splitters, also where the size did not change
  FillStartPage();
  ShowTitle();
  ::PostMessageW(m_hwnd, kLoadFileAtStart, 0, 0);
  // The focus starts where the work does: in the filter box, first in tab order.
  ::SendMessageW(m_hwnd, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(::GetDlgItem(m_hwnd, IDC_FILTER_EDIT)), TRUE);
  return FALSE;
}

void CtrimdeckDlg::FillStartPage() {
  m_startRows = StartPageRows(
      m_logic->InstalledPackages(std::filesystem::path(Wide(TextOf(IDC_FOLDER_EDIT)))));
  m_startList->ResetContent();
  for (const MenuEntry& row : m_startRows) {
    m_startList->AddRow(row.text, false);
    if (!row.enabled) m_startList->SetRowAvailable(m_startList->RowCount() - 1, false, {});
  }
}

void CtrimdeckDlg::OnStartRowClicked(int row) {
  if (m_clickedStartRow >= 0) return;
  m_clickedStartRow = row;
  ::SetTimer(m_hwnd, kStartRowTimer, ::GetDoubleClickTime(), nullptr);
}

void CtrimdeckDlg::OpenStartRow(int row) {
  const std::optional<MenuEntry> entry =
      StartRowToOpen(m_startRows, row, !m_logic->filePath().empty());
  if (!entry) return;
  RunEntry(*entry);
  // The focus goes where the work goes on: the board list, where the start page stood.
  if (!m_logic->filePath().empty()) {
    ::SendMessageW(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_boardList->hwnd()), TRUE);
  }
}

std::u16string CtrimdeckDlg::TextOf(int controlId) const {
  HWND control = ::GetDlgItem(m_hwnd, controlId);
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return FromWide(text);
}

void CtrimdeckDlg::OnInitMenuPopup(HMENU popup) {
  HMENU bar = ::GetMenu(m_hwnd);
  for (int m = 0; bar != nullptr && m < ::GetMenuItemCount(bar); ++m) {
    if (::GetSubMenu(bar, m) != popup) continue;
    // Only File lists the installed packages: the other menus look for none on the disk.
    std::vector<MenuBarMenu> menus = MenuBarMenus(
        *m_logic,
        m == 0 ? m_logic->InstalledPackages(std::filesystem::path(Wide(TextOf(IDC_FOLDER_EDIT))))
               : std::vector<InstalledPackageState>{});
    if (static_cast<std::size_t>(m) >= menus.size()) return;
    while (::GetMenuItemCount(popup) > 0) ::DeleteMenu(popup, 0, MF_BYPOSITION);
    m_barEntries.resize(menus.size());
    m_barEntries[static_cast<std::size_t>(m)] =
        std::move(menus[static_cast<std::size_t>(m)].entries);
    AppendEntries(popup, m_barEntries[static_cast<std::size_t>(m)],
                  kFirstBarEntry + static_cast<UINT>(m) * kBarMenuSpan);
    return;
  }
}

void CtrimdeckDlg::OnCommand(int id, int code) {
  if (const auto command = static_cast<UINT>(id); command >= kFirstBarEntry) {
    // An entry of the menu bar, as its menu was last filled.
    const std::size_t m = (command - kFirstBarEntry) / kBarMenuSpan;
    const std::size_t i = (command - kFirstBarEntry) % kBarMenuSpan;
    if (m < m_barEntries.size() && i < m_barEntries[m].size()) {
      const MenuEntry entry = m_barEntries[m][i];
      RunEntry(entry);
    }
    return;
  }
  switch (id) {
    case IDC_SAVE_BUTTON:
      if (code == BN_CLICKED) m_logic->OnSave();
      break;
    case IDOK:  // Enter where no button has the focus: the dialog has no default button
      OnEnter();
      break;
    case IDCANCEL:
      OnCancel();
      break;
    case IDC_FOLDER_BUTTON:
      if (code == BN_CLICKED)
        m_logic->OnOpenFolder(std::filesystem::path(Wide(TextOf(IDC_FOLDER_EDIT))));
      break;
    case IDC_FOLDER_EDIT:
      // A packages folder typed into the box joins the start page's packages.
      if (code == EN_KILLFOCUS && m_logic->filePath().empty()) FillStartPage();
      break;
    case IDC_FILTER_EDIT:
      if (code == EN_CHANGE) {
        HeldDrawing held{m_boardList->hwnd()};
        m_logic->OnFilterChange(TextOf(IDC_FILTER_EDIT));
      }
      break;
    case IDC_MENU_LIST:
      if (code == LBN_SELCHANGE) m_logic->OnMenuSelChange();
      break;
    default:
      break;
  }
}

void CtrimdeckDlg::OnEnter() {
  // Enter never saves: in the filter it goes to the first board shown, in the folder box it does
  // what Folder does, elsewhere nothing.
  HWND focus = ::GetFocus();
  if (focus == m_startList->hwnd()) {
    OpenStartRow(m_startList->SelectedRow());
  } else if (focus == ::GetDlgItem(m_hwnd, IDC_FILTER_EDIT)) {
    if (m_logic->OnFilterEnter()) {
      ::SendMessageW(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_boardList->hwnd()), TRUE);
    }
  } else if (focus == ::GetDlgItem(m_hwnd, IDC_FOLDER_EDIT)) {
    m_logic->OnOpenFolder(std::filesystem::path(Wide(TextOf(IDC_FOLDER_EDIT))));
  }
}

void CtrimdeckDlg::OnCancel() {
  // Escape in the filter box empties it, and in an empty box goes on to the board list: two
  // Escapes to clear a filter never close the window.
  // (A click on Close gives Close the focus first; the close box comes as WM_CLOSE.)
  HWND filter = ::GetDlgItem(m_hwnd, IDC_FILTER_EDIT);
  if (::GetFocus() == filter) {
    if (::GetWindowTextLengthW(filter) > 0) {
      ::SetWindowTextW(filter, L"");
    } else {
      // The board list, or the start page that stands in its place.
      HWND next =
          ::IsWindowVisible(m_boardList->hwnd()) ? m_boardList->hwnd() : m_startList->hwnd();
      ::SendMessageW(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    }
    return;
  }
  OnClose();
}

void CtrimdeckDlg::OnClose() {
  if (m_logic->HasTable() && !m_logic->ConfirmLeavingFile()) return;
  End(IDCANCEL);
}

void CtrimdeckDlg::End(INT_PTR result) {
  m_ended = true;
  if (m_modal) {
    ::EndDialog(m_hwnd, result);
  } else {
    ::DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
  }
}

LRESULT CtrimdeckDlg::OnNotify(const NMHDR& header, LPARAM lParam) {
  if (header.code == TTN_GETDISPINFOW && m_menuList &&
      header.idFrom == reinterpret_cast<UINT_PTR>(m_menuList->hwnd())) {
    // The tip of the menu row under the pointer; none where it has nothing to say.
    auto& tip = *reinterpret_cast<NMTTDISPINFOW*>(lParam);
    POINT at{};
    ::GetCursorPos(&at);
    ::ScreenToClient(m_menuList->hwnd(), &at);
    m_menuTip = Wide(m_menuList->TipAt(at));
    tip.lpszText = m_menuTip.data();
    tip.hinst = nullptr;
    return 0;
  }
  if (header.idFrom == IDC_START_LIST) {
    // A click on a row opens it, once the time of a double click passed; a double click and
    // Enter (LVN_ITEMACTIVATE) at once.
    const auto& activate = *reinterpret_cast<const NMITEMACTIVATE*>(lParam);
    const auto rowAt = [this](int index) {
      for (int r = 0; index >= 0 && r < m_startList->RowCount(); ++r) {
        if (m_startList->ViewIndex(r) == index) return r;
      }
      return -1;
    };
    if (header.code == NM_CLICK && activate.iItem >= 0) OnStartRowClicked(rowAt(activate.iItem));
    if (header.code == LVN_ITEMACTIVATE) OpenStartRow(rowAt(activate.iItem));
    if (header.code == NM_CUSTOMDRAW) {
      return m_startList->OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
    }
    return 0;
  }
  if (header.idFrom == IDC_BOARD_LIST || header.idFrom == IDC_ITEM_LIST) {
    ListViewRows* list = header.idFrom == IDC_BOARD_LIST ? m_boardList.get() : m_itemList.get();
    if (header.code == NM_CUSTOMDRAW) {
      return list->OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
    }
    if (header.code == NM_SETFOCUS) {
      list->OnFocus();
      return 0;
    }
  }
  if (header.code == LVN_GETINFOTIPW) {
    // A row that shows its label has its id (the name in the file) as its tip.
    auto& tip = *reinterpret_cast<NMLVGETINFOTIPW*>(lParam);
    ListViewRows* list = header.idFrom == IDC_BOARD_LIST ? m_boardList.get() : m_itemList.get();
    const std::wstring text = Wide(list->TipOf(tip.iItem));
    if (!text.empty() && tip.pszText != nullptr && tip.cchTextMax > 0) {
      const std::size_t count = std::min<std::size_t>(text.size(), tip.cchTextMax - 1);
      std::copy_n(text.begin(), count, tip.pszText);
      tip.pszText[count] = L'\0';
    }
    return 0;
  }
  if (header.code != LVN_ITEMCHANGED) return 0;
  const auto& change = *reinterpret_cast<const NMLISTVIEW*>(lParam);
  if (header.idFrom == IDC_BOARD_LIST) {
    const ListEvent event = m_boardList->OnItemChanged(change);
    if (event.selectionChanged) m_logic->OnBoardSelChange();
    if (event.checkChanged) m_logic->OnBoardCheckChange();
  } else if (header.idFrom == IDC_ITEM_LIST) {
    if (m_itemList->OnItemChanged(change).checkChanged) m_logic->OnItemCheckChange();
  }
  return 0;
}

void CtrimdeckDlg::OnDropFiles(HDROP drop) {
  const std::vector<DroppedName> names = DroppedNamesOf(drop);
  ::DragFinish(drop);
  OnDrop(names);
}

void CtrimdeckDlg::OnDrop(const std::vector<DroppedName>& names) {
  {
    HeldDrawing held{m_boardList->hwnd(), m_itemList->hwnd()};
    m_logic->OnDropFiles(names);
  }
  ShowTitle();
}

void CtrimdeckDlg::ShowDropHighlight(bool on) {
  if (m_dropHighlighted == on) return;
  m_dropHighlighted = on;
  // Only the margin where the frame is drawn, which no control covers.
  RECT inside{};
  ::GetClientRect(m_hwnd, &inside);
  HRGN margin = ::CreateRectRgnIndirect(&inside);
  ::InflateRect(&inside, -kDropFrameWidth, -kDropFrameWidth);
  HRGN middle = ::CreateRectRgnIndirect(&inside);
  ::CombineRgn(margin, margin, middle, RGN_DIFF);
  ::RedrawWindow(m_hwnd, nullptr, margin, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  ::DeleteObject(middle);
  ::DeleteObject(margin);
}

void CtrimdeckDlg::OnSysCommand(WPARAM) {
  ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUT_DIALOG), m_hwnd,
                    AboutProc, 0);
}

void CtrimdeckDlg::OnContextMenu(HWND under, POINT screen) {
  MenuPlace place = MenuPlace::Elsewhere;
  int row = -1;
  // From the keyboard (the menu key, Shift+F10) Windows gives no place: the menu is the focused
  // list's, for its current row, and opens over that row.
  const bool keyboard = screen.x == -1 && screen.y == -1;
  if (keyboard) {
    RECT shown{};
    ::GetWindowRect(under, &shown);
    screen = {shown.left, shown.top};
  }
  if (under == m_boardList->hwnd() && keyboard) {
    place = MenuPlace::BoardList;
    row = m_boardList->SelectedRow();
    RECT bounds{};
    if (row >= 0 && ListView_GetItemRect(under, m_boardList->ViewIndex(row), &bounds, LVIR_LABEL)) {
      screen = {bounds.left + 10, (bounds.top + bounds.bottom) / 2};
      ::ClientToScreen(under, &screen);
    }
  } else if (under == m_boardList->hwnd()) {
    place = MenuPlace::BoardList;
    LVHITTESTINFO hit{};
    hit.pt = screen;
    ::ScreenToClient(under, &hit.pt);
    const int index = ListView_HitTest(under, &hit);
    for (int r = 0; index >= 0 && r < m_boardList->RowCount(); ++r) {
      if (m_boardList->ViewIndex(r) == index) row = r;
    }
    // The row that the menu acts on is selected first, as a click would, so that "Check only
    // this board" visibly names it.
    if (row >= 0 && row != m_boardList->SelectedRow()) {
      m_boardList->SelectRow(row);
      m_logic->OnBoardSelChange();
    }
  } else if (under == m_itemList->hwnd()) {
    place = MenuPlace::ItemList;
  }
  const std::vector<MenuEntry> entries = ContextMenuEntries(
      place, row, *m_logic,
      m_logic->InstalledPackages(std::filesystem::path(Wide(TextOf(IDC_FOLDER_EDIT)))));
  int chosen = -1;
  if (m_services.chooseMenuEntry) {
    chosen = m_services.chooseMenuEntry(entries);
  } else {
    HMENU menu = ::CreatePopupMenu();
    AppendEntries(menu, entries, kFirstEntry);
    const UINT command = static_cast<UINT>(::TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                                              screen.x, screen.y, m_hwnd, nullptr));
    ::DestroyMenu(menu);
    if (command >= kFirstEntry) chosen = static_cast<int>(command - kFirstEntry);
  }
  if (chosen >= 0 && chosen < static_cast<int>(entries.size())) {
    RunEntry(entries[static_cast<std::size_t>(chosen)]);
  }
}

void CtrimdeckDlg::RunEntry(const MenuEntry& entry) {
  bool ran = false;
  {
    HeldDrawing held{m_boardList->hwnd(), m_itemList->hwnd()};
    ran = RunMenuEntry(entry, *m_logic);
  }
  if (!ran) {
    // What the logic does not run is the window's own: its file dialog, its About box, Close, the
    // filter box.
    switch (entry.command) {
      case MenuCommand::Open:
        OnOpen();
        break;
      case MenuCommand::Quit:
        OnClose();
        return;
      case MenuCommand::Find:
        ::SendMessageW(m_hwnd, WM_NEXTDLGCTL,
                       reinterpret_cast<WPARAM>(::GetDlgItem(m_hwnd, IDC_FILTER_EDIT)), TRUE);
        break;
      default:
        OnSysCommand(IDM_ABOUT);
        break;
    }
  }
  ShowTitle();
}

void CtrimdeckDlg::OnOpen() {
  std::wstring start = Wide(TextOf(IDC_FOLDER_EDIT));
  std::wstring file(32768, L'\0');
  OPENFILENAMEW open{};
  open.lStructSize = sizeof(open);
  open.hwndOwner = m_hwnd;
  open.lpstrFilter = L"Board files (boards.txt)\0boards.txt\0All files (*.*)\0*.*\0";
  open.lpstrFile = file.data();
  open.nMaxFile = static_cast<DWORD>(file.size());
  open.lpstrInitialDir = start.c_str();
  open.lpstrTitle = L"Open boards.txt";
  open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!::GetOpenFileNameW(&open)) return;
  file.resize(std::wcslen(file.c_str()));
  OpenFile(std::filesystem::path(file));
}

namespace {

// How much the client area is beyond the template's size.
SIZE Grown(HWND dialog, SIZE templateSize) {
  RECT client{};
  ::GetClientRect(dialog, &client);
  return {std::max<LONG>(0, client.right - templateSize.cx),
          std::max<LONG>(0, client.bottom - templateSize.cy)};
}

}  // namespace

PaneSplit CtrimdeckDlg::FittedToWindow(PaneSplit wanted) const {
  const SIZE grown = Grown(m_hwnd, m_templateSize);
  return FittedSplit(wanted, m_templateRects, grown.cx, grown.cy, LeastPaneRoom(m_templateSize.cx));
}

Splitter CtrimdeckDlg::SplitterUnder(POINT client) const {
  // The splitters stand with the lists, once a file is open.
  if (m_templateRects.empty() || !m_logic || m_logic->filePath().empty()) return Splitter::None;
  const SIZE grown = Grown(m_hwnd, m_templateSize);
  return SplitterAt(client.x, client.y, m_templateRects, grown.cx, grown.cy,
                    FittedToWindow(m_split));
}

bool CtrimdeckDlg::OnSetCursor() {
  POINT at{};
  ::GetCursorPos(&at);
  ::ScreenToClient(m_hwnd, &at);
  const Splitter under = m_dragged != Splitter::None ? m_dragged : SplitterUnder(at);
  if (under == Splitter::None) return false;
  ::SetCursor(::LoadCursorW(nullptr, under == Splitter::Columns ? IDC_SIZEWE : IDC_SIZENS));
  return true;
}

void CtrimdeckDlg::OnSplitterPress(POINT client) {
  const Splitter under = SplitterUnder(client);
  if (under == Splitter::None) return;
  m_dragged = under;
  m_pressedAt = client;
  m_splitAtPress = FittedToWindow(m_split);
  ::SetCapture(m_hwnd);
}

void CtrimdeckDlg::OnSplitterDrag(POINT client) {
  PaneSplit wanted = m_splitAtPress;
  if (m_dragged == Splitter::Columns) wanted.columns += client.x - m_pressedAt.x;
  if (m_dragged == Splitter::Rows) wanted.rows += client.y - m_pressedAt.y;
  m_split = FittedToWindow(wanted);
  OnSize();
}

void CtrimdeckDlg::OnSize() {
  if (m_templateRects.empty() || ::IsIconic(m_hwnd)) return;
  const SIZE extra = Grown(m_hwnd, m_templateSize);
  const int dx = extra.cx;
  const int dy = extra.cy;
  const PaneSplit split = FittedToWindow(m_split);
  HDWP moves = ::BeginDeferWindowPos(static_cast<int>(m_templateRects.size()));
  for (const auto& [id, rect] : m_templateRects) {
    const PixelRect grown = GrownRect(id, rect, dx, dy, split);
    if (moves != nullptr) {
      // No bits are copied from the old places: a moved button would keep the picture of what
      // stood there (the ghosts that a resize or maximise left under Wine).
      moves =
          ::DeferWindowPos(moves, ::GetDlgItem(m_hwnd, id), nullptr, grown.x, grown.y, grown.width,
                           grown.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
  }
  if (moves != nullptr) ::EndDeferWindowPos(moves);
  // Every control is drawn anew at its place, with the background between them.
  ::RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  m_boardList->FitColumn();
  m_itemList->FitColumn();
  m_startList->FitColumn();
}

void CtrimdeckDlg::RestoreSize() {
  if (m_services.settingsKey.empty()) return;
  DWORD width = 0, height = 0, size = sizeof(DWORD);
  if (::RegGetValueW(HKEY_CURRENT_USER, m_services.settingsKey.c_str(), L"WindowWidth",
                     RRF_RT_REG_DWORD, nullptr, &width, &size) != ERROR_SUCCESS ||
      ::RegGetValueW(HKEY_CURRENT_USER, m_services.settingsKey.c_str(), L"WindowHeight",
                     RRF_RT_REG_DWORD, nullptr, &height, &size) != ERROR_SUCCESS) {
    // A first start is as big as the longest names of a big package want: the template's first
    // size, where the screen has the room.
    const DialogTemplate& layout = MainDialogTemplate();
    RECT first{0, 0, layout.firstWidth, layout.firstHeight};
    ::MapDialogRect(m_hwnd, &first);
    RECT client{};
    ::GetClientRect(m_hwnd, &client);
    RECT frame{};
    ::GetWindowRect(m_hwnd, &frame);
    // The frame, the caption and the menu bar around the client area stay as they are.
    width = static_cast<DWORD>(std::max<LONG>(first.right, m_templateSize.cx) +
                               (frame.right - frame.left) - (client.right - client.left));
    height = static_cast<DWORD>(std::max<LONG>(first.bottom, m_templateSize.cy) +
                                (frame.bottom - frame.top) - (client.bottom - client.top));
  }
  DWORD columns = 0, rows = 0;
  size = sizeof(DWORD);
  if (::RegGetValueW(HKEY_CURRENT_USER, m_services.settingsKey.c_str(), L"ColumnSplit",
                     RRF_RT_REG_DWORD, nullptr, &columns, &size) == ERROR_SUCCESS &&
      ::RegGetValueW(HKEY_CURRENT_USER, m_services.settingsKey.c_str(), L"RowSplit",
                     RRF_RT_REG_DWORD, nullptr, &rows, &size) == ERROR_SUCCESS) {
    // Kept as the bits of a signed number: a splitter moves either way.
    m_split = {static_cast<int>(columns), static_cast<int>(rows)};
  }
  // Never below the template's size (WM_GETMINMAXINFO), never beyond the screen's work area.
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int w = std::min<int>(static_cast<int>(width), work.right - work.left);
  const int h = std::min<int>(static_cast<int>(height), work.bottom - work.top);
  ::SetWindowPos(m_hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CtrimdeckDlg::KeepSize() {
  if (m_services.settingsKey.empty()) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!::GetWindowPlacement(m_hwnd, &placement)) return;
  const RECT& normal = placement.rcNormalPosition;  // the size that a maximised window restores to
  const DWORD width = static_cast<DWORD>(normal.right - normal.left);
  const DWORD height = static_cast<DWORD>(normal.bottom - normal.top);
  ::RegSetKeyValueW(HKEY_CURRENT_USER, m_services.settingsKey.c_str(), L"WindowWidth", REG_DWORD,
                    &width, sizeof(width));
  ::RegSetKeyValueW(HKEY_CURRENT_USER, m_services.settingsKey.c_str(), L"WindowHeight", REG_DWORD,
                    &height, sizeof(height));
  const auto columns = static_cast<DWORD>(m_split.columns);
  const auto rows = static_cast<DWORD>(m_split.rows);
  ::RegSetKeyValueW(HKEY_CURRENT_USER, m_services.settingsKey.c_str(), L"ColumnSplit", REG_DWORD,
                    &columns, sizeof(columns));
  ::RegSetKeyValueW(HKEY_CURRENT_USER, m_services.settingsKey.c_str(), L"RowSplit", REG_DWORD,
                    &rows, sizeof(rows));
}

void CtrimdeckDlg::ShowTitle() {
  if (m_hwnd == nullptr) return;
  // The instruction and the start page say how to open a file, until one is open; the lists then
  // take their place.
  const bool fileOpen = !m_logic->filePath().empty();
  for (const ControlTemplate& control : MainDialogTemplate().controls) {
    if (const std::optional<bool> shows = ControlShows(control.id, fileOpen)) {
      HWND child = ::GetDlgItem(m_hwnd, control.id);
      const bool visible = (::GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) != 0;
      if (visible != *shows) ::ShowWindow(child, *shows ? SW_SHOW : SW_HIDE);
    }
  }
  const std::wstring title = Wide(m_logic->WindowTitle(DialogLogic::ModifiedMark::Asterisk));
  // Set only when it changes: each change of a check ends here.
  wchar_t shown[1024] = {};
  ::GetWindowTextW(m_hwnd, shown, 1024);
  if (title != shown) ::SetWindowTextW(m_hwnd, title.c_str());
}

}  // namespace trimdeck
