#pragma once

#include <filesystem>

namespace trimdeck::cli {

// recover FILE: puts back the content that an interrupted Save left in FILE.temp_file_, and
// removes that copy. Exit status 0, or 1 when there is no such copy or it cannot be put back.
int RunRecover(const std::filesystem::path& file, bool force = false);

// restore FILE: gives FILE the content of its backup FILE.original, which stays. Exit status 0, or
// 1 when there is no backup or it cannot be put back.
int RunRestore(const std::filesystem::path& file, bool force = false);

}  // namespace trimdeck::cli
