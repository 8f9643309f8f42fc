#pragma once

#include <filesystem>

namespace trimdeck {

// Opens a folder (or a file) in the desktop's own program for it, as the "Folder" button does.
class FolderOpener {
 public:
  virtual ~FolderOpener() = default;
  // Whether the desktop could open it is not examined, and nothing is reported.
  virtual void Open(const std::filesystem::path& folder) = 0;
};

}  // namespace trimdeck
