#include "platform/version.h"

#include "trimdeck_version.h"

namespace trimdeck {

std::string_view Version() {
  return TRIMDECK_VERSION;
}

std::string_view VersionLine() {
  return "trimdeck " TRIMDECK_VERSION;
}

}  // namespace trimdeck
