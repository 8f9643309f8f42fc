#pragma once

#include <optional>
#include <string>

namespace trimdeck {

// The value "trimdeck" under HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run,
// which Windows runs at each login of the user (Windows only). Its command line is UTF-8 here.

// The value's command line; none when there is no such value.
[[nodiscard]] std::optional<std::string> ReadRunValue();

// Sets the value; false, with the system's reason in `failure`, when it cannot be written.
[[nodiscard]] bool WriteRunValue(const std::string& commandLine, std::string& failure);

// Removes the value; false, with the reason in `failure`, when it is there and cannot go.
[[nodiscard]] bool RemoveRunValue(std::string& failure);

}  // namespace trimdeck
