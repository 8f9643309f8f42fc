/*
 * Starts a program, waits for it and turns the outcome into one number, with -1 for every failure
 * to start or finish. The Windows branch blocks on the process handle up to the limit. The POSIX
 * branch makes sure that SIGCHLD isn't ignored before it spawns, since the later waitpid calls
 * depend on that, and then polls the child until it ends or the deadline passes.
 */
#include "platform/run_program.h"

#include <algorithm>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#endif

namespace trimdeck {

#if !defined(_WIN32)
extern "C" char** environ;
#endif

int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               std::chrono::milliseconds limit) {
#if defined(_WIN32)
  // Quoted so that a path with blanks stays one word; the arguments are joined without quotes.
  std::wstring line = L"\"" + program.native() + L"\"";
  for (const std::string& argument : arguments) {
    line += L' ';
    line.append(argument.begin(), argument.end());
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
    return -1;
  }
  ::CloseHandle(process.hThread);
  // A failed wait is handled like a timeout: the process is ended.
  if (::WaitForSingleObject(process.hProcess, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 1);
    ::CloseHandle(process.hProcess);
    return -1;
  }
  DWORD status = 0;
  const BOOL known = ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  return known ? static_cast<int>(status) : -1;
#else
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `words`, which must not change or go away before the
  // spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  struct sigaction inherited {};
  // Only an ignored SIGCHLD is replaced; a handler that this process installed stays in place.
  if (::sigaction(SIGCHLD, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigemptyset(&standard.sa_mask);
    ::sigaction(SIGCHLD, &standard, nullptr);
  }
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t standardInChild;
  ::sigemptyset(&standardInChild);
  ::sigaddset(&standardInChild, SIGCHLD);
  ::posix_spawnattr_setsigdefault(&attributes, &standardInChild);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int spawned =
      ::posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;
  // Polled, so that a program that never ends is ended after the limit; a short pause between
  // looks costs nothing beside the run of a program.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pause = std::chrono::milliseconds(1);
  int status = 0;
  for (;;) {
    // Gives 0 while the child still runs; an interrupted call also goes on to the deadline check.
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) return -1;  // ECHILD: reaped by someone else, status unknown
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      // The killed child still has to be waited for, or it would stay behind as a zombie.
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      return -1;
    }
    std::this_thread::sleep_for(pause);
    // The pauses run 1, 2, 4, 8, 16, 32 and then 50 ms, so short programs are noticed quickly.
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  // A child ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace trimdeck
