#pragma once

#include <filesystem>

namespace trimdeck::cli {

struct ShowOptions {
  std::filesystem::path file;
  bool json = false;
  bool ids = false;  // the board ids alone, one per line (for shell completion)
};

// Prints every board of the file with its menus and items and their check states. Exit status 0,
// or 1 when the file was not read to its end.
int RunShow(const ShowOptions& options);

}  // namespace trimdeck::cli
