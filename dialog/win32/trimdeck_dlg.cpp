#include "dialog/win32/trimdeck_dlg.h"

#include <oleacc.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "dialog/dialog_templates.h"
#include "dialog/dropped_files.h"
#include "dialog/menu_bar.h"
#include "dialog/start_page.h"
#include "dialog/win32/drop_target.h"
#include "dialog/win32/win32_text.h"
#include "installations/package_places.h"
#include "platform/file_system.h"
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
// The timer that looks for the start page's packages while they are being found, often enough
// that the rows come as soon as a user could tell.
constexpr UINT_PTR kStartSearchTimer = 2;
constexpr UINT kStartSearchMilliseconds = 20;
// The pixels of the frame that shows while the window would take what is dragged over it.
constexpr int kDropFrameWidth = 3;
// The controls that the window adds to the template's: the note of an empty board list and its
// link, and the tool of the Save tip that stands for the button while it is disabled (a disabled
// window has no mouse messages of its own, its parent has them).
constexpr int kEmptyNoteId = 1100;
constexpr int kShowAllLinkId = 1101;
constexpr UINT_PTR kDisabledSaveTool = 1102;

INT_PTR CALLBACK AboutProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CentreOver(hwnd, ::GetWindow(hwnd, GW_OWNER));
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
  if (m_hwnd != nullptr) ::DestroyWindow(m_hwnd);
}

INT_PTR CtrimdeckDlg::DoModal(HWND parent) {
  // A loop of its own rather than the dialog manager's, which shows the window in its normal
  // size once its queue is first empty: the window is shown as it was left (maximised), before
  // the file named at start loads and asks anything over it.
  if (Create(parent) == nullptr) return -1;
  const bool ownerEnabled = parent != nullptr && ::IsWindowEnabled(parent);
  if (ownerEnabled) ::EnableWindow(parent, FALSE);
  MSG message{};
  while (!m_ended) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop around this one
      break;
    }
    if (got < 0) break;
    if (PreTranslateMessage(message)) continue;
    if (m_hwnd != nullptr && ::IsDialogMessageW(m_hwnd, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  if (ownerEnabled) ::EnableWindow(parent, TRUE);
  if (m_hwnd != nullptr) {
    ::DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
  }
  return m_result;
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
  ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_MAIN_DIALOG), parent,
                       DialogProc, reinterpret_cast<LPARAM>(this));
  if (m_hwnd != nullptr) {
    // Maximised where the last run ended so; its normal size is the one restored.
    ::ShowWindow(m_hwnd, m_startMaximized ? SW_SHOWMAXIMIZED : SW_SHOW);
    ::UpdateWindow(m_hwnd);
  }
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
    case WM_CTLCOLORSTATIC:
      // The note and its link stand on the list's background.
      if (reinterpret_cast<HWND>(lParam) == m_emptyNote ||
          reinterpret_cast<HWND>(lParam) == m_showAllLink) {
        ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_WINDOW));
        ::SetTextColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_WINDOW));
      }
      return FALSE;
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
    case WM_GETMINMAXINFO:
      // The least size keeps every control readable; below the template's size the lists give
      // up room first (GrownRect).
      if (!m_templateRects.empty()) {
        const SIZE least = LeastFrameSize();
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {least.cx, least.cy};
      }
      return TRUE;
    case WM_CLOSE:
      OnClose();
      return TRUE;
    case WM_QUERYDRAGICON:
      return reinterpret_cast<INT_PTR>(m_hIcon);
    case WM_TIMER:
      if (wParam == kStartRowTimer) {
        ::KillTimer(m_hwnd, kStartRowTimer);
        OpenStartRow(std::exchange(m_clickedStartRow, -1));
      } else if (wParam == kStartSearchTimer) {
        ShowFoundPackages();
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
  m_logic->SetIdeNeedsFinder(m_services.ideNeeds);
  m_logic->SetSelectionsFinder(m_services.selections);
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
    ShowTitle();  // its "*" while checks are not saved, Save enabled while it can act
  });
  ::EnableWindow(::GetDlgItem(m_hwnd, IDC_SAVE_BUTTON), FALSE);
  // A load's reports come over the window, which names the file by then.
  m_logic->SetLoadedHandler([this] { ShowTitle(); });
  // All Installed Packages also shows the packages of the folder box, as the start page does.
  m_logic->SetFolderBoxReader(
      [this] { return std::filesystem::path(Wide(TextOf(IDC_FOLDER_EDIT))); });

  const std::wstring folder = Wide(PackageFolderText(HostSystem::Windows, ProfileFolder()));
  ::SetDlgItemTextW(m_hwnd, IDC_FOLDER_EDIT, folder.c_str());
  ::SendDlgItemMessageW(m_hwnd, IDC_FILTER_EDIT, EM_SETCUEBANNER, TRUE,
                        reinterpret_cast<LPARAM>(L"Filter boards"));
  MakeEmptyListNote();
  MakeSaveTip();
  TellScreenReaders();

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

