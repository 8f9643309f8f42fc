#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace trimdeck {

class FileSystem;

// Asked once, after the first Save whose checks were remembered for the package.
inline constexpr std::u16string_view kLoginRunQuestion =
    u"Set these checks again by itself after each package update (at login)?";
// The context menu's check item.
inline constexpr std::u16string_view kLoginRunMenuText = u"Set my checks again at login";

// The run of `trimdeck-cli reapply` at each login of the user, as the window offers it: on or
// off, and whether the window has asked about it already (kept in the window's settings).
class LoginRun {
 public:
  virtual ~LoginRun() = default;
  [[nodiscard]] virtual bool IsOn() = 0;
  // Turns it on or off; empty, or why it could not be done.
  [[nodiscard]] virtual std::string Set(bool on) = 0;
  [[nodiscard]] virtual bool WasOffered() = 0;
  virtual void SetOffered() = 0;
};

// The user's own, for the window program at `windowProgram`: it registers trimdeck-cli beside
// it, as `trimdeck-cli autostart on` does (on Windows the window program itself with --reapply).
// The window keeps the answer to the question with `wasOffered` and `setOffered`.
class UserLoginRun : public LoginRun {
 public:
  UserLoginRun(std::filesystem::path windowProgram, FileSystem& files,
               std::function<bool()> wasOffered, std::function<void()> setOffered);
  bool IsOn() override;
  std::string Set(bool on) override;
  bool WasOffered() override { return m_wasOffered(); }
  void SetOffered() override { m_setOffered(); }

 private:
  std::filesystem::path m_cli;
  FileSystem& m_files;
  std::function<bool()> m_wasOffered;
  std::function<void()> m_setOffered;
};

}  // namespace trimdeck
