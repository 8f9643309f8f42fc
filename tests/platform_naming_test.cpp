// How a package is named: by the name= and version= of its platform.txt, read as Arduino's readers
// read it, else by its folders.
#include "installations/platform_naming.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

namespace fs = std::filesystem;

struct NamingCase {
  const char* name;
  std::string platformText;
  HostSystem system;
  std::u16string expectedName, expectedVersion;
};

class PlatformNamingTest : public testing::TestWithParam<NamingCase> {};

TEST_P(PlatformNamingTest, IsReadAsArduinosReadersReadIt) {
  const NamingCase& c = GetParam();
  test::TempDir dir;
  test::WriteFile(dir / "platform.txt", c.platformText);
  DiskFileSystem files;
  const PlatformNaming naming = PlatformNamingOf(files, dir / "boards.txt", c.system);
  EXPECT_EQ(naming.name, c.expectedName);
  EXPECT_EQ(naming.version, c.expectedVersion);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformNamingTest,
    testing::Values(
        NamingCase{"name_and_version", "name=DxCore\nversion=1.5.11\n", HostSystem::Linux,
                   u"DxCore", u"1.5.11"},
        NamingCase{"blanks_around_key_and_value", "  name =  Spaced Out \t\n", HostSystem::Linux,
                   u"Spaced Out", u""},
        NamingCase{"the_last_line_counts", "name=First\nname=Last\n", HostSystem::Linux, u"Last",
                   u""},
        NamingCase{"comments_are_skipped", "  #name=Commented\nname=Real\n#version=9\n",
                   HostSystem::Linux, u"Real", u""},
        NamingCase{"the_suffix_of_this_system", "name=Plain\nname.linux=On Linux\nname.windows=W\n",
                   HostSystem::Linux, u"On Linux", u""},
        NamingCase{"the_suffix_of_windows", "name=Plain\nname.linux=L\nname.windows=On Windows\n",
                   HostSystem::Windows, u"On Windows", u""},
        NamingCase{"other_keys_are_not_names",
                   "compiler.name=gcc\nname.of.it=x\nversion.major=2\nname=Named\n",
                   HostSystem::Linux, u"Named", u""},
        NamingCase{"cr_lf_and_a_lone_cr_end_lines", "name=Win\r\nversion=2.0\rx=y",
                   HostSystem::Linux, u"Win", u"2.0"},
        // Bytes as the file holds them; the title decodes UTF-8, as for board names.
        NamingCase{"bytes_kept", "name=A\xC3\xB1o\n", HostSystem::Linux, u"A\u00C3\u00B1o", u""},
        NamingCase{"a_zero_byte_names_nothing", std::string("name=X\n\0", 8), HostSystem::Linux,
                   u"", u""}),
    test::CaseName());

TEST(PlatformNamingTest, WhatIsNotAPlatformFileNamesNothing) {
  test::TempDir dir;
  DiskFileSystem files;
  EXPECT_EQ(PlatformNamingOf(files, dir / "boards.txt", HostSystem::Linux).name, u"") << "none";
  fs::create_directory(dir / "platform.txt");
  EXPECT_EQ(PlatformNamingOf(files, dir / "boards.txt", HostSystem::Linux).name, u"") << "folder";
  fs::remove(dir / "platform.txt");
  test::WriteFile(dir / "platform.txt", "name=Huge\n" + std::string(5 << 20, 'x'));
  EXPECT_EQ(PlatformNamingOf(files, dir / "boards.txt", HostSystem::Linux).name, u"") << "5 MiB";
}

TEST(PackageDisplayNameTest, TheNamingElseTheFolders) {
  const PackagePlace release{"DxCore", "megaavr", "1.5.11"};
  EXPECT_EQ(PackageDisplayName(release, {}), u"megaavr 1.5.11");
  EXPECT_EQ(PackageDisplayName(release, {u"DxCore", u""}), u"DxCore 1.5.11");
  EXPECT_EQ(PackageDisplayName(release, {u"DxCore", u"1.5.12"}), u"DxCore 1.5.12");
  EXPECT_EQ(PackageDisplayName({"MiniCore", "avr", ""}, {}), u"avr") << "a core of the sketchbook";
  EXPECT_EQ(PackageDisplayName({"x", "avr", ""}, {u"A\u00C3\u00B1o", u""}), u"A\u00F1o");
}

}  // namespace
}  // namespace trimdeck
