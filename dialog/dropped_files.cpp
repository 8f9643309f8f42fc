#include "dialog/dropped_files.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

namespace trimdeck {

std::optional<QString> LastLocalFile(const QMimeData& drop) {
  if (!drop.hasUrls()) return std::nullopt;
  const QList<QUrl> urls = drop.urls();
  for (auto url = urls.crbegin(); url != urls.crend(); ++url) {
    if (url->isLocalFile()) return url->toLocalFile();
  }
  return std::nullopt;
}

}  // namespace trimdeck
