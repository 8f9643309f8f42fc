// trimdeck-cli, run as a user or a script runs it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/cli_runner.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

using test::CliRun;
using test::ReadFile;
using test::RunCli;
using test::WriteFile;

constexpr std::string_view kSmall =
    "b1.name=Board One\n"
    "b1.menu.cpu=Processor\n"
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
            "      menu cpu\n"
            "        [x] fast\n"
            "        [x] slow\n"
            "[x] b2  Caf\xE9\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(CliTest, ShowKeepsUtf8Names) {
  const auto avr = dir / "avr.txt";
  WriteFile(avr, ReadFile(test::CorpusFile("arduino__ArduinoCore-avr")));
  const CliRun run = Cli({"show", avr.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("[x] yun  Arduino Y\xC3\xBAn\n"), std::string::npos);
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
            nlohmann::json::parse(R"({"id": "b1", "name": "Board One", "checked": true, "menus":
              [{"name": "cpu", "items": [{"name": "fast", "checked": true},
                                         {"name": "slow", "checked": true}]}]})"));
}

TEST_F(CliTest, ShowJsonOfTheLargestFileListsEveryReport) {
  const CliRun run =
      Cli({"show", "--json", test::CorpusFile("earlephilhower__arduino-pico").string()});
  ASSERT_EQ(run.status, 0);
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["complete"], true);
  EXPECT_EQ(json["boards"].size(), 128u);
  std::map<std::string, int> counts;
  for (const auto& message : json["messages"]) ++counts[message.get<std::string>()];
  EXPECT_EQ(counts, (std::map<std::string, int>{{"Data error, menu item without board name", 5383},
                                                {"Too many menu items", 28},
                                                {"Too many board data", 23}}));
}

TEST_F(CliTest, ShowOfAFileThatCannotBeReadFails) {
  const CliRun run = Cli({"show", "--json", (dir / "missing.txt").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Failed to open file\n");
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["complete"], false);
  EXPECT_EQ(json["messages"], nlohmann::json::array({"Failed to open file"}));
}

TEST_F(CliTest, ApplySavesAsTheSaveButtonDoes) {
  const CliRun run =
      Cli({"apply", file.string(), "--uncheck", "b2", "--uncheck-item", "b1", "cpu", "slow"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Saved\n");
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

TEST_F(CliTest, DryRunPrintsTheDiffAndTouchesNothing) {
  const CliRun run = Cli({"apply", "--dry-run", file.string(), "--uncheck", "b2", "--uncheck-item",
                          "b1", "cpu", "fast"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string name = file.string();
  EXPECT_EQ(run.out, "--- a/" + name + "\n+++ b/" + name +
                         "\n"
                         "@@ -1,6 +1,6 @@\n"
                         " b1.name=Board One\n"
                         " b1.menu.cpu=Processor\n"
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

TEST_F(CliTest, DryRunShowsLineEndsThatChange) {
  WriteFile(file, "b1.name=One\r\nb1.x=1");
  const CliRun run = Cli({"apply", "--dry-run", file.string()});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("-b1.name=One\r\n+b1.name=One\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("-b1.x=1\n\\ No newline at end of file\n+b1.x=1\n"), std::string::npos)
      << run.out;
}

TEST_F(CliTest, FailedSaveExitsWithOneAndSaysWhy) {
  WriteFile(dir / "boards.txt.temp_file_", "");
  const CliRun run = Cli({"apply", file.string(), "--uncheck", "b1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Error creating temporary file\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(file), kSmall);
}

TEST_F(CliTest, ApplyToAFileThatIsNotTextWritesNothing) {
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
  EXPECT_FALSE(run.err.empty());
  EXPECT_EQ(ReadFile(file), kSmall);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsageTest,
    testing::Values(std::vector<std::string>{}, std::vector<std::string>{"frobnicate"},
                    std::vector<std::string>{"show"},
                    std::vector<std::string>{"apply", "FILE", "--check"},
                    std::vector<std::string>{"apply", "FILE", "--check-item", "b1", "cpu"},
                    std::vector<std::string>{"apply", "FILE", "--bogus"},
                    std::vector<std::string>{"show", "FILE", "FILE"}));

// show --json and apply on every real file: the first board unchecked, then shown unchecked.
class CliCorpusTest : public testing::TestWithParam<std::string> {};

TEST_P(CliCorpusTest, ShowAndApply) {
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
  EXPECT_EQ(applied.out, "Saved\n");

  const auto after =
      nlohmann::json::parse(RunCli({"show", "--json", file.string()}, dir.path()).out);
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

}  // namespace
}  // namespace trimdeck
