#include "platform/errors.h"

#include <cstring>

#include "platform/path_text.h"

namespace trimdeck {

FileError::FileError(const std::filesystem::path& path, const std::string& what)
    : PlatformError(what), m_path(path) {}

NotTextError::NotTextError(const std::filesystem::path& path)
    : FileError(path, "File is not 8-bit text (it holds a zero byte, as UTF-16 text does): " +
                          path.string()) {}

std::string DescribeFailure(const std::string& what, const std::filesystem::path& path,
                            const std::string& reason) {
  std::string text = what + " " + PathText(path);
  if (!reason.empty()) text += ": " + reason;
  return text;
}

std::string DescribeFileError(const std::string& what, const std::filesystem::path& path,
                              int errorNumber) {
  return DescribeFailure(what, path, std::strerror(errorNumber));
}

std::size_t LineOf(const std::exception& error) noexcept {
  const auto* invalid = dynamic_cast<const InvalidArgumentError*>(&error);
  return invalid ? invalid->line() : 0;
}

}  // namespace trimdeck
