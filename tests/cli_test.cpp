// trimdeck-cli, run as a user or a script runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#if !defined(_WIN32)
#include <sys/stat.h>

#include "tests/shell_command.h"
#endif

#include <nlohmann/json.hpp>

#include "tests/cli_runner.h"
#include "tests/ide_refresh_lines.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

using test::CliRun;
using test::ReadFile;
using test::RunCli;
using test::WriteFile;

constexpr std::string_view kSmall =
    "b1.name=Board One\n"
    "menu.cpu=Processor\n"
    "b1.menu.cpu.fast=Fast\n"
    "b1.menu.cpu.slow=Slow\n"
    "b1.upload.speed=1\n"
    "b1.build.a=1\n"
    "b1.build.b=1\n"
    "b1.build.c=1\n"
    "b1.build.d=1\n"
    "b1.build.e=1\n"
    "b1.build.f=1\n"
    "b2.name=Caf\xE9\n";

class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    file = dir / "boards.txt";
    WriteFile(file, kSmall);
  }
  CliRun Cli(std::vector<std::string> args) { return RunCli(args, dir.path()); }
  [[nodiscard]] bool OnlyTheFileIsThere() const {
    return !std::filesystem::exists(dir / "boards.txt.original") &&
           !std::filesystem::exists(dir / "boards.txt.temp_file_");
  }

  test::TempDir dir;
  std::filesystem::path file;
};

TEST_F(CliTest, ShowPrintsBoardsMenusAndItems) {
  const CliRun run = Cli({"show", file.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "[x] b1  Board One\n"
            "      menu cpu  Processor\n"
            "        [x] fast  Fast\n"
            "        [x] slow  Slow\n"
            "[x] b2  Caf\xC3\xA9\n")
      << "a name that is not UTF-8 is printed as its bytes' Latin-1 characters";
  EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, ShowKeepsUtf8Names) {
  TRIMDECK_SKIP_WITHOUT_CORPUS();
  const auto avr = dir / "avr.txt";
  WriteFile(avr, ReadFile(test::CorpusFile("arduino__ArduinoCore-avr")));
  const CliRun run = Cli({"show", avr.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("[x] yun  Arduino Y\xC3\xBAn\n"), std::string::npos);
}

TEST_F(CliTest, ShowIdsListsEachBoardThatCanBeCheckedOnce) {
  WriteFile(file,
            "b1.name=One\r\nb2.name=Two\r\n#b3.name=Commented by the author\r\n"
            "b1.name=One again\r\nb\xE9.name=Latin-1\r\n");
  const CliRun run = Cli({"show", "--ids", file.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "b1\nb2\nb\xC3\xA9\n")
      << "a Latin-1 id as UTF-8, which every command takes for it";
}

TEST_F(CliTest, ShowJsonIsValidUtf8WhateverTheBytes) {
  const CliRun run = Cli({"show", "--json", file.string()});
  ASSERT_EQ(run.status, 0);
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["file"], file.string());
  EXPECT_EQ(json["complete"], true);
  EXPECT_EQ(json["messages"], nlohmann::json::array());
  ASSERT_EQ(json["boards"].size(), 2u);
  EXPECT_EQ(json["boards"][1]["name"], "Caf\xC3\xA9") << "the byte E9 as U+00E9";
  EXPECT_EQ(json["boards"][0],
            nlohmann::json::parse(R"({"id": "b1", "name": "Board One", "checked": true,
              "author_commented": false, "offered": true, "menus": [{"name": "cpu",
              "title": "Processor", "offered": true, "items": [
                {"name": "fast", "label": "Fast", "checked": true, "author_commented": false,
                 "offered": true},
                {"name": "slow", "label": "Slow", "checked": true, "author_commented": false,
                 "offered": true}]}]})"));
}

TEST_F(CliTest, ShowOfTheLargestFileHasEveryBoardWithWhatTheIdeShows) {
  TRIMDECK_SKIP_WITHOUT_CORPUS();
  const std::string pico = test::CorpusFile("earlephilhower__arduino-pico").string();
  const CliRun run = Cli({"show", "--json", pico});
  ASSERT_EQ(run.status, 0);
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["complete"], true);
  EXPECT_EQ(json["messages"], nlohmann::json::array());
  EXPECT_EQ(json["reports"], nlohmann::json::array());
  ASSERT_EQ(json["boards"].size(), 151u);
  const auto& flash = json["boards"][0]["menus"][0];
  EXPECT_EQ(flash["name"], "flash");
  EXPECT_EQ(flash["title"], "Flash Size");
  EXPECT_EQ(flash["items"][0],
            nlohmann::json::parse(
                R"j({"name": "2097152_0", "label": "2MB (no FS)", "checked": true,
               "author_commented": false, "offered": true})j"));

  const CliRun text = Cli({"show", pico});
  EXPECT_EQ(text.out.substr(0, text.out.find("FS: 64KB)\n") + 10),
            "[x] rpipico  Raspberry Pi Pico\n"
            "      menu flash  Flash Size\n"
            "        [x] 2097152_0  2MB (no FS)\n"
            "        [x] 2097152_65536  2MB (Sketch: 1984KB, FS: 64KB)\n");
}

// Reports about a line name it, as a compiler does, after the tool's name as every error:
// FILE:LINE: text.
TEST_F(CliTest, ReportsSayWhere) {
  WriteFile(file, "a.menu.cpu.x=X\nb.name=B\n\nc.menu.cpu.y=Y\nb.build.x=" +
                      std::string(std::size_t{1} << 20, 'x') + "\n");
  const std::string name = file.string();
  const CliRun text = Cli({"show", name});
  EXPECT_EQ(text.status, 1) << "the line that is too long stops the load";
  EXPECT_EQ(text.err, "trimdeck-cli: " + name +
                          ":1: Data error, menu item without board name\ntrimdeck-cli: " + name +
                          ":4: Data error, menu item without board name\ntrimdeck-cli: Line 5 of " +
                          name +
                          " is longer than 1 MiB, which no line of a board file is; the file is "
                          "not read\n");
  const CliRun json = Cli({"show", "--json", name});
  const auto document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["reports"].size(), 2u);
  EXPECT_EQ(
      document["reports"][1],
      nlohmann::json::parse(R"({"line": 4, "text": "Data error, menu item without board name"})"));
  EXPECT_EQ(document["messages"].size(), 3u) << "messages keep every text, as before";
  EXPECT_EQ(Cli({"apply", name, "--uncheck", "b"}).err, text.err);
}

TEST_F(CliTest, ShowOfAFileThatCannotBeReadFails) {
  const CliRun run = Cli({"show", "--json", (dir / "missing.txt").string()});
  EXPECT_EQ(run.status, 1);
  const std::string said = "Failed to open file " + (dir / "missing.txt").string();
  EXPECT_EQ(run.err.rfind("trimdeck-cli: " + said, 0), 0u) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["complete"], false);
  ASSERT_EQ(json["messages"].size(), 1u);
  EXPECT_EQ(json["messages"][0].get<std::string>().rfind(said, 0), 0u);
}

