// The Win32 main window as a user works it, under Wine on an X server: real window messages for
// clicks in a check box and on a row, Space, Enter and Escape, a drop built as Explorer builds
// one, Save, and questions answered by the test.
#include <windows.h>
// These need windows.h first.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "catalogue/board_table.h"
#include "dialog/dialog_templates.h"
#include "dialog/questions.h"
#include "dialog/start_page.h"
#include "dialog/win32/message_boxes.h"
#include "dialog/win32/trimdeck_dlg.h"
#include "dialog/win32/win32_text.h"
#include "platform/text.h"
#include "res/resource.h"
#include "rewrite/board_file_saver.h"
#include "tests/board_fixtures.h"
#include "tests/test_support.h"
#include "tests/windows/dialog_fixture.h"
#include "tests/windows/win32_test_support.h"

namespace trimdeck {
namespace {

// kFixture as a package publishes it: every line of Mega commented out by its author.
std::string Published() {
  return std::regex_replace(std::string(kFixture), std::regex("\nmega\\.menu"), "\n#mega.menu");
}

TEST_F(Win32DialogTest, TheWindowAtStart) {
  // The run at 200 % says so (tests/windows/at_192_dpi.sh): the dpi is the one it set.
  if (const char* dpi = std::getenv("TRIMDECK_EXPECT_DPI")) {
    HDC context = ::GetDC(hwnd);
    EXPECT_EQ(::GetDeviceCaps(context, LOGPIXELSY), std::atoi(dpi));
    ::ReleaseDC(hwnd, context);
  }
  EXPECT_EQ(Title(), u"trimdeck");
  EXPECT_EQ(::GetFocus(), Control(IDC_FILTER_EDIT)) << "the focus starts in the filter box";
  EXPECT_TRUE(::IsWindowVisible(Control(IDC_INSTRUCTION)));
  // Each box and list follows the label that names it, as screen readers (MSAA) look for it.
  for (const auto& [id, label] :
       {std::pair{IDC_FILTER_EDIT, L"Fi&lter:"}, std::pair{IDC_START_LIST, L"Installed &packages:"},
        std::pair{IDC_BOARD_LIST, L"&Boards:"}, std::pair{IDC_MENU_LIST, L"&Menus:"},
        std::pair{IDC_ITEM_LIST, L"&Items:"}, std::pair{IDC_FOLDER_EDIT, L"Packages f&older:"}}) {
    HWND before = ::GetWindow(Control(id), GW_HWNDPREV);
    wchar_t className[16] = {}, text[64] = {};
    ::GetClassNameW(before, className, 16);
    ::GetWindowTextW(before, text, 64);
    EXPECT_EQ(_wcsicmp(className, L"Static"), 0) << id;
    EXPECT_STREQ(text, label) << id;
  }
  EXPECT_EQ(dialog->boards().RowCount() + dialog->menus().RowCount() + dialog->items().RowCount(),
            0);
  EXPECT_NE(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  EXPECT_NE(::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_THICKFRAME, 0) << "the window grows";
  wchar_t profile[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, profile)));
  wchar_t folder[1024] = {};
  ::GetDlgItemTextW(hwnd, IDC_FOLDER_EDIT, folder, 1024);
  EXPECT_EQ(std::wstring(folder), std::wstring(profile) + L"\\AppData\\Local\\Arduino15\\packages");
  // The system menu ends with the About item.
  HMENU system = ::GetSystemMenu(hwnd, FALSE);
  const int count = ::GetMenuItemCount(system);
  ASSERT_GT(count, 2);
  EXPECT_EQ(::GetMenuItemID(system, count - 1), static_cast<UINT>(IDM_ABOUT));
  wchar_t about[64] = {};
  ::GetMenuStringW(system, count - 1, about, 64, MF_BYPOSITION);
  EXPECT_EQ(std::wstring(about), L"&About trimdeck...");
}

// The resource script's dialog is the one the Qt window builds from the shared template.
TEST_F(Win32DialogTest, TheResourceDialogIsTheSharedTemplate) {
  const DialogTemplate& shared = MainDialogTemplate();
  for (const ControlTemplate& control : shared.controls) {
    if (control.id == IDC_STATIC) continue;
    SCOPED_TRACE(control.id);
    HWND child = Control(control.id);
    ASSERT_NE(child, nullptr);
    RECT units{control.rect.x, control.rect.y, control.rect.x + control.rect.width,
               control.rect.y + control.rect.height};
    ::MapDialogRect(hwnd, &units);
    RECT placed{};
    ::GetWindowRect(child, &placed);
    ::MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, units.left);
    EXPECT_EQ(placed.top, units.top);
    EXPECT_EQ(placed.right - placed.left, units.right - units.left);
    wchar_t text[256] = {};
    ::GetWindowTextW(child, text, 256);
    if (control.kind == ControlKind::PushButton || control.kind == ControlKind::DefaultPushButton) {
      EXPECT_EQ(FromWide(text), control.text);
    }
  }
  // Tab goes through them in the template's order; Save takes part once a check changed.
  Drop({Fixture()});
  ClickBox(dialog->boards(), 0);
  Pump(hwnd);
  HWND previous = Control(IDCANCEL);
  for (const ControlTemplate& control : shared.controls) {
    if (control.id == IDC_STATIC || control.id == IDCANCEL ||
        control.kind == ControlKind::StaticText || control.id == IDC_START_LIST) {
      continue;
    }
    EXPECT_EQ(::GetNextDlgTabItem(hwnd, previous, FALSE), Control(control.id)) << control.id;
    previous = Control(control.id);
  }
  // And by real Tab keys, from the filter box where the focus starts: the order of the layout.
  ::SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(IDC_FILTER_EDIT)), TRUE);
  std::vector<int> order;
  for (int i = 0; i < 9; ++i) {
    order.push_back(::GetDlgCtrlID(::GetFocus()));
    Key(::GetFocus(), VK_TAB);
    Pump(hwnd);
  }
  EXPECT_EQ(order, (std::vector<int>{IDC_FILTER_EDIT, IDC_BOARD_LIST, IDC_MENU_LIST, IDC_ITEM_LIST,
                                     IDC_FOLDER_EDIT, IDC_FOLDER_BUTTON, IDC_SAVE_BUTTON,
                                     IDC_CANCEL, IDC_FILTER_EDIT}));
}

// With no file open, the lists' place shows the installed packages; a click opens one once the
// time of a double click has passed, a double click and Enter at once, and the lists then stand
// in its place with nothing checked by the clicks.
TEST_F(Win32DialogTest, TheStartPageOpensAnInstalledPackageWithOneClick) {
  EXPECT_TRUE(::IsWindowVisible(Control(IDC_START_LIST)));
  EXPECT_FALSE(::IsWindowVisible(Control(IDC_BOARD_LIST)));
  EXPECT_FALSE(::IsWindowVisible(Control(IDC_MENU_LIST)));
  ASSERT_EQ(dialog->startPage().RowCount(), 1);
  EXPECT_EQ(dialog->startPage().Text(0), kNoInstalledPackages) << "nothing installed here";
  ClickText(dialog->startPage(), 0);
  ::Sleep(::GetDoubleClickTime() + 100);
  Pump(hwnd);
  EXPECT_EQ(dialog->table()->boardCount(), 0) << "the row only says what to do";
  // A packages folder typed into the folder box joins them once the box is left.
  const fs::path typed = dir / "typed" / "packages" / "tom" / "hardware" / "avr" / "2.0.0";
  fs::create_directories(typed);
  test::WriteFile(typed / "boards.txt", kFixture);
  ::SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(IDC_FOLDER_EDIT)), TRUE);
  ::SetWindowTextW(Control(IDC_FOLDER_EDIT), (dir / "typed" / "packages").c_str());
  ::SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(IDC_FILTER_EDIT)), TRUE);
  Pump(hwnd);
  ASSERT_TRUE(WaitForStartPage());
  ASSERT_EQ(dialog->startPage().RowCount(), 2);
  EXPECT_EQ(dialog->startPage().Text(0), kAllPackagesTitle) << "first, once a package is there";
  EXPECT_EQ(dialog->startPage().Text(1), u"avr 2.0.0");

  const fs::path release = dir / "data" / "packages" / "acme" / "hardware" / "avr" / "1.2.0";
  fs::create_directories(release);
  test::WriteFile(release / "boards.txt", Published());
  test::WriteFile(release / "platform.txt", "name=Acme AVR Boards\nversion=1.2.0\n");
  test::SetEnvironment("ARDUINO_DIRECTORIES_DATA", dir / "data");
  // The package's row, after All Installed Packages.
  constexpr int kPackageRow = 1;
  const std::vector<std::pair<const char*, std::function<void(ListViewRows&)>>> ways{
      {"a click", [&](ListViewRows& list) { ClickText(list, kPackageRow); }},
      {"a double click",
       [&](ListViewRows& list) {
         const POINT at = RowPoint(list, kPackageRow, false);
         const LPARAM where = MAKELPARAM(at.x, at.y);
         Click(list.hwnd(), at);
         ::PostMessageW(list.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, where);
         ::PostMessageW(list.hwnd(), WM_LBUTTONUP, 0, where);
         Pump(hwnd);
       }},
      {"Enter", [&](ListViewRows& list) {
         ::SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list.hwnd()), TRUE);
         list.SelectRow(kPackageRow);
         Key(list.hwnd(), VK_RETURN);
         Pump(hwnd);
       }}};
  for (const auto& [how, open] : ways) {
    SCOPED_TRACE(how);
    MakeDialog();
    ASSERT_EQ(dialog->startPage().RowCount(), 2);
    EXPECT_EQ(dialog->startPage().Text(kPackageRow), u"Acme AVR Boards 1.2.0");
    open(dialog->startPage());
    for (int waited = 0; dialog->table()->boardCount() == 0 && waited < 30; ++waited) {
      ::Sleep(100);
      Pump(hwnd);
    }
    ASSERT_EQ(dialog->boards().RowCount(), 2);
    EXPECT_FALSE(::IsWindowVisible(Control(IDC_START_LIST)));
    EXPECT_TRUE(::IsWindowVisible(Control(IDC_BOARD_LIST)));
    EXPECT_TRUE(::IsWindowVisible(Control(IDC_ITEM_LIST)));
    EXPECT_FALSE(::IsWindowVisible(Control(IDC_INSTRUCTION)));
    EXPECT_EQ(::GetFocus(), dialog->boards().hwnd());
    ::Sleep(::GetDoubleClickTime() + 100);
    Pump(hwnd);
    EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 0}));
    EXPECT_FALSE(::IsWindowEnabled(Control(IDC_SAVE_BUTTON)));
  }
  ::SetEnvironmentVariableW(L"ARDUINO_DIRECTORIES_DATA", nullptr);
}

