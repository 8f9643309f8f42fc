#include "platform/login_log.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/errors.h"
#include "platform/path_text.h"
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

std::string ReadLoginLog(FileSystem& files, const std::filesystem::path& log, std::size_t limit) {
  const std::optional<FileStamp> stamp = files.StampOf(log);
  if (!stamp || stamp->throughLink) return {};
  const std::unique_ptr<ByteSource> source = files.OpenRead(log);
  if (!source) return {};
  const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(stamp->size, 0));
  const bool cut = size > limit;
  if (cut) source->Skip(size - limit);
  std::string text(limit, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const std::size_t count = source->Read(text.data() + filled, text.size() - filled);
    if (count == 0) break;
    filled += count;
  }
  text.resize(filled);
  // The line that the cut went through is not a line of the log.
  if (cut) {
    const std::size_t end = text.find('\n');
    text.erase(0, end == std::string::npos ? text.size() : end + 1);
  }
  return text;
}

std::string AppendToLoginLog(FileSystem& files, const std::filesystem::path& log,
                             const std::vector<std::string>& lines, std::size_t limit) {
  if (files.Exists(log)) {
    const std::optional<FileStamp> stamp = files.StampOf(log);
    if (!stamp) {
      return "it is not a regular file (a folder, a pipe, a link to nothing), and is left alone";
    }
    // A link may name any file of the user's: the log becomes a file of its own.
    if (stamp->throughLink) {
      files.Remove(log);
      if (files.Exists(log)) return "it is a link, which cannot be removed, and is left alone";
    }
  }
  std::string added;
  for (const std::string& line : lines) {
    if (line.size() > kLoginLogLineLimit) {
      added.append(line, 0, kLoginLogLineLimit - 3);
      added += "...";
    } else {
      added += line;
    }
    added += '\n';
  }
  // The newest part, from the start of a line, of at most `room` bytes.
  const auto keepNewest = [](std::string& text, std::size_t room) {
    if (text.size() <= room) return;
    const std::size_t from = text.find('\n', text.size() - room - 1);
    text.erase(0, from == std::string::npos ? text.size() : from + 1);
  };
  keepNewest(added, limit / 2);
  std::string kept;
  try {
    kept = ReadLoginLog(files, log, limit);
  } catch (const FileError&) {
    // What cannot be read is not kept: the log starts again.
  }
  if (!kept.empty() && kept.back() != '\n') kept += '\n';  // a line cut short ends here
  if (kept.size() + added.size() >= limit) keepNewest(kept, limit / 2 - 1);
  std::error_code error;
  std::filesystem::create_directories(log.parent_path(), error);
  if (error)
    return "its folder " + PathText(log.parent_path()) + " cannot be made: " + error.message();
  if (!files.WriteWhole(log, kept + added)) {
    return files.LastFailure().empty() ? std::string("it cannot be written") : files.LastFailure();
  }
  return {};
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
