#pragma once

#include <QIcon>

namespace trimdeck {

// trimdeck's icon in every size it is drawn in.
[[nodiscard]] QIcon AppIcon();

}  // namespace trimdeck