// The installed packages are found on another thread: meanwhile the start page says so in a row
// that opens nothing, and the rows come once they are found.
TEST_F(Win32DialogTest, TheStartPageShowsItsRowsOnceThePackagesAreFound) {
  const fs::path release = dir / "data" / "packages" / "acme" / "hardware" / "avr" / "1.2.0";
  fs::create_directories(release);
  test::WriteFile(release / "boards.txt", Published());
  test::WriteFile(release / "platform.txt", "name=Acme AVR Boards\nversion=1.2.0\n");
  test::SetEnvironment("ARDUINO_DIRECTORIES_DATA", dir / "data");
  // The disk, where a search on another thread waits at the package's state until let go, as on
  // a home of many packages.
  class HeldDisk : public DiskFileSystem {
   public:
    std::string WhyNotWritable(const std::filesystem::path& path) override {
      if (std::this_thread::get_id() != m_window) {
        while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return DiskFileSystem::WhyNotWritable(path);
    }
    std::atomic<bool> released{false};

   private:
    std::thread::id m_window = std::this_thread::get_id();
  } held;
  // The window goes before the disk that it reads, whatever ends the test.
  struct Ending {
    std::function<void()> run;
    ~Ending() { run(); }
  } ending{[&] {
    held.released = true;
    g_keysTo = nullptr;
    dialog.reset();
    ::SetEnvironmentVariableW(L"ARDUINO_DIRECTORIES_DATA", nullptr);
  }};
  services.files = &held;
  MakeDialog(StartPageWait::None);
  ASSERT_EQ(dialog->startPage().RowCount(), 1);
  EXPECT_EQ(dialog->startPage().Text(0), kLookingForPackages);
  ClickText(dialog->startPage(), 0);
  ::Sleep(::GetDoubleClickTime() + 100);
  Pump(hwnd);
  EXPECT_EQ(dialog->table()->boardCount(), 0) << "the row only says what it waits for";
  EXPECT_TRUE(::IsWindowVisible(Control(IDC_START_LIST)));
  EXPECT_EQ(dialog->startPage().Text(0), kLookingForPackages);

  held.released = true;
  ASSERT_TRUE(WaitForStartPage());
  ASSERT_EQ(dialog->startPage().RowCount(), 2);
  EXPECT_EQ(dialog->startPage().Text(0), kAllPackagesTitle);
  EXPECT_EQ(dialog->startPage().Text(1), u"Acme AVR Boards 1.2.0");
}

// Files dragged over the window by OLE's own loop, as Explorer drags them: while the window would
// take them, a frame in the highlight colour shows around its inside, and goes when the drag
// leaves or drops; what it would not take (no file) shows nothing and loads nothing.
TEST_F(Win32DialogTest, AFileDraggedOverTheWindowHighlightsIt) {
  const fs::path path = Fixture();
  RECT frame{};
  ::GetWindowRect(hwnd, &frame);
  const POINT middle{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
  POINT corner{1, 1};
  ::ClientToScreen(hwnd, &corner);
  const auto edgeColour = [&] {
    HDC screen = ::GetDC(nullptr);
    const COLORREF colour = ::GetPixel(screen, corner.x, corner.y);
    ::ReleaseDC(nullptr, screen);
    return colour;
  };
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  ASSERT_NE(edgeColour(), highlight);

  struct Case {
    const char* name;
    std::vector<fs::path> files;
    bool leaves;  // the pointer goes off the window before the drop
    bool highlighted, loaded;
  };
  for (const Case& c : {Case{"a file dropped", {path}, false, true, true},
                        Case{"a file dragged away", {path}, true, true, false},
                        Case{"no file", {}, false, false, false}}) {
    SCOPED_TRACE(c.name);
    MakeDialog();
    bool shownDuring = false;
    COLORREF edgeDuring = 0;
    const DWORD effect = test::DragAndDrop(c.files, middle, [&](int step) {
      if (step == 3) {
        shownDuring = dialog->dropHighlighted();
        edgeDuring = edgeColour();
        if (c.leaves) ::SetCursorPos(frame.right + 40, frame.bottom + 40);
      }
      return step < 5;
    });
    Pump(hwnd);
    EXPECT_EQ(shownDuring, c.highlighted);
    EXPECT_EQ(edgeDuring == highlight, c.highlighted);
    EXPECT_FALSE(dialog->dropHighlighted()) << "gone after the drag";
    EXPECT_NE(edgeColour(), highlight);
    EXPECT_EQ(effect, c.loaded ? DWORD{DROPEFFECT_COPY} : DWORD{DROPEFFECT_NONE});
    EXPECT_EQ(dialog->boards().RowCount(), c.loaded ? 2 : 0);
  }
}

TEST_F(Win32DialogTest, ADropOfSeveralFilesLoadsTheLastWithNothingSelected) {
  test::WriteFile(dir / "first.txt", "x.name=X\n");
  const fs::path path = Fixture();
  Drop({dir / "first.txt", path});
  ASSERT_EQ(dialog->boards().RowCount(), 2);
  EXPECT_EQ(dialog->boards().Text(0), u"Arduino Uno");
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 0}));
  EXPECT_EQ(dialog->boards().SelectedRow(), -1);
  EXPECT_EQ(Title(), FromBytes(path.string()) + u" \u2014 trimdeck")
      << "a file outside the packages folder is named by its path";
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(Win32DialogTest, AClickInAnUncheckedBoardsBoxSelectsItAndChecksItWithAllItsItems) {
  Drop({Fixture()});
  ClickBox(dialog->boards(), 1);
  EXPECT_EQ(dialog->boards().SelectedRow(), 1) << "the click selects the row first";
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 1}));
  const BoardRecord& mega = dialog->table()->board(1);
  EXPECT_EQ(mega.state, Checked);
  EXPECT_EQ(mega.menus[0].items[0].state, Checked) << "all of the board's items";
  EXPECT_EQ(dialog->menus().RowCount(), 1) << "its menus are listed";
}

TEST_F(Win32DialogTest, ClicksOnRowsListMenusAndItemsAndAnItemsBoxChangesOnlyIt) {
  Drop({Fixture()});
  ClickText(dialog->boards(), 0);
  EXPECT_EQ(dialog->boards().SelectedRow(), 0);
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 0})) << "a click on the text";
  ASSERT_EQ(dialog->menus().RowCount(), 2);
  ::SendMessageW(dialog->menus().hwnd(), LB_SETCURSEL, 0, 0);
  ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(dialog->menus().hwnd()));
  Pump(hwnd);
  ASSERT_EQ(dialog->items().RowCount(), 2);
  EXPECT_EQ(Checks(dialog->items()), (std::vector<int>{1, 0}));
  ClickBox(dialog->items(), 1);
  EXPECT_EQ(Checks(dialog->items()), (std::vector<int>{1, 1}));
  EXPECT_EQ(dialog->table()->board(0).menus[0].items[1].state, Checked);
  EXPECT_EQ(dialog->table()->board(1).state, Unchecked);
}

// Space flips the selected board; Enter never saves (in a list it does nothing, in the filter it
// goes to the first board shown, in the folder box it opens the folder); Ctrl+S saves.
TEST_F(Win32DialogTest, SpaceFlipsTheSelectedBoardEnterNeverSavesAndCtrlSSaves) {
  const fs::path path = Fixture();
  Drop({path});
  // Nothing changed: Save is disabled, and Ctrl+S says so in the status line, writing nothing.
  EXPECT_FALSE(::IsWindowEnabled(Control(IDC_SAVE_BUTTON)));
  ::SetFocus(dialog->boards().hwnd());
  WithCtrl([&] {
    Key(dialog->boards().hwnd(), 'S');
    Pump(hwnd);
  });
  wchar_t status[64] = {};
  ::GetDlgItemTextW(hwnd, IDC_STATUS_TEXT, status, 64);
  EXPECT_EQ(std::wstring(status), L"Nothing to save");
  EXPECT_EQ(Texts(), std::vector<std::u16string>{});
  ClickText(dialog->boards(), 0);
  ::SetFocus(dialog->boards().hwnd());
  Key(dialog->boards().hwnd(), VK_SPACE, L' ');
  Pump(hwnd);
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{0, 0}));
  EXPECT_EQ(dialog->table()->board(0).state, Unchecked);
  EXPECT_TRUE(::IsWindowEnabled(Control(IDC_SAVE_BUTTON)));
  Key(dialog->boards().hwnd(), VK_RETURN, L'\r');
  Pump(hwnd);
  EXPECT_EQ(Texts(), std::vector<std::u16string>{});
  EXPECT_EQ(test::ReadFile(path), test::kUnoAndMega);

  HWND filter = Control(IDC_FILTER_EDIT);
  ::SetFocus(filter);
  ::SetWindowTextW(filter, L"mega");
  Pump(hwnd);
  Key(filter, VK_RETURN, L'\r');
  Pump(hwnd);
  EXPECT_EQ(dialog->boards().SelectedRow(), 1) << "the first board shown";
  EXPECT_EQ(::GetFocus(), dialog->boards().hwnd());
  EXPECT_EQ(dialog->menus().RowCount(), 1);
  ::SetWindowTextW(filter, L"");
  Pump(hwnd);

  HWND folder = Control(IDC_FOLDER_EDIT);
  ::SetFocus(folder);
  ::SetWindowTextW(folder, dir.path().c_str());
  Key(folder, VK_RETURN, L'\r');
  Pump(hwnd);
  EXPECT_EQ(folders.opened, std::vector<fs::path>{dir.path()});
  EXPECT_EQ(test::ReadFile(path), test::kUnoAndMega);

  ::SetFocus(dialog->boards().hwnd());
  questions.script = {Answer::Yes};  // Uno was the one board listed: saved anyway
  WithCtrl([&] {
    Key(dialog->boards().hwnd(), 'S');
    Pump(hwnd);
  });
  EXPECT_EQ(Texts(), std::vector<std::u16string>{}) << "no box";
  ::GetDlgItemTextW(hwnd, IDC_STATUS_TEXT, status, 64);
  EXPECT_EQ(std::wstring(status).substr(0, 26), L"Saved: 0 of 2 boards kept.");
  EXPECT_EQ(test::ReadFile(path),
            "#uno.name=Arduino Uno\n#uno.menu.cpu.a=A\n#uno.menu.cpu.b=B\n"
            "#uno.menu.clock.fast=F\n#mega.name=Arduino Mega\n#mega.menu.cpu.m1=M1\n"
            "mega.menu.cpu.m2=M2\n"
            "menu.cpu=Processor\n"
            "menu.clock=Clock\n");
  EXPECT_EQ(test::ReadFile(WithSuffix(path, kBackupSuffix)), test::kUnoAndMegaBackup)
      << "the backup of the first Save stays";
}

TEST_F(Win32DialogTest, SaveAsksAboutAnEmptyMenuAndTheAnswerDecides) {
  const fs::path path = Fixture();
  Drop({path});
  ClickText(dialog->boards(), 0);
  ::SendMessageW(dialog->menus().hwnd(), LB_SETCURSEL, 0, 0);
  ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(dialog->menus().hwnd()));
  Pump(hwnd);
  ClickBox(dialog->items(), 0);  // uno's cpu "a" off: the menu is left with no checked item
  questions.script = {Answer::No};
  ClickButton(Control(IDC_SAVE_BUTTON));
  Pump(hwnd);
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_NE(questions.asked[0].find(u"Arduino Uno (uno): every item of"), std::u16string::npos);
  EXPECT_EQ(test::ReadFile(path), kFixture) << "No writes nothing";
  questions.script = {Answer::Yes};
  ClickButton(Control(IDC_SAVE_BUTTON));
  Pump(hwnd);
  EXPECT_EQ(Texts(), std::vector<std::u16string>{}) << "the status line says it, no box";
  EXPECT_NE(test::ReadFile(path).find("#uno.menu.cpu.a=A"), std::string::npos);
}

TEST_F(Win32DialogTest, EscapeWithUnsavedChecksAsksAndCancelKeepsTheWindow) {
  Drop({Fixture()});
  ClickBox(dialog->boards(), 1);
  questions.script = {Answer::Cancel};
  ::SetFocus(dialog->boards().hwnd());
  Key(dialog->boards().hwnd(), VK_ESCAPE);
  Pump(hwnd);
  EXPECT_EQ(questions.asked, std::vector<std::u16string>{u"Save the changes to boards.txt?"});
  EXPECT_FALSE(dialog->ended());
  questions.script = {Answer::Discard};
  ClickButton(Control(IDCANCEL));
  Pump(hwnd);
  EXPECT_TRUE(dialog->ended());
}

// Enter at start, in the filter box with no file, does nothing: it neither closes nor saves.
TEST_F(Win32DialogTest, EnterAtStartDoesNothing) {
  Key(Control(IDC_FILTER_EDIT), VK_RETURN, L'\r');
  Pump(hwnd);
  EXPECT_FALSE(dialog->ended());
  EXPECT_TRUE(questions.asked.empty());
  EXPECT_EQ(::GetFocus(), Control(IDC_FILTER_EDIT));
}

