#include "installations/platform_naming.h"

#include <exception>
#include <memory>

#include "platform/byte_stream.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/text.h"
#include "platform/text_reader.h"

namespace trimdeck {

namespace {

constexpr std::uint64_t kMostPlatformBytes = std::uint64_t{4} << 20;

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v';
}

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Takes one line into the naming, when its key is KEY or KEY with the suffix of `system`.
void ReadLine(std::u16string_view line, HostSystem system, PlatformNaming& naming) {
  line = Trimmed(line);
  if (line.empty() || line.front() == u'#') return;
  const std::size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return;
  std::u16string_view key = Trimmed(line.substr(0, equals));
  const std::u16string_view value = Trimmed(line.substr(equals + 1));
  const std::u16string suffix = u"." + std::u16string(SystemSuffix(system));
  if (key.ends_with(suffix)) key.remove_suffix(suffix.size());
  if (key == u"name") naming.name = value;
  if (key == u"version") naming.version = value;
}

}  // namespace

PlatformNaming PlatformNamingOf(FileSystem& files, const std::filesystem::path& boardsFile,
                                HostSystem system) {
  const std::filesystem::path platformFile = boardsFile.parent_path() / "platform.txt";
  PlatformNaming naming;
  try {
    const std::unique_ptr<ByteSource> source = files.OpenRead(platformFile);
    if (!source) return {};
    TextReader reader(*source, platformFile);
    reader.SetLimits(kMostPlatformBytes, kMostPlatformBytes);
    for (std::u16string line; reader.ReadString(line);) ReadLine(line, system, naming);
  } catch (const std::exception&) {
    // A platform.txt that cannot be read names nothing: the folders name the package.
    return {};
  }
  return naming;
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
