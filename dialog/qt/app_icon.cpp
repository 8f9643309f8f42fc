#include "dialog/qt/app_icon.h"

#include <QString>

namespace trimdeck {

QIcon AppIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/trimdeck-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace trimdeck