// Escape in the filter box empties it first; in the empty box it closes the window.
TEST_F(Win32DialogTest, TheFilterHidesBoardsAndEscapeInItEmptiesItFirst) {
  Drop({Fixture()});
  ClickText(dialog->boards(), 0);
  ASSERT_GT(dialog->menus().RowCount(), 0);
  ::SetFocus(Control(IDC_FILTER_EDIT));
  ::SetDlgItemTextW(hwnd, IDC_FILTER_EDIT, L"MEGA");
  Pump(hwnd);
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{-1, 0})) << "Uno hidden";
  EXPECT_EQ(dialog->menus().RowCount(), 0) << "its menus go with it";
  Key(Control(IDC_FILTER_EDIT), VK_ESCAPE);
  Pump(hwnd);
  EXPECT_FALSE(dialog->ended());
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 0}));
  EXPECT_EQ(dialog->boards().SelectedRow(), 0) << "Uno is selected again, with its menus";
  EXPECT_GT(dialog->menus().RowCount(), 0);
  EXPECT_EQ(::GetFocus(), Control(IDC_FILTER_EDIT));
  Key(Control(IDC_FILTER_EDIT), VK_ESCAPE);
  Pump(hwnd);
  EXPECT_TRUE(dialog->ended()) << "Escape in the empty box closes the window";
}

// The list with the focus shows it from the start: focus cues are on, and the first row is current.
TEST_F(Win32DialogTest, TheListWithTheFocusShowsIt) {
  const auto cues = ::SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0);
  EXPECT_EQ(cues & UISF_HIDEFOCUS, 0);
  Drop({Fixture()});
  ::SetFocus(dialog->boards().hwnd());
  Pump(hwnd);
  EXPECT_EQ(ListView_GetNextItem(dialog->boards().hwnd(), -1, LVNI_FOCUSED), 0);
  EXPECT_EQ(dialog->boards().SelectedRow(), -1) << "current, not selected";
}

// Ctrl+Z undoes a check change and Ctrl+Y redoes it, as window messages bring them.
TEST_F(Win32DialogTest, CtrlZUndoesAndCtrlYRedoesCheckChanges) {
  Drop({Fixture()});
  ClickBox(dialog->boards(), 0);
  Pump(hwnd);
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{0, 0}));
  ::SetFocus(dialog->boards().hwnd());
  WithCtrl([&] {
    Key(dialog->boards().hwnd(), 'Z');
    Pump(hwnd);
  });
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 0}));
  EXPECT_EQ(dialog->table()->board(0).state, Checked);
  EXPECT_FALSE(::IsWindowEnabled(Control(IDC_SAVE_BUTTON)));
  WithCtrl([&] {
    Key(dialog->boards().hwnd(), 'Y');
    Pump(hwnd);
  });
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{0, 0}));
  EXPECT_EQ(dialog->table()->board(0).state, Unchecked);
}

TEST_F(Win32DialogTest, CtrlFGoesToTheFilterBox) {
  Drop({Fixture()});
  ::SetFocus(dialog->boards().hwnd());
  WithCtrl([&] {
    Key(dialog->boards().hwnd(), 'F');
    Pump(hwnd);
  });
  EXPECT_EQ(::GetFocus(), Control(IDC_FILTER_EDIT));
}

// A load's reports are one box per text after it, saying how many lines and which; item lines of
// a board that no line names make a row "(no name) ID" of their own, checked, as the IDE lists it.
TEST_F(Win32DialogTest, ALoadsReportsAreOneBoxThatSaysWhichLines) {
  struct Case {
    const char* name;
    const char* file;
    std::u16string report;
    std::vector<std::u16string> rows;
  };
  const Case cases[] = {
      {"two lines",
       "x.menu.cpu.a=A\nx.menu.cpu.b=B\nb.name=B\n",
       u"Data error, menu item without board name: 2 lines of boards.txt (1, 2) are of boards that "
       u"no line names: the IDE lists them with no name.",
       {u"(no name) x", u"B"}},
      {"one line",
       "b.name=B\nx.menu.cpu.a=A\n",
       u"Data error, menu item without board name: line 2 of boards.txt is of a board that no line "
       u"names: the IDE lists it with no name.",
       {u"B", u"(no name) x"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDialog();
    messages.messages.clear();
    Drop({Fixture(c.file)});
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text.rfind(c.report, 0), 0u)
        << ToBytes(messages.messages[0].text);
    ASSERT_EQ(dialog->boards().RowCount(), 2);
    std::vector<std::u16string> shown;
    for (int index = 0; index < ListView_GetItemCount(dialog->boards().hwnd()); ++index) {
      wchar_t text[64] = {};
      ListView_GetItemText(dialog->boards().hwnd(), index, 0, text, 64);
      shown.push_back(FromWide(text));
    }
    EXPECT_EQ(shown, c.rows);
    EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 1}));
  }
}

// A drop that is refused before anything of the file is read leaves the window as it was.
TEST_F(Win32DialogTest, ARefusedDropLeavesTheFileItShowsAndItsChecks) {
  Drop({Fixture()});
  ClickBox(dialog->boards(), 0);
  Pump(hwnd);
  const std::u16string title = Title();
  questions.script = {Answer::Discard};
  Drop({dir / "missing.txt"});
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text.rfind(u"Failed to open file ", 0), 0u);
  EXPECT_EQ(Title(), title);
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{0, 0}));
  EXPECT_EQ(dialog->table()->board(0).state, Unchecked);
}

// What the package's author commented out (no backup: the file as the package has it) is greyed,
// says why in its tip, and its box does not change; an unchecked board's items neither.
TEST_F(Win32DialogTest, WhatASaveWouldNotWriteAsShownIsNotAvailable) {
  Drop({Fixture("uno.name=Uno\nuno.menu.cpu.a=A\n#uno.menu.cpu.b=B\n#mega.name=Mega\n")});
  EXPECT_FALSE(dialog->boards().IsRowAvailable(1));
  EXPECT_EQ(dialog->boards().TipOf(1), u"Mega (mega) \u2014 Commented out in the package's file");
  ClickBox(dialog->boards(), 1);
  Pump(hwnd);
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 0}));
  EXPECT_EQ(dialog->table()->board(1).state, Unchecked);

  ClickText(dialog->boards(), 0);
  ::SendMessageW(dialog->menus().hwnd(), LB_SETCURSEL, 0, 0);
  ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(dialog->menus().hwnd()));
  Pump(hwnd);
  EXPECT_TRUE(dialog->items().IsRowAvailable(0));
  EXPECT_FALSE(dialog->items().IsRowAvailable(1));
  EXPECT_TRUE(dialog->menus().IsRowAvailable(0));
  ClickBox(dialog->boards(), 0);  // Uno off: its menus and items are not available, checks kept
  Pump(hwnd);
  EXPECT_FALSE(dialog->menus().IsRowAvailable(0));
  EXPECT_FALSE(dialog->items().IsRowAvailable(0));
  ClickBox(dialog->items(), 0);
  Pump(hwnd);
  EXPECT_EQ(Checks(dialog->items()), (std::vector<int>{1, 0}));
  EXPECT_EQ(dialog->table()->board(0).menus[0].items[0].state, Checked);
}

// What the IDE would not offer (a hidden board, a menu without a title, an item whose label line
// the author commented out while its other lines are active) is drawn greyed with why as its tip,
// and its box still changes: a Save writes its check as any other.
TEST_F(Win32DialogTest, WhatTheIdeDoesNotOfferIsGreyedAndStillChecked) {
  Drop(
      {Fixture("menu.cpu=Processor\nh.name=Hidden\nh.hide=true\nh.menu.cpu.x=X\n"
               "h.menu.speed.s=S\nb.name=Shown\n#b.menu.cpu.y=Y\nb.menu.cpu.y.build.f=1\n")});
  EXPECT_FALSE(dialog->boards().IsRowOffered(0));
  EXPECT_TRUE(dialog->boards().IsRowOffered(1));
  // Each tip names the row in full, with its id, then why the IDE does not offer it.
  EXPECT_EQ(dialog->boards().TipOf(0),
            u"Hidden (h) \u2014 The IDE does not list this board; tools that build for it by name "
            u"and port detection use it");
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  EXPECT_EQ(dialog->boards().OnCustomDraw(draw), CDRF_NEWFONT);
  EXPECT_EQ(draw.clrText, ::GetSysColor(COLOR_GRAYTEXT));
  draw.nmcd.dwItemSpec = 1;
  EXPECT_EQ(dialog->boards().OnCustomDraw(draw), CDRF_DODEFAULT);

  ClickText(dialog->boards(), 0);
  EXPECT_TRUE(dialog->menus().IsRowOffered(0));
  EXPECT_FALSE(dialog->menus().IsRowOffered(1));
  // The menu list's tip, as its tooltip asks the window for it with the pointer on each row.
  const std::u16string why =
      u"speed \u2014 The IDE does not show this menu: the package has no line menu.speed= that "
      u"titles it";
  for (const auto& [row, tip] :
       {std::pair{0, std::u16string(u"Processor (cpu)")}, std::pair{1, why}}) {
    RECT rect{};
    ::SendMessageW(dialog->menus().hwnd(), LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    POINT at{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    EXPECT_EQ(dialog->menus().TipAt(at), tip) << row;
    ::ClientToScreen(dialog->menus().hwnd(), &at);
    ::SetCursorPos(at.x, at.y);
    NMTTDISPINFOW ask{};
    ask.hdr.hwndFrom = dialog->menus().tips();
    ask.hdr.idFrom = reinterpret_cast<UINT_PTR>(dialog->menus().hwnd());
    ask.hdr.code = TTN_GETDISPINFOW;
    ::SendMessageW(hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ask));
    ASSERT_NE(ask.lpszText, nullptr);
    EXPECT_EQ(FromWide(ask.lpszText), tip) << row;
  }
  ClickBox(dialog->boards(), 0);
  Pump(hwnd);
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{0, 1}));
  EXPECT_EQ(dialog->table()->board(0).state, Unchecked);

  // Its active line makes Shown's item y the user's, not the author's.
  ClickText(dialog->boards(), 1);
  SelectMenu(0);
  ASSERT_EQ(dialog->items().RowCount(), 1);
  EXPECT_FALSE(dialog->items().IsRowOffered(0));
  EXPECT_TRUE(dialog->items().IsRowAvailable(0));
  EXPECT_EQ(dialog->items().TipOf(0),
            u"Y (y) \u2014 The IDE does not offer this item: the package's author commented its "
            u"label out");
  EXPECT_EQ(Checks(dialog->items()), std::vector<int>{1});
  ClickBox(dialog->items(), 0);
  EXPECT_EQ(Checks(dialog->items()), std::vector<int>{0});
  EXPECT_EQ(dialog->table()->board(1).menus[0].items[0].state, Unchecked);
}

