// trimdeck.exe: the main dialog on the Win32 API, with the file named on the command line (the
// last argument, as Explorer's "Open with" gives it) loaded first.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// These need windows.h first.
#include <commctrl.h>
#include <shellapi.h>

#include "dialog/win32/trimdeck_dlg.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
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
