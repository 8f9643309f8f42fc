#pragma once

#include <string>
#include <string_view>

namespace trimdeck {

enum class HostSystem { Windows, MacOS, Linux };

// The system this program was built for.
[[nodiscard]] constexpr HostSystem CurrentHostSystem() {
#if defined(_WIN32)
  return HostSystem::Windows;
#elif defined(__APPLE__)
  return HostSystem::MacOS;
#else
  return HostSystem::Linux;
#endif
}

// The folder where the Arduino IDE keeps its board packages, under the user's home (profile)
// folder: AppData\Local\Arduino15\packages on Windows, Library/Arduino15/packages on macOS,
// .arduino15/packages elsewhere. Empty when the home folder is not known.
[[nodiscard]] std::u16string PackageFolderText(HostSystem system, std::u16string_view home);

}  // namespace trimdeck
