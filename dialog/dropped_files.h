#pragma once

#include <QString>
#include <optional>

class QMimeData;

namespace trimdeck {

// The local file that a drop hands to the loader: the last local file of the drop, in the drop's
// own order. None when the drop holds no local file (text, or only web addresses).
[[nodiscard]] std::optional<QString> LastLocalFile(const QMimeData& drop);

}  // namespace trimdeck
