#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

// Failures that the platform raises in the middle of an operation. They are not caught inside the
// catalogue or the saver: they leave the operation, and the front end reports them where its
// handler ends (the window in an error box, the command line on standard error), and goes on.
namespace trimdeck {

class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read or write of a file failed; the text names the file and the reason.
class FileError : public PlatformError {
 public:
  FileError(const std::filesystem::path& path, const std::string& what);
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
};

// A file holds a zero byte and so is not 8-bit text (UTF-16 text, for instance).
class NotTextError : public FileError {
 public:
  explicit NotTextError(const std::filesystem::path& path);
};

// An operation was given an argument it cannot work with.
class InvalidArgumentError : public PlatformError {
 public:
  using PlatformError::PlatformError;
};

// "<what> <path>: <reason of errno>", the wording of every file error.
[[nodiscard]] std::string DescribeFileError(const std::string& what,
                                            const std::filesystem::path& path, int errorNumber);

}  // namespace trimdeck
