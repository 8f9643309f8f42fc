// Where the IDEs on a machine keep board packages, in fake homes of each layout: which folders are
// looked in, in which order and why, and that each board file is found once.
#include "installations/package_discovery.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/file_system.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

namespace fs = std::filesystem;
using Layout = PackageRoot::Layout;

class PackageDiscoveryTest : public testing::Test {
 protected:
  // The roots as "why: folder" lines, with the fake home's path as "~".
  std::vector<std::string> Roots(HostSystem system, const DiscoveryOptions& options = {},
                                 const std::vector<fs::path>& installed = {}) {
    std::vector<std::string> lines;
    for (const PackageRoot& root : PackageRoots(system, env, options, settings, installed, files)) {
      std::string folder = root.folder.generic_string();
      const std::string home = dir.path().generic_string();
      if (folder.starts_with(home)) folder = "~" + folder.substr(home.size());
      std::string why = root.why;
      std::replace(why.begin(), why.end(), '\\', '/');
      if (const auto at = why.find(home); at != std::string::npos)
        why.replace(at, home.size(), "~");
      lines.push_back(why + (root.layout == Layout::DataFolder ? ": data " : ": hardware ") +
                      folder + (root.named ? " (named)" : ""));
    }
    return lines;
  }
  void Write(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    test::WriteFile(file, bytes);
  }

  test::TempDir dir;
  UserEnvironment env{dir.path(), {}, {}, {}, {}, {}};
  std::vector<IdeSettingsFolders> settings;
  DiskFileSystem files;
};

TEST_F(PackageDiscoveryTest, TheDefaultsOfEachSystem) {
  EXPECT_EQ(Roots(HostSystem::Linux),
            (std::vector<std::string>{"default: data ~/.arduino15",
                                      "default: hardware ~/Arduino/hardware"}));
  env.localAppData = dir / "AppData" / "Local";
  EXPECT_EQ(
      Roots(HostSystem::Windows),
      (std::vector<std::string>{"default: data ~/AppData/Local/Arduino15",
                                "IDE 1.8 of the Microsoft Store: data ~/Documents/ArduinoData",
                                "default: hardware ~/Documents/Arduino/hardware"}));
}

// IDE 1.8 keeps a moved sketchbook in its preferences.txt; the variables and options of
// arduino-cli come first, and a named folder replaces the defaults.
TEST_F(PackageDiscoveryTest, TheSettingsOfTheIdesInArduinoCliOrder) {
  Write(dir / ".arduino15" / "preferences.txt",
        "editor.font=Monospaced\n  sketchbook.path = " + (dir / "Sketches").string() + "  \n");
  EXPECT_EQ(Roots(HostSystem::Linux),
            (std::vector<std::string>{
                "default: data ~/.arduino15",
                "IDE 1.8 settings ~/.arduino15/preferences.txt: hardware ~/Sketches/hardware",
                "default: hardware ~/Arduino/hardware"}));
  settings = {{dir / "moved-data", dir / "ide2-sketches", "IDE 2 settings"}};
  EXPECT_EQ(Roots(HostSystem::Linux),
            (std::vector<std::string>{
                "IDE 2 settings: data ~/moved-data", "default: data ~/.arduino15",
                "IDE 2 settings: hardware ~/ide2-sketches/hardware",
                "IDE 1.8 settings ~/.arduino15/preferences.txt: hardware ~/Sketches/hardware",
                "default: hardware ~/Arduino/hardware"}))
      << "the settings of IDE 2, then those of IDE 1.8, then the defaults";
  env.arduinoUser = dir / "cli-sketchbook";
  env.arduinoData = dir / "cli-data";
  EXPECT_EQ(Roots(HostSystem::Linux, {}, {"/usr/share/arduino"}),
            (std::vector<std::string>{
                "ARDUINO_DIRECTORIES_DATA: data ~/cli-data (named)",
                "ARDUINO_DIRECTORIES_USER: hardware ~/cli-sketchbook/hardware (named)"}))
      << "a named data folder leaves out the installed IDE";
  EXPECT_EQ(Roots(HostSystem::Linux, {dir / "opt-data", dir / "opt-sketchbook", {}}),
            (std::vector<std::string>{"--data-dir: data ~/opt-data (named)",
                                      "--sketchbook: hardware ~/opt-sketchbook/hardware (named)"}));
}

