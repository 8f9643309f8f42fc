#pragma once

#include <QDialog>

namespace trimdeck {

// The About box: the icon, the name and version, and an OK button. OK, Enter, Escape and the
// close box end it.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  ~CAboutDlg() override;

  // Runs the box modally over its parent.
  int DoModal();
};

}  // namespace trimdeck
