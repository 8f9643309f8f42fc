#include "installations/platform_naming.h"

#include "installations/settings_lines.h"
#include "platform/path_text.h"
#include "platform/text.h"

namespace trimdeck {

namespace {

constexpr std::uint64_t kMostPlatformBytes = std::uint64_t{4} << 20;

}  // namespace

PlatformNaming PlatformNamingOf(FileSystem& files, const std::filesystem::path& boardsFile,
                                HostSystem system) {
  const std::u16string suffix = u"." + std::u16string(SystemSuffix(system));
  PlatformNaming naming;
  const bool read =
      ReadSettingsLines(files, boardsFile.parent_path() / "platform.txt", kMostPlatformBytes,
                        [&](std::u16string_view key, std::u16string_view value) {
                          // KEY, or KEY with the suffix of `system`; of a key given twice the last
                          // line counts.
                          if (key.ends_with(suffix)) key.remove_suffix(suffix.size());
                          if (key == u"name") naming.name = value;
                          if (key == u"version") naming.version = value;
                        });
  // A platform.txt that cannot be read names nothing: the folders name the package.
  return read ? naming : PlatformNaming{};
}

std::u16string PackageDisplayName(const PackagePlace& place, const PlatformNaming& naming) {
  const std::u16string release =
      naming.version.empty() ? ShownPath(place.version) : DecodedText(naming.version);
  std::u16string name =
      naming.name.empty() ? ShownPath(place.architecture) : DecodedText(naming.name);
  if (!release.empty()) name += u" " + release;
  return name;
}

}  // namespace trimdeck