void CtrimdeckDlg::MakeEmptyListNote() {
  const INITCOMMONCONTROLSEX links{sizeof(links), ICC_LINK_CLASS};
  ::InitCommonControlsEx(&links);
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  const auto font = ::SendMessageW(m_hwnd, WM_GETFONT, 0, 0);
  // The note as plain text, so that no character of the filter reads as the link's markup.
  m_emptyNote = ::CreateWindowExW(0, L"Static", L"", WS_CHILD | SS_NOPREFIX | SS_LEFT, 0, 0, 0, 0,
                                  m_hwnd, reinterpret_cast<HMENU>(kEmptyNoteId), instance, nullptr);
  m_showAllLink = ::CreateWindowExW(0, WC_LINK, (L"<a>" + Wide(kShowAllBoards) + L"</a>").c_str(),
                                    WS_CHILD | WS_TABSTOP, 0, 0, 0, 0, m_hwnd,
                                    reinterpret_cast<HMENU>(kShowAllLinkId), instance, nullptr);
  // Both stand over the board list, and in tab order after the filter box, before the board
  // list's label: the label stays right before the list that it names.
  for (HWND control : {m_showAllLink, m_emptyNote}) {
    if (control == nullptr) continue;
    ::SendMessageW(control, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    ::SetWindowPos(control, ::GetDlgItem(m_hwnd, IDC_START_LIST), 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // The list draws around what stands over it.
  HWND boards = m_boardList->hwnd();
  ::SetWindowLongPtrW(boards, GWL_STYLE, ::GetWindowLongPtrW(boards, GWL_STYLE) | WS_CLIPSIBLINGS);
}

void CtrimdeckDlg::PlaceEmptyListNote() {
  if (m_emptyNote == nullptr || m_showAllLink == nullptr) return;
  RECT list{};
  ::GetWindowRect(m_boardList->hwnd(), &list);
  ::MapWindowPoints(HWND_DESKTOP, m_hwnd, reinterpret_cast<POINT*>(&list), 2);
  // A margin of a character's width inside the list's frame; the note has three lines.
  RECT margin{0, 0, 4, 10};
  ::MapDialogRect(m_hwnd, &margin);
  const int x = list.left + margin.right;
  const int width = std::max<LONG>(0, list.right - list.left - 2 * margin.right);
  const int line = margin.bottom;
  ::SetWindowPos(m_emptyNote, nullptr, x, list.top + line / 2, width, 3 * line,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(m_showAllLink, nullptr, x, list.top + line / 2 + 3 * line, width, line,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CtrimdeckDlg::ShowEmptyListNote() {
  if (m_emptyNote == nullptr || m_showAllLink == nullptr) return;
  const std::u16string note =
      ::IsWindowVisible(m_boardList->hwnd()) ? m_logic->EmptyBoardListNote() : std::u16string();
  if (TextOf(kEmptyNoteId) != note) ::SetWindowTextW(m_emptyNote, Wide(note).c_str());
  const bool shows = !note.empty();
  for (HWND control : {m_emptyNote, m_showAllLink}) {
    if ((::IsWindowVisible(control) != FALSE) != shows) {
      ::ShowWindow(control, shows ? SW_SHOWNA : SW_HIDE);
    }
  }
}

void CtrimdeckDlg::OnShowAllBoards() {
  {
    HeldDrawing held{m_boardList->hwnd()};
    m_logic->OnShowAllBoards();
    // Its change then finds the filter empty already, and does nothing more.
    ::SetDlgItemTextW(m_hwnd, IDC_FILTER_EDIT, L"");
  }
  ShowTitle();
  ::SendMessageW(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_boardList->hwnd()), TRUE);
}

void CtrimdeckDlg::MakeSaveTip() {
  HWND save = ::GetDlgItem(m_hwnd, IDC_SAVE_BUTTON);
  m_saveTip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
  if (m_saveTip == nullptr) return;
  // The button itself while enabled; its place in the window while disabled.
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = m_hwnd;
  tool.uId = reinterpret_cast<UINT_PTR>(save);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  ::SendMessageW(m_saveTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  tool.uFlags = TTF_SUBCLASS;
  tool.uId = kDisabledSaveTool;
  ::SendMessageW(m_saveTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(m_saveTip, TTM_SETMAXTIPWIDTH, 0, 400);
}

void CtrimdeckDlg::PlaceSaveTip() {
  if (m_saveTip == nullptr) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = m_hwnd;
  tool.uId = kDisabledSaveTool;
  HWND save = ::GetDlgItem(m_hwnd, IDC_SAVE_BUTTON);
  // Only while the button is disabled: the enabled button is a tool of its own.
  if (!::IsWindowEnabled(save)) {
    ::GetWindowRect(save, &tool.rect);
    ::MapWindowPoints(HWND_DESKTOP, m_hwnd, reinterpret_cast<POINT*>(&tool.rect), 2);
  }
  ::SendMessageW(m_saveTip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::u16string CtrimdeckDlg::SaveTipText() const {
  return m_logic ? m_logic->SaveTip() : std::u16string();
}

void CtrimdeckDlg::TellScreenReaders() {
  // The lists: their label's name, their rows with their checks and reasons; the board list says
  // why it is empty.
  for (ListViewRows* list : {m_boardList.get(), m_itemList.get(), m_startList.get()}) {
    AccessibleFacts facts;
    facts.name = [hwnd = list->hwnd()] { return LabelBefore(hwnd); };
    facts.rowCount = [list] { return list->ShownCount(); };
    facts.rowOf = [list](int index) { return list->ForReaders(index); };
    facts.role = ROLE_SYSTEM_LIST;
    if (list == m_boardList.get()) {
      facts.description = [this] { return m_logic->EmptyBoardListNote(); };
    }
    AnswerScreenReaders(list->hwnd(), std::move(facts));
  }
  // The boxes are named by their labels, not by what they hold.
  for (const int id : {IDC_FILTER_EDIT, IDC_FOLDER_EDIT}) {
    AccessibleFacts facts;
    facts.name = [box = ::GetDlgItem(m_hwnd, id)] { return LabelBefore(box); };
    facts.role = ROLE_SYSTEM_TEXT;
    AnswerScreenReaders(::GetDlgItem(m_hwnd, id), std::move(facts));
  }
  if (m_showAllLink != nullptr) {
    AccessibleFacts facts;
    facts.name = [] { return std::u16string(kShowAllBoards); };
    facts.description = [this] { return m_logic->EmptyBoardListNote(); };
    facts.role = ROLE_SYSTEM_LINK;
    AnswerScreenReaders(m_showAllLink, std::move(facts));
  }
}

void CtrimdeckDlg::FillStartPage() {
  m_searchedFolder = TextOf(IDC_FOLDER_EDIT);
  m_logic->FindInstalledPackages(std::filesystem::path(Wide(m_searchedFolder)));
  ShowStartRows(StartPageRowsWhileLooking());
  ::SetTimer(m_hwnd, kStartSearchTimer, kStartSearchMilliseconds, nullptr);
}

void CtrimdeckDlg::ShowFoundPackages() {
  const std::vector<InstalledPackageState>* found = m_logic->TakeFoundPackages();
  if (found == nullptr) return;
  ::KillTimer(m_hwnd, kStartSearchTimer);
  ShowStartRows(StartPageRows(*found));
}

void CtrimdeckDlg::ShowStartRows(std::vector<MenuEntry> rows) {
  m_startRows = std::move(rows);
  // Drawn once at the end, with room for every row made first: a home of many packages fills its
  // start page without a drawing, or a growth of the view, per row.
  const HeldDrawing held{m_startList->hwnd()};
  m_startList->ResetContent();
  ::SendMessageW(m_startList->hwnd(), LVM_SETITEMCOUNT, m_startRows.size(), 0);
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
  const std::optional<MenuEntry> entry = StartRowToOpen(m_startRows, row, m_logic->ShowsLists());
  if (!entry) return;
  RunEntry(*entry);
  // The focus goes where the work goes on: the board list, where the start page stood.
  if (m_logic->ShowsLists()) {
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
    std::vector<MenuBarMenu> menus =
        MenuBarMenusOpening(*m_logic, static_cast<std::size_t>(m),
                            std::filesystem::path(Wide(TextOf(IDC_FOLDER_EDIT))));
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
      // A packages folder typed into the box joins the start page's packages; the box left as it
      // was searched changes nothing, so that a click on a start row that leaves it finds its row.
      if (code == EN_KILLFOCUS && !m_logic->ShowsLists() &&
          TextOf(IDC_FOLDER_EDIT) != m_searchedFolder) {
        FillStartPage();
      }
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
  } else if (focus == m_showAllLink ||
             (focus == m_boardList->hwnd() && ::IsWindowVisible(m_showAllLink))) {
    // In the empty board list, Enter does what its note's link offers.
    OnShowAllBoards();
  } else if (focus == ::GetDlgItem(m_hwnd, IDC_FOLDER_EDIT)) {
    m_logic->OnOpenFolder(std::filesystem::path(Wide(TextOf(IDC_FOLDER_EDIT))));
  }
}

void CtrimdeckDlg::OnCancel() {
  // Escape in a filter box that holds text empties it; anywhere else it closes the window, as
  // Close does. (A click on Close gives Close the focus first; the close box comes as WM_CLOSE.)
  HWND filter = ::GetDlgItem(m_hwnd, IDC_FILTER_EDIT);
  if (::GetFocus() == filter && ::GetWindowTextLengthW(filter) > 0) {
    ::SetWindowTextW(filter, L"");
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
  m_result = result;
  ::DestroyWindow(m_hwnd);
  m_hwnd = nullptr;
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
  if (header.code == TTN_GETDISPINFOW && header.hwndFrom == m_saveTip) {
    auto& tip = *reinterpret_cast<NMTTDISPINFOW*>(lParam);
    m_saveTipText = Wide(SaveTipText());
    tip.lpszText = m_saveTipText.data();
    tip.hinst = nullptr;
    return 0;
  }
  if (header.idFrom == kShowAllLinkId && (header.code == NM_CLICK || header.code == NM_RETURN)) {
    OnShowAllBoards();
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
  ListViewRows* list = nullptr;
  ListEvent event;
  if (header.idFrom == IDC_BOARD_LIST) {
    list = m_boardList.get();
    event = m_boardList->OnItemChanged(change);
    if (event.selectionChanged) m_logic->OnBoardSelChange();
    if (event.checkChanged) m_logic->OnBoardCheckChange();
  } else if (header.idFrom == IDC_ITEM_LIST) {
    list = m_itemList.get();
    event = m_itemList->OnItemChanged(change);
    if (event.checkChanged) m_logic->OnItemCheckChange();
  }
  // A click in a row's box changes it without giving the list the focus (Wine's list view takes
  // it only for a click on the text): the keys that follow, Ctrl+Z first, stayed with the box
  // that had it.
  if (list != nullptr && event.checkChanged && ::GetFocus() != list->hwnd()) {
    ::SendMessageW(m_hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list->hwnd()), TRUE);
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
    // this board" visibly names it; one of several selected rows keeps them selected, for "Check
    // Only These Boards", and becomes the current one.
    const std::vector<int> selected = m_boardList->SelectedRows();
    const bool oneOfSeveral =
        selected.size() > 1 && std::find(selected.begin(), selected.end(), row) != selected.end();
    if (row >= 0 && row != m_boardList->SelectedRow()) {
      if (oneOfSeveral) {
        m_boardList->MakeCurrent(row);
      } else {
        m_boardList->SelectRow(row);
      }
      m_logic->OnBoardSelChange();
    }
  } else if (under == m_itemList->hwnd()) {
    place = MenuPlace::ItemList;
  }
  const std::vector<MenuEntry> entries = ContextMenuEntries(
      place, row, *m_logic,
      m_logic->InstalledPackagesForMenu(std::filesystem::path(Wide(TextOf(IDC_FOLDER_EDIT)))));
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
      case MenuCommand::OpenBoardSet:
        OnOpenBoardSet();
        break;
      case MenuCommand::SaveBoardSet:
        OnSaveBoardSet();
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

std::optional<std::filesystem::path> CtrimdeckDlg::ChooseFile(const FileRequest& request) {
  return m_services.chooseFile ? m_services.chooseFile(request) : AskForFile(m_hwnd, request);
}

namespace {

constexpr std::pair<const wchar_t*, const wchar_t*> kAllFiles{L"All files (*.*)", L"*.*"};
constexpr std::pair<const wchar_t*, const wchar_t*> kBoardSets{L"Board sets (*.json)", L"*.json"};

}  // namespace

void CtrimdeckDlg::OnOpen() {
  FileRequest request;
  request.title = L"Open boards.txt";
  request.filters = {{L"Board files (boards.txt)", L"boards.txt"}, kAllFiles};
  request.folder = Wide(TextOf(IDC_FOLDER_EDIT));
  if (const std::optional<std::filesystem::path> file = ChooseFile(request)) OpenFile(*file);
}

void CtrimdeckDlg::OnOpenBoardSet() {
  FileRequest request;
  request.title = L"Open Board Set";
  request.filters = {kBoardSets, kAllFiles};
  const std::optional<std::filesystem::path> file = ChooseFile(request);
  if (!file) return;
  {
    // It may load every installed package first, which fills the board list anew.
    HeldDrawing held{m_boardList->hwnd(), m_itemList->hwnd()};
    m_logic->OnOpenBoardSet(*file);
  }
  ShowTitle();
}

void CtrimdeckDlg::OnSaveBoardSet() {
  FileRequest request;
  request.purpose = FileRequest::Purpose::Save;
  request.title = L"Save Board Set As";
  request.filters = {kBoardSets, kAllFiles};
  request.suggestedName = L"board-set.json";
  request.extension = L"json";
  const std::optional<std::filesystem::path> file = ChooseFile(request);
  if (!file) return;
  m_logic->OnSaveBoardSet(*file);
  ShowTitle();
}

namespace {

// How much the client area is beyond the template's size; below 0 where it is smaller.
SIZE Grown(HWND dialog, SIZE templateSize) {
  RECT client{};
  ::GetClientRect(dialog, &client);
  return {client.right - templateSize.cx, client.bottom - templateSize.cy};
}

// The least client area, in dialog units: every control still readable, the lists with a few
// rows each, the folder box with room for a path's end, the instruction whole.
constexpr int kLeastWidth = 300;
constexpr int kLeastHeight = 170;

// The registry values under the settings key: the size that the window restores to, whether it
// was maximised, and the splitters' shares in millionths (the pixel splits of earlier versions
// are read once, where no share is kept yet).
constexpr wchar_t kWidthValue[] = L"WindowWidth";
constexpr wchar_t kHeightValue[] = L"WindowHeight";
constexpr wchar_t kMaximizedValue[] = L"WindowMaximized";
constexpr wchar_t kColumnShareValue[] = L"ColumnShare";
constexpr wchar_t kRowShareValue[] = L"RowShare";
constexpr double kShareUnit = 1'000'000.0;

std::optional<DWORD> KeptNumber(const std::wstring& key, const wchar_t* name) {
  DWORD value = 0, size = sizeof(value);
  if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

void KeepNumber(const std::wstring& key, const wchar_t* name, DWORD value) {
  ::RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_DWORD, &value, sizeof(value));
}

// The work area of the monitor that holds most of the window (the primary one for none).
RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    return monitor.rcWork;
  }
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace

SIZE CtrimdeckDlg::LeastFrameSize() const {
  RECT least{0, 0, kLeastWidth, kLeastHeight};
  ::MapDialogRect(m_hwnd, &least);
  // Never more than the template itself wants; the menu bar and the frame around it.
  least.right = std::min<LONG>(least.right, m_templateSize.cx);
  least.bottom = std::min<LONG>(least.bottom, m_templateSize.cy);
  ::AdjustWindowRectEx(&least, static_cast<DWORD>(::GetWindowLongPtrW(m_hwnd, GWL_STYLE)),
                       ::GetMenu(m_hwnd) != nullptr ? TRUE : FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE)));
  return {least.right - least.left, least.bottom - least.top};
}

PaneSplit CtrimdeckDlg::CurrentSplit() const {
  const SIZE grown = Grown(m_hwnd, m_templateSize);
  return SplitOfShares(m_shares, m_templateRects, grown.cx, grown.cy,
                       LeastPaneRoom(m_templateSize.cx));
}

Splitter CtrimdeckDlg::SplitterUnder(POINT client) const {
  // The splitters stand with the lists, once a file or every package is shown.
  if (m_templateRects.empty() || !m_logic || !m_logic->ShowsLists()) return Splitter::None;
  const SIZE grown = Grown(m_hwnd, m_templateSize);
  return SplitterAt(client.x, client.y, m_templateRects, grown.cx, grown.cy, CurrentSplit());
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
  m_splitAtPress = CurrentSplit();
  ::SetCapture(m_hwnd);
}

void CtrimdeckDlg::OnSplitterDrag(POINT client) {
  PaneSplit wanted = m_splitAtPress;
  if (m_dragged == Splitter::Columns) wanted.columns += client.x - m_pressedAt.x;
  if (m_dragged == Splitter::Rows) wanted.rows += client.y - m_pressedAt.y;
  const SIZE grown = Grown(m_hwnd, m_templateSize);
  const PaneSplit fitted =
      FittedSplit(wanted, m_templateRects, grown.cx, grown.cy, LeastPaneRoom(m_templateSize.cx));
  // Kept as shares, so that the panes keep their proportions at any later size.
  m_shares = SharesOf(fitted, m_templateRects, grown.cx, grown.cy);
  OnSize();
}

void CtrimdeckDlg::OnSize() {
  if (m_templateRects.empty() || ::IsIconic(m_hwnd)) return;
  const SIZE extra = Grown(m_hwnd, m_templateSize);
  const int dx = extra.cx;
  const int dy = extra.cy;
  const PaneSplit split = CurrentSplit();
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
  m_boardList->FitColumn();
  m_itemList->FitColumn();
  m_startList->FitColumn();
  PlaceEmptyListNote();
  PlaceSaveTip();
  // Every control is drawn anew at its place, with the background between them, at once: the
  // area that a resize uncovers is never left blank until the next paint.
  ::RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CtrimdeckDlg::RestoreSize() {
  // The client area of a first start is the template's first size, for the longest names of a
  // big package; a later start has the size that the last one restored to.
  // Without a settings key (the tests), the template's size.
  const DialogTemplate& layout = MainDialogTemplate();
  const std::wstring& key = m_services.settingsKey;
  RECT first{0, 0, key.empty() ? 0 : layout.firstWidth, key.empty() ? 0 : layout.firstHeight};
  ::MapDialogRect(m_hwnd, &first);
  RECT client{};
  ::GetClientRect(m_hwnd, &client);
  RECT frame{};
  ::GetWindowRect(m_hwnd, &frame);
  // The frame, the caption and the menu bar around the client area stay as they are.
  LONG width = std::max<LONG>(first.right, m_templateSize.cx) + (frame.right - frame.left) -
               (client.right - client.left);
  LONG height = std::max<LONG>(first.bottom, m_templateSize.cy) + (frame.bottom - frame.top) -
                (client.bottom - client.top);
  if (!key.empty()) {
    const std::optional<DWORD> keptWidth = KeptNumber(key, kWidthValue);
    const std::optional<DWORD> keptHeight = KeptNumber(key, kHeightValue);
    if (keptWidth && keptHeight) {
      width = static_cast<LONG>(*keptWidth);
      height = static_cast<LONG>(*keptHeight);
    }
    m_startMaximized = KeptNumber(key, kMaximizedValue).value_or(0) != 0;
  }
  // The whole frame inside the work area, where the window may be as small as its least size;
  // centred there.
  const RECT work = WorkAreaOf(m_hwnd);
  const SIZE least = LeastFrameSize();
  width = std::max<LONG>(std::min<LONG>(width, work.right - work.left), least.cx);
  height = std::max<LONG>(std::min<LONG>(height, work.bottom - work.top), least.cy);
  const LONG x = work.left + std::max<LONG>(0, (work.right - work.left - width) / 2);
  const LONG y = work.top + std::max<LONG>(0, (work.bottom - work.top - height) / 2);
  ::SetWindowPos(m_hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

  // Unless the user moved them, the splitters stand where the layout puts them at this size.
  const SIZE grown = Grown(m_hwnd, m_templateSize);
  m_shares = SharesOf({}, m_templateRects, grown.cx, grown.cy);
  if (key.empty()) return;
  const std::optional<DWORD> columnShare = KeptNumber(key, kColumnShareValue);
  const std::optional<DWORD> rowShare = KeptNumber(key, kRowShareValue);
  if (columnShare && rowShare) {
    m_shares = {*columnShare / kShareUnit, *rowShare / kShareUnit};
  } else if (const auto columns = KeptNumber(key, L"ColumnSplit"),
             rows = KeptNumber(key, L"RowSplit");
             columns && rows) {
    // The pixels that an earlier version kept, at the size it kept, as shares of that size. Kept
    // as the bits of a signed number: a splitter moves either way.
    m_shares = SharesOf({static_cast<int>(*columns), static_cast<int>(*rows)}, m_templateRects,
                        grown.cx, grown.cy);
  }
}

void CtrimdeckDlg::KeepSize() {
  const std::wstring& key = m_services.settingsKey;
  if (key.empty()) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!::GetWindowPlacement(m_hwnd, &placement)) return;
  const RECT& normal = placement.rcNormalPosition;  // the size that a maximised window restores to
  KeepNumber(key, kWidthValue, static_cast<DWORD>(normal.right - normal.left));
  KeepNumber(key, kHeightValue, static_cast<DWORD>(normal.bottom - normal.top));
  KeepNumber(key, kMaximizedValue, ::IsZoomed(m_hwnd) ? 1 : 0);
  KeepNumber(key, kColumnShareValue,
             static_cast<DWORD>(std::lround(m_shares.columns * kShareUnit)));
  KeepNumber(key, kRowShareValue, static_cast<DWORD>(std::lround(m_shares.rows * kShareUnit)));
}

void CtrimdeckDlg::ShowTitle() {
  if (m_hwnd == nullptr) return;
  // The instruction and the start page say how to open a file, until one is open or every package
  // is shown; the lists then take their place.
  const bool listsShown = m_logic->ShowsLists();
  for (const ControlTemplate& control : MainDialogTemplate().controls) {
    if (const std::optional<bool> shows = ControlShows(control.id, listsShown)) {
      HWND child = ::GetDlgItem(m_hwnd, control.id);
      const bool visible = (::GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) != 0;
      if (visible != *shows) ::ShowWindow(child, *shows ? SW_SHOW : SW_HIDE);
    }
  }
  // What the board list shows says itself: its label counts the boards shown while some are
  // hidden, and an empty list says why.
  const std::u16string label = m_logic->BoardListLabel();
  if (TextOf(IDC_BOARD_LABEL) != label) {
    ::SetDlgItemTextW(m_hwnd, IDC_BOARD_LABEL, Wide(label).c_str());
  }
  ShowEmptyListNote();
  HWND save = ::GetDlgItem(m_hwnd, IDC_SAVE_BUTTON);
  const bool canSave = m_logic->CanSave();
  if ((::IsWindowEnabled(save) != FALSE) != canSave) {
    // Save loses the focus before it is disabled, which would leave the window without one.
    if (!canSave && ::GetFocus() == save) {
      ::SendMessageW(m_hwnd, WM_NEXTDLGCTL, 0, FALSE);
    }
    ::EnableWindow(save, canSave ? TRUE : FALSE);
    PlaceSaveTip();
  }
  const std::wstring title = Wide(m_logic->WindowTitle(DialogLogic::ModifiedMark::Asterisk));
  // Set only when it changes: each change of a check ends here.
  wchar_t shown[1024] = {};
  ::GetWindowTextW(m_hwnd, shown, 1024);
  if (title != shown) ::SetWindowTextW(m_hwnd, title.c_str());
}

}  // namespace trimdeck
