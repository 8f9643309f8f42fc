// trimdeck-cli killed (SIGKILL; TerminateProcess on Windows) at moments spread over a Save of
// the largest real file: after every kill nothing is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "rewrite/board_file_saver.h"
#include "tests/cli_runner.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

using Clock = std::chrono::steady_clock;
using test::ReadFile;

std::vector<std::string> ApplyArguments(const std::filesystem::path& file) {
  return {"apply",    file.string(), "--uncheck",   "rpipico",         "--uncheck",
          "rpipico2", "--uncheck",   "0xcb_helios", "--uncheck-item",  "rpipicow",
          "flash",    "2097152_0",   "--uncheck",   "adafruit_feather"};
}

struct Outcome {
  bool killed;
  Clock::duration ran;
};

// Runs the command, killing it after `delay` unless it ended before.
Outcome RunAndKill(const std::vector<std::string>& arguments, Clock::duration delay) {
  const Clock::time_point start = Clock::now();
  test::StartedCli run(arguments);
  // Spinning rather than sleeping: a sleep's wake-up is late by more than a Save's steps take.
  while (!run.Ended()) {
    if (Clock::now() - start >= delay) return {run.Kill(), Clock::now() - start};
  }
  return {false, Clock::now() - start};
}

// What a kill may leave beside the file: its backup and the rewrite's copy, and on Windows the
// part of a copy that was being written under a name of its own ("….partial-…"), which never
// gets a name that counts.
bool MayBeLeft(const std::filesystem::path& name, const std::filesystem::path& file) {
  if (name == file.filename() || name == WithSuffix(file, kBackupSuffix).filename() ||
      name == WithSuffix(file, kTemporarySuffix).filename()) {
    return true;
  }
#if defined(_WIN32)
  return name.string().find(".partial-") != std::string::npos;
#else
  return false;
#endif
}

TEST(CrashConsistencyTest, AKillAtAnyMomentOfASaveLosesNothing) {
  TRIMDECK_SKIP_WITHOUT_CORPUS();
  const std::string before = ReadFile(test::CorpusFile("earlephilhower__arduino-pico"));

  // What a Save that is not killed writes, and how long the whole command takes.
  std::string after;
  std::vector<Clock::duration> runs;
  for (int i = 0; i < 3; ++i) {
    test::TempDir dir;
    test::WriteFile(dir / "boards.txt", before);
    const Outcome outcome =
        RunAndKill(ApplyArguments(dir / "boards.txt"), std::chrono::seconds(60));
    ASSERT_FALSE(outcome.killed);
    runs.push_back(outcome.ran);
    after = ReadFile(dir / "boards.txt");
  }
  ASSERT_NE(after, before);
  // The fastest of the runs: moments within it fall inside nearly every later run too, however
  // busy the machine is while the other tests run beside this one.
  std::sort(runs.begin(), runs.end());
  const Clock::duration span = runs.front();

  constexpr int kKillsWanted = 100;
  constexpr int kMostTries = 400;
  int kills = 0, beforeRewrite = 0, duringRewrite = 0, afterRewrite = 0, tries = 0;
  int recoveries = 0;
  test::TempDir out;  // where the recover commands' output goes
  for (; tries < kMostTries && kills < kKillsWanted; ++tries) {
    SCOPED_TRACE("try " + std::to_string(tries));
    test::TempDir dir;
    const auto file = dir / "boards.txt";
    const auto backup = WithSuffix(file, kBackupSuffix);
    const auto temporary = WithSuffix(file, kTemporarySuffix);
    test::WriteFile(file, before);
    // Moments spread over the whole command, in an order that mixes early and late ones.
    const auto delay = span * ((tries * 37) % 100) / 100;
    if (!RunAndKill(ApplyArguments(file), delay).killed) continue;
    ++kills;

    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_TRUE(MayBeLeft(entry.path().filename(), file))
          << "left behind: " << entry.path().filename();
    }
    if (std::filesystem::exists(backup)) {
      EXPECT_TRUE(ReadFile(backup) == before) << "a backup that is not the loaded file";
    }
    const bool copyKept = std::filesystem::exists(temporary);
    if (copyKept) {
      EXPECT_TRUE(ReadFile(temporary) == before) << "a temporary copy that is not the file";
    }
    const std::string now = ReadFile(file);
    EXPECT_TRUE(now == before || now == after || copyKept)
        << "the board file is cut short and no copy holds it";

    if (copyKept && now == after) {
      // Killed after its rewrite, before it removed the copy: the file is whole, and recover
      // does not write the stale copy over it.
      const test::CliRun refused = test::RunCli({"recover", file.string()}, out.path());
      EXPECT_EQ(refused.status, 1);
      EXPECT_NE(refused.err.find("looks stale"), std::string::npos) << refused.err;
      EXPECT_TRUE(ReadFile(file) == after);
    } else if (copyKept) {
      // The way back from a kill during the rewrite: recover gives the old bytes exactly.
      const test::CliRun recovered = test::RunCli({"recover", file.string()}, out.path());
      EXPECT_EQ(recovered.status, 0) << recovered.err;
      EXPECT_TRUE(ReadFile(file) == before) << "recover did not give back the file as loaded";
      EXPECT_FALSE(std::filesystem::exists(temporary));
      ++recoveries;
    }
    if (copyKept) {
      ++duringRewrite;
    } else if (now == after) {
      ++afterRewrite;
    } else {
      ++beforeRewrite;
    }
  }
  std::cout << "kills: " << kills << " of " << tries << " runs; " << beforeRewrite
            << " before the rewrite, " << duringRewrite << " during it, " << afterRewrite
            << " after it, " << recoveries << " recovered (a whole command takes "
            << std::chrono::duration_cast<std::chrono::milliseconds>(span).count() << " ms)\n";
  RecordProperty("kills", kills);
  RecordProperty("before_rewrite", beforeRewrite);
  RecordProperty("during_rewrite", duringRewrite);
  RecordProperty("after_rewrite", afterRewrite);
  EXPECT_GE(kills, kKillsWanted);
  EXPECT_GT(duringRewrite, 0) << "no kill landed during the rewrite";
}