TEST_F(CliTest, ApplySavesAsTheSaveButtonDoes) {
  const CliRun run =
      Cli({"apply", file.string(), "--uncheck", "b2", "--uncheck-item", "b1", "cpu", "slow"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Saved: 1 of 2 boards kept.\n") << "as the window's status line says it";
  std::string expected(kSmall);
  expected.replace(expected.find("b1.menu.cpu.slow"), 0, "#");
  expected.replace(expected.find("b2.name"), 0, "#");
  EXPECT_EQ(ReadFile(file), expected);
  EXPECT_EQ(ReadFile(dir / "boards.txt.original"), kSmall);
}

TEST_F(CliTest, ApplySetsStatesInTheOrderGiven) {
  // Checking a board checks all its items: the later option wins.
  ASSERT_EQ(
      Cli({"apply", file.string(), "--uncheck-item", "b1", "cpu", "fast", "--check", "b1"}).status,
      0);
  EXPECT_EQ(ReadFile(file), kSmall);
  ASSERT_EQ(
      Cli({"apply", file.string(), "--check", "b1", "--uncheck-item", "b1", "cpu", "fast"}).status,
      0);
  EXPECT_NE(ReadFile(file).find("\n#b1.menu.cpu.fast=Fast\n"), std::string::npos);
}

TEST_F(CliTest, UncheckingABoardLeavesItsItems) {
  ASSERT_EQ(Cli({"apply", file.string(), "--uncheck", "b1"}).status, 0);
  const CliRun run = Cli({"show", "--json", file.string()});
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["boards"][0]["checked"], false);
  EXPECT_EQ(json["boards"][0]["menus"][0]["items"][0]["checked"], false)
      << "the item lines were commented with their board, so they load unchecked";
}

struct UnknownName {
  const char* name;
  std::vector<std::string> option;
  std::string said;
};

class CliUnknownNameTest : public CliTest, public testing::WithParamInterface<UnknownName> {};

TEST_P(CliUnknownNameTest, WritesNothing) {
  std::vector<std::string> args = {"apply", file.string(), "--uncheck", "b2"};
  args.insert(args.end(), GetParam().option.begin(), GetParam().option.end());
  const CliRun run = Cli(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(GetParam().said), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(file), kSmall);
  EXPECT_TRUE(OnlyTheFileIsThere());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUnknownNameTest,
    testing::Values(
        UnknownName{"board", {"--check", "B1"}, "no board with the id \"B1\""},
        UnknownName{"menu", {"--check-item", "b1", "clock", "fast"}, "has no menu \"clock\""},
        UnknownName{"item", {"--uncheck-item", "b1", "cpu", "medium"}, "has no item \"medium\""},
        UnknownName{"display_name_is_not_an_id", {"--uncheck", "Board One"}, "\"Board One\""}),
    test::CaseName());

// Bulk choices take their place among the other options; the --only options act together, where
// the first of them stands.
constexpr std::string_view kThree =
    "menu.cpu=Processor\n"
    "a.name=A\n"
    "a.menu.cpu.x=X\n"
    "#a.menu.cpu.y=Y\n"
    "b.name=B\n"
    "b.menu.cpu.x=X\n"
    "#c.name=C\n"
    "#c.menu.cpu.x=X\n";

struct BulkCase {
  const char* name;
  std::vector<std::string> options;
  std::string states;  // of every board and item after the Save, as StatesOf writes them
};

class CliBulkTest : public CliTest, public testing::WithParamInterface<BulkCase> {
 protected:
  // "a:1(x1 y0) b:1(x1) c:0(x0)": each board's check and its items' checks.
  std::string StatesOf() {
    const auto json = nlohmann::json::parse(Cli({"show", "--json", file.string()}).out);
    std::string states;
    for (const auto& board : json["boards"]) {
      states += (states.empty() ? "" : " ") + board["id"].get<std::string>() + ":" +
                (board["checked"] ? "1" : "0") + "(";
      for (const auto& item : board["menus"][0]["items"]) {
        states += (states.back() == '(' ? "" : " ") + item["name"].get<std::string>() +
                  (item["checked"] ? "1" : "0");
      }
      states += ")";
    }
    return states;
  }
};

TEST_P(CliBulkTest, SetsTheStatesInTheOrderGiven) {
  test::WriteTrimmedFile(file, kThree);  // its commented lines are trimdeck's
  std::vector<std::string> args = {"apply", file.string(), "--allow-no-boards"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  const CliRun run = Cli(args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(StatesOf(), GetParam().states);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliBulkTest,
    testing::Values(
        BulkCase{"nothing", {}, "a:1(x1 y0) b:1(x1) c:0(x0)"},
        BulkCase{"only_one", {"--only", "c"}, "a:0(x0 y0) b:0(x0) c:1(x1)"},
        BulkCase{"only_checks_all_items", {"--only", "a"}, "a:1(x1 y1) b:0(x0) c:0(x0)"},
        BulkCase{
            "only_twice_keeps_both", {"--only", "a", "--only", "c"}, "a:1(x1 y1) b:0(x0) c:1(x1)"},
        BulkCase{"only_then_uncheck_item",
                 {"--only", "a", "--uncheck-item", "a", "cpu", "x"},
                 "a:1(x0 y1) b:0(x0) c:0(x0)"},
        BulkCase{"only_then_check", {"--only", "a", "--check", "c"}, "a:1(x1 y1) b:0(x0) c:1(x1)"},
        BulkCase{"check_then_only", {"--check", "c", "--only", "a"}, "a:1(x1 y1) b:0(x0) c:0(x0)"},
        BulkCase{"check_all", {"--check-all"}, "a:1(x1 y1) b:1(x1) c:1(x1)"},
        BulkCase{"uncheck_all", {"--uncheck-all"}, "a:0(x0 y0) b:0(x0) c:0(x0)"},
        BulkCase{"uncheck_all_then_check",
                 {"--uncheck-all", "--check", "b"},
                 "a:0(x0 y0) b:1(x1) c:0(x0)"},
        BulkCase{"check_then_uncheck_all",
                 {"--check", "b", "--uncheck-all"},
                 "a:0(x0 y0) b:0(x0) c:0(x0)"},
        BulkCase{"uncheck_all_then_check_all",
                 {"--uncheck-all", "--check-all"},
                 "a:1(x1 y1) b:1(x1) c:1(x1)"}),
    test::CaseName());

// In a file as the package's author left it, the commented boards and items are the author's:
// marked in show, passed over by --check-all, refused when named, and never made active.
TEST_F(CliTest, WhatTheAuthorCommentedOutIsMarkedAndNeverChecked) {
  WriteFile(file, kThree);
  EXPECT_EQ(Cli({"show", file.string()}).out,
            "[x] a  A\n"
            "      menu cpu  Processor\n"
            "        [x] x  X\n"
            "        [#] y  Y\n"
            "[x] b  B\n"
            "      menu cpu  Processor\n"
            "        [x] x  X\n"
            "[#] c  C\n"
            "      menu cpu  Processor\n"
            "        [#] x  X\n");
  const auto json = nlohmann::json::parse(Cli({"show", "--json", file.string()}).out);
  EXPECT_EQ(json["boards"][2]["author_commented"], true);
  EXPECT_EQ(json["boards"][0]["author_commented"], false);
  EXPECT_EQ(json["boards"][0]["menus"][0]["items"][1]["author_commented"], true);

  const struct {
    std::vector<std::string> options;
    const char* said;
  } kNamed[] = {
      {{"--check", "c"}, "the package's author commented out board \"c\""},
      {{"--only", "a", "--only", "c"}, "the package's author commented out board \"c\""},
      {{"--check-item", "a", "cpu", "y"},
       "the package's author commented out item \"y\" of menu \"cpu\" of board \"a\""},
  };
  for (const auto& named : kNamed) {
    SCOPED_TRACE(named.options[1]);
    std::vector<std::string> args = {"apply", file.string()};
    args.insert(args.end(), named.options.begin(), named.options.end());
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(named.said), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(file), kThree);
    EXPECT_TRUE(OnlyTheFileIsThere());
  }
  ASSERT_EQ(Cli({"apply", file.string(), "--check-all"}).status, 0);
  EXPECT_EQ(ReadFile(file), kThree) << "--check-all passes over them";
  ASSERT_EQ(Cli({"apply", file.string(), "--uncheck", "a"}).status, 0);
  ASSERT_EQ(Cli({"apply", file.string(), "--check-all"}).status, 0);
  EXPECT_EQ(ReadFile(file), kThree) << "also once the backup tells them";
}

TEST_F(CliTest, OnlyWithAnUnknownBoardWritesNothing) {
  WriteFile(file, kThree);
  const CliRun run = Cli({"apply", file.string(), "--only", "a", "--only", "zz"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no board with the id \"zz\""), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(file), kThree);
  EXPECT_TRUE(OnlyTheFileIsThere());
}

// A checked board whose menu has every item unchecked would show that menu empty in the IDE.
TEST_F(CliTest, AnEmptyMenuIsRefusedUnlessAllowed) {
  const std::vector<std::string> emptyCpu = {"--uncheck-item", "b1", "cpu", "fast",
                                             "--uncheck-item", "b1", "cpu", "slow"};
  const std::string refusal =
      "trimdeck-cli: board b1 of " + file.string() +
      ": every item of menu cpu is unchecked, so the IDE would show that menu empty and the board "
      "may not build; check one, or give --allow-empty-menus\n";
  std::vector<std::string> args = {"apply", file.string()};
  args.insert(args.end(), emptyCpu.begin(), emptyCpu.end());

  const CliRun refused = Cli(args);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, refusal);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(ReadFile(file), kSmall);
  EXPECT_TRUE(OnlyTheFileIsThere()) << "no backup either";

  args.push_back("--dry-run");
  const CliRun dry = Cli(args);
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(dry.err, refusal);
  EXPECT_NE(dry.out.find("+#b1.menu.cpu.slow=Slow\n"), std::string::npos) << dry.out;
  EXPECT_TRUE(OnlyTheFileIsThere());

  args.back() = "--allow-empty-menus";
  const CliRun allowed = Cli(args);
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  EXPECT_EQ(allowed.out, "Saved: 2 of 2 boards kept.\n");
  EXPECT_NE(ReadFile(file).find("#b1.menu.cpu.fast=Fast\n#b1.menu.cpu.slow=Slow\n"),
            std::string::npos);

  // The file now holds the menu empty: a later Save does not make it so and is not refused.
  const CliRun later = Cli({"apply", file.string(), "--uncheck", "b2"});
  EXPECT_EQ(later.status, 0) << later.err;
  // Nor is an unchecked board's menu, which the IDE does not show at all (b1 is the last board
  // that the IDE lists, which takes a word of its own).
  EXPECT_EQ(Cli({"apply", file.string(), "--uncheck", "b1", "--allow-no-boards"}).status, 0);
}

// A Save that would leave no board that the IDE lists checked is refused unless allowed; boards
// that the IDE does not list do not count, and a file that lists none already is not refused.
TEST_F(CliTest, NoPackageIsLeftWithoutABoardUnlessAllowed) {
  WriteFile(file, "a.name=A\nh.name=Hidden\nh.hide=true\nb.name=B\n");
  const std::string refusal = "trimdeck-cli: every board of " + file.string() +
                              " would be unchecked, so the IDE would list none of them; check "
                              "one, or give --allow-no-boards\n";
  for (const std::vector<std::string>& changes :
       {std::vector<std::string>{"--uncheck-all"},
        std::vector<std::string>{"--uncheck", "a", "--uncheck", "b"}}) {
    std::vector<std::string> args = {"apply", file.string()};
    args.insert(args.end(), changes.begin(), changes.end());
    const CliRun refused = Cli(args);
    EXPECT_EQ(refused.status, 1);
    // Whether it says that IDE 1.8 would then stop depends on the packages of this machine.
    std::string said = refused.err;
    if (const std::size_t at = said.find("; no other installed package"); at != std::string::npos) {
      said.erase(at, said.find("; check one") - at);
    }
    EXPECT_EQ(said, refusal);
    EXPECT_TRUE(OnlyTheFileIsThere()) << "nothing written";
  }
  EXPECT_EQ(Cli({"apply", file.string(), "--uncheck", "a", "--uncheck", "b"}).status, 1)
      << "the hidden board does not count";
  const CliRun allowed = Cli({"apply", file.string(), "--uncheck-all", "--allow-no-boards"});
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  EXPECT_EQ(Cli({"apply", file.string(), "--uncheck", "h"}).status, 0)
      << "the file lists no board already";
}

// The ESP32 package's esp32_family is hidden (hide=true) and carries the USB ids by which IDE 2
// names a connected board, and tools build hidden boards by their FQBN: no command that sets many
// boards changes one of its lines; one that names it does.
constexpr std::string_view kEspFamilyLines =
    "esp32_family.name=ESP32 Family Device\n"
    "esp32_family.hide=true\n"
    "esp32_family.vid.0=0x303a\n"
    "esp32_family.pid.0=0x1001\n"
    "esp32_family.vid.1=0x303a\n"
    "esp32_family.pid.1=0x0002\n"
    "esp32_family.build.board=ESP32_FAMILY_DEVICE\n";
const std::string kEspFamily = std::string(
                                   "menu.PSRAM=PSRAM\n"
                                   "esp32s3.name=ESP32S3 Dev Module\n"
                                   "esp32s3.menu.PSRAM.disabled=Disabled\n"
                                   "esp32s3.menu.PSRAM.opi=OPI PSRAM\n"
                                   "esp32c3.name=ESP32C3 Dev Module\n"
                                   "esp32c3.build.mcu=esp32c3\n") +
                               std::string(kEspFamilyLines);

TEST_F(CliTest, CommandsThatSetManyBoardsLeaveAHiddenBoardsLinesAsTheyWere) {
  const std::string family(kEspFamilyLines);
  const struct {
    const char* what;
    std::vector<std::string> options;  // SEL stands for a selection that names esp32s3 alone
    std::string written;
  } cases[] = {
      {"--only another board",
       {"--only", "esp32s3"},
       "menu.PSRAM=PSRAM\nesp32s3.name=ESP32S3 Dev Module\nesp32s3.menu.PSRAM.disabled=Disabled\n"
       "esp32s3.menu.PSRAM.opi=OPI PSRAM\n#esp32c3.name=ESP32C3 Dev Module\n"
       "#esp32c3.build.mcu=esp32c3\n" +
           family},
      {"--uncheck-all",
       {"--uncheck-all", "--allow-no-boards"},
       "menu.PSRAM=PSRAM\n#esp32s3.name=ESP32S3 Dev Module\n"
       "#esp32s3.menu.PSRAM.disabled=Disabled\n#esp32s3.menu.PSRAM.opi=OPI PSRAM\n"
       "#esp32c3.name=ESP32C3 Dev Module\n#esp32c3.build.mcu=esp32c3\n" +
           family},
      {"--only naming it keeps it",
       {"--only", "esp32_family", "--only", "esp32c3"},
       "menu.PSRAM=PSRAM\n#esp32s3.name=ESP32S3 Dev Module\n"
       "#esp32s3.menu.PSRAM.disabled=Disabled\n#esp32s3.menu.PSRAM.opi=OPI PSRAM\n"
       "esp32c3.name=ESP32C3 Dev Module\nesp32c3.build.mcu=esp32c3\n" +
           family},
      {"a selection with new boards unchecked",
       {"--selection", "SEL", "--new-boards=uncheck"},
       "menu.PSRAM=PSRAM\nesp32s3.name=ESP32S3 Dev Module\nesp32s3.menu.PSRAM.disabled=Disabled\n"
       "esp32s3.menu.PSRAM.opi=OPI PSRAM\n#esp32c3.name=ESP32C3 Dev Module\n"
       "#esp32c3.build.mcu=esp32c3\n" +
           family},
  };
  const std::filesystem::path selection = dir / "sel.json";
  WriteFile(selection, R"({"format": "trimdeck-selection", "version": 1,
                           "boards": [{"id": "esp32s3", "checked": true, "menus": []}]})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(file, kEspFamily);
    std::filesystem::remove(dir / "boards.txt.original");
    std::vector<std::string> args = {"apply", file.string()};
    for (const std::string& option : c.options) {
      args.push_back(option == "SEL" ? selection.string() : option);
    }
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(file), c.written);
  }
}

