#pragma once

#include <filesystem>

namespace trimdeck::cli {

struct ExportOptions {
  std::filesystem::path file;
  std::filesystem::path output;  // empty: standard output
};

// Writes the check states of the file's boards and items as a selection file (selection_file.h).
// Exit status 0, or 1 when the file was not read to its end or the output cannot be written.
int RunExport(const ExportOptions& options);

}  // namespace trimdeck::cli
