#include "rewrite/previous_comments.h"

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/text_reader.h"

namespace trimdeck {

PreviousComments::PreviousComments(FileSystem& files, std::filesystem::path backupPath,
                                   bool backupExisted)
    : m_files(files), m_backupPath(std::move(backupPath)), m_loaded(!backupExisted) {}

bool PreviousComments::Contains(std::u16string_view line) {
  if (!m_loaded) Load();
  return m_lines.contains(std::u16string(line));
}

void PreviousComments::Load() {
  m_loaded = true;
  const std::unique_ptr<ByteSource> source = m_files.OpenRead(m_backupPath);
  if (!source) return;
  TextReader reader(*source, m_backupPath);
  std::u16string line;
  try {
    while (reader.ReadString(line)) {
      if (!line.empty() && line.front() == u'#') m_lines.insert(line);
    }
  } catch (const PlatformError&) {
    // What was read stands; the rest of the backup cannot tell author comments apart anyway.
  }
}

}  // namespace trimdeck
