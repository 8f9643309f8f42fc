#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trimdeck {

// Runs `program` with `arguments` (plain words: no blanks, no quotes) and waits for it: without
// a window of its own (on Windows, no console window), with this process's standard streams.
// Its exit status; -1 when it could not be started or did not exit by itself.
[[nodiscard]] int RunProgram(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments);

}  // namespace trimdeck
