#pragma once

#include <string>

namespace trimdeck {

// The system's words for a Windows error code (GetLastError, a registry call's status), without
// the final full stop; "error N" where the system has none.
[[nodiscard]] std::string WindowsReason(unsigned long error);

}  // namespace trimdeck
