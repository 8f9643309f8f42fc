#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tests/cli_runner.h"
#include "tests/test_support.h"

namespace trimdeck::test {

namespace fs = std::filesystem;

// A user's folders in a temporary folder: the home, the settings, an Arduino data folder and a
// sketchbook, with the environment of this test pointing at them.
class UserFoldersFixture : public testing::Test {
 protected:
  void SetUp() override {
    for (const fs::path& folder : {home, config, data / "packages", sketchbook / "hardware"}) {
      fs::create_directories(folder);
    }
    // Each system's own variables for the home and the settings.
    test::SetEnvironment("HOME", home);
    test::SetEnvironment("XDG_CONFIG_HOME", config);
    test::SetEnvironment("USERPROFILE", home);
    test::SetEnvironment("APPDATA", config);
    test::SetEnvironment("ARDUINO_DIRECTORIES_DATA", {});
    test::SetEnvironment("ARDUINO_DIRECTORIES_USER", {});
    // Where the log of the runs at login goes.
    test::SetEnvironment("XDG_STATE_HOME", state);
    test::SetEnvironment("LOCALAPPDATA", state);
  }
  // Installs `bytes` as release `version` of package VENDOR:ARCH, as the Boards Manager does.
  fs::path Install(const std::string& vendor, const std::string& arch, const std::string& version,
                   std::string_view bytes) {
    const fs::path file = data / "packages" / vendor / "hardware" / arch / version / "boards.txt";
    fs::create_directories(file.parent_path());
    test::WriteFile(file, bytes);
    return file;
  }
  // Removes release `version` as an update does before it installs the next.
  void Uninstall(const fs::path& boardsFile) { fs::remove_all(boardsFile.parent_path()); }
  fs::path Remembered(const std::string& vendor, const std::string& arch) const {
    return config / "trimdeck" / "selections" / vendor / (arch + ".json");
  }
  test::CliRun Cli(std::vector<std::string> args) { return test::RunCli(args, out.path()); }
  test::CliRun InFolders(std::vector<std::string> args) {
    args.insert(args.end(), {"--data-dir", data.string(), "--sketchbook", sketchbook.string()});
    return Cli(args);
  }
  nlohmann::json Show(const fs::path& file) {
    return nlohmann::json::parse(Cli({"show", "--json", file.string()}).out);
  }

  test::TempDir dir, out;
  fs::path home = dir / "home", config = dir / "config", data = dir / "arduino15",
           sketchbook = dir / "Arduino", state = dir / "state";
};

}  // namespace trimdeck::test