// Rows show what the IDE shows where the file labels them, and that in full with the id as tip;
// a drop of the biggest real file lists every board without a box.
TEST_F(Win32DialogTest, RowsShowLabelsAndTheBiggestPackageShowsEveryBoard) {
  Drop(
      {Fixture("uno.name=Arduino Uno\nmenu.cpu=Processor\nuno.menu.cpu.a=Fast A\n"
               "uno.menu.cpu.b=\n")});
  ClickText(dialog->boards(), 0);
  wchar_t shown[64] = {};
  ::SendMessageW(dialog->menus().hwnd(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(shown));
  EXPECT_EQ(std::wstring(shown), L"Processor (2 of 2)") << "its title, and the items kept";
  ::SendMessageW(dialog->menus().hwnd(), LB_SETCURSEL, 0, 0);
  ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(dialog->menus().hwnd()));
  Pump(hwnd);
  ListView_GetItemText(dialog->items().hwnd(), 0, 0, shown, 64);
  EXPECT_EQ(std::wstring(shown), L"Fast A (default)") << "the IDE's default, marked";
  EXPECT_EQ(dialog->items().Text(0), u"a");
  EXPECT_EQ(dialog->items().TipOf(0), u"Fast A (a)") << "the label in full, and the id";
  EXPECT_EQ(dialog->items().TipOf(1), u"b") << "a row without a label: its id";
  // Unchecked, the default passes to the next item, and the menu's row counts one kept; the menu
  // row stays selected.
  ClickBox(dialog->items(), 0);
  Pump(hwnd);
  ListView_GetItemText(dialog->items().hwnd(), 1, 0, shown, 64);
  EXPECT_EQ(std::wstring(shown), L"b (default)");
  ::SendMessageW(dialog->menus().hwnd(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(shown));
  EXPECT_EQ(std::wstring(shown), L"Processor (1 of 2)");
  EXPECT_EQ(dialog->menus().SelectedRow(), 0);
  ClickBox(dialog->items(), 0);  // checked again: the file's checks, nothing to ask about
  Pump(hwnd);

  TRIMDECK_SKIP_WITHOUT_CORPUS();
  const fs::path pico = dir / "pico" / "boards.txt";
  fs::create_directories(pico.parent_path());
  test::WriteFile(pico, test::ReadFile(test::CorpusFile("earlephilhower__arduino-pico")));
  Drop({pico});
  EXPECT_EQ(dialog->boards().RowCount(), 151);
  EXPECT_EQ(ListView_GetItemCount(dialog->boards().hwnd()), 151);
  EXPECT_TRUE(messages.messages.empty());

  // The filter over all of them: the view holds the matching boards, in order, with their checks.
  ClickBox(dialog->boards(), 3);
  ::SetDlgItemTextW(hwnd, IDC_FILTER_EDIT, L"AdaFruit");
  Pump(hwnd);
  std::vector<int> expected;
  for (int row = 0; row < dialog->table()->boardCount(); ++row) {
    const BoardRecord& board = dialog->table()->board(row);
    if (FoldCase(DecodedText(board.displayName)).find(u"adafruit") != std::u16string::npos ||
        FoldCase(DecodedText(board.boardId)).find(u"adafruit") != std::u16string::npos) {
      expected.push_back(row);
    }
  }
  ASSERT_GT(expected.size(), 10u);
  std::vector<int> inView;
  for (int row = 0; row < dialog->boards().RowCount(); ++row) {
    if (dialog->boards().ViewIndex(row) >= 0) inView.push_back(row);
  }
  EXPECT_EQ(inView, expected);
  EXPECT_EQ(ListView_GetItemCount(dialog->boards().hwnd()), static_cast<int>(expected.size()));
  ::SetDlgItemTextW(hwnd, IDC_FILTER_EDIT, L"");
  Pump(hwnd);
  EXPECT_EQ(ListView_GetItemCount(dialog->boards().hwnd()), 151);
  EXPECT_EQ(Checks(dialog->boards())[3], 0) << "a hidden row keeps its check";
}

TEST_F(Win32DialogTest, TheContextMenuChecksOnlyTheBoardUnderThePointer) {
  Drop({Fixture()});
  dialog.reset();  // a dialog whose menus the test answers
  services.chooseMenuEntry = [](const std::vector<MenuEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].command == MenuCommand::CheckOnlyBoard) return static_cast<int>(i);
    }
    return -1;
  };
  MakeDialog();
  Drop({Fixture()});
  POINT at = RowPoint(dialog->boards(), 1, false);
  ::ClientToScreen(dialog->boards().hwnd(), &at);
  ::SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog->boards().hwnd()),
                 MAKELPARAM(at.x, at.y));
  Pump(hwnd);
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{0, 1}));
  EXPECT_EQ(dialog->table()->board(1).state, Checked);
  EXPECT_EQ(dialog->table()->board(0).state, Unchecked);
  EXPECT_EQ(dialog->boards().SelectedRow(), 1) << "the row under the pointer is selected first";
  EXPECT_EQ(dialog->menus().RowCount(), 1) << "and its menus are listed";
}

// The menu bar: each menu filled as Windows opens it (WM_INITMENUPOPUP), each entry run by the
// WM_COMMAND that choosing it sends, enabled when it can act; the title's "*" while unsaved.
TEST_F(Win32DialogTest, TheMenuBarRunsItsCommandsAsWindowsSendsThem) {
  HMENU bar = ::GetMenu(hwnd);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(::GetMenuItemCount(bar), 4);
  wchar_t title[16] = {};
  ::GetMenuStringW(bar, 0, title, 16, MF_BYPOSITION);
  EXPECT_STREQ(title, L"&File");
  EXPECT_NE(BarEntry(0, L"&Save\tCtrl+S").second & MF_GRAYED, 0u) << "nothing to save";

  const fs::path file = Fixture();
  Drop({file});
  // Uno is checked, Mega not: the view of the checked boards leaves Mega out.
  const auto [only, onlyState] = BarEntry(2, L"Only &Checked Boards");
  EXPECT_EQ(onlyState & (MF_GRAYED | MF_CHECKED), 0u);
  ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(only, 0), 0);
  EXPECT_FALSE(dialog->boards().IsRowHidden(0));
  EXPECT_TRUE(dialog->boards().IsRowHidden(1));
  EXPECT_NE(BarEntry(2, L"Only &Checked Boards").second & MF_CHECKED, 0u);
  EXPECT_EQ(BarEntry(1, L"Uncheck All Shown Boards (1)").second & MF_GRAYED, 0u);
  ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(BarEntry(2, L"Only &Checked Boards").first, 0), 0);
  EXPECT_FALSE(dialog->boards().IsRowHidden(1));
  ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(BarEntry(1, L"Check All").first, 0), 0);
  EXPECT_EQ(dialog->table()->board(1).state, Checked);
  wchar_t caption[512] = {};
  ::GetWindowTextW(hwnd, caption, 512);
  EXPECT_EQ(caption[0], L'*') << "checks not saved";

  const auto [save, saveState] = BarEntry(0, L"&Save\tCtrl+S");
  EXPECT_EQ(saveState & MF_GRAYED, 0u);
  ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(save, 0), 0);
  EXPECT_NE(test::ReadFile(file), kFixture);
  ::GetWindowTextW(hwnd, caption, 512);
  EXPECT_NE(caption[0], L'*');
  ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(BarEntry(0, L"&Quit\tCtrl+Q").first, 0), 0);
  EXPECT_TRUE(dialog->ended());
}

// From the keyboard, where Windows gives no place, the menu is for the focused list's current row.
TEST_F(Win32DialogTest, TheContextMenuFromTheKeyboardActsOnTheCurrentRow) {
  dialog.reset();
  bool enabled = false;
  services.chooseMenuEntry = [&](const std::vector<MenuEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].command != MenuCommand::CheckOnlyBoard) continue;
      enabled = entries[i].enabled;
      return static_cast<int>(i);
    }
    return -1;
  };
  MakeDialog();
  Drop({Fixture()});
  ClickText(dialog->boards(), 1);
  ::SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog->boards().hwnd()),
                 MAKELPARAM(-1, -1));
  Pump(hwnd);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{0, 1}));
}

// The context menu's "Set my checks again at login" shows the state and turns it the other way.
TEST_F(Win32DialogTest, TheContextMenusCheckItemTurnsTheRunAtLoginOnAndOff) {
  dialog.reset();
  std::vector<bool> shownChecked;
  services.chooseMenuEntry = [&](const std::vector<MenuEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].command != MenuCommand::LoginRun) continue;
      EXPECT_TRUE(entries[i].checkable);
      EXPECT_EQ(entries[i].text, u"Set my checks again at login");
      shownChecked.push_back(entries[i].checked);
      return static_cast<int>(i);
    }
    return -1;
  };
  MakeDialog();
  for (int i = 0; i < 2; ++i) {
    ::SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(10, 10));
    Pump(hwnd);
  }
  EXPECT_EQ(shownChecked, (std::vector<bool>{false, true}));
  EXPECT_EQ(loginRun.changes, (std::vector<bool>{true, false}));
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(Win32DialogTest, FolderOpensTheTextOfTheBoxAndTheFileAtStartLoads) {
  ::SetDlgItemTextW(hwnd, IDC_FOLDER_EDIT, (dir / "missing").wstring().c_str());
  ClickButton(Control(IDC_FOLDER_BUTTON));
  Pump(hwnd);
  EXPECT_TRUE(folders.opened.empty());
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text.rfind(u"The folder ", 0), 0u);
  messages.messages.clear();
  const fs::path folder = dir / "some where";
  fs::create_directories(folder);
  ::SetDlgItemTextW(hwnd, IDC_FOLDER_EDIT, folder.wstring().c_str());
  ClickButton(Control(IDC_FOLDER_BUTTON));
  Pump(hwnd);
  EXPECT_EQ(folders.opened, std::vector<fs::path>{folder});

  const fs::path release = dir / "packages" / "rp2040" / "hardware" / "rp2040" / "4.7.1";
  fs::create_directories(release);
  test::WriteFile(release / "boards.txt", Published());
  CtrimdeckDlg atStart(services);
  atStart.OpenFile(release / "boards.txt");
  ASSERT_NE(atStart.Create(), nullptr);
  Pump(atStart.hwnd());
  wchar_t title[256] = {};
  ::GetWindowTextW(atStart.hwnd(), title, 256);
  EXPECT_EQ(std::wstring(title), L"boards.txt \u2014 rp2040 4.7.1 \u2014 trimdeck");
  EXPECT_EQ(atStart.boards().RowCount(), 2);
}

TEST_F(Win32DialogTest, AnInterruptedSaveIsOfferedBackOnALoad) {
  const fs::path path = Fixture("uno.name=Arduino Uno\nuno.men");
  test::WriteFile(WithSuffix(path, kTemporarySuffix), kFixture);
  questions.script = {Answer::Yes};
  Drop({path});
  EXPECT_EQ(questions.asked,
            std::vector<std::u16string>{u"A Save of boards.txt was interrupted. Put the file back "
                                        u"as it was before that Save?"});
  EXPECT_EQ(test::ReadFile(path), kFixture);
  EXPECT_EQ(dialog->boards().RowCount(), 2);
}

// A Save remembers the checks (in %APPDATA%), and the next release's untrimmed file is offered
// them; nothing is written before its own Save.
TEST_F(Win32DialogTest, TheChecksOfASaveAreOfferedInTheNextRelease) {
  Drop({Release("1.0.0")});
  ClickBox(dialog->boards(), 1);
  ClickButton(Control(IDC_SAVE_BUTTON));
  Pump(hwnd);
  ASSERT_TRUE(fs::exists(dir / "appdata" / "trimdeck" / "selections" / "acme" / "avr.json"));
  const fs::path newer = Release("2.0.0");
  messages.messages.clear();
  questions.script = {Answer::Yes};
  Drop({newer});
  EXPECT_EQ(questions.asked, std::vector<std::u16string>{
                                 u"You trimmed acme:avr 1.0.0 before. Set the same checks here?"});
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 0}));
  EXPECT_EQ(Texts(),
            std::vector<std::u16string>{
                u"Set 2 boards and 0 items from 1.0.0. Save writes them into boards.txt."});
  EXPECT_EQ(test::ReadFile(newer), "a.name=A\nb.name=B\n");
}

TEST_F(Win32DialogTest, TheWindowGrowsAndTheListsTakeTheRoom) {
  RECT before{};
  ::GetWindowRect(dialog->boards().hwnd(), &before);
  RECT frame{};
  ::GetWindowRect(hwnd, &frame);
  ::SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left + 200,
                 frame.bottom - frame.top + 100, SWP_NOMOVE | SWP_NOZORDER);
  Pump(hwnd);
  RECT after{};
  ::GetWindowRect(dialog->boards().hwnd(), &after);
  EXPECT_EQ((after.right - after.left) - (before.right - before.left), 100);
  EXPECT_EQ((after.bottom - after.top) - (before.bottom - before.top), 100);
  // Every control is drawn at its new place after the resize, a maximise and a restore. The X
  // server is given a moment to show what was drawn; a ghost stayed until the pointer passed.
  const auto drawnSoon = [&](int id) {
    int drawn = 0;
    for (int attempt = 0; attempt < 20 && drawn == 0; ++attempt) {
      if (attempt > 0) ::Sleep(50);
      Pump(hwnd);
      drawn = DrawnPixels(Control(id));
    }
    return drawn;
  };
  for (const int show : {-1, SW_MAXIMIZE, SW_RESTORE}) {
    if (show >= 0) ::ShowWindow(hwnd, show);
    ::UpdateWindow(hwnd);
    Pump(hwnd);
    for (const int id : {IDC_SAVE_BUTTON, IDC_CANCEL, IDC_FOLDER_BUTTON, IDC_FOLDER_EDIT,
                         IDC_INSTRUCTION, IDC_START_LIST}) {
      EXPECT_GT(drawnSoon(id), 0) << "control " << id << " after " << show;
    }
  }
  // Smaller than the template where the screen wants it, never below the least size, at which
  // every control still stands whole inside the window, clear of the others (LeastSizeKeeps...).
  ::SetWindowPos(hwnd, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
  Pump(hwnd);
  RECT least{};
  ::GetWindowRect(hwnd, &least);
  EXPECT_LT(least.right - least.left, frame.right - frame.left);
  EXPECT_LT(least.bottom - least.top, frame.bottom - frame.top);
  EXPECT_GT(least.right - least.left, 50);
  EXPECT_GT(least.bottom - least.top, 50);
}

