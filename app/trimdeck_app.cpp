#include "app/trimdeck_app.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/qt/app_icon.h"
#include "dialog/qt/message_boxes.h"
#include "dialog/qt/trimdeck_dlg.h"
#include "dialog/start_options.h"
#include "platform/program_path.h"
#include "platform/version.h"

namespace trimdeck {

CtrimdeckApp theApp;

int CtrimdeckApp::Run(int argc, char** argv) {
  // --version and --help print their line before Qt looks for a display, as a terminal expects.
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  const StartRequest request = StartRequestOf(arguments);
  if (request == StartRequest::Reapply) return RunReapplyAtLogin(CurrentProgramPath());
  if (request != StartRequest::Window) {
    std::fputs(request == StartRequest::Version ? (std::string(VersionLine()) + '\n').c_str()
                                                : std::string(WindowHelpText()).c_str(),
               stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  // Qt takes its own options out of the arguments; what stays is the file to open, if any, as the
  // bytes the system gave (trimdeck FILE, or the desktop's "Open with").
  QApplication application(argc, argv);
  std::optional<std::filesystem::path> file;
  if (argc > 1) file = std::filesystem::path(argv[argc - 1]);
  InitInstance(file);
  return 0;
}

bool CtrimdeckApp::InitInstance(const std::optional<std::filesystem::path>& file) {
  // The name is the executable's; the window keeps its settings under the organisation's name.
  QCoreApplication::setApplicationName(ApplicationTitle());
  QCoreApplication::setOrganizationName(QStringLiteral("trimdeck"));
  QGuiApplication::setDesktopFileName(QStringLiteral("trimdeck"));
  QApplication::setWindowIcon(AppIcon());

  {
    CtrimdeckDlg dialog;
    // The window shows first and loads then, so that what the load reports stands over it.
    if (file) QTimer::singleShot(0, &dialog, [&dialog, &file] { dialog.OpenFile(*file); });
    dialog.DoModal();
  }
  return false;
}

}  // namespace trimdeck
