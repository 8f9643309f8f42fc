#include "dialog/folder_opener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace trimdeck {

void DesktopFolderOpener::Open(const QString& text) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(text));
}

}  // namespace trimdeck
