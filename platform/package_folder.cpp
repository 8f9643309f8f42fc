#include "platform/package_folder.h"

#include <algorithm>
#include <tuple>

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

std::optional<PackagePlace> PackageOf(const std::filesystem::path& boardsFile) {
  std::vector<std::filesystem::path> parts;
  for (const auto& part : boardsFile.lexically_normal()) parts.push_back(part);
  // From the end: boards.txt, then VERSION, ARCH, hardware, VENDOR, packages; or ARCH, VENDOR,
  // hardware.
  const std::size_t n = parts.size();
  if (n < 4 || parts[n - 1] != "boards.txt" || parts[n - 4] != "hardware") return std::nullopt;
  if (n >= 6 && parts[n - 6] == "packages") {
    return PackagePlace{parts[n - 5], parts[n - 3], parts[n - 2]};
  }
  return PackagePlace{parts[n - 3], parts[n - 2], {}};
}

std::vector<InstalledPackage> FindInstalledPackages(const std::filesystem::path& packagesFolder) {
  namespace fs = std::filesystem;
  std::vector<InstalledPackage> found;
  std::error_code error;
  const auto folders = [&error](const fs::path& folder) {
    std::vector<fs::path> names;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      if (it->is_directory(error)) names.push_back(it->path().filename());
    }
    error.clear();
    return names;
  };
  for (const fs::path& vendor : folders(packagesFolder)) {
    const fs::path hardware = packagesFolder / vendor / "hardware";
    for (const fs::path& architecture : folders(hardware)) {
      for (const fs::path& version : folders(hardware / architecture)) {
        const fs::path file = hardware / architecture / version / "boards.txt";
        if (fs::is_regular_file(file, error)) {
          found.push_back({{vendor, architecture, version}, file});
        }
        error.clear();
      }
    }
  }
  std::sort(found.begin(), found.end(), [](const InstalledPackage& a, const InstalledPackage& b) {
    return std::tie(a.place.vendor, a.place.architecture, a.place.version) <
           std::tie(b.place.vendor, b.place.architecture, b.place.version);
  });
  return found;
}

}  // namespace trimdeck
