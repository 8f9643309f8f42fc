#pragma once

#include <filesystem>

#include "platform/package_folder.h"

namespace trimdeck::cli {

struct ShowOptions {
  std::filesystem::path file;
  bool json = false;
  bool ids = false;  // the board ids alone, one per line (for shell completion)
  // Whose labels and titles: those of the IDE on this system (CurrentHostSystem) unless given.
  trimdeck::HostSystem system = trimdeck::CurrentHostSystem();
};

// Prints every board of the file with its menus and items and their check states. Exit status 0,
// or 1 when the file was not read to its end.
int RunShow(const ShowOptions& options);

}  // namespace trimdeck::cli
