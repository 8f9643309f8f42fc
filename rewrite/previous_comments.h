#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace trimdeck {

class FileSystem;

// The commented lines of the file as it was before trimdeck first saved it, that is of a backup
// that already existed when a Save began. The backup is read at the first question only, so a
// Save that uncomments nothing never reads it. A backup that cannot be read (a folder, say) holds
// no lines.
class PreviousComments {
 public:
  // `backupPath` is read only if `backupExisted`.
  PreviousComments(FileSystem& files, std::filesystem::path backupPath, bool backupExisted);

  // Whether the backup holds exactly this line, which begins with "#".
  [[nodiscard]] bool Contains(std::u16string_view line);

 private:
  void Load();

  FileSystem& m_files;
  std::filesystem::path m_backupPath;
  bool m_loaded;
  std::unordered_set<std::u16string> m_lines;
};

}  // namespace trimdeck
