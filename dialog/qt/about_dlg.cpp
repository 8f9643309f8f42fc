#include "dialog/qt/about_dlg.h"

#include <QPushButton>

#include "dialog/dialog_templates.h"
#include "dialog/qt/app_icon.h"
#include "dialog/qt/template_widgets.h"
#include "res/resource.h"

namespace trimdeck {

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  const std::vector<TemplateControl> controls =
      CreateFromTemplate(AboutDialogTemplate(), *this, AppIcon());
  QPushButton* ok = ControlById<QPushButton>(controls, IDC_OK);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  ok->setFocus();
}

CAboutDlg::~CAboutDlg() = default;

int CAboutDlg::DoModal() {
  return exec();
}

}  // namespace trimdeck