// trimdeck.exe itself, started as Explorer's "Open with" starts it.
TEST_F(Win32DialogTest, TrimdeckExeOpensTheFileOfItsCommandLine) {
  const fs::path release = dir / "packages" / "rp2040" / "hardware" / "rp2040" / "4.7.1";
  fs::create_directories(release);
  test::WriteFile(release / "boards.txt", Published());
  const fs::path program = fs::absolute(TRIMDECK_APP);
  std::wstring commandLine =
      L"\"" + program.native() + L"\" \"" + (release / "boards.txt").native() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &process));
  HWND window = nullptr;
  for (int wait = 0; wait < 200 && window == nullptr; ++wait) {
    ::Sleep(50);
    window = ::FindWindowW(L"#32770", L"boards.txt \u2014 rp2040 4.7.1 \u2014 trimdeck");
  }
  EXPECT_NE(window, nullptr) << "no window named after the file";
  if (window != nullptr) ::PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(::WaitForSingleObject(process.hProcess, 20'000), WAIT_OBJECT_0);
  DWORD status = 1;
  ::GetExitCodeProcess(process.hProcess, &status);
  EXPECT_EQ(status, 0u);
  if (status == STILL_ACTIVE) ::TerminateProcess(process.hProcess, 1);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

TEST_F(Win32DialogTest, TheSizeIsKeptForTheNextStart) {
  const std::wstring key = UseFreshSettingsKey(L"test");
  RECT frame{};
  {
    CtrimdeckDlg first(services);
    ASSERT_NE(first.Create(), nullptr);
    // A first start is the template's first size, for long names.
    RECT client{}, wanted{0, 0, MainDialogTemplate().firstWidth, MainDialogTemplate().firstHeight};
    ::GetClientRect(first.hwnd(), &client);
    ::MapDialogRect(first.hwnd(), &wanted);
    EXPECT_EQ(client.right, wanted.right);
    EXPECT_EQ(client.bottom, wanted.bottom);
    ::GetWindowRect(first.hwnd(), &frame);
    ::SetWindowPos(first.hwnd(), nullptr, 0, 0, frame.right - frame.left + 120,
                   frame.bottom - frame.top + 60, SWP_NOMOVE | SWP_NOZORDER);
    Pump(first.hwnd());
  }
  RECT kept{};
  {
    CtrimdeckDlg next(services);
    ASSERT_NE(next.Create(), nullptr);
    Pump(next.hwnd());
    ::GetWindowRect(next.hwnd(), &kept);
  }  // it keeps its size too as it goes, before the key is removed
  EXPECT_EQ(kept.right - kept.left, frame.right - frame.left + 120);
  EXPECT_EQ(kept.bottom - kept.top, frame.bottom - frame.top + 60);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

// At the first size, the longest board names of big packages show whole in the board list's
// column: no "…" for ATTinyCore's, arduino-pico's or stm32duino's.
TEST_F(Win32DialogTest, TheFirstSizeShowsTheLongestNamesWhole) {
  TRIMDECK_SKIP_WITHOUT_CORPUS();
  const std::wstring key = UseFreshSettingsKey(L"names-test");
  {
    CtrimdeckDlg first(services);
    ASSERT_NE(first.Create(), nullptr);
    Pump(first.hwnd());
    for (const char* folder : {"SpenceKonde__ATTinyCore__avr", "earlephilhower__arduino-pico",
                               "stm32duino__Arduino_Core_STM32", "esp8266__Arduino"}) {
      SCOPED_TRACE(folder);
      const fs::path copy = dir / folder / "boards.txt";
      fs::create_directories(copy.parent_path());
      test::WriteFile(copy, test::ReadFile(test::CorpusFile(folder)));
      first.OpenFile(copy);
      HWND list = first.boards().hwnd();
      ASSERT_GT(first.boards().RowCount(), 20);
      for (int index = 0; index < ListView_GetItemCount(list); ++index) {
        wchar_t text[256] = {};
        ListView_GetItemText(list, index, 0, text, 256);
        RECT label{};
        ListView_GetItemRect(list, index, &label, LVIR_LABEL);
        // The text and the margins that the list view keeps on both sides of it.
        EXPECT_LE(ListView_GetStringWidth(list, text) + 12, label.right - label.left)
            << ToBytes(FromWide(text));
      }
    }
  }
  ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

// A splitter dragged by the mouse gives one pane the room of the other, never all of it; the
// pointer over it shows which way it moves; it stands where it was left at the next start.
TEST_F(Win32DialogTest, TheSplittersMoveRoomBetweenThePanesAndAreKept) {
  const std::wstring key = UseFreshSettingsKey(L"split-test");
  const auto placeOf = [](HWND dialogWindow, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialogWindow, id), &r);
    ::MapWindowPoints(HWND_DESKTOP, dialogWindow, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const auto drag = [](HWND window, POINT from, POINT to) {
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    ::PostMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    Pump(window);
  };
  RECT boards{}, items{};
  {
    CtrimdeckDlg first(services);
    ASSERT_NE(first.Create(), nullptr);
    HWND window = first.hwnd();
    Pump(window);
    first.OpenFile(Fixture());
    const RECT boardsBefore = placeOf(window, IDC_BOARD_LIST);
    const RECT menusBefore = placeOf(window, IDC_MENU_LIST);
    const RECT itemsBefore = placeOf(window, IDC_ITEM_LIST);
    const RECT itemLabel = placeOf(window, IDC_ITEM_LABEL);
    const POINT columnsGap{(boardsBefore.right + menusBefore.left) / 2,
                           (boardsBefore.top + boardsBefore.bottom) / 2};
    const POINT rowsGap{(menusBefore.left + menusBefore.right) / 2,
                        (menusBefore.bottom + itemLabel.top) / 2};
    for (const auto& [at, shape] :
         {std::pair{columnsGap, IDC_SIZEWE}, std::pair{rowsGap, IDC_SIZENS}}) {
      POINT screen = at;
      ::ClientToScreen(window, &screen);
      ::SetCursorPos(screen.x, screen.y);
      ::SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
      EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, shape));
    }
    drag(window, columnsGap, {columnsGap.x + 40, columnsGap.y + 5});
    EXPECT_EQ(placeOf(window, IDC_BOARD_LIST).right, boardsBefore.right + 40);
    EXPECT_EQ(placeOf(window, IDC_MENU_LIST).left, menusBefore.left + 40);
    EXPECT_EQ(placeOf(window, IDC_MENU_LIST).right, menusBefore.right) << "the right edge stays";
    EXPECT_EQ(placeOf(window, IDC_ITEM_LIST).left, itemsBefore.left + 40);
    drag(window, {rowsGap.x + 40, rowsGap.y}, {rowsGap.x + 40, rowsGap.y - 30});
    EXPECT_EQ(placeOf(window, IDC_MENU_LIST).bottom, menusBefore.bottom - 30);
    EXPECT_EQ(placeOf(window, IDC_ITEM_LIST).top, itemsBefore.top - 30);
    EXPECT_EQ(placeOf(window, IDC_ITEM_LIST).bottom, itemsBefore.bottom) << "the bottom stays";
    // As far as the mouse goes, the other pane keeps room to be read.
    const POINT moved{columnsGap.x + 40, columnsGap.y};
    drag(window, moved, {moved.x + 2000, moved.y});
    const RECT squeezed = placeOf(window, IDC_MENU_LIST);
    // a sixth of the least width, about 56 dialog units
    RECT least{0, 0, MainDialogTemplate().width, 0};
    ::MapDialogRect(window, &least);
    EXPECT_GE(squeezed.right - squeezed.left, least.right / 6);
    const RECT wide = placeOf(window, IDC_BOARD_LIST);
    drag(window, {(wide.right + squeezed.left) / 2, moved.y}, {moved.x, moved.y});
    boards = placeOf(window, IDC_BOARD_LIST);
    items = placeOf(window, IDC_ITEM_LIST);
    EXPECT_EQ(boards.right, boardsBefore.right + 40);
  }
  {
    CtrimdeckDlg next(services);
    ASSERT_NE(next.Create(), nullptr);
    Pump(next.hwnd());
    next.OpenFile(Fixture());
    const RECT keptBoards = placeOf(next.hwnd(), IDC_BOARD_LIST);
    const RECT keptItems = placeOf(next.hwnd(), IDC_ITEM_LIST);
    EXPECT_EQ(keptBoards.right, boards.right);
    EXPECT_EQ(keptItems.top, items.top);
  }
  ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

TEST_F(Win32DialogTest, TheSystemMenusAboutItemOpensTheAboutBox) {
  // The box is modal: a timer of this thread, run inside its loop, reads it and closes it.
  static std::wstring seen;
  seen.clear();
  ::SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
    if (HWND about = ::FindWindowW(L"#32770", L"About trimdeck")) {
      wchar_t text[128] = {};
      ::EnumChildWindows(
          about,
          [](HWND child, LPARAM found) -> BOOL {
            wchar_t line[128] = {};
            ::GetWindowTextW(child, line, 128);
            *reinterpret_cast<std::wstring*>(found) += std::wstring(line) + L"|";
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&seen));
      (void)text;
      ::PostMessageW(about, WM_COMMAND, IDOK, 0);
      ::KillTimer(nullptr, id);
    }
  });
  ::SendMessageW(hwnd, WM_SYSCOMMAND, IDM_ABOUT, 0);
  EXPECT_TRUE(std::regex_search(
      seen,
      std::wregex(L"\\|trimdeck, Version " TRIMDECK_PROJECT_VERSION L"(\\+g[0-9a-f]{7,})?\\|")))
      << FromWide(seen).size();
  EXPECT_NE(seen.find(L"OK|"), std::wstring::npos);
}

// The view of every installed package, on a home of three packages installed by the test: the
// start page and View open it, typing at the start searches it, its rows name their packages, a
// Ctrl+click selects several for Check Only These Boards, and one Save writes each changed package.
constexpr std::string_view kEsp32 = test::kEsp32Boards;
constexpr std::string_view kPico = test::kPicoBoards;
constexpr std::string_view kAvr = test::kAvrBoards;
constexpr char16_t kS3Row[] = u"ESP32S3 Dev Module \u2014 ESP32 Arduino 3.1.1";
constexpr char16_t kC3Row[] = u"ESP32C3 Dev Module \u2014 ESP32 Arduino 3.1.1";
constexpr char16_t kPicoRow[] = u"Raspberry Pi Pico \u2014 Raspberry Pi Pico/RP2040 4.0.0";
constexpr char16_t kPicoWRow[] = u"Raspberry Pi Pico W \u2014 Raspberry Pi Pico/RP2040 4.0.0";
constexpr char16_t kUnoRow[] = u"Arduino Uno \u2014 Arduino AVR Boards 1.8.6";
constexpr char16_t kMegaRow[] = u"Arduino Mega \u2014 Arduino AVR Boards 1.8.6";

class Win32AllPackagesTest : public Win32DialogTest {
 protected:
  void SetUp() override {
    Win32DialogTest::SetUp();
    esp32 = Install("esp32", "esp32", "3.1.1", kEsp32, "ESP32 Arduino");
    pico = Install("rp2040", "rp2040", "4.0.0", kPico, "Raspberry Pi Pico/RP2040");
    avr = Install("arduino", "avr", "1.8.6", kAvr, "Arduino AVR Boards");
    // The data folder named, as the IDE's settings would: no IDE of this machine is looked in.
    test::SetEnvironment("ARDUINO_DIRECTORIES_DATA", dir / "data");
    services.chooseMenuEntry = [this](const std::vector<MenuEntry>& entries) {
      offered = entries;
      for (std::size_t i = 0; pick && i < entries.size(); ++i) {
        if (entries[i].command == *pick) return static_cast<int>(i);
      }
      return -1;
    };
    services.chooseFile = [this](const FileRequest& request) {
      requests.push_back(request);
      return std::exchange(chosenFile, std::nullopt);
    };
    MakeDialog();
  }
  void TearDown() override {
    Win32DialogTest::TearDown();
    ::SetEnvironmentVariableW(L"ARDUINO_DIRECTORIES_DATA", nullptr);
  }
  fs::path Install(const char* vendor, const char* arch, const char* version,
                   std::string_view bytes, const std::string& name) {
    const fs::path folder = dir / "data" / "packages" / vendor / "hardware" / arch / version;
    fs::create_directories(folder);
    test::WriteFile(folder / "boards.txt", bytes);
    test::WriteFile(folder / "platform.txt",
                    "name=" + name + "\nversion=" + std::string(version) + "\n");
    return folder / "boards.txt";
  }
  // Chooses an entry of the menu bar, which must be enabled.
  void Choose(int top, std::wstring_view text) {
    const auto [command, state] = BarEntry(top, text);
    EXPECT_EQ(state & MF_GRAYED, 0u) << testing::PrintToString(FromWide(std::wstring(text)));
    ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    Pump(hwnd);
  }
  void ShowAllPackages() { Choose(2, L"&All Installed Packages"); }
  int RowOf(std::u16string_view text) {
    for (int row = 0; row < dialog->boards().RowCount(); ++row) {
      if (dialog->boards().Text(row) == text) return row;
    }
    ADD_FAILURE() << "no row " << testing::PrintToString(std::u16string(text));
    return -1;
  }
  // The rows that the board list shows, and those of them whose boxes it shows checked.
  std::vector<std::u16string> ShownRows() {
    std::vector<std::u16string> shown;
    for (int row = 0; row < dialog->boards().RowCount(); ++row) {
      if (dialog->boards().ViewIndex(row) >= 0) shown.push_back(dialog->boards().Text(row));
    }
    return shown;
  }
  std::vector<std::u16string> Kept() {
    std::vector<std::u16string> kept;
    const std::vector<int> checks = Checks(dialog->boards());
    for (int row = 0; row < dialog->boards().RowCount(); ++row) {
      if (checks[static_cast<std::size_t>(row)] == 1) kept.push_back(dialog->boards().Text(row));
    }
    return kept;
  }
  // A click on a board row's text with Ctrl or Shift held (MK_CONTROL, MK_SHIFT).
  void ClickWith(WPARAM keys, int row) {
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    constexpr BYTE kDown = 0x80;
    state[VK_CONTROL] = (keys & MK_CONTROL) != 0 ? kDown : BYTE{0};
    state[VK_SHIFT] = (keys & MK_SHIFT) != 0 ? kDown : BYTE{0};
    ::SetKeyboardState(state);
    Click(dialog->boards().hwnd(), RowPoint(dialog->boards(), row, false), keys);
    Pump(hwnd);
    state[VK_CONTROL] = state[VK_SHIFT] = 0;
    ::SetKeyboardState(state);
  }
  void PressCtrl(UINT key) {
    WithCtrl([&] {
      Key(dialog->boards().hwnd(), key);
      Pump(hwnd);
    });
  }
  // The context menu over board row `row`, as a right-click there asks for it.
  void RightClick(int row) {
    POINT at = RowPoint(dialog->boards(), row, false);
    ::ClientToScreen(dialog->boards().hwnd(), &at);
    ::SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog->boards().hwnd()),
                   MAKELPARAM(at.x, at.y));
    Pump(hwnd);
  }
  // What a Save of `file` alone makes of a copy of it, in a dialog of its own on that copy, when
  // the boards of `unchecked` (their names) are unchecked.
  std::string SavedAlone(const fs::path& file, const std::vector<std::u16string>& unchecked) {
    const fs::path copy = dir / "alone" / std::to_string(++copies) / "boards.txt";
    fs::create_directories(copy.parent_path());
    fs::copy_file(file, copy);
    MemoryListRows b, m, i;
    RecordingMessageSink said;
    test::ScriptedQuestions asked;
    asked.script = {Answer::Yes, Answer::Yes};  // a Save anyway of a file left with no board
    DiskFileSystem disk;
    test::RecordingFolders opened;
    DialogLogic alone({b, m, i}, said, asked, disk, opened);
    EXPECT_TRUE(alone.OnInitDialog());
    alone.OnOpenFile(copy);
    for (int row = 0; row < b.RowCount(); ++row) {
      if (std::find(unchecked.begin(), unchecked.end(), b.Text(row)) == unchecked.end()) continue;
      b.SetCheck(row, 0);
      alone.OnBoardCheckChange();
    }
    EXPECT_TRUE(alone.OnSave());
    return test::ReadFile(copy);
  }

  fs::path esp32, pico, avr;
  std::optional<MenuCommand> pick;     // the context menu's entry that the test chooses, if any
  std::vector<MenuEntry> offered;      // what the context menu offered last
  std::optional<fs::path> chosenFile;  // the next file dialog's answer; none for Cancel
  std::vector<FileRequest> requests;
  int copies = 0;
};

