#include "platform/package_folder.h"

namespace trimdeck {

std::u16string PackageFolderText(HostSystem system, std::u16string_view home) {
  if (home.empty()) return {};
  std::u16string text(home);
  switch (system) {
    case HostSystem::Windows:
      text += u"\\AppData\\Local\\Arduino15\\packages";
      break;
    case HostSystem::MacOS:
      text += u"/Library/Arduino15/packages";
      break;
    case HostSystem::Linux:
      text += u"/.arduino15/packages";
      break;
  }
  return text;
}

}  // namespace trimdeck
