#include "tests/cli_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/test_support.h"

namespace trimdeck::test {
namespace {

[[noreturn]] void ExecCli(const std::vector<std::string>& args, int out, int err) {
  const int in = ::open("/dev/null", O_RDONLY);
  ::dup2(out, 1);
  ::dup2(err, 2);
  ::dup2(in, 0);
  std::vector<char*> argv{const_cast<char*>(TRIMDECK_CLI)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(TRIMDECK_CLI, argv.data());
  ::_exit(127);
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::filesystem::path& dir,
              bool asNobody) {
  const auto outPath = dir / "stdout";
  const auto errPath = dir / "stderr";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    constexpr uid_t kNobody = 65534;
    if (asNobody && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(126);
    }
    ExecCli(args, out, err);
  }
  int wait = 0;
  ::waitpid(pid, &wait, 0);
  return {WIFEXITED(wait) ? WEXITSTATUS(wait) : -1, ReadFile(outPath), ReadFile(errPath)};
}

pid_t StartCli(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ExecCli(args, null, null);
  }
  return pid;
}

}  // namespace trimdeck::test
