#include "tests/windows/win32_test_support.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstring>

namespace trimdeck::test {

CtrimdeckDlg* g_keysTo = nullptr;

void Pump(HWND dialog) {
  MSG message;
  for (int round = 0; round < 3; ++round) {
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (g_keysTo != nullptr && g_keysTo->hwnd() == dialog &&
          g_keysTo->PreTranslateMessage(message)) {
        continue;
      }
      if (dialog != nullptr && ::IsWindow(dialog) && ::IsDialogMessageW(dialog, &message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    ::Sleep(1);
  }
}

void Click(HWND window, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

void ClickButton(HWND button) {
  RECT inside{};
  ::GetClientRect(button, &inside);
  Click(button, {inside.right / 2, inside.bottom / 2});
}

void Key(HWND window, UINT key, wchar_t character) {
  ::PostMessageW(window, WM_KEYDOWN, key, 1);
  if (character != 0) ::PostMessageW(window, WM_CHAR, character, 1);
  ::PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

HDROP DropOf(const std::vector<std::filesystem::path>& files) {
  std::wstring names;
  for (const std::filesystem::path& file : files) names += file.native() + L'\0';
  names += L'\0';
  HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
              names.size() * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

POINT RowPoint(ListViewRows& list, int row, bool inBox) {
  RECT bounds{};
  ListView_GetItemRect(list.hwnd(), list.ViewIndex(row), &bounds, LVIR_BOUNDS);
  RECT label{};
  ListView_GetItemRect(list.hwnd(), list.ViewIndex(row), &label, LVIR_LABEL);
  const LONG middle = (bounds.top + bounds.bottom) / 2;
  return inBox ? POINT{bounds.left + (label.left - bounds.left) / 2, middle}
               : POINT{label.left + 10, middle};
}

}  // namespace trimdeck::test