TEST_F(CliTest, AHiddenBoardIsUncheckedAndCheckedAgainByItsName) {
  WriteFile(file, kEspFamily);
  const CliRun unchecked = Cli({"apply", file.string(), "--uncheck", "esp32_family"});
  ASSERT_EQ(unchecked.status, 0) << unchecked.err;
  std::string without(kEspFamily);
  without.replace(without.find(kEspFamilyLines), kEspFamilyLines.size(),
                  "#esp32_family.name=ESP32 Family Device\n#esp32_family.hide=true\n"
                  "#esp32_family.vid.0=0x303a\n#esp32_family.pid.0=0x1001\n"
                  "#esp32_family.vid.1=0x303a\n#esp32_family.pid.1=0x0002\n"
                  "#esp32_family.build.board=ESP32_FAMILY_DEVICE\n");
  EXPECT_EQ(ReadFile(file), without);
  EXPECT_EQ(Cli({"apply", file.string(), "--check-all"}).status, 0);
  EXPECT_EQ(ReadFile(file), without) << "--check-all passes over it";
  EXPECT_EQ(Cli({"apply", file.string(), "--check", "esp32_family"}).status, 0);
  EXPECT_EQ(ReadFile(file), kEspFamily);
}

// arduino-samd's Tian console port (tian_cons), hidden: a port to detect, not to upload to.
TEST_F(CliTest, CommandsThatSetManyBoardsLeaveTheHiddenBoardOfARealPackage) {
  TRIMDECK_SKIP_WITHOUT_CORPUS();
  const std::string samd = ReadFile(test::CorpusFile("arduino__ArduinoCore-samd"));
  const auto lines = [](const std::string& text) {
    std::vector<std::string> split;
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      split.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return split;
  };
  const std::vector<std::string> was = lines(samd);
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--only", "mkrzero"},
        std::vector<std::string>{"--uncheck-all", "--allow-no-boards"}}) {
    SCOPED_TRACE(options.front());
    WriteFile(file, samd);
    std::filesystem::remove(dir / "boards.txt.original");
    std::vector<std::string> args = {"apply", file.string()};
    args.insert(args.end(), options.begin(), options.end());
    const CliRun run = Cli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> is = lines(ReadFile(file));
    ASSERT_EQ(is.size(), was.size());
    int hiddenLines = 0;
    for (std::size_t i = 0; i < was.size(); ++i) {
      if (!was[i].starts_with("tian_cons.")) continue;
      ++hiddenLines;
      EXPECT_EQ(is[i], was[i]) << "line " << i + 1;
    }
    EXPECT_GT(hiddenLines, 0);
    const auto at = std::find(was.begin(), was.end(), "tian.name=Arduino Tian");
    ASSERT_NE(at, was.end());
    EXPECT_EQ(is[static_cast<std::size_t>(at - was.begin())], "#tian.name=Arduino Tian")
        << "the board that the IDE lists beside it is unchecked";
  }
}

