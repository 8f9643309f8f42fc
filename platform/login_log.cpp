#include "platform/login_log.h"

#include <ctime>
#include <system_error>

#include "platform/user_folders.h"

namespace trimdeck {

std::filesystem::path LoginLogFile() {
  const std::filesystem::path folder = StateFolder(CurrentHostSystem(), CurrentUserEnvironment());
  return folder.empty() ? std::filesystem::path() : folder / kLoginLogName;
}

std::string LogTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
#if defined(_WIN32)
  gmtime_s(&utc, &seconds);
#else
  gmtime_r(&seconds, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

bool AppendToLoginLog(FileSystem& files, const std::filesystem::path& log,
                      const std::vector<std::string>& lines, std::size_t limit) {
  std::string added;
  for (const std::string& line : lines) added += line + '\n';
  std::string kept = ReadWhole(files, log).value_or("");
  if (!kept.empty() && kept.back() != '\n') kept += '\n';  // a line cut short ends here
  if (kept.size() + added.size() >= limit) {
    // The newest half, from the start of a line.
    const std::size_t cut = kept.find('\n', kept.size() / 2);
    kept.erase(0, cut == std::string::npos ? kept.size() : cut + 1);
    if (kept.size() + added.size() >= limit) kept.clear();
  }
  std::error_code error;
  std::filesystem::create_directories(log.parent_path(), error);
  return files.WriteWhole(log, kept + added);
}

std::map<std::string, std::string> LastLoginLogLines(std::string_view log) {
  std::map<std::string, std::string> last;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string_view::npos) end = log.size();
    const std::string_view line = log.substr(start, end - start);
    start = end + 1;
    // TIME, a blank, PACKAGE, ": ".
    const std::size_t name = line.find(' ');
    const std::size_t colon = line.find(": ", name);
    if (name == std::string_view::npos || colon == std::string_view::npos) continue;
    const std::string_view package = line.substr(name + 1, colon - name - 1);
    // A package's name holds its vendor and architecture ("vendor:arch"), and no "failed".
    if (package.find(':') == std::string_view::npos) continue;
    last[std::string(package)] = std::string(line);
  }
  return last;
}

}  // namespace trimdeck
