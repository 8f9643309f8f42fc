#include <windows.h>

#include <optional>

#include "tests/cli_runner.h"
#include "tests/test_support.h"

namespace trimdeck::test {
namespace {

std::wstring Wide(const std::string& utf8) {
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

// One argument as the C runtime splits a command line: in quotes, with each run of backslashes
// before a quote doubled and the quote escaped.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

HANDLE Inheritable(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the tool with its standard output and error in the files (NUL for none) and no input.
std::optional<PROCESS_INFORMATION> Start(const std::vector<std::string>& args,
                                         const std::filesystem::path& outPath,
                                         const std::filesystem::path& errPath,
                                         const std::filesystem::path& which = {}) {
  const std::filesystem::path program =
      std::filesystem::absolute(which.empty() ? TRIMDECK_CLI : which);
  std::wstring commandLine = Quoted(program.native());
  for (const std::string& arg : args) commandLine += L" " + Quoted(Wide(arg));
  HANDLE out = Inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = Inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &process);
  ::CloseHandle(out);
  ::CloseHandle(err);
  ::CloseHandle(in);
  if (!started) return std::nullopt;
  ::CloseHandle(process.hThread);
  return process;
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::filesystem::path& dir, bool) {
  const auto outPath = dir / "stdout";
  const auto errPath = dir / "stderr";
  const std::optional<PROCESS_INFORMATION> started = Start(args, outPath, errPath);
  if (!started) return {-1, "", "CreateProcessW failed"};
  const PROCESS_INFORMATION& process = *started;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  return {static_cast<int>(status), ReadFile(outPath), ReadFile(errPath)};
}

struct StartedCli::Process {
  HANDLE handle = nullptr;
  bool ended = false;
};

StartedCli::StartedCli(const std::vector<std::string>& args, const std::filesystem::path& program)
    : m_process(new Process) {
  if (const auto started = Start(args, "NUL", "NUL", program)) {
    m_process->handle = started->hProcess;
  } else {
    m_process->ended = true;
  }
}

StartedCli::~StartedCli() {
  Kill();
  if (m_process->handle) ::CloseHandle(m_process->handle);
  delete m_process;
}

bool StartedCli::Ended() {
  if (!m_process->ended && ::WaitForSingleObject(m_process->handle, 0) == WAIT_OBJECT_0) {
    m_process->ended = true;
  }
  return m_process->ended;
}

bool StartedCli::Kill() {
  if (Ended()) return false;
  ::TerminateProcess(m_process->handle, 137);
  ::WaitForSingleObject(m_process->handle, INFINITE);
  m_process->ended = true;
  return true;
}

}  // namespace trimdeck::test