// A Save cut short leaves the file cut short and its whole earlier content in FILE.temp_file_.
TEST_F(CliTest, AnInterruptedSaveIsReportedRefusedAndRecovered) {
  const auto copy = dir / "boards.txt.temp_file_";
  const std::string cut(kSmall.substr(0, 30));
  WriteFile(file, cut);
  WriteFile(copy, kSmall);
  const std::string name = file.string();

  const CliRun shown = Cli({"show", name});
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.err.find("A Save of " + name + " was interrupted"), std::string::npos)
      << shown.err;
  EXPECT_NE(shown.err.find("trimdeck-cli recover " + name), std::string::npos);
  const CliRun exported = Cli({"export", name});
  EXPECT_NE(exported.err.find("A Save of " + name + " was interrupted"), std::string::npos)
      << exported.err;

  const CliRun refused = Cli({"apply", name, "--uncheck", "b2"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("nothing was written"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadFile(file), cut);
  EXPECT_FALSE(std::filesystem::exists(dir / "boards.txt.original"));

  const CliRun recovered = Cli({"recover", name});
  EXPECT_EQ(recovered.status, 0) << recovered.err;
  EXPECT_EQ(ReadFile(file), kSmall);
  EXPECT_FALSE(std::filesystem::exists(copy));
  EXPECT_EQ(Cli({"apply", name, "--uncheck", "b2"}).status, 0);

  const CliRun again = Cli({"recover", name});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("there is no " + copy.string()), std::string::npos) << again.err;
}

struct PutBackCase {
  const char* name;
  const char* command;
  const char* suffix;  // of the copy or backup that it would put back
};

class CliPutBackTest : public CliTest, public testing::WithParamInterface<PutBackCase> {};

// A copy or backup that is a folder is not put back, and the file stays as it is.
TEST_P(CliPutBackTest, FromWhatIsNotAFileChangesNothing) {
  std::filesystem::create_directory(dir / (std::string("boards.txt") + GetParam().suffix));
  const CliRun run = Cli({GetParam().command, file.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("is not a regular file"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(file), kSmall);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliPutBackTest,
                         testing::Values(PutBackCase{"recover", "recover", ".temp_file_"},
                                         PutBackCase{"restore", "restore", ".original"}),
                         test::CaseName());

// What recover and restore would write must be a board file, and recover writes only over what a
// Save killed during its rewrite leaves: the copy's lines cut short, each with a "#" more or less.
struct PutBackSourceCase {
  const char* name;
  const char* command;
  const char* suffix;
  std::string source;  // what the copy or backup holds
  std::string file;    // what the board file holds
  const char* said;    // empty when it is put back
};

class CliPutBackSourceTest : public CliTest,
                             public testing::WithParamInterface<PutBackSourceCase> {};

TEST_P(CliPutBackSourceTest, WritesOnlyABoardFileOverWhatItMayReplace) {
  const PutBackSourceCase& c = GetParam();
  WriteFile(file, c.file);
  const auto source = dir / (std::string("boards.txt") + c.suffix);
  WriteFile(source, c.source);
  const CliRun run = Cli({c.command, file.string()});
  if (std::string(c.said).empty()) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(file), c.source);
    return;
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing was put back"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(file), c.file);
  EXPECT_EQ(ReadFile(source), c.source);
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(
    Cases, CliPutBackSourceTest,
    testing::Values(PutBackSourceCase{"restore_empty", "restore", ".original", "",
                                      std::string(kSmall), "holds no board"},
                    PutBackSourceCase{"restore_json", "restore", ".original",
                                      "{\"format\": \"trimdeck-selection\", \"boards\": []}\n",
                                      std::string(kSmall), "holds no board"},
                    PutBackSourceCase{"restore_binary", "restore", ".original",
                                      "b1.name=x\n\0\0\0"s, std::string(kSmall),
                                      "cannot be read as a board file to its end"},
                    PutBackSourceCase{"recover_a_copy_without_a_board", "recover", ".temp_file_",
                                      "# no board here\n", "", "holds no board"},
                    PutBackSourceCase{"recover_over_a_whole_file", "recover", ".temp_file_",
                                      "b1.name=Old\n", "#b1.name=Old\n", "looks stale"},
                    PutBackSourceCase{"recover_over_an_edited_file", "recover", ".temp_file_",
                                      "b1.name=Old\nb1.x=1\n", "b1.name=New\n", "looks stale"},
                    PutBackSourceCase{"recover_a_cut_rewrite", "recover", ".temp_file_",
                                      "b1.name=Old\nb1.x=1\n", "#b1.name=Old\n#b1", ""},
                    PutBackSourceCase{"recover_an_emptied_file", "recover", ".temp_file_",
                                      "b1.name=Old\nb1.x=1\n", "", ""}),
    test::CaseName());

// A board file's names and ids reach the terminal with their control characters escaped, in the
// listing, the ids and the messages; JSON carries them as JSON escapes.
TEST_F(CliTest, ControlCharactersOfTheFileNeverReachTheTerminalRaw) {
  WriteFile(file,
            "a\x1B[31m.name=\x1B]0;pwned\x07Red\n"
            "a\x1B[31m.menu.m.i\x7F=x\n"
            "\x1B[2J.menu.m.i=x\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show", file.string()},
        std::vector<std::string>{"show", "--ids", file.string()},
        std::vector<std::string>{"apply", file.string(), "--check-item", "a\x1B[31m", "m", "no"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const CliRun run = Cli(args);
    for (const std::string* text : {&run.out, &run.err}) {
      EXPECT_EQ(text->find_first_of("\x1B\x07\x7F"), std::string::npos) << *text;
    }
    EXPECT_NE((run.out + run.err).find("\\x1B["), std::string::npos) << run.out << run.err;
  }
  const CliRun shown = Cli({"show", file.string()});
  EXPECT_NE(shown.out.find("[x] a\\x1B[31m  \\x1B]0;pwned\\x07Red\n"), std::string::npos)
      << shown.out;
  EXPECT_NE(shown.err.find(":3: "), std::string::npos) << "the report of line 3";
  const nlohmann::json json = nlohmann::json::parse(Cli({"show", "--json", file.string()}).out);
  EXPECT_EQ(json["boards"][0]["id"], "a\x1B[31m");
}

// A commented line of a board that no other line makes is nobody's: nothing is said of it.
TEST_F(CliTest, CommentedLinesOfNoBoardAreNobodys) {
  WriteFile(file, std::string(kSmall) + "#ghost.menu.cpu.a=A\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show", file.string()},
        std::vector<std::string>{"apply", file.string(), "--uncheck", "b2"}}) {
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::WithoutIdeRefreshLines(run.err), "") << args[0];
  }
  const nlohmann::json json = nlohmann::json::parse(Cli({"show", "--json", file.string()}).out);
  EXPECT_EQ(json["reports"].size(), 0u) << json.dump();
  EXPECT_EQ(json["boards"].size(), 2u) << json.dump();
}