// At the start, what is typed into the filter box (where the focus starts) lists the matching
// boards of every package, their rows naming their packages, and the focus and the text stay in
// the box for the next key.
TEST_F(Win32AllPackagesTest, TypingAtTheStartListsTheBoardsOfEveryPackage) {
  HWND filter = Control(IDC_FILTER_EDIT);
  ASSERT_EQ(::GetFocus(), filter);
  Key(filter, 'A');  // its character comes as the dialog's loop translates the key
  Pump(hwnd);
  EXPECT_EQ(ShownRows(),
            (std::vector<std::u16string>{kUnoRow, kMegaRow, kS3Row, kC3Row, kPicoRow, kPicoWRow}))
      << "each holds an a, in its board's or its package's name";
  EXPECT_EQ(::GetFocus(), filter);
  EXPECT_FALSE(::IsWindowVisible(Control(IDC_START_LIST)));
  EXPECT_FALSE(::IsWindowVisible(Control(IDC_INSTRUCTION)));
  EXPECT_TRUE(::IsWindowVisible(dialog->boards().hwnd()));
  EXPECT_EQ(Title(), u"All Installed Packages \u2014 trimdeck");
  Key(filter, 'R');
  Pump(hwnd);
  wchar_t typed[16] = {};
  ::GetWindowTextW(filter, typed, 16);
  EXPECT_STREQ(typed, L"ar") << "the next key goes on where the first left off";
  EXPECT_EQ(ShownRows(), (std::vector<std::u16string>{kUnoRow, kMegaRow, kS3Row, kC3Row}))
      << "Arduino in the board's or the package's name";
  ::SetWindowTextW(filter, L"pico w");
  Pump(hwnd);
  EXPECT_EQ(ShownRows(), std::vector<std::u16string>{kPicoWRow});
  ::SetWindowTextW(filter, L"s3");
  Pump(hwnd);
  EXPECT_EQ(ShownRows(), std::vector<std::u16string>{kS3Row}) << "by its id";
  ::SetWindowTextW(filter, L"avr");
  Pump(hwnd);
  EXPECT_EQ(ShownRows(), (std::vector<std::u16string>{kUnoRow, kMegaRow})) << "by its package";
  wchar_t label[64] = {};
  ::GetDlgItemTextW(hwnd, IDC_BOARD_LABEL, label, 64);
  EXPECT_STREQ(label, L"&Boards (2 of 6 shown):");
  EXPECT_EQ(::GetFocus(), filter);
  EXPECT_TRUE(messages.messages.empty());
}

// The start page's first row opens the view with a click, and the focus goes to its board list;
// View opens it too, checked while it is shown.
TEST_F(Win32AllPackagesTest, TheStartPagesFirstRowAndViewShowIt) {
  ASSERT_EQ(dialog->startPage().RowCount(), 4);
  EXPECT_EQ(dialog->startPage().Text(0), kAllPackagesTitle);
  ClickText(dialog->startPage(), 0);
  for (int waited = 0; dialog->boards().RowCount() == 0 && waited < 30; ++waited) {
    ::Sleep(100);
    Pump(hwnd);
  }
  EXPECT_EQ(ShownRows().size(), 6u);
  EXPECT_FALSE(::IsWindowVisible(Control(IDC_START_LIST)));
  EXPECT_TRUE(::IsWindowVisible(dialog->boards().hwnd()));
  EXPECT_EQ(::GetFocus(), dialog->boards().hwnd());
  EXPECT_EQ(Title(), u"All Installed Packages \u2014 trimdeck");
  EXPECT_NE(BarEntry(2, L"&All Installed Packages").second & MF_CHECKED, 0u);

  // With the packages of the folder box among them.
  MakeDialog();
  Release("1.0.0");
  ::SetDlgItemTextW(hwnd, IDC_FOLDER_EDIT, (dir / "packages").c_str());
  EXPECT_EQ(BarEntry(2, L"&All Installed Packages").second & (MF_CHECKED | MF_GRAYED), 0u);
  ShowAllPackages();
  EXPECT_EQ(ShownRows().size(), 8u);
  EXPECT_FALSE(::IsWindowVisible(Control(IDC_START_LIST)));
  EXPECT_NE(BarEntry(2, L"&All Installed Packages").second & MF_CHECKED, 0u);
  EXPECT_EQ(Status(), u"Loaded: 8 of 8 boards kept in 4 packages.");
}

// A click on a row lists its board's menus and items, from its own package; an item's box changes
// that package's checks, which the status line and the title's mark say.
TEST_F(Win32AllPackagesTest, ARowListsItsBoardsMenusAndAnItemsBoxChangesItsPackage) {
  ShowAllPackages();
  ClickText(dialog->boards(), RowOf(kS3Row));
  ASSERT_EQ(dialog->menus().RowCount(), 1);
  SelectMenu(0);
  ASSERT_EQ(dialog->items().RowCount(), 2);
  EXPECT_EQ(Checks(dialog->items()), (std::vector<int>{1, 1}));
  ClickBox(dialog->items(), 1);
  EXPECT_EQ(Checks(dialog->items()), (std::vector<int>{1, 0}));
  EXPECT_EQ(Status(), u"6 of 6 boards kept in 3 packages \u00B7 1 package not saved");
  EXPECT_EQ(Title(), u"*All Installed Packages \u2014 trimdeck");
  EXPECT_TRUE(::IsWindowEnabled(Control(IDC_SAVE_BUTTON)));
  ClickText(dialog->boards(), RowOf(kPicoRow));
  EXPECT_EQ(dialog->menus().RowCount(), 0) << "the Pico has no menu";
  EXPECT_EQ(dialog->items().RowCount(), 0);
}

