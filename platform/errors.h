#pragma once

#include <cstddef>
#include <exception>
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
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Another program wrote to the file or put another file at its path while trimdeck wrote it.
class FileChangedError : public FileError {
 public:
  using FileError::FileError;
};

// A file is larger, or has a longer line, than any board file or selection file: it is refused
// before memory runs out.
class TooLargeError : public FileError {
 public:
  using FileError::FileError;
};

// A file holds a zero byte and so is not 8-bit text (UTF-16 text, for instance).
class NotTextError : public FileError {
 public:
  explicit NotTextError(const std::filesystem::path& path);
};

// An operation was given an argument it cannot work with; where that argument came from a line of
// a file being read, the error names the line (counted from 1).
class InvalidArgumentError : public PlatformError {
 public:
  explicit InvalidArgumentError(const std::string& what, std::size_t line = 0)
      : PlatformError(what), m_line(line) {}
  [[nodiscard]] std::size_t line() const noexcept { return m_line; }

 private:
  std::size_t m_line;
};

// The line of the file that `error` is about, or 0 when it names none.
[[nodiscard]] std::size_t LineOf(const std::exception& error) noexcept;

// "<what> <path>: <reason>", or "<what> <path>" when the system gave no reason: how a message
// about a file names it and says why.
[[nodiscard]] std::string DescribeFailure(const std::string& what,
                                          const std::filesystem::path& path,
                                          const std::string& reason);

// "<what> <path>: <reason of errno>", the wording of every file error.
[[nodiscard]] std::string DescribeFileError(const std::string& what,
                                            const std::filesystem::path& path, int errorNumber);

}  // namespace trimdeck
