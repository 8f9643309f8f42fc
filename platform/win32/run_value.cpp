#include "platform/run_value.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <filesystem>
#include <vector>

#include "platform/autostart_entry.h"
#include "platform/path_text.h"
#include "platform/win32/windows_reason.h"

namespace trimdeck {
namespace {

const std::wstring kKey(kRunKey);
const std::wstring kName(kRunValueName);

}  // namespace

std::optional<std::string> ReadRunValue() {
  DWORD bytes = 0;
  if (::RegGetValueW(HKEY_CURRENT_USER, kKey.c_str(), kName.c_str(), RRF_RT_REG_SZ, nullptr,
                     nullptr, &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::vector<wchar_t> value(bytes / sizeof(wchar_t) + 1);
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (::RegGetValueW(HKEY_CURRENT_USER, kKey.c_str(), kName.c_str(), RRF_RT_REG_SZ, nullptr,
                     value.data(), &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return PathText(std::filesystem::path(std::wstring(value.data())));
}

bool WriteRunValue(const std::string& commandLine, std::string& failure) {
  const std::wstring value = PathFromText(commandLine).native();
  HKEY key = nullptr;
  LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, kKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                     nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    status = ::RegSetValueExW(key, kName.c_str(), 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
  }
  if (status != ERROR_SUCCESS) failure = WindowsReason(static_cast<unsigned long>(status));
  return status == ERROR_SUCCESS;
}

bool RemoveRunValue(std::string& failure) {
  const LSTATUS status = ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey.c_str(), kName.c_str());
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return true;
  failure = WindowsReason(static_cast<unsigned long>(status));
  return false;
}

}  // namespace trimdeck