// Ctrl+click selects several rows and Shift+click a range; a right-click on one of several keeps
// them and offers to keep only those boards, which unchecks every other board of every package,
// the third package's too; Ctrl+Z brings every box back, Ctrl+Y again.
TEST_F(Win32AllPackagesTest, CheckOnlyTheseBoardsOfSeveralSelectedRowsActsOnEveryPackage) {
  dialog.reset();
  pick = MenuCommand::CheckOnlyBoards;
  MakeDialog();
  ShowAllPackages();
  ListViewRows& boards = dialog->boards();
  const int s3 = RowOf(kS3Row), picoRow = RowOf(kPicoRow);
  ClickText(boards, RowOf(kUnoRow));
  ClickWith(MK_SHIFT, s3);
  EXPECT_EQ(boards.SelectedRows(), (std::vector<int>{RowOf(kUnoRow), RowOf(kMegaRow), s3}))
      << "Shift+click: the range";
  ClickText(boards, s3);
  EXPECT_EQ(boards.SelectedRows(), std::vector<int>{s3}) << "a plain click: the row alone";
  EXPECT_EQ(dialog->menus().RowCount(), 1);
  ClickWith(MK_CONTROL, s3);
  EXPECT_TRUE(boards.SelectedRows().empty()) << "Ctrl+click takes it out again";
  EXPECT_EQ(dialog->menus().RowCount(), 0) << "and its menus go with it";
  ClickWith(MK_CONTROL, s3);
  ClickWith(MK_CONTROL, picoRow);
  EXPECT_EQ(boards.SelectedRows(), (std::vector<int>{s3, picoRow}));
  EXPECT_EQ(boards.SelectedRow(), picoRow) << "the row clicked last is the current one";

  RightClick(s3);
  const auto only = std::find_if(offered.begin(), offered.end(), [](const MenuEntry& entry) {
    return entry.command == MenuCommand::CheckOnlyBoards;
  });
  ASSERT_NE(only, offered.end());
  EXPECT_EQ(only->text, u"Check Only These Boards (2)");
  EXPECT_EQ(boards.SelectedRows(), (std::vector<int>{s3, picoRow})) << "the selection stays";
  EXPECT_EQ(boards.SelectedRow(), s3) << "the row under the pointer is the current one";
  EXPECT_EQ(dialog->menus().RowCount(), 1) << "with its menus";
  EXPECT_EQ(Kept(), (std::vector<std::u16string>{kS3Row, kPicoRow}));
  EXPECT_EQ(Status().rfind(u"2 of 6 boards kept in 3 packages \u00B7 3 packages not saved", 0), 0u)
      << testing::PrintToString(Status());
  EXPECT_EQ(Title(), u"*All Installed Packages \u2014 trimdeck");

  ::SetFocus(boards.hwnd());
  PressCtrl('Z');
  EXPECT_EQ(Checks(boards), std::vector<int>(6, 1));
  EXPECT_EQ(Title(), u"All Installed Packages \u2014 trimdeck");
  PressCtrl('Y');
  EXPECT_EQ(Kept(), (std::vector<std::u16string>{kS3Row, kPicoRow}));

  // A right-click on a row outside the selection selects that row alone, as before.
  pick.reset();
  RightClick(RowOf(kC3Row));
  EXPECT_EQ(boards.SelectedRows(), std::vector<int>{RowOf(kC3Row)});
  EXPECT_TRUE(std::any_of(offered.begin(), offered.end(), [](const MenuEntry& entry) {
    return entry.command == MenuCommand::CheckOnlyBoard &&
           entry.text.starts_with(u"Check Only This");
  }));
}

// Save writes each package whose checks changed exactly as a Save of that file alone, and nothing
// of the others; a package that cannot be saved (marked read-only since the load) is named with
// its reason in the error box, the others are saved, and the unsaved mark stays until it is.
TEST_F(Win32AllPackagesTest, SaveWritesEachChangedPackageAsItsOwnSaveAndNamesWhatItCannot) {
  const std::string avrBefore = test::ReadFile(avr);
  const std::string esp32Alone = SavedAlone(esp32, {u"ESP32C3 Dev Module"});
  const std::string picoAlone = SavedAlone(pico, {u"Raspberry Pi Pico W"});
  ASSERT_NE(esp32Alone, kEsp32);
  ShowAllPackages();
  ClickBox(dialog->boards(), RowOf(kC3Row));
  ClickBox(dialog->boards(), RowOf(kPicoWRow));
  EXPECT_EQ(Status(), u"4 of 6 boards kept in 3 packages \u00B7 2 packages not saved");
  ASSERT_TRUE(::SetFileAttributesW(pico.c_str(), FILE_ATTRIBUTE_READONLY));
  ::SetFocus(dialog->boards().hwnd());
  PressCtrl('S');
  EXPECT_EQ(test::ReadFile(esp32), esp32Alone);
  EXPECT_EQ(test::ReadFile(pico), kPico);
  ASSERT_EQ(messages.messages.size(), 1u) << testing::PrintToString(Texts());
  EXPECT_EQ(messages.messages[0].kind, MessageKind::Error);
  const std::u16string& said = messages.messages[0].text;
  EXPECT_NE(said.find(u"Raspberry Pi Pico/RP2040 4.0.0: "), std::u16string::npos)
      << testing::PrintToString(said);
  EXPECT_NE(said.find(u"read-only"), std::u16string::npos) << "with its reason";
  EXPECT_NE(said.find(u"Saved: ESP32 Arduino 3.1.1."), std::u16string::npos);
  EXPECT_EQ(Title(), u"*All Installed Packages \u2014 trimdeck")
      << "the Pico's checks stay unsaved";
  EXPECT_NE(Status().find(u"1 package not saved"), std::u16string::npos);

  ::SetFileAttributesW(pico.c_str(), FILE_ATTRIBUTE_NORMAL);
  messages.messages.clear();
  ClickButton(Control(IDC_SAVE_BUTTON));
  Pump(hwnd);
  EXPECT_TRUE(messages.messages.empty()) << testing::PrintToString(Texts());
  EXPECT_EQ(test::ReadFile(pico), picoAlone);
  EXPECT_EQ(test::ReadFile(esp32), esp32Alone);
  EXPECT_EQ(test::ReadFile(avr), avrBefore) << "the package whose checks did not change";
  EXPECT_FALSE(fs::exists(WithSuffix(avr, kBackupSuffix)));
  EXPECT_TRUE(fs::exists(WithSuffix(pico, kBackupSuffix)));
  EXPECT_EQ(Title(), u"All Installed Packages \u2014 trimdeck");
  EXPECT_FALSE(::IsWindowEnabled(Control(IDC_SAVE_BUTTON)));
}

// A board set saved from the view holds every package's checks: opened again after they changed,
// it sets them back, as a step that Undo takes back. Its dialogs are the board sets' own.
TEST_F(Win32AllPackagesTest, ABoardSetSavedFromTheViewSetsItsChecksAgain) {
  ShowAllPackages();
  ClickBox(dialog->boards(), RowOf(kC3Row));
  const fs::path set = dir / "my-boards.json";
  chosenFile = set;
  Choose(0, L"Save Board Set &As");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].purpose, FileRequest::Purpose::Save);
  EXPECT_EQ(requests[0].suggestedName, L"board-set.json");
  ASSERT_FALSE(requests[0].filters.empty());
  EXPECT_EQ(requests[0].filters[0].first, L"Board sets (*.json)");
  EXPECT_EQ(requests[0].filters[0].second, L"*.json");
  ASSERT_TRUE(fs::exists(set));
  EXPECT_NE(Status().find(u"Board set saved"), std::u16string::npos);

  ::SetFocus(dialog->boards().hwnd());
  PressCtrl('Z');
  EXPECT_EQ(Checks(dialog->boards()), std::vector<int>(6, 1));
  chosenFile = set;
  Choose(0, L"Open &Board Set");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].purpose, FileRequest::Purpose::Open);
  EXPECT_EQ(requests[1].filters[0].first, L"Board sets (*.json)");
  EXPECT_EQ(Kept(), (std::vector<std::u16string>{kUnoRow, kMegaRow, kS3Row, kPicoRow, kPicoWRow}));
  EXPECT_EQ(Title(), u"*All Installed Packages \u2014 trimdeck");
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text.rfind(u"The board set my-boards.json set the checks of ", 0),
            0u)
      << testing::PrintToString(Texts());
  Choose(0, L"Open &Board Set");  // cancelled: nothing changes
  EXPECT_EQ(Kept().size(), 5u);
}

// Opening one file afterwards, by File > Open or by a drop, shows that file alone as before the
// view, after asking about the view's unsaved checks.
TEST_F(Win32AllPackagesTest, OpeningOneFileGoesBackToTheOneFileWindow) {
  ShowAllPackages();
  ClickBox(dialog->boards(), RowOf(kC3Row));
  questions.script = {Answer::Discard};
  chosenFile = esp32;
  Choose(0, L"&Open");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].filters[0].second, L"boards.txt");
  EXPECT_EQ(questions.asked.size(), 1u);
  ASSERT_EQ(dialog->boards().RowCount(), 2);
  EXPECT_EQ(dialog->boards().Text(0), u"ESP32S3 Dev Module");
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 1})) << "the file's checks";
  EXPECT_EQ(Title(), u"boards.txt \u2014 ESP32 Arduino 3.1.1 \u2014 trimdeck");
  EXPECT_EQ(BarEntry(2, L"&All Installed Packages").second & MF_CHECKED, 0u);
  EXPECT_TRUE(::IsWindowVisible(dialog->boards().hwnd()));

  ShowAllPackages();
  Drop({pico});
  ASSERT_EQ(dialog->boards().RowCount(), 2);
  EXPECT_EQ(dialog->boards().Text(1), u"Raspberry Pi Pico W");
  EXPECT_EQ(Title(), u"boards.txt \u2014 Raspberry Pi Pico/RP2040 4.0.0 \u2014 trimdeck");
}

// What a question's box showed: its buttons' captions, left to right, and its default button's.
struct QuestionBoxSeen {
  std::vector<std::wstring> captions;
  std::wstring defaultCaption;
};

