#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace trimdeck {

// How long a program run at login may take: every package's reapply is done in seconds.
inline constexpr std::chrono::seconds kProgramTimeLimit{15 * 60};

// Runs `program` with `arguments` (plain words: no blanks, no quotes) and waits for it: without
// a window of its own (on Windows, no console window), with this process's standard streams.
// Its exit status; -1 when it could not be started, did not exit by itself, or was still running
// after `limit` (it is then ended). On POSIX systems a SIGCHLD that this process inherited as
// ignored is set to its default first, and the program starts with its default too: with SIGCHLD
// ignored the system reaps the program by itself, and no status could ever be waited for.
[[nodiscard]] int RunProgram(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             std::chrono::milliseconds limit = kProgramTimeLimit);

}  // namespace trimdeck
