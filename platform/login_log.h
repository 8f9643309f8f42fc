#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace trimdeck {

// The log of the runs at login (reapply.log in the state folder): one line per package set and
// per failure, "TIME PACKAGE: TEXT" ("2026-12-17T08:00:00Z rp2040:rp2040 5.0.0: set ..."), or
// "TIME TEXT" for a failure of no one package.
inline constexpr std::string_view kLoginLogName = "reapply.log";
// The log stays under this size: the oldest half goes when a run would reach it.
inline constexpr std::size_t kLoginLogLimit = std::size_t{1} << 20;

// The log of this user: reapply.log in the state folder (StateFolder); empty when the
// environment names none.
[[nodiscard]] std::filesystem::path LoginLogFile();

// "2026-12-17T08:00:00Z", in UTC.
[[nodiscard]] std::string LogTime(std::chrono::system_clock::time_point time);

// Appends the lines to the log, which is written whole or not at all (its folder is made first);
// when the log would reach `limit`, its oldest lines, half of it, go first. False, with the reason
// in files.LastFailure(), when it cannot be written.
[[nodiscard]] bool AppendToLoginLog(FileSystem& files, const std::filesystem::path& log,
                                    const std::vector<std::string>& lines,
                                    std::size_t limit = kLoginLogLimit);

// The last line of the log about each package, by the package's name as the lines give it
// ("rp2040:rp2040 5.0.0", "MiniCore:avr").
[[nodiscard]] std::map<std::string, std::string> LastLoginLogLines(std::string_view log);

}  // namespace trimdeck
