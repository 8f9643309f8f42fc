#include "dialog/login_run.h"

#include <optional>

#include "platform/autostart_entry.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/user_folders.h"

namespace trimdeck {
namespace {

std::optional<AutostartEntry> EntryFor(const std::filesystem::path& cli) {
  return AutostartEntryFor(CurrentHostSystem(), CurrentUserEnvironment(), ReapplyAtLogin(cli));
}

}  // namespace

UserLoginRun::UserLoginRun(std::filesystem::path windowProgram, FileSystem& files,
                           std::function<bool()> wasOffered, std::function<void()> setOffered)
    : m_cli(CliBeside(windowProgram)),
      m_files(files),
      m_wasOffered(std::move(wasOffered)),
      m_setOffered(std::move(setOffered)) {}

bool UserLoginRun::IsOn() {
  // On when an entry of trimdeck's is there, whatever program it names.
  const std::optional<AutostartEntry> entry = EntryFor(m_cli);
  return entry && RegisteredAutostart(*entry, m_files).has_value();
}

std::string UserLoginRun::Set(bool on) {
  const std::optional<AutostartEntry> entry = EntryFor(m_cli);
  if (!entry) return "no home folder is known, or the program's path is not UTF-8 text";
  std::string failure;
  if (on) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(m_cli, error)) {
      return PathText(m_cli) + " is not there, and it is what runs at login";
    }
    if (!RegisterAutostart(*entry, m_files, failure)) {
      return "cannot write " + AutostartPlace(*entry) + ": " + failure;
    }
  } else if (!UnregisterAutostart(*entry, failure)) {
    return "cannot remove " + AutostartPlace(*entry) + ": " + failure;
  }
  return {};
}

}  // namespace trimdeck
