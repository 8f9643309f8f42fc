/*
 * Finds the file of the running program through each system's own call, and tells whether a path
 * names a file that can be run. File system errors arrive as error codes and become an empty path
 * or false.
 */
#include "platform/program_path.h"

#include <cstdint>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif
#endif

namespace trimdeck {

std::filesystem::path CurrentProgramPath() {
#if defined(_WIN32)
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A path that doesn't fit is cut off and the returned length equals the buffer size, so only a
    // smaller length proves it whole; otherwise 260 characters grow to 520 and so on.
    if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
#else
  std::error_code error;
#if defined(__APPLE__)
  std::uint32_t size = 0;
  // With a size of 0 this call only stores the needed size.
  _NSGetExecutablePath(nullptr, &size);
  std::vector<char> buffer(size + 1);
  if (_NSGetExecutablePath(buffer.data(), &size) != 0) return {};
  const std::filesystem::path program = std::filesystem::canonical(buffer.data(), error);
#else
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
#endif
  return error ? std::filesystem::path() : program;
#endif
}

bool IsRunnableProgram(const std::filesystem::path& program) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(program, error)) return false;
#if defined(_WIN32)
  return true;
#else
  return ::access(program.c_str(), X_OK) == 0;
#endif
}

}  // namespace trimdeck
