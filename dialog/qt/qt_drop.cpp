#include "dialog/qt/qt_drop.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

#include "dialog/qt/qt_text.h"

namespace trimdeck {

std::vector<DroppedName> DroppedNames(const QMimeData& drop) {
  std::vector<DroppedName> names;
  if (!drop.hasUrls()) return names;
  for (const QUrl& url : drop.urls()) {
    names.push_back(url.isLocalFile() ? DroppedName(ToPath(url.toLocalFile())) : std::nullopt);
  }
  return names;
}

}  // namespace trimdeck
