// trimdeck.exe: the main dialog on the Win32 API, with the file named on the command line (the
// last argument, as Explorer's "Open with" gives it) loaded first.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// These need windows.h first.
#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialog/start_options.h"
#include "dialog/win32/trimdeck_dlg.h"
#include "platform/program_path.h"
#include "platform/version.h"

namespace {

// A window program has no console of its own: the text goes where its output was sent, else to
// the console it was started from, else into a message box.
int PrintText(std::string_view text) {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE opened = INVALID_HANDLE_VALUE;
  if ((out == nullptr || out == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
    opened = ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    out = opened;
  }
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    const std::wstring wide(text.begin(), text.end());  // the texts are ASCII
    ::MessageBoxW(nullptr, wide.c_str(), L"trimdeck", MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  DWORD written = 0;
  const BOOL whole =
      ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
      written == text.size();
  if (opened != INVALID_HANDLE_VALUE) ::CloseHandle(opened);
  return whole ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::vector<std::string> narrow;
    for (int i = 1; argv != nullptr && i < argc; ++i) {
      // Only ASCII options matter here; any other character stands as '?'.
      std::string text;
      for (const wchar_t c : std::wstring_view(argv[i])) text += c < 0x80 ? char(c) : '?';
      narrow.push_back(std::move(text));
    }
    if (argv != nullptr) ::LocalFree(argv);
    const std::vector<std::string_view> arguments(narrow.begin(), narrow.end());
    switch (trimdeck::StartRequestOf(arguments)) {
      case trimdeck::StartRequest::Version:
        return PrintText(std::string(trimdeck::VersionLine()) + "\r\n");
      case trimdeck::StartRequest::Help:
        return PrintText(trimdeck::WindowHelpText());
      case trimdeck::StartRequest::Reapply:
        return trimdeck::RunReapplyAtLogin(trimdeck::CurrentProgramPath());
      case trimdeck::StartRequest::Window:
        break;
    }
  }
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  trimdeck::CtrimdeckDlg dialog;
  int argc = 0;
  if (wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc)) {
    if (argc > 1) dialog.OpenFile(std::filesystem::path(argv[argc - 1]));
    ::LocalFree(argv);
  }
  return dialog.DoModal() == -1 ? 1 : 0;
}
