#pragma once

// The Win32 main window made afresh for each test, with recorded services, and what the tests read
// of it.
#include <windows.h>
// These need windows.h first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog/start_page.h"
#include "dialog/win32/trimdeck_dlg.h"
#include "dialog/win32/win32_text.h"
#include "res/resource.h"
#include "tests/board_fixtures.h"
#include "tests/test_support.h"
#include "tests/windows/win32_test_support.h"

namespace trimdeck {

namespace fs = std::filesystem;

using test::Click;
using test::ClickButton;
using test::DropOf;
using test::g_keysTo;
using test::Key;
using test::Pump;
using test::RowPoint;

constexpr std::string_view kFixture = test::kUnoAndMega;

using test::RecordingFolders;
using test::ScriptedQuestions;

// Whether a new dialog waits until its start page shows the packages found, as a user who looks
// at it finds it, or is handed over while they are still being found.
enum class StartPageWait { UntilFound, None };

class Win32DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    test::SetEnvironment("APPDATA", dir / "appdata");
    services.messages = &messages;
    services.questions = &questions;
    services.folders = &folders;
    services.loginRun = &loginRun;
    // What this machine's IDEs need and its tools have selected is no test's concern unless it
    // says so.
    services.ideNeeds = [](const std::vector<std::string>&) {
      return IdeNeeds{{"The Arduino IDE shows the change at its next start."}, false};
    };
    services.selections = [this] { return selectionsFound; };
    services.settingsKey.clear();  // each test starts at the template's size
    MakeDialog();
  }
  // A dialog anew, with the services as they are now, shown and with its keys offered first;
  // unless told not to, once its start page shows the packages found.
  void MakeDialog(StartPageWait wait = StartPageWait::UntilFound) {
    dialog = std::make_unique<CtrimdeckDlg>(services);
    ASSERT_NE(dialog->Create(), nullptr);
    hwnd = dialog->hwnd();
    g_keysTo = dialog.get();
    Pump(hwnd);
    if (wait == StartPageWait::UntilFound) {
      ASSERT_TRUE(WaitForStartPage()) << "the start page still looks for the installed packages";
    }
  }
  // Pumps the messages until the start page shows the packages found rather than that they are
  // being found; false where it still says so after a few seconds.
  [[nodiscard]] bool WaitForStartPage() {
    const auto looking = [this] {
      return dialog->startPage().RowCount() == 1 &&
             dialog->startPage().Text(0) == kLookingForPackages;
    };
    for (int waited = 0; looking() && waited < 1000; ++waited) {
      ::Sleep(10);
      Pump(hwnd);
    }
    return !looking();
  }
  // The window keeps its size under a key of this test alone, empty at the start (Wine gives out
  // the same process ids again); the test removes it at its end.
  std::wstring UseFreshSettingsKey(const std::wstring& name) {
    const std::wstring key =
        L"Software\\trimdeck-" + name + L"-" + std::to_wstring(::GetCurrentProcessId());
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    services.settingsKey = key;
    return key;
  }
  void TearDown() override {
    g_keysTo = nullptr;
    dialog.reset();
    Pump(nullptr);
  }
  // Holds Ctrl down, as far as this thread's keys say, while `press` runs.
  void WithCtrl(const std::function<void()>& press) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    press();
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
  }
  HWND Control(int id) const { return ::GetDlgItem(hwnd, id); }
  // The entry of bar menu `top` whose text begins with `text`, as the menu shows it when opened:
  // its command and state.
  std::pair<UINT, UINT> BarEntry(int top, std::wstring_view text) {
    HMENU menu = ::GetSubMenu(::GetMenu(hwnd), top);
    ::SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(top, FALSE));
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      wchar_t shown[256] = {};
      ::GetMenuStringW(menu, static_cast<UINT>(i), shown, 256, MF_BYPOSITION);
      if (std::wstring_view(shown).starts_with(text)) {
        return {::GetMenuItemID(menu, i),
                ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION)};
      }
    }
    ADD_FAILURE() << "no entry " << testing::PrintToString(FromWide(std::wstring(text)));
    return {0, MF_GRAYED};
  }
  // kFixture is written as trimdeck trimmed it earlier, with the backup of its first Save beside
  // it, so that its commented lines are trimdeck's and a check brings them back.
  fs::path Fixture(std::string_view bytes = kFixture) {
    if (bytes == kFixture) test::WriteFile(dir / "boards.txt.original", test::kUnoAndMegaBackup);
    test::WriteFile(dir / "boards.txt", bytes);
    return dir / "boards.txt";
  }
  void Drop(const std::vector<fs::path>& files) {
    ::PostMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(files)), 0);
    Pump(hwnd);
  }
  void ClickBox(ListViewRows& list, int row) {
    Click(list.hwnd(), RowPoint(list, row, true));
    Pump(hwnd);
  }
  void ClickText(ListViewRows& list, int row) {
    Click(list.hwnd(), RowPoint(list, row, false));
    Pump(hwnd);
  }
  // Selects the menu row as a click does, which lists its items.
  void SelectMenu(int row) {
    ::SendMessageW(dialog->menus().hwnd(), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_MENU_LIST, LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(dialog->menus().hwnd()));
    Pump(hwnd);
  }
  std::vector<int> Checks(ListViewRows& list) {
    std::vector<int> checks;
    for (int row = 0; row < list.RowCount(); ++row) {
      // What the view shows, not what the rows keep.
      const int index = list.ViewIndex(row);
      checks.push_back(index < 0 ? -1 : ListView_GetCheckState(list.hwnd(), index) ? 1 : 0);
    }
    return checks;
  }
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> texts;
    for (const Message& message : messages.messages) texts.push_back(message.text);
    return texts;
  }
  std::u16string Title() const {
    wchar_t title[512] = {};
    ::GetWindowTextW(hwnd, title, 512);
    return FromWide(title);
  }
  std::u16string Status() const {
    wchar_t status[512] = {};
    ::GetDlgItemTextW(hwnd, IDC_STATUS_TEXT, status, 512);
    return FromWide(status);
  }
  // Release `version` of package acme:avr as the Boards Manager installs it, with two boards.
  fs::path Release(const char* version) {
    const fs::path folder = dir / "packages" / "acme" / "hardware" / "avr" / version;
    fs::create_directories(folder);
    test::WriteFile(folder / "boards.txt", "a.name=A\nb.name=B\n");
    return folder / "boards.txt";
  }

  test::TempDir dir;
  RecordingMessageSink messages;
  ScriptedQuestions questions;
  RecordingFolders folders;
  test::RecordingLoginRun loginRun;
  // What the user's tools have selected, as the dialog finds them before a Save.
  SelectionsFound selectionsFound;
  Win32DialogServices services;
  std::unique_ptr<CtrimdeckDlg> dialog;
  HWND hwnd = nullptr;
};

