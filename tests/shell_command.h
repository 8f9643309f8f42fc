#pragma once

#include <filesystem>
#include <string>

// Arduino's own programs that the tests ask (arduino-builder, IDE 1.8's classes in a JVM), run
// through the shell: POSIX only.
namespace trimdeck::test {

// What `command` printed on standard output and standard error.
[[nodiscard]] std::string CommandOutput(const std::string& command);

// Whether the shell finds `program` on the PATH.
[[nodiscard]] bool HaveProgram(const std::string& program);

// `path` in single quotes for the shell, its own single quotes escaped.
[[nodiscard]] std::string ShellQuoted(const std::filesystem::path& path);

}  // namespace trimdeck::test
