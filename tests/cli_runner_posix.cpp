#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/cli_runner.h"
#include "tests/test_support.h"

namespace trimdeck::test {
namespace {

[[noreturn]] void ExecCli(const char* program, const std::vector<std::string>& args, int out,
                          int err) {
  const int in = ::open("/dev/null", O_RDONLY);
  ::dup2(out, 1);
  ::dup2(err, 2);
  ::dup2(in, 0);
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(program, argv.data());
  ::_exit(127);
}

// A copy of the tool that the user nobody can start: the build may stand in a folder that only
// its owner can enter (root's home is mode 0700), and nobody could not even reach the tool there.
const std::string& ToolForNobody() {
  static TempDir folder;
  static const std::string copy = [] {
    namespace fs = std::filesystem;
    const fs::path path = folder / "trimdeck-cli";
    fs::copy_file(TRIMDECK_CLI, path);
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return path.string();
  }();
  return copy;
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::filesystem::path& dir,
              bool asNobody) {
  const auto outPath = dir / "stdout";
  const auto errPath = dir / "stderr";
  const bool dropToNobody = asNobody && ::geteuid() == 0;
  const std::string program = dropToNobody ? ToolForNobody() : std::string(TRIMDECK_CLI);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    constexpr uid_t kNobody = 65534;
    if (dropToNobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(126);
    ExecCli(program.c_str(), args, out, err);
  }
  int wait = 0;
  ::waitpid(pid, &wait, 0);
  return {WIFEXITED(wait) ? WEXITSTATUS(wait) : -1, ReadFile(outPath), ReadFile(errPath)};
}

struct StartedCli::Process {
  pid_t pid;
  bool ended = false;
};

StartedCli::StartedCli(const std::vector<std::string>& args, const std::filesystem::path& program)
    : m_process(new Process{::fork()}) {
  if (m_process->pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ExecCli(program.empty() ? TRIMDECK_CLI : program.c_str(), args, null, null);
  }
}

StartedCli::~StartedCli() {
  Kill();
  delete m_process;
}

bool StartedCli::Ended() {
  int status = 0;
  if (!m_process->ended && ::waitpid(m_process->pid, &status, WNOHANG) != 0) {
    m_process->ended = true;
  }
  return m_process->ended;
}

bool StartedCli::Kill() {
  if (Ended()) return false;
  ::kill(m_process->pid, SIGKILL);
  int status = 0;
  ::waitpid(m_process->pid, &status, 0);
  m_process->ended = true;
  return true;
}

}  // namespace trimdeck::test