// The question box that this thread shows, if it shows one: a dialog titled "trimdeck" that a
// window owns.
HWND QuestionBoxOfThisThread() {
  HWND found = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t className[16] = {}, title[32] = {};
        ::GetClassNameW(window, className, 16);
        ::GetWindowTextW(window, title, 32);
        if (std::wstring(className) != L"#32770" || std::wstring(title) != L"trimdeck" ||
            !::IsWindowVisible(window) || ::GetWindow(window, GW_OWNER) == nullptr) {
          return TRUE;
        }
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The buttons of a box, left to right, with their captions; the default one's caption.
QuestionBoxSeen ButtonsOf(HWND box) {
  std::vector<std::pair<LONG, std::wstring>> buttons;
  std::wstring defaultCaption;
  struct Seen {
    std::vector<std::pair<LONG, std::wstring>>* buttons;
    std::wstring* defaultCaption;
  } seen{&buttons, &defaultCaption};
  ::EnumChildWindows(
      box,
      [](HWND child, LPARAM into) -> BOOL {
        auto& found = *reinterpret_cast<Seen*>(into);
        wchar_t className[16] = {}, caption[64] = {};
        ::GetClassNameW(child, className, 16);
        const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
        const LONG_PTR kind = style & BS_TYPEMASK;
        if (_wcsicmp(className, L"Button") != 0 || !::IsWindowVisible(child) ||
            (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON)) {
          return TRUE;
        }
        ::GetWindowTextW(child, caption, 64);
        RECT place{};
        ::GetWindowRect(child, &place);
        found.buttons->emplace_back(place.left, caption);
        if (kind == BS_DEFPUSHBUTTON) *found.defaultCaption = caption;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  std::sort(buttons.begin(), buttons.end());
  QuestionBoxSeen result;
  for (const auto& [left, caption] : buttons) result.captions.push_back(caption);
  result.defaultCaption = defaultCaption;
  return result;
}

// A question as the window asks it: a box with a button per choice, in the choices' order, the
// safe answer as default (Enter and Escape give it), and each button's access key answering it.
TEST_F(Win32DialogTest, AQuestionsButtonsNameWhatTheyDoAndEnterGivesTheSafeAnswer) {
  struct KeyCase {
    const char* name;
    UINT message;  // posted to the box's focused button
    WPARAM key;
    int choice;  // the answer of this choice, else the safe one
  };
  const KeyCase keys[] = {{"enter", WM_KEYDOWN, VK_RETURN, -1},
                          {"escape", WM_KEYDOWN, VK_ESCAPE, -1},
                          {"alt and the first access key", WM_SYSCHAR, 's', 0}};
  const Question asked[] = {ActOrNot(u"Save anyway?", kSaveAnywayButton),
                            {u"Save the changes to boards.txt?",
                             {{kSaveButton, Answer::Save},
                              {kDontSaveButton, Answer::Discard},
                              {kCancelButton, Answer::Cancel}},
                             Answer::Cancel}};
  QuestionBoxes boxes;
  boxes.owner = hwnd;
  static const KeyCase* pressing = nullptr;
  static QuestionBoxSeen seen;
  for (const KeyCase& key : keys) {
    for (const Question& question : asked) {
      SCOPED_TRACE(std::string(key.name) + ": " + ToBytes(question.text));
      pressing = &key;
      seen = {};
      // The box is modal: a timer of this thread, run inside its loop, reads it and answers it.
      ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
        const HWND box = QuestionBoxOfThisThread();
        if (box == nullptr) return;
        ::KillTimer(nullptr, id);
        seen = ButtonsOf(box);
        const HWND focused = ::GetFocus();
        const LPARAM alt = pressing->message == WM_SYSCHAR ? (1 << 29) | 1 : 1;
        ::PostMessageW(focused ? focused : box, pressing->message, pressing->key, alt);
      });
      const Answer answer = boxes.Ask(question);
      std::vector<std::wstring> captions;
      for (const Choice& choice : question.choices) captions.push_back(Wide(choice.caption));
      EXPECT_EQ(seen.captions, captions);
      EXPECT_EQ(seen.defaultCaption, L"Cancel");
      EXPECT_EQ(answer, key.choice < 0
                            ? question.safe
                            : question.choices[static_cast<std::size_t>(key.choice)].answer);
    }
  }
}

// The context menu as the user opens it and chooses from it: a right-click on a board row, which
// the list view turns into WM_CONTEXTMENU, and a click on the entry whose text begins with
// `entry` in the window's own popup menu, read from a timer inside the menu's loop. A menu without
// that entry is closed unchosen.
std::wstring g_entryToChoose;
bool g_entryChosen = false;
UINT_PTR g_menuTimer = 0;

// The popup menu that this thread shows, if it shows one (tests of other processes show theirs).
HWND PopupMenuOfThisThread() {
  HWND found = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t className[16] = {};
        ::GetClassNameW(window, className, 16);
        if (std::wstring(className) != L"#32768" || !::IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void ChooseFromTheNextPopupMenu(std::u16string_view entry) {
  g_entryToChoose = Wide(entry);
  g_entryChosen = false;
  g_menuTimer = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
    const HWND popup = PopupMenuOfThisThread();
    if (popup == nullptr) return;
    ::KillTimer(nullptr, id);
    const auto menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      wchar_t shown[256] = {};
      ::GetMenuStringW(menu, static_cast<UINT>(i), shown, 256, MF_BYPOSITION);
      RECT place{};
      if (!std::wstring_view(shown).starts_with(g_entryToChoose) ||
          !::GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &place)) {
        continue;
      }
      // The menu's loop reads a posted click's place from lParam, on the screen.
      const LPARAM at = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
      ::PostMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, at);
      ::PostMessageW(popup, WM_LBUTTONUP, 0, at);
      g_entryChosen = true;
      return;
    }
    ::EndMenu();
  });
}

void RightClickAndChoose(HWND dialogWindow, ListViewRows& list, int row,
                         std::u16string_view entry) {
  ChooseFromTheNextPopupMenu(entry);
  const POINT inList = RowPoint(list, row, false);
  POINT onScreen = inList;
  ::ClientToScreen(list.hwnd(), &onScreen);
  ::SetCursorPos(onScreen.x, onScreen.y);
  const LPARAM where = MAKELPARAM(inList.x, inList.y);
  ::PostMessageW(list.hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, where);
  ::PostMessageW(list.hwnd(), WM_RBUTTONUP, 0, where);
  Pump(dialogWindow);
  ::KillTimer(nullptr, g_menuTimer);  // where no menu came, it would answer a later test's
  EXPECT_TRUE(g_entryChosen) << "no popup menu with "
                             << testing::PrintToString(std::u16string(entry));
}

// A package installed as the Boards Manager installs it, esp32:esp32 3.1.1, whose board ESP32S3
// Dev Module the IDE 1.8 has selected with its Huge APP partition scheme, and a sketch builds for.
class Win32ToolSelectionsTest : public Win32DialogTest {
 protected:
  void SetUp() override {
    Win32DialogTest::SetUp();
    file = dir / "packages" / "esp32" / "hardware" / "esp32" / "3.1.1" / "boards.txt";
    fs::create_directories(file.parent_path());
    test::WriteFile(file, kEsp32);
    selectionsFound.selections = {ToolSelection{"IDE 1.8",
                                                dir / "Arduino15" / "preferences.txt",
                                                "esp32",
                                                "esp32",
                                                "esp32s3",
                                                {{"PartitionScheme", "huge_app"}},
                                                ToolSelection::Tool::Ide18},
                                  ToolSelection{"The sketch Blink",
                                                dir / "Arduino" / "Blink" / "sketch.yaml",
                                                "esp32",
                                                "esp32",
                                                "esp32s3",
                                                {},
                                                ToolSelection::Tool::ArduinoCli}};
  }
  static std::u16string Asking(const std::vector<std::u16string>& lines) {
    std::u16string question = u"This Save comments out what your Arduino tools have selected:\n";
    for (const std::u16string& line : lines) question += line + u"\n";
    return question + u"Save anyway?";
  }

  fs::path file;
};

// A Save that would comment out what a tool has selected asks first, naming each selection it
// breaks and nothing else; its safe answer writes nothing, and Save Anyway saves.
TEST_F(Win32ToolSelectionsTest, ASaveThatBreaksAToolsSelectionAsksFirst) {
  const std::u16string ideItem =
      u"IDE 1.8 has ESP32S3 Dev Module selected with Partition Scheme Huge APP, which you are "
      u"unchecking; it will fall back to Default 4MB.";
  Drop({file});
  ClickText(dialog->boards(), 0);
  SelectMenu(0);
  ASSERT_EQ(dialog->items().RowCount(), 2);
  ClickBox(dialog->items(), 1);  // Huge APP
  ASSERT_EQ(Checks(dialog->items()), (std::vector<int>{1, 0}));

  ClickButton(Control(IDC_SAVE_BUTTON));
  Pump(hwnd);
  EXPECT_EQ(questions.asked, std::vector<std::u16string>{Asking({ideItem})})
      << "the sketch builds for the board, which stays";
  EXPECT_EQ(questions.captions, (std::vector<std::u16string>{std::u16string(kSaveAnywayButton),
                                                             std::u16string(kCancelButton)}));
  EXPECT_EQ(questions.safe, Answer::No);
  EXPECT_EQ(test::ReadFile(file), kEsp32) << "the safe answer writes nothing";
  EXPECT_FALSE(fs::exists(WithSuffix(file, kBackupSuffix)));
  EXPECT_EQ(Title().front(), u'*') << "the checks stay unsaved";

  questions.script = {Answer::Yes};
  ::SetFocus(dialog->boards().hwnd());
  WithCtrl([&] {
    Key(dialog->boards().hwnd(), 'S');
    Pump(hwnd);
  });
  ASSERT_EQ(questions.asked.size(), 2u);
  EXPECT_EQ(questions.asked[1], Asking({ideItem}));
  EXPECT_EQ(test::ReadFile(file),
            "menu.PartitionScheme=Partition Scheme\n"
            "esp32s3.name=ESP32S3 Dev Module\n"
            "esp32s3.menu.PartitionScheme.default=Default 4MB\n"
            "#esp32s3.menu.PartitionScheme.huge_app=Huge APP\n"
            "esp32c3.name=ESP32C3 Dev Module\n"
            "esp32c3.menu.PartitionScheme.default=Default 4MB\n");
  EXPECT_EQ(test::ReadFile(WithSuffix(file, kBackupSuffix)), kEsp32);
  EXPECT_NE(Title().front(), u'*');

  // The board itself: both tools lose it.
  const std::string saved = test::ReadFile(file);
  ClickBox(dialog->boards(), 0);
  ASSERT_EQ(Checks(dialog->boards()), (std::vector<int>{0, 1}));
  ClickButton(Control(IDC_SAVE_BUTTON));
  Pump(hwnd);
  ASSERT_EQ(questions.asked.size(), 3u);
  EXPECT_EQ(questions.asked[2],
            Asking({u"IDE 1.8 has ESP32S3 Dev Module selected, which you are unchecking; it will "
                    u"select another board.",
                    u"The sketch Blink builds for esp32:esp32:esp32s3; arduino-cli will not find "
                    u"that board."}));
  EXPECT_EQ(test::ReadFile(file), saved);
}

// After a Save the status line says what the IDEs need; where they need the user to act, one
// Information box says it as well.
TEST_F(Win32DialogTest, ASaveSaysWhatTheIdesNeed) {
  struct Case {
    const char* name;
    IdeNeeds needs;
    bool box;
  };
  const Case cases[] = {
      {"nothing to do", {{"The Arduino IDE shows the change at its next start."}, false}, false},
      {"a restart",
       {{"Restart the Arduino IDE, or open and close Tools > Board > Boards Manager."}, true},
       true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.ideNeeds = [&c](const std::vector<std::string>&) { return c.needs; };
    MakeDialog();
    messages.messages.clear();
    const fs::path path = Fixture();
    Drop({path});
    ClickBox(dialog->boards(), 1);
    ClickButton(Control(IDC_SAVE_BUTTON));
    Pump(hwnd);
    ASSERT_NE(test::ReadFile(path), kFixture) << "saved";
    const std::u16string sentence = FromBytes(c.needs.sentences[0]);
    EXPECT_EQ(Status(), u"Saved: 2 of 2 boards kept. " + sentence);
    if (c.box) {
      ASSERT_EQ(messages.messages.size(), 1u) << testing::PrintToString(Texts());
      EXPECT_EQ(messages.messages[0].text, sentence);
      EXPECT_EQ(messages.messages[0].kind, MessageKind::Information);
    } else {
      EXPECT_EQ(Texts(), std::vector<std::u16string>{});
    }
  }
}

// A board that the package hides (hide=true) is no board the user lists: the commands that set
// many boards at once, from the context menu, pass over it, and a Save leaves its lines as they
// are.
TEST_F(Win32DialogTest, CommandsForManyBoardsPassOverTheBoardsThePackageHides) {
  constexpr std::string_view kWithHidden =
      "esp32_family.name=ESP32 Family Device\n"
      "esp32_family.hide=true\n"
      "esp32_family.vid.0=0x303a\n"
      "esp32s3.name=ESP32S3 Dev Module\n"
      "esp32s3.upload.speed=921600\n"
      "esp32c3.name=ESP32C3 Dev Module\n"
      "esp32c3.upload.speed=460800\n";
  const fs::path path = Fixture(kWithHidden);
  Drop({path});
  ASSERT_EQ(dialog->boards().RowCount(), 3);
  ASSERT_FALSE(dialog->boards().IsRowOffered(0));
  RightClickAndChoose(hwnd, dialog->boards(), 1, u"Check Only This Board");
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 1, 0}));
  ClickButton(Control(IDC_SAVE_BUTTON));
  Pump(hwnd);
  EXPECT_EQ(test::ReadFile(path),
            "esp32_family.name=ESP32 Family Device\n"
            "esp32_family.hide=true\n"
            "esp32_family.vid.0=0x303a\n"
            "esp32s3.name=ESP32S3 Dev Module\n"
            "esp32s3.upload.speed=921600\n"
            "#esp32c3.name=ESP32C3 Dev Module\n"
            "#esp32c3.upload.speed=460800\n");
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(dialog->table()->board(0).state, Checked);

  RightClickAndChoose(hwnd, dialog->boards(), 1, u"Uncheck All Boards");
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(dialog->table()->board(0).state, Checked);
  // Unchecked by its own box, Check All leaves it unchecked.
  ClickBox(dialog->boards(), 0);
  ASSERT_EQ(Checks(dialog->boards()), (std::vector<int>{0, 0, 0}));
  RightClickAndChoose(hwnd, dialog->boards(), 2, u"Check All Boards");
  EXPECT_EQ(Checks(dialog->boards()), (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(dialog->table()->board(0).state, Unchecked);
}

}  // namespace
}  // namespace trimdeck
