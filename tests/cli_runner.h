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

// A run of the tool (or of another `program` of the tests) started in the background, its output
// thrown away, that the test may end at any moment as a crash would.
class StartedCli {
 public:
  explicit StartedCli(const std::vector<std::string>& args,
                      const std::filesystem::path& program = {});
  ~StartedCli();
  StartedCli(const StartedCli&) = delete;
  StartedCli& operator=(const StartedCli&) = delete;
  // Whether it has ended, by itself or killed; does not wait.
  [[nodiscard]] bool Ended();
  // Kills it at once (SIGKILL; TerminateProcess) and waits for it; whether it was still running.
  bool Kill();

 private:
  struct Process;
  Process* m_process;
};

}  // namespace trimdeck::test
