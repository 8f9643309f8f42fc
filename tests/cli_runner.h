#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs trimdeck-cli as a user or a script runs it: no shell in between, no standard input.
namespace trimdeck::test {

struct CliRun {
  int status;  // the exit status, or -1 when the program did not exit by itself
  std::string out;
  std::string err;
};

// Runs the tool with `args` (as text: UTF-8 on Windows) and waits for it; its output goes through
// files in `dir`. With `asNobody`, the tool runs as the user nobody when the test runs as root,
// so that permission bits deny what they say (POSIX only).
CliRun RunCli(const std::vector<std::string>& args, const std::filesystem::path& dir,
              bool asNobody = false);

#if !defined(_WIN32)
// Starts the tool with `args`, its output thrown away, and answers its process id.
int StartCli(const std::vector<std::string>& args);
#endif

}  // namespace trimdeck::test
