#include "rewrite/previous_comments.h"

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/text_reader.h"

namespace trimdeck {

PreviousComments::PreviousComments(FileSystem& files, std::filesystem::path backupPath,
                                   bool backupExisted)
    : files_(files), backupPath_(std::move(backupPath)), loaded_(!backupExisted) {}

bool PreviousComments::Contains(std::u16string_view line) {
  if (!loaded_) Load();
  return lines_.contains(std::u16string(line));
}

void PreviousComments::Load() {
  loaded_ = true;
  const std::unique_ptr<ByteSource> source = files_.OpenRead(backupPath_);
  if (!source) return;
  TextReader reader(*source, backupPath_);
  std::u16string line;
  try {
    while (reader.ReadString(line)) {
      if (!line.empty() && line.front() == u'#') lines_.insert(line);
    }
  } catch (const PlatformError&) {
    // What was read stands; the rest of the backup cannot tell author comments apart anyway.
  }
}

}  // namespace trimdeck