// A portable IDE 1.8 keeps packages and sketchbook in its portable/ folder; an IDE's own cores
// stand in its hardware/.
TEST_F(PackageDiscoveryTest, APortableIdeAndTheInstalledOne) {
  const fs::path portable = dir / "arduino-1.8.19";
  fs::create_directories(portable / "portable");
  fs::create_directories(dir / "usr-share-arduino" / "hardware");
  EXPECT_EQ(Roots(HostSystem::Linux, {{}, {}, {portable}}, {dir / "usr-share-arduino"}),
            (std::vector<std::string>{
                "default: data ~/.arduino15", "default: hardware ~/Arduino/hardware",
                "portable IDE 1.8 ~/arduino-1.8.19: data ~/arduino-1.8.19/portable",
                "portable IDE 1.8 ~/arduino-1.8.19: hardware "
                "~/arduino-1.8.19/portable/sketchbook/hardware",
                "--ide-dir: hardware ~/arduino-1.8.19/hardware (named)",
                "IDE 1.8 ~/usr-share-arduino: hardware ~/usr-share-arduino/hardware"}));
}

// Every board file once, from the first folder that holds it, with that folder's reason.
TEST_F(PackageDiscoveryTest, EachBoardFileOnceWithWhereItWasFound) {
#if defined(_WIN32)
  GTEST_SKIP() << "the folder named twice is a symbolic link, which Wine makes none of";
#endif
  Write(dir / ".arduino15/packages/rp2040/hardware/rp2040/4.7.1/boards.txt", "a.name=A\n");
  Write(dir / "Arduino/hardware/mine/avr/boards.txt", "b.name=B\n");
  Write(dir / "ide/hardware/arduino/avr/boards.txt", "c.name=C\n");
  fs::create_directories(dir / "Sketches");
  fs::create_directory_symlink(dir / "Arduino/hardware", dir / "Sketches/hardware");
  Write(dir / ".arduino15/preferences.txt", "sketchbook.path=" + (dir / "Sketches").string());
  const std::vector<InstalledPackage> found =
      FindPackagesIn(PackageRoots(HostSystem::Linux, env, {}, {}, {dir / "ide"}, files), files);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].place, (PackagePlace{"rp2040", "rp2040", "4.7.1"}));
  EXPECT_EQ(found[0].foundBecause, "default");
  EXPECT_EQ(found[1].boardsFile, dir / "Sketches/hardware/mine/avr/boards.txt")
      << "the settings' sketchbook comes before the default, which is the same folder";
  EXPECT_NE(found[1].foundBecause.find("IDE 1.8 settings"), std::string::npos);
  EXPECT_EQ(found[2].place, (PackagePlace{"arduino", "avr", ""}));
  EXPECT_EQ(found[2].foundBecause, "IDE 1.8 " + (dir / "ide").string());
}

// A preferences.txt that is not one names no sketchbook, and stops nothing.
TEST_F(PackageDiscoveryTest, ABrokenSettingsFileIsSkipped) {
  for (const std::string& bytes : {std::string("sketchbook.path=/x\n\0", 20),
                                   "sketchbook.path=/y\n" + std::string(2 << 20, 'z')}) {
    Write(dir / ".arduino15/preferences.txt", bytes);
    EXPECT_EQ(SketchbookOfPreferences(files, dir / ".arduino15/preferences.txt"), fs::path());
    EXPECT_EQ(Roots(HostSystem::Linux).size(), 2u);
  }
  fs::remove(dir / ".arduino15/preferences.txt");
  fs::create_directory(dir / ".arduino15/preferences.txt");
  EXPECT_EQ(Roots(HostSystem::Linux).size(), 2u) << "a folder in its place";
}

}  // namespace
}  // namespace trimdeck
