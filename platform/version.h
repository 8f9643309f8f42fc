#pragma once

#include <string_view>

namespace trimdeck {

// The version of this build: the release's ("0.2.0"), with the commit ("0.2.0+g1a2b3c4") when it
// was built from a checkout with local changes or at a commit after the release's.
[[nodiscard]] std::string_view Version();

// What `--version` prints: "trimdeck 0.2.0".
[[nodiscard]] std::string_view VersionLine();

}  // namespace trimdeck