// What the screen shows in `area` (screen coordinates), row by row, as 0x00RRGGBB; copied at
// once, as reading pixel by pixel (GetPixel) takes minutes at 200 %.
struct ScreenPicture {
  RECT area{};
  std::vector<std::uint32_t> pixels;
  [[nodiscard]] COLORREF At(LONG x, LONG y) const {
    const std::uint32_t p = pixels[static_cast<std::size_t>(
        (y - area.top) * (area.right - area.left) + (x - area.left))];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

inline ScreenPicture PictureOf(RECT area) {
  ScreenPicture picture{area, {}};
  const LONG width = std::max<LONG>(0, area.right - area.left);
  const LONG height = std::max<LONG>(0, area.bottom - area.top);
  picture.pixels.assign(static_cast<std::size_t>(width * height), 0);
  if (width == 0 || height == 0) return picture;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  ::GdiFlush();
  std::memcpy(picture.pixels.data(), bits, picture.pixels.size() * sizeof(std::uint32_t));
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return picture;
}

// How many pixels of `control`, as the screen shows it now, are not the dialog's background: a
// button or box that was not drawn again after a resize shows only background (or what stood there
// before). Read from the screen, not by PrintWindow, which would draw it anew.
inline int DrawnPixels(HWND control) {
  RECT shown{};
  ::GetWindowRect(control, &shown);
  const ScreenPicture picture = PictureOf(shown);
  const COLORREF background = ::GetSysColor(COLOR_BTNFACE);
  int drawn = 0;
  for (LONG y = shown.top + 1; y < shown.bottom - 1; y += 2) {
    for (LONG x = shown.left + 1; x < shown.right - 1; x += 2) {
      if (picture.At(x, y) != background) ++drawn;
    }
  }
  return drawn;
}

}  // namespace trimdeck