// The labels are those that the IDE shows on the system that --system names.
TEST_F(CliTest, ShowGivesTheLabelsOfTheSystemItNames) {
  WriteFile(file, "menu.m=M\nb.name=B\nb.menu.m.x.windows=On Windows\nb.menu.m.x.linux=On Linux\n");
  for (const auto& [system, row] :
       {std::pair{"linux", "[x] x  On Linux\n"}, std::pair{"windows", "[x] x  On Windows\n"},
        std::pair{"macosx",
                  "[x] x  (not offered: the package labels it for Windows and Linux "
                  "only)\n"}}) {
    const CliRun run = Cli({"show", "--system", system, file.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string("[x] b  B\n      menu m  M\n        ") + row) << system;
  }
  EXPECT_EQ(Cli({"show", "--system", "dos", file.string()}).status, 2);
}

// Blanks before a key belong to no key, as Arduino's readers trim a line: " a.name=A" names board
// a, whose lines a Save comments out and gives back; a line whose first character but blanks is a
// "#" is the package author's comment.
TEST_F(CliTest, BlanksBeforeAKeyBelongToNoKey) {
  const std::string text = " a.name=A\r\n\ta.menu.m.i=I\r\n \t#b.name=B\r\nc.name=C\r\n";
  WriteFile(file, text);
  const CliRun shown = Cli({"show", file.string()});
  EXPECT_EQ(shown.out,
            "[x] a  A\n"
            "      menu m  (not offered: the package has no line menu.m= that titles it)\n"
            "        [x] i  I\n"
            "[#] b  B\n"
            "[x] c  C\n")
      << shown.err;
  EXPECT_EQ(Cli({"apply", file.string(), "--check", "b"}).status, 1) << "the author's";
  ASSERT_EQ(Cli({"apply", file.string(), "--uncheck", "a"}).status, 0);
  EXPECT_EQ(ReadFile(file), "# a.name=A\r\n#\ta.menu.m.i=I\r\n \t#b.name=B\r\nc.name=C\r\n");
  ASSERT_EQ(Cli({"apply", file.string(), "--check-all"}).status, 0);
  EXPECT_EQ(ReadFile(file), text);
}

// A CR alone ends a line, as Arduino's readers read it: unchecking a board whose lines follow
// lone CRs comments them out, each keeping its own line end, and checking it gives the file back.
TEST_F(CliTest, ALoneCrEndsALine) {
  const std::string text = "a.name=A\rb.name=B\rb.menu.m.i=I\r\nc.name=C";
  WriteFile(file, text);
  ASSERT_EQ(Cli({"apply", file.string(), "--uncheck", "b"}).status, 0);
  EXPECT_EQ(ReadFile(file), "a.name=A\r#b.name=B\r#b.menu.m.i=I\r\nc.name=C");
  ASSERT_EQ(Cli({"apply", file.string(), "--check", "b"}).status, 0);
  EXPECT_EQ(ReadFile(file), text);
}

// Unchecking a board and checking everything again gives the untouched file back, byte for byte,
// also where an item's label line was commented by the package's author but its other lines are
// active, where a board's lines stand before its name line, and where it has several name lines.
TEST_F(CliTest, UncheckingABoardAndCheckingAllGivesTheFileBack) {
  for (const std::string& text :
       {std::string("menu.cpu=P\na.name=A\na.menu.cpu.x=X\n#a.menu.cpu.y=Y\n"
                    "a.menu.cpu.y.build.mcu=my\nb.name=B\n"),
        std::string("a.build.x=1\na.menu.m.i=I\na.name=A\na.menu.m.j=J\nb.name=B\n"),
        std::string("a.name=A\n#a.name=Old A\nb.name=B\na.name=A again\na.menu.m.i=I\n")}) {
    SCOPED_TRACE(text);
    WriteFile(file, text);
    std::filesystem::remove(dir / "boards.txt.original");
    ASSERT_EQ(Cli({"apply", file.string(), "--uncheck", "a"}).status, 0);
    EXPECT_EQ(ReadFile(file).find("\na."), std::string::npos) << "every line of a is commented";
    ASSERT_EQ(Cli({"apply", file.string(), "--check-all"}).status, 0);
    EXPECT_EQ(ReadFile(file), text);
  }
}

// Saves that a file's own shape once made stuck: each step is a Save that must succeed and
// write what it says, and checking everything at the end gives the untouched file back.
struct SaveStep {
  std::vector<std::string> options;
  std::string written;  // the file after the Save; empty: not compared
};
struct SaveStepsCase {
  const char* name;
  std::string text;
  std::vector<SaveStep> steps;
};

class CliSaveStepsTest : public CliTest, public testing::WithParamInterface<SaveStepsCase> {};

TEST_P(CliSaveStepsTest, EverySaveTakesAndCheckingAllGivesTheFileBack) {
  const SaveStepsCase& c = GetParam();
  WriteFile(file, c.text);
  for (const SaveStep& step : c.steps) {
    std::vector<std::string> args{"apply", file.string()};
    args.insert(args.end(), step.options.begin(), step.options.end());
    const CliRun run = Cli(args);
    SCOPED_TRACE(args.back());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("Saved")) << run.out;
    if (!step.written.empty()) {
      EXPECT_EQ(ReadFile(file), step.written);
    }
  }
  const CliRun all = Cli({"apply", file.string(), "--check-all"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(ReadFile(file), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliSaveStepsTest,
    testing::Values(
        // The author's old copy of a line above the active one is the author's alone.
        SaveStepsCase{"a_commented_copy_above_the_name_line",
                      "#t85.name=Board (old)\nt85.name=Board\nt85.build.mcu=t85\nn.name=N\n",
                      {{{"--uncheck", "t85"},
                        "#t85.name=Board (old)\n#t85.name=Board\n#t85.build.mcu=t85\nn.name=N\n"},
                       {{"--check", "t85"},
                        "#t85.name=Board (old)\nt85.name=Board\nt85.build.mcu=t85\nn.name=N\n"},
                       {{"--uncheck", "t85"}, ""}}},
        SaveStepsCase{
            "a_commented_copy_above_a_label_line",
            "menu.cpu=P\nb.name=B\n#b.menu.cpu.x=X (old)\nb.menu.cpu.x=X\nb.menu.cpu.y=Y\n",
            {{{"--uncheck-item", "b", "cpu", "y"}, ""},
             {{"--check-item", "b", "cpu", "y"}, ""},
             {{"--uncheck-item", "b", "cpu", "x"},
              "menu.cpu=P\nb.name=B\n#b.menu.cpu.x=X (old)\n#b.menu.cpu.x=X\nb.menu.cpu.y=Y\n"}}},
        SaveStepsCase{
            "a_hash_inside_an_id",
            "menu.cpu=P\nuno#2.name=Two\nuno#2.menu.cpu.a=A\nuno#2.menu.cpu.b=B\nn.name=N\n",
            {{{"--uncheck-item", "uno#2", "cpu", "b"},
              "menu.cpu=P\nuno#2.name=Two\nuno#2.menu.cpu.a=A\n#uno#2.menu.cpu.b=B\n"
              "n.name=N\n"},
             {{"--uncheck", "uno#2"}, ""},
             {{"--check", "uno#2"}, ""}}},
        // --only of a board keeps every title line, that of a menu named "name" too.
        SaveStepsCase{"a_menu_whose_id_is_name",
                      "menu.name=Title\nmenu.cpu=CPU\nb.name=B\nb.menu.name.x=X\nc.name=C\n",
                      {{{"--only", "b"},
                        "menu.name=Title\nmenu.cpu=CPU\nb.name=B\nb.menu.name.x=X\n#c.name=C\n"}}},
        // A hidden board comes back by its name alone: --check-all passes over it.
        SaveStepsCase{"lines_before_the_name_line",
                      "b.menu.cpu.x=X\nb.hide=true\nb.name=B\nc.name=C\n",
                      {{{"--uncheck", "b"}, "#b.menu.cpu.x=X\n#b.hide=true\n#b.name=B\nc.name=C\n"},
                       {{"--check", "b"}, "b.menu.cpu.x=X\nb.hide=true\nb.name=B\nc.name=C\n"}}},
        SaveStepsCase{"a_board_with_no_name",
                      "x.build.mcu=m\nx.menu.cpu.a=A\n#y.name=Y\ny.build.mcu=m\nb.name=B\n",
                      {{{"--uncheck", "x", "--uncheck", "y"},
                        "#x.build.mcu=m\n#x.menu.cpu.a=A\n#y.name=Y\n#y.build.mcu=m\nb.name=B\n"},
                       {{"--check", "y"}, ""}}},
        SaveStepsCase{"a_name_for_one_system",
                      "b.name=B\nb.name.linux=B linux\nc.name.windows=C\nd.name=D\n",
                      {{{"--uncheck", "b", "--uncheck", "c"},
                        "#b.name=B\n#b.name.linux=B linux\n#c.name.windows=C\nd.name=D\n"}}}),
    test::CaseName());

// A backup or copy that is the board file under another name is no copy of it: written onto the
// file, it would empty both. Neither recover nor restore (nor a Save) writes then.
enum class Link { Hard, SymbolicToFile, SymbolicFromFile };
struct OneFileCase {
  const char* name;
  const char* command;  // "apply" for a Save
  const char* suffix;
  Link link;
  std::vector<std::string> options;
};

class CliOneFileTest : public CliTest, public testing::WithParamInterface<OneFileCase> {};

TEST_P(CliOneFileTest, NeverWritesAFileOntoItself) {
  const OneFileCase& c = GetParam();
  const auto other = dir / (std::string("boards.txt") + c.suffix);
  switch (c.link) {
    case Link::Hard:
      std::filesystem::create_hard_link(file, other);
      break;
    case Link::SymbolicToFile:
      std::filesystem::create_symlink(file.filename(), other);
      break;
    case Link::SymbolicFromFile:
      std::filesystem::rename(file, other);
      std::filesystem::create_symlink(other.filename(), file);
      break;
  }
  std::vector<std::string> args{c.command, file.string()};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const CliRun run = Cli(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(std::string(c.command) == "apply" ? "is the board file itself"
                                                           : "are one file under two names"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFile(file), kSmall);
  EXPECT_FALSE(std::filesystem::exists(dir / "boards.txt.temp_file_") &&
               std::string(c.suffix) != ".temp_file_");
}

std::vector<OneFileCase> OneFileCases() {
  std::vector<OneFileCase> cases{
      {"restore_hard_link", "restore", ".original", Link::Hard, {}},
      {"restore_forced_hard_link", "restore", ".original", Link::Hard, {"--force"}},
      {"recover_forced_hard_link", "recover", ".temp_file_", Link::Hard, {"--force"}},
      {"save_over_a_hard_linked_backup", "apply", ".original", Link::Hard, {"--uncheck", "b2"}}};
#if !defined(_WIN32)  // links need privileges there, and Wine makes none
  cases.insert(
      cases.end(),
      {{"restore_backup_links_to_file", "restore", ".original", Link::SymbolicToFile, {}},
       {"restore_file_links_to_backup",
        "restore",
        ".original",
        Link::SymbolicFromFile,
        {"--force"}},
       {"recover_copy_links_to_file", "recover", ".temp_file_", Link::SymbolicToFile, {"--force"}},
       {"recover_file_links_to_copy", "recover", ".temp_file_", Link::SymbolicFromFile, {}},
       {"save_over_a_backup_that_links_to_the_file",
        "apply",
        ".original",
        Link::SymbolicToFile,
        {"--uncheck", "b2"}}});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, CliOneFileTest, testing::ValuesIn(OneFileCases()),
                         test::CaseName());

// restore gives back only a backup that a Save could have made of the file: the same lines but
// for leading "#"s. A backup cut short, or of another file, is refused unless --force.
TEST_F(CliTest, RestoreRefusesABackupThatIsNotTheFileUnlessForced) {
  ASSERT_EQ(Cli({"apply", file.string(), "--uncheck", "b1"}).status, 0);
  const std::string trimmed = ReadFile(file);
  const auto backup = dir / "boards.txt.original";
  for (const std::string& foreign :
       {std::string(kSmall.substr(0, kSmall.find("b1.build.c"))) + "b1.bu",
        std::string(kSmall) + "b3.name=Three\n", std::string("b9.name=Another\n")}) {
    SCOPED_TRACE(foreign);
    WriteFile(backup, foreign);
    const CliRun refused = Cli({"restore", file.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("does not match " + file.string() + " line for line"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFile(file), trimmed);
  }
  const CliRun forced = Cli({"restore", "--force", file.string()});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(ReadFile(file), "b9.name=Another\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "boards.txt.temp_file_"));
}

// export -o never writes over the file it reads, its backup or a Save's copy, by whatever name.
TEST_F(CliTest, ExportNeverReplacesTheBoardFileOrWhatKeepsIt) {
  WriteFile(dir / "boards.txt.original", kSmall);
  std::vector<std::filesystem::path> outputs = {
      file, dir / "boards.txt.original", dir / "boards.txt.temp_file_", dir / "." / "boards.txt"};
#if !defined(_WIN32)  // links need privileges there, and Wine makes none
  std::filesystem::create_symlink(file, dir / "link.json");
  outputs.push_back(dir / "link.json");
#endif
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.string());
    const CliRun run = Cli({"export", file.string(), "-o", output.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(file), kSmall);
    EXPECT_EQ(ReadFile(dir / "boards.txt.original"), kSmall);
    EXPECT_FALSE(std::filesystem::exists(dir / "boards.txt.temp_file_"));
  }
}

#if !defined(_WIN32)
// A selection file that is replaced keeps its mode; through a link the file it names is written,
// and a pipe is never replaced by a file.
TEST_F(CliTest, ExportKeepsWhatItReplaces) {
  const auto selection = dir / "mine.json";
  WriteFile(selection, "old");
  std::filesystem::permissions(
      selection, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_EQ(Cli({"export", file.string(), "-o", selection.string()}).status, 0);
  EXPECT_EQ(std::filesystem::status(selection).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  std::filesystem::create_symlink(selection, dir / "via-link.json");
  WriteFile(selection, "old");
  ASSERT_EQ(Cli({"export", file.string(), "-o", (dir / "via-link.json").string()}).status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "via-link.json"));
  EXPECT_NE(ReadFile(selection), "old");

  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Cli({"export", file.string(), "-o", fifo.string()}).status, 1);
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}
#endif

#if !defined(_WIN32)
// Output that does not reach its reader is a failure: a cut listing that exits 0 would be taken
// for the whole. A closed standard output never becomes the board file's.
TEST_F(CliTest, OutputThatCannotBeWrittenIsAFailure) {
  const std::string cli = TRIMDECK_CLI;
  const std::string name = file.string();
  const std::string err = (dir / "err.txt").string();
  for (const std::string& command : {"show " + name, "show --json " + name, "export " + name,
                                     "apply --dry-run " + name + " --uncheck b1"}) {
    for (const std::string redirect : {">/dev/full", ">&-"}) {
      SCOPED_TRACE(command + " " + redirect);
      const int status = std::system((cli + " " + command + " " + redirect + " 2>" + err).c_str());
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
      EXPECT_NE(ReadFile(err).find("the output cannot be written to standard output"),
                std::string::npos)
          << ReadFile(err);
    }
  }
  const int status = std::system((cli + " apply " + name + " --uncheck b2 >&- 2>" + err).c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const std::string saved = ReadFile(file);
  EXPECT_EQ(saved.find("Saved"), std::string::npos) << "the output went into the board file";
  EXPECT_NE(saved.find("#b2.name="), std::string::npos) << "the Save itself worked";
}
#endif

#if !defined(_WIN32)
// A backup that is there but cannot be read is not "no backup": the reason is said.
TEST_F(CliTest, ABackupThatCannotBeReadIsSaidSo) {
  const auto backup = dir / "boards.txt.original";
  WriteFile(backup, kSmall);
  std::filesystem::permissions(backup, std::filesystem::perms::none);
  const CliRun run = test::RunCli({"restore", file.string()}, dir.path(), true);
  std::filesystem::permissions(backup, std::filesystem::perms::owner_all);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(backup.string() + " cannot be read: Permission denied"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("there is no"), std::string::npos) << run.err;
}
#endif

#if !defined(_WIN32)
// A file that the user may read but not write (the IDE's own cores, owned by root), or whose
// folder takes no backup: the Save says why in plain words before it writes anything.
TEST_F(CliTest, AFileThatCannotBeWrittenIsNotSavedAndTheSaveSaysWhyFirst) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to own the file while the tool runs as nobody";
  namespace fs = std::filesystem;
  test::TempDir out;
  for (const auto& [fileMode, folderMode, why] :
       {std::tuple{0644, 0755, std::string("it belongs to root, and you may not change it")},
        std::tuple{0666, 0555,
                   "its folder " + dir.path().string() +
                       " belongs to root, and you may not add files to it (a Save keeps its "
                       "backup and its copy there)"}}) {
    ::chmod(file.c_str(), fileMode);
    ::chmod(dir.path().c_str(), folderMode);
    const CliRun run =
        test::RunCli({"apply", file.string(), "--uncheck", "b2"}, out.path(), /*asNobody=*/true);
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "trimdeck-cli: Cannot save " + file.string() + ": " + why +
                           ". Nothing was written.\n");
    EXPECT_EQ(ReadFile(file), kSmall);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir.path()), {}),
              std::vector<fs::path>{file})
        << "no backup, no copy";
  }
}
#endif

TEST_F(CliTest, RecoverWithForceWritesTheCopyOverAWholeFile) {
  WriteFile(file, "#b1.name=Old\n");
  WriteFile(dir / "boards.txt.temp_file_", "b1.name=Old\n");
  EXPECT_EQ(Cli({"recover", file.string()}).status, 1);
  const CliRun forced = Cli({"recover", "--force", file.string()});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(ReadFile(file), "b1.name=Old\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "boards.txt.temp_file_"));
}

TEST_F(CliTest, RestoreGivesBackTheOriginalAfterTwoSaves) {
  ASSERT_EQ(Cli({"apply", file.string(), "--uncheck", "b2"}).status, 0);
  ASSERT_EQ(Cli({"apply", file.string(), "--uncheck-item", "b1", "cpu", "fast"}).status, 0);
  ASSERT_NE(ReadFile(file), kSmall);
  const CliRun restored = Cli({"restore", file.string()});
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(ReadFile(file), kSmall);
  EXPECT_EQ(ReadFile(dir / "boards.txt.original"), kSmall) << "the backup stays";
}

TEST_F(CliTest, RestoreWithoutABackupChangesNothing) {
  const CliRun run = Cli({"restore", file.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("there is no " + (dir / "boards.txt.original").string()),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFile(file), kSmall);
}

// A name that is not in the file is refused with the nearest names of the file, if any is near.
TEST_F(CliTest, AMistypedNameGetsTheNearestNamesOfTheFile) {
  const std::string where = " in " + file.string() + "; nothing was written";
  for (const auto& [args, said] :
       {std::pair{std::vector<std::string>{"--uncheck", "b3"},
                  "no board with the id \"b3\"" + where + ". Did you mean \"b1\" or \"b2\"?"},
        std::pair{std::vector<std::string>{"--only", "B1"},
                  "no board with the id \"B1\"" + where + ". Did you mean \"b1\"?"},
        std::pair{std::vector<std::string>{"--uncheck", "arduino_uno"},
                  "no board with the id \"arduino_uno\"" + where},
        std::pair{std::vector<std::string>{"--uncheck-item", "b1", "cpus", "fast"},
                  "board \"b1\" has no menu \"cpus\"" + where + ". Did you mean \"cpu\"?"},
        std::pair{std::vector<std::string>{"--uncheck-item", "b1", "cpu", "fsat"},
                  "menu \"cpu\" of board \"b1\" has no item \"fsat\"" + where +
                      ". Did you mean \"fast\"?"}}) {
    std::vector<std::string> command = {"apply", file.string()};
    command.insert(command.end(), args.begin(), args.end());
    const CliRun run = Cli(command);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "trimdeck-cli: " + said + "\n");
    EXPECT_EQ(ReadFile(file), kSmall);
  }
}

// An apply that would change no line says so and writes nothing, not even a backup.
TEST_F(CliTest, ApplyWithNothingToChangeWritesNothing) {
  for (const std::vector<std::string>& changes :
       {std::vector<std::string>{}, std::vector<std::string>{"--uncheck", "b2", "--check", "b2"},
        std::vector<std::string>{"--check-all"}}) {
    std::vector<std::string> args = {"apply", file.string()};
    args.insert(args.end(), changes.begin(), changes.end());
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Nothing to save\n");
    EXPECT_EQ(ReadFile(file), kSmall);
    EXPECT_TRUE(OnlyTheFileIsThere());
  }
}

TEST_F(CliTest, DryRunPrintsTheDiffAndTouchesNothing) {
  const CliRun run = Cli({"apply", "--dry-run", file.string(), "--uncheck", "b2", "--uncheck-item",
                          "b1", "cpu", "fast"});
  EXPECT_EQ(run.status, 0) << run.err;
  // An absolute path is named from the root, as git names a file from the top of its tree.
  const std::string name = file.relative_path().generic_string();
  EXPECT_EQ(run.out, "--- a/" + name + "\n+++ b/" + name +
                         "\n"
                         "@@ -1,6 +1,6 @@\n"
                         " b1.name=Board One\n"
                         " menu.cpu=Processor\n"
                         "-b1.menu.cpu.fast=Fast\n"
                         "+#b1.menu.cpu.fast=Fast\n"
                         " b1.menu.cpu.slow=Slow\n"
                         " b1.upload.speed=1\n"
                         " b1.build.a=1\n"
                         "@@ -9,4 +9,4 @@\n"
                         " b1.build.d=1\n"
                         " b1.build.e=1\n"
                         " b1.build.f=1\n"
                         "-b2.name=Caf\xE9\n"
                         "+#b2.name=Caf\xE9\n");
  EXPECT_EQ(ReadFile(file), kSmall);
  EXPECT_TRUE(OnlyTheFileIsThere());
}

#if !defined(_WIN32)
// The dry run's diff is one that `patch -p1` applies, as it applies git's: a path in the current
// folder from there, any other path from the root.
TEST_F(CliTest, DryRunIsADiffThatPatchApplies) {
  if (!test::HaveProgram("patch")) GTEST_SKIP() << "needs patch (Debian's patch)";
  namespace fs = std::filesystem;
  const std::vector<std::string> changes = {"--uncheck", "b2",  "--uncheck-item",
                                            "b1",        "cpu", "fast"};
  std::vector<std::string> save = {"apply", file.string()};
  save.insert(save.end(), changes.begin(), changes.end());
  ASSERT_EQ(Cli(save).status, 0);
  const std::string saved = ReadFile(file);

  const fs::path original = dir / "sub" / "boards.txt";
  fs::create_directories(original.parent_path());
  WriteFile(original, kSmall);
  const struct {
    const char* what;
    fs::path from;  // the current folder of the run
    std::string given;
    bool fromRoot;  // patch applies it in "/", else in the current folder
  } cases[] = {
      {"a path in the current folder", dir.path(), "sub/boards.txt", false},
      {"a path made plain", dir.path(), "./sub/../sub//boards.txt", false},
      {"an absolute path", dir.path(), original.string(), true},
      {"a path out of the current folder", dir / "sub" / "deeper", "../../sub/boards.txt", true},
  };
  fs::create_directories(dir / "sub" / "deeper");
  for (const auto& c : cases) {
    const fs::path here = fs::current_path();
    fs::current_path(c.from);
    std::vector<std::string> args = {"apply", "--dry-run", c.given};
    args.insert(args.end(), changes.begin(), changes.end());
    const CliRun run = Cli(args);
    fs::current_path(here);
    ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out.find("//"), std::string::npos) << c.what << ": " << run.out;
    WriteFile(dir / "diff", run.out);

    // A copy of the tree that the diff names: of the current folder, or of the root.
    test::TempDir tree;
    const fs::path copy =
        c.fromRoot ? tree / original.relative_path().string() : tree / "sub" / "boards.txt";
    fs::create_directories(copy.parent_path());
    WriteFile(copy, kSmall);
    const std::string said =
        test::CommandOutput("cd " + test::ShellQuoted(tree.path()) + " && patch -p1 --batch < " +
                            test::ShellQuoted(dir / "diff") + " && echo done");
    EXPECT_NE(said.find("\ndone"), std::string::npos) << c.what << ": " << said << run.out;
    EXPECT_EQ(ReadFile(copy), saved) << c.what << ": " << run.out;
    EXPECT_EQ(ReadFile(original), kSmall) << c.what;
  }
}
#endif

TEST_F(CliTest, DryRunKeepsLineEnds) {
  WriteFile(file, "b1.name=One\r\nb1.x=1");
  const CliRun unchanged = Cli({"apply", "--dry-run", file.string()});
  EXPECT_EQ(unchanged.status, 0);
  EXPECT_EQ(unchanged.out, "") << "no line changes";
  const CliRun run =
      Cli({"apply", "--dry-run", file.string(), "--uncheck", "b1", "--allow-no-boards"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("-b1.name=One\r\n+#b1.name=One\r\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("-b1.x=1\n\\ No newline at end of file\n+#b1.x=1\n\\ No newline"),
            std::string::npos)
      << run.out;
}

// A copy that a Save left beside the file used to make the Save fail at its copy step; it is now
// found before anything is written.
TEST_F(CliTest, ASaveThatCannotGoOnExitsWithOneAndSaysWhy) {
  WriteFile(dir / "boards.txt.temp_file_", "");
  const CliRun run = Cli({"apply", file.string(), "--uncheck", "b1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("trimdeck-cli: A Save of " + file.string() + " was interrupted", 0), 0u)
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(file), kSmall);
}

TEST_F(CliTest, ApplyToAFileThatIsNotTextWritesNothing) {
  TRIMDECK_SKIP_WITHOUT_CORPUS();
  const std::string utf16 = ReadFile(test::CorpusFile("stm32duino__Arduino_Core_STM32@fcff1e9"));
  WriteFile(file, utf16);
  const CliRun run = Cli({"apply", file.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("zero byte"), std::string::npos);
  EXPECT_EQ(ReadFile(file), utf16);
  EXPECT_TRUE(OnlyTheFileIsThere());
}

class CliUsageTest : public CliTest,
                     public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(CliUsageTest, ExitsWithTwo) {
  std::vector<std::string> args = GetParam();
  for (std::string& arg : args) {
    if (arg == "FILE") arg = file.string();
  }
  const CliRun run = Cli(args);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err.rfind("trimdeck-cli: ", 0), 0u) << "as every error: " << run.err;
  EXPECT_EQ(ReadFile(file), kSmall);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsageTest,
    testing::Values(std::vector<std::string>{}, std::vector<std::string>{"frobnicate"},
                    std::vector<std::string>{"show"},
                    std::vector<std::string>{"apply", "FILE", "--check"},
                    std::vector<std::string>{"apply", "FILE", "--check-item", "b1", "cpu"},
                    std::vector<std::string>{"apply", "FILE", "--bogus"},
                    std::vector<std::string>{"show", "FILE", "FILE"},
                    std::vector<std::string>{"show", "--ids", "--json", "FILE"}));

// show --json and apply on every real file: the first board unchecked, then shown unchecked.
class CliCorpusTest : public testing::TestWithParam<std::string> {};

TEST_P(CliCorpusTest, ShowAndApply) {
  TRIMDECK_SKIP_WITHOUT_CORPUS();
  test::TempDir dir;
  const auto file = dir / "boards.txt";
  const std::string original = ReadFile(test::CorpusFile(GetParam()));
  WriteFile(file, original);
  const bool utf16 = GetParam() == "stm32duino__Arduino_Core_STM32@fcff1e9";

  const CliRun shown = RunCli({"show", "--json", file.string()}, dir.path());
  EXPECT_EQ(shown.status, utf16 ? 1 : 0);
  const auto before = nlohmann::json::parse(shown.out);
  EXPECT_EQ(before["complete"], !utf16);
  if (utf16) {
    EXPECT_TRUE(before["boards"].empty());
    EXPECT_EQ(RunCli({"apply", file.string()}, dir.path()).status, 1);
    EXPECT_EQ(ReadFile(file), original);
    return;
  }
  ASSERT_FALSE(before["boards"].empty());
  const std::string id = before["boards"][0]["id"];
  const CliRun applied = RunCli({"apply", file.string(), "--uncheck", id}, dir.path());
  EXPECT_EQ(applied.status, 0) << applied.err;

  const auto after =
      nlohmann::json::parse(RunCli({"show", "--json", file.string()}, dir.path()).out);
  // The Save says what the IDE lists now, of what it would list with every board checked.
  int offered = 0, kept = 0;
  for (const auto& board : after["boards"]) {
    offered += board["offered"] == true;
    kept += board["offered"] == true && board["checked"] == true;
  }
  EXPECT_EQ(applied.out, "Saved: " + std::to_string(kept) + " of " + std::to_string(offered) +
                             (offered == 1 ? " board kept.\n" : " boards kept.\n"));
  ASSERT_EQ(after["boards"].size(), before["boards"].size());
  EXPECT_EQ(after["boards"][0]["checked"], false);
  for (std::size_t i = 1; i < before["boards"].size(); ++i) {
    if (before["boards"][i]["id"] == id) continue;  // a second record of the same board
    EXPECT_EQ(after["boards"][i], before["boards"][i]) << "board " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CliCorpusTest, testing::ValuesIn(test::CorpusFolders()),
                         [](const testing::TestParamInfo<std::string>& row) {
                           return test::TestNameOf(row.param);
                         });

TEST_F(CliTest, HelpNamesTheCommandsAndExitStatus) {
  const CliRun run = Cli({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("show"), std::string::npos);
  EXPECT_NE(run.out.find("apply"), std::string::npos);
  EXPECT_NE(run.out.find("Exit status"), std::string::npos);
}

// Each command's help lists the exit statuses that it gives, and says which options repeat.
TEST_F(CliTest, EachCommandsHelpSaysItsExitStatusesAndWhichOptionsRepeat) {
  for (const auto& [command, status1] :
       {std::pair{"show", "1 it was not read to its end, or the package"},
        std::pair{"apply", "an empty menu or no board at all"},
        std::pair{"export", "selection file cannot be written"},
        std::pair{"recover", "1 nothing was put back (or the package"},
        std::pair{"list", "1 a folder named does not exist"},
        std::pair{"reapply", "or a package could not be set"},
        std::pair{"autostart", "cannot be registered, removed"}}) {
    const CliRun run = Cli({command, "--help"});
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_NE(run.out.find(status1), std::string::npos) << command << ":\n" << run.out;
  }
  const CliRun apply = Cli({"apply", "--help"});
  EXPECT_NE(apply.out.find("--uncheck ID|FQBN (repeatable)"), std::string::npos) << apply.out;
  EXPECT_NE(apply.out.find("--check-item ID MENU ITEM|FQBN (repeatable)"), std::string::npos);
  EXPECT_EQ(apply.out.find(" ..."), std::string::npos) << "no \"ID ...\": one value per option";
}

// A mistyped command is named, with the nearest commands, and nothing runs.
TEST_F(CliTest, AMistypedCommandGetsTheNearestCommands) {
  for (const auto& [typed, said] :
       {std::pair{"aply", "\"aply\" is not a command. Did you mean \"apply\"?"},
        std::pair{"Show", "\"Show\" is not a command. Did you mean \"show\"?"},
        std::pair{"restor", "Did you mean \"restore\"?"},
        std::pair{"frobnicate", "\"frobnicate\" is not a command.\nRun with --help"}}) {
    const CliRun run = Cli({typed, file.string()});
    EXPECT_EQ(run.status, 2) << typed;
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(file), kSmall);
  }
}

// An option or argument that takes one of a few words says which, with the nearest, as a mistyped
// command does; nothing runs.
TEST_F(CliTest, AMistypedChoiceGetsTheChoicesAndTheNearest) {
  for (const auto& [args, said] : {
           std::pair{std::vector<std::string>{"autostart", "onn"},
                     "autostart takes on, off or status, not \"onn\". Did you mean \"on\"?"},
           std::pair{std::vector<std::string>{"autostart", "Status"},
                     "autostart takes on, off or status, not \"Status\". Did you mean "
                     "\"status\"?"},
           std::pair{std::vector<std::string>{"autostart", "start"},
                     "autostart takes on, off or status, not \"start\"."},
           std::pair{std::vector<std::string>{"show", "--system", "lnux", "FILE"},
                     "--system takes linux, windows or macosx, not \"lnux\". Did you mean "
                     "\"linux\"?"},
           std::pair{std::vector<std::string>{"apply", "FILE", "--selection", "s.json",
                                              "--new-boards", "kep"},
                     "--new-boards takes keep or uncheck, not \"kep\". Did you mean \"keep\"?"},
           std::pair{std::vector<std::string>{"reapply", "--new-boards=unchek"},
                     "--new-boards takes keep or uncheck, not \"unchek\". Did you mean "
                     "\"uncheck\"?"},
           std::pair{std::vector<std::string>{"apply", "FILE", "--dryrun"},
                     "The following argument was not expected: --dryrun. Did you mean "
                     "\"--dry-run\"?"},
           std::pair{std::vector<std::string>{"shwo", "FILE"},
                     "\"shwo\" is not a command. Did you mean \"show\"?"},
       }) {
    std::vector<std::string> given = args;
    for (std::string& arg : given) {
      if (arg == "FILE") arg = file.string();
    }
    const CliRun run = Cli(given);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), std::string("trimdeck-cli: ") + said)
        << run.err;
    EXPECT_NE(run.err.find("\nRun with --help"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(file), kSmall);
  }
}

// Every error of the tool begins with its name and names the file it is about, whichever part of
// the tool finds it: a load, a Save, a change that cannot be made, a put back.
TEST_F(CliTest, EveryErrorBeginsWithTheToolsNameAndNamesTheFile) {
  const std::string name = file.string();
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string named;        // the file that each line names
    std::string backup = {};  // the bytes of FILE.original, if any
  } cases[] = {
      {"a file that is not there", {"show", name + ".missing"}, name + ".missing"},
      {"a folder", {"apply", dir.path().string(), "--uncheck", "b1"}, dir.path().string()},
      {"an unknown board", {"apply", name, "--uncheck", "b3"}, name},
      {"an empty menu",
       {"apply", name, "--uncheck-item", "b1", "cpu", "fast", "--uncheck-item", "b1", "cpu",
        "slow"},
       name},
      {"no board left", {"apply", name, "--uncheck-all"}, name},
      {"a selection entry not in the file",
       {"apply", name, "--selection", (dir / "sel.json").string()},
       name},
      {"no backup to restore", {"restore", name}, name},
      {"no copy to recover", {"recover", name}, name},
      // The window says this of the file in its title; the tool names the file before it.
      {"a backup of other lines", {"show", name}, name, "b1.name=Board One\n"},
  };
  WriteFile(dir / "other.txt", "gone.name=Gone\n");
  ASSERT_EQ(Cli({"export", (dir / "other.txt").string(), "-o", (dir / "sel.json").string()}).status,
            0);
  for (const auto& c : cases) {
    if (!c.backup.empty()) WriteFile(dir / "boards.txt.original", c.backup);
    const CliRun run = Cli(c.args);
    std::filesystem::remove(dir / "boards.txt.original");
    EXPECT_FALSE(run.err.empty()) << c.what;
    for (std::size_t at = 0; at < run.err.size(); at = run.err.find('\n', at) + 1) {
      const std::string line = run.err.substr(at, run.err.find('\n', at) - at);
      EXPECT_EQ(line.rfind("trimdeck-cli: ", 0), 0u) << c.what << ": " << line;
      EXPECT_NE(line.find(c.named), std::string::npos) << c.what << ": " << line;
    }
    EXPECT_EQ(ReadFile(file), kSmall) << c.what;
  }
}

// A Save says what the window's status line says: the boards that the IDE lists of those that it
// would list with every board checked, one board as one.
TEST_F(CliTest, ASaveSaysHowManyBoardsAreKept) {
  const struct {
    const char* text;
    std::vector<std::string> changes;
    const char* said;
  } cases[] = {
      {"a.name=A\na.menu.cpu.x=X\na.menu.cpu.y=Y\n",
       {"--uncheck-item", "a", "cpu", "y"},
       "Saved: 1 of 1 board kept.\n"},
      {"a.name=A\nb.name=B\nb.hide=true\nc.name=C\n",
       {"--uncheck", "c"},
       "Saved: 1 of 2 boards kept.\n"},  // the hidden board is not listed by the IDE anyway
      {"a.name=A\n", {"--uncheck", "a", "--allow-no-boards"}, "Saved: 0 of 1 board kept.\n"},
  };
  for (const auto& c : cases) {
    WriteFile(file, c.text);
    std::filesystem::remove(dir / "boards.txt.original");
    std::vector<std::string> args = {"apply", file.string()};
    args.insert(args.end(), c.changes.begin(), c.changes.end());
    const CliRun run = Cli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.said) << c.text;
  }
}

TEST_F(CliTest, VersionNamesTheReleaseAndTheCommitOfACheckoutThatIsNotIt) {
  const CliRun run = Cli({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(std::regex_match(
      run.out, std::regex("trimdeck " TRIMDECK_PROJECT_VERSION "(\\+g[0-9a-f]{7,})?\n")))
      << run.out;
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace trimdeck
