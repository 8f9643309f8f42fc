#include "installations/settings_lines.h"

#include <exception>
#include <memory>
#include <string>

#include "platform/byte_stream.h"
#include "platform/file_system.h"
#include "platform/text_reader.h"

namespace trimdeck {

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v';
}

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool ReadSettingsLines(
    FileSystem& files, const std::filesystem::path& file, std::uint64_t maxBytes,
    const std::function<void(std::u16string_view key, std::u16string_view value)>& take) {
  try {
    const std::unique_ptr<ByteSource> source = files.OpenRead(file);
    if (!source) return false;
    TextReader reader(*source, file);
    reader.SetLimits(maxBytes, maxBytes);
    for (std::u16string line; reader.ReadString(line);) {
      const std::u16string_view text = Trimmed(line);
      if (text.empty() || text.front() == u'#') continue;
      const std::size_t equals = text.find(u'=');
      if (equals == std::u16string_view::npos) continue;
      take(Trimmed(text.substr(0, equals)), Trimmed(text.substr(equals + 1)));
    }
  } catch (const std::exception&) {
    return false;  // not text, or too big
  }
  return true;
}

}  // namespace trimdeck