// restore killed at moments spread over it: the file is the trimmed one, the original, or cut
// short with the trimmed one in the copy beside it, which recover puts back.
TEST(CrashConsistencyTest, AKillDuringRestoreLeavesTheFileOrACopyThatRecoverPutsBack) {
  TRIMDECK_SKIP_WITHOUT_CORPUS();
  const std::string original = ReadFile(test::CorpusFile("earlephilhower__arduino-pico"));
  test::TempDir trim;
  test::WriteFile(trim / "boards.txt", original);
  ASSERT_EQ(test::RunCli(ApplyArguments(trim / "boards.txt"), trim.path()).status, 0);
  const std::string trimmed = ReadFile(trim / "boards.txt");
  const auto restore = [](const std::filesystem::path& file) {
    return std::vector<std::string>{"restore", file.string()};
  };
  const auto prepare = [&](const test::TempDir& dir) {
    test::WriteFile(dir / "boards.txt", trimmed);
    test::WriteFile(dir / "boards.txt.original", original);
  };

  std::vector<Clock::duration> runs;
  for (int i = 0; i < 3; ++i) {
    test::TempDir dir;
    prepare(dir);
    const Outcome outcome = RunAndKill(restore(dir / "boards.txt"), std::chrono::seconds(60));
    ASSERT_FALSE(outcome.killed);
    ASSERT_TRUE(ReadFile(dir / "boards.txt") == original);
    runs.push_back(outcome.ran);
  }
  const Clock::duration span = *std::min_element(runs.begin(), runs.end());

  constexpr int kKillsWanted = 40;
  int kills = 0, copiesKept = 0;
  test::TempDir out;
  for (int tries = 0; tries < 200 && kills < kKillsWanted; ++tries) {
    SCOPED_TRACE("try " + std::to_string(tries));
    test::TempDir dir;
    prepare(dir);
    const auto file = dir / "boards.txt";
    const auto copy = WithSuffix(file, kTemporarySuffix);
    if (!RunAndKill(restore(file), span * ((tries * 37) % 100) / 100).killed) continue;
    ++kills;
    EXPECT_TRUE(ReadFile(dir / "boards.txt.original") == original) << "the backup changed";
    const std::string now = ReadFile(file);
    if (!std::filesystem::exists(copy)) {
      EXPECT_TRUE(now == trimmed || now == original)
          << "the file is cut short and no copy holds it (" << now.size() << " bytes)";
      continue;
    }
    ++copiesKept;
    EXPECT_TRUE(ReadFile(copy) == trimmed) << "a copy that is not the file as it was";
    const test::CliRun recovered = test::RunCli({"recover", file.string()}, out.path());
    if (now == original) {
      EXPECT_EQ(recovered.status, 1) << "the restore was done: its copy is stale";
    } else {
      EXPECT_EQ(recovered.status, 0) << recovered.err;
      EXPECT_TRUE(ReadFile(file) == trimmed) << "recover did not give back the trimmed file";
    }
  }
  std::cout << "restore: " << kills << " kills, " << copiesKept << " left the copy\n";
  EXPECT_GE(kills, kKillsWanted);
}

}  // namespace
}  // namespace trimdeck
