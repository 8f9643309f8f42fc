#include "app/trimdeck_app.h"

#include <QApplication>

#include "dialog/qt/app_icon.h"
#include "dialog/qt/message_boxes.h"
#include "dialog/qt/trimdeck_dlg.h"

namespace trimdeck {

CtrimdeckApp theApp;

int CtrimdeckApp::Run(int argc, char** argv) {
  QApplication application(argc, argv);
  InitInstance();
  return 0;
}

bool CtrimdeckApp::InitInstance() {
  // The name is the executable's; the organisation names where settings would be kept, and
  // trimdeck keeps none.
  QCoreApplication::setApplicationName(ApplicationTitle());
  QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
  QGuiApplication::setDesktopFileName(QStringLiteral("trimdeck"));
  QApplication::setWindowIcon(AppIcon());

  {
    CtrimdeckDlg dialog;
    dialog.DoModal();
  }
  return false;
}

}  // namespace trimdeck
