#pragma once

class QString;

namespace trimdeck {

// Opens what a text names, as the "Folder" button does.
class FolderOpener {
 public:
  virtual ~FolderOpener() = default;
  virtual void Open(const QString& text) = 0;
};

// Hands the text as a local file or folder to the desktop's default handler (a file manager for a
// folder, the associated program for a file). No command line is formed, so no character of the
// text can change what runs. Whether the desktop could open it is not examined.
class DesktopFolderOpener : public FolderOpener {
 public:
  void Open(const QString& text) override;
};

}  // namespace trimdeck
