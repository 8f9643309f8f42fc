// The main dialog's view of every installed package, without a window: the handlers over lists
// in memory, on a home of three installed packages, as every window calls them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "catalogue/board_file_paths.h"
#include "dialog/all_packages.h"
#include "dialog/context_menu.h"
#include "dialog/dialog_logic.h"
#include "dialog/list_rows.h"
#include "dialog/questions.h"
#include "selection/selection_memory.h"
#include "tests/board_fixtures.h"
#include "tests/test_support.h"
#include "tests/user_folders_fixture.h"

namespace trimdeck {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEsp32 = test::kEsp32Boards;
constexpr std::string_view kPico = test::kPicoBoards;
constexpr std::string_view kAvr = test::kAvrBoards;

class AllPackagesDialogTest : public test::UserFoldersFixture {
 protected:
  void SetUp() override {
    UserFoldersFixture::SetUp();
    // The data folder named, as the IDE's settings would: no IDE of this machine is looked in.
    test::SetEnvironment("ARDUINO_DIRECTORIES_DATA", data);
    esp32 = InstallNamed("esp32", "esp32", "3.1.1", kEsp32, "ESP32 Arduino");
    pico = InstallNamed("rp2040", "rp2040", "4.0.0", kPico, "Raspberry Pi Pico/RP2040");
    avr = InstallNamed("arduino", "avr", "1.8.6", kAvr, "Arduino AVR Boards");
    ASSERT_TRUE(logic.OnInitDialog());
  }
  fs::path InstallNamed(const std::string& vendor, const std::string& arch,
                        const std::string& version, std::string_view bytes,
                        const std::string& name) {
    const fs::path file = Install(vendor, arch, version, bytes);
    test::WriteFile(file.parent_path() / "platform.txt",
                    "name=" + name + "\nversion=" + version + "\n");
    return file;
  }
  // The row whose text starts with `board`'s name and ends with its package's.
  int RowOf(std::u16string_view text) const {
    for (int row = 0; row < boards.RowCount(); ++row) {
      if (boards.rows[static_cast<std::size_t>(row)].text == text) return row;
    }
    ADD_FAILURE() << "no row " << testing::PrintToString(std::u16string(text));
    return -1;
  }
  std::vector<std::u16string> ShownRows() const {
    std::vector<std::u16string> texts;
    for (const MemoryListRows::Row& row : boards.rows) {
      if (!row.hidden) texts.push_back(row.text);
    }
    return texts;
  }
  std::vector<bool> Checks() const {
    std::vector<bool> checks;
    for (const MemoryListRows::Row& row : boards.rows) checks.push_back(row.checked);
    return checks;
  }
  // The boards checked, by the start of their rows' texts (their names), in list order.
  std::vector<std::u16string> Kept() const {
    std::vector<std::u16string> kept;
    for (const MemoryListRows::Row& row : boards.rows) {
      if (row.checked) kept.push_back(row.text.substr(0, row.text.find(u" \u2014 ")));
    }
    return kept;
  }
  // What a Save of `file` alone makes of a copy of it when only `keep` stays checked.
  std::string SavedAlone(const fs::path& file, std::u16string_view keep) {
    test::TempDir copyDir;
    const fs::path copy = copyDir / "boards.txt";
    fs::copy_file(file, copy);
    MemoryListRows b, m, i;
    RecordingMessageSink said;
    test::ScriptedQuestions asked;
    DialogLogic alone({b, m, i}, said, asked, files, folders);
    EXPECT_TRUE(alone.OnInitDialog());
    alone.OnOpenFile(copy);
    for (int row = 0; row < b.RowCount(); ++row) {
      if (b.rows[static_cast<std::size_t>(row)].text == keep) alone.OnCheckOnlyBoard(row);
    }
    EXPECT_TRUE(alone.OnSave());
    return test::ReadFile(copy);
  }

  fs::path esp32, pico, avr;
  MemoryListRows boards, menus, items;
  RecordingMessageSink shown;
  test::FaultyFileSystem files;
  test::RecordingFolders folders;
  test::ScriptedQuestions questions;
  SelectionMemory memory{dir / "selections", files};
  DialogLogic logic{{boards, menus, items}, shown, questions, files, folders, {}, &memory};
};

// What is typed at the start searches every installed package's boards by name, id and package,
// and the rows name their packages; the view is then what the window shows.
TEST_F(AllPackagesDialogTest, TypingAtTheStartSearchesEveryPackage) {
  EXPECT_FALSE(logic.ShowsLists());
  logic.OnFilterChange(u"o");
  ASSERT_TRUE(logic.ShowsAllPackages());
  EXPECT_TRUE(logic.ShowsLists());
  EXPECT_EQ(boards.RowCount(), 6);
  // Package by package as they are found (by vendor), each one's boards in its file's order.
  EXPECT_EQ(ShownRows(), (std::vector<std::u16string>{
                             u"Arduino Uno \u2014 Arduino AVR Boards 1.8.6",
                             u"Arduino Mega \u2014 Arduino AVR Boards 1.8.6",
                             u"ESP32S3 Dev Module \u2014 ESP32 Arduino 3.1.1",
                             u"ESP32C3 Dev Module \u2014 ESP32 Arduino 3.1.1",
                             u"Raspberry Pi Pico \u2014 Raspberry Pi Pico/RP2040 4.0.0",
                             u"Raspberry Pi Pico W \u2014 Raspberry Pi Pico/RP2040 4.0.0"}))
      << "every row holds an o, in its board's or its package's name";
  logic.OnFilterChange(u"PICO W");
  EXPECT_EQ(
      ShownRows(),
      (std::vector<std::u16string>{u"Raspberry Pi Pico W \u2014 Raspberry Pi Pico/RP2040 4.0.0"}));
  logic.OnFilterChange(u"esp32c3");
  EXPECT_EQ(ShownRows(),
            (std::vector<std::u16string>{u"ESP32C3 Dev Module \u2014 ESP32 Arduino 3.1.1"}))
      << "by id";
  logic.OnFilterChange(u"avr");
  EXPECT_EQ(ShownRows().size(), 2u) << "by package";
  EXPECT_EQ(logic.BoardListLabel(), u"&Boards (2 of 6 shown):");
  EXPECT_EQ(logic.WindowTitle(), u"All Installed Packages \u2014 trimdeck");
  EXPECT_FALSE(logic.HasUnsavedChanges());
}

// The menus and items of a row are its package's; checks, Check Only These Boards and Undo act
// across packages, and the status line counts them all.
TEST_F(AllPackagesDialogTest, ChecksAndUndoActAcrossPackages) {
  std::u16string status;
  logic.SetStatusHandler([&](std::u16string_view text) { status = text; });
  logic.OnShowAllPackages();
  const int s3 = RowOf(u"ESP32S3 Dev Module \u2014 ESP32 Arduino 3.1.1");
  boards.SelectRow(s3);
  logic.OnBoardSelChange();
  ASSERT_EQ(menus.RowCount(), 1);
  EXPECT_EQ(menus.rows[0].label, u"Partition Scheme (2 of 2)");
  menus.SelectRow(0);
  logic.OnMenuSelChange();
  ASSERT_EQ(items.RowCount(), 2);
  items.SetCheck(1, 0);
  logic.OnItemCheckChange();
  EXPECT_EQ(menus.rows[0].label, u"Partition Scheme (1 of 2)");
  EXPECT_TRUE(logic.HasUnsavedChanges());
  EXPECT_EQ(status, u"6 of 6 boards kept in 3 packages \u00B7 1 package not saved");
  EXPECT_EQ(logic.WindowTitle(DialogLogic::ModifiedMark::Asterisk),
            u"*All Installed Packages \u2014 trimdeck");

  // Two rows of two packages selected: the context menu offers to keep only those.
  const int picoW = RowOf(u"Raspberry Pi Pico W \u2014 Raspberry Pi Pico/RP2040 4.0.0");
  boards.SelectRow(s3);
  boards.alsoSelected = {picoW};
  const MenuEntry only = CheckOnlyEntry(logic, picoW);
  EXPECT_EQ(only.text, u"Check Only These Boards (2)");
  ASSERT_TRUE(RunMenuEntry(only, logic));
  const std::vector<std::u16string> two{u"ESP32S3 Dev Module", u"Raspberry Pi Pico W"};
  EXPECT_EQ(Kept(), two);
  EXPECT_EQ(items.rows[1].checked, true) << "the kept board comes back with all its items";
  EXPECT_EQ(status, u"2 of 6 boards kept in 3 packages \u00B7 3 packages not saved");
  EXPECT_EQ(logic.UndoText(), u"Undo Check Only These Boards");

  logic.OnUndo();
  EXPECT_EQ(Checks(), std::vector<bool>(6, true));
  EXPECT_EQ(items.rows[1].checked, false) << "the item as it was before";
  logic.OnUndo();
  EXPECT_FALSE(logic.HasUnsavedChanges());
  logic.OnRedo();
  logic.OnRedo();
  EXPECT_EQ(Kept(), two);
}

// Save writes each changed package exactly as a Save of that file alone, and nothing else; a
// package that cannot be saved is named with its reason, its checks stay unsaved, and the
// others are saved.
TEST_F(AllPackagesDialogTest, SaveWritesEachChangedPackageAsItsOwnSave) {
  const std::string avrBefore = test::ReadFile(avr);
  const std::string expectedEsp32 = SavedAlone(esp32, u"ESP32S3 Dev Module");
  const std::string expectedPico = SavedAlone(pico, u"Raspberry Pi Pico W");
  std::u16string status;
  logic.SetStatusHandler([&](std::u16string_view text) { status = text; });
  // The AVR package cannot be saved: its boards keep their checks under Check Only.
  files.notWritable = avr;
  logic.OnShowAllPackages();
  EXPECT_NE(status.find(u"Read-only: Arduino AVR Boards 1.8.6."), std::u16string::npos)
      << testing::PrintToString(status);
  logic.OnCheckOnlyBoards({RowOf(u"ESP32S3 Dev Module \u2014 ESP32 Arduino 3.1.1"),
                           RowOf(u"Raspberry Pi Pico W \u2014 Raspberry Pi Pico/RP2040 4.0.0")});
  EXPECT_EQ(Kept(), (std::vector<std::u16string>{u"Arduino Uno", u"Arduino Mega",
                                                 u"ESP32S3 Dev Module", u"Raspberry Pi Pico W"}));
  ASSERT_TRUE(logic.OnSave());
  EXPECT_EQ(test::ReadFile(esp32), expectedEsp32);
  EXPECT_EQ(test::ReadFile(pico), expectedPico);
  EXPECT_EQ(test::ReadFile(avr), avrBefore);
  EXPECT_FALSE(fs::exists(WithSuffix(avr, kBackupSuffix)));
  EXPECT_FALSE(logic.HasUnsavedChanges());
  EXPECT_EQ(status.rfind(u"Saved: ESP32 Arduino 3.1.1 and Raspberry Pi Pico/RP2040 4.0.0. ", 0), 0u)
      << testing::PrintToString(status);

  // A change that a Save cannot write is named, and the others are saved.
  const int c3 = RowOf(u"ESP32C3 Dev Module \u2014 ESP32 Arduino 3.1.1");
  boards.SetCheck(c3, 1);
  logic.OnBoardCheckChange();
  boards.SetCheck(RowOf(u"Arduino Mega \u2014 Arduino AVR Boards 1.8.6"), 0);
  logic.OnBoardCheckChange();
  shown.messages.clear();
  EXPECT_FALSE(logic.OnSave());
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].kind, MessageKind::Error);
  EXPECT_NE(shown.messages[0].text.find(u"Arduino AVR Boards 1.8.6: "), std::u16string::npos)
      << "named with its reason";
  EXPECT_NE(shown.messages[0].text.find(u"Saved: ESP32 Arduino 3.1.1."), std::u16string::npos);
  EXPECT_EQ(test::ReadFile(avr), avrBefore);
  EXPECT_NE(status.find(u"Not saved: Arduino AVR Boards 1.8.6."), std::u16string::npos)
      << testing::PrintToString(status);
  EXPECT_TRUE(logic.HasUnsavedChanges()) << "the unsaved mark stays";
  EXPECT_EQ(logic.WindowTitle(DialogLogic::ModifiedMark::QtPlaceholder),
            u"All Installed Packages[*] \u2014 trimdeck");
}

// A board set saved from the view sets the same checks again in a view loaded anew, as one step
// that Undo takes back; a package of the set that is not installed is said.
TEST_F(AllPackagesDialogTest, ABoardSetSavedFromTheViewSetsTheSameChecksAgain) {
  logic.OnShowAllPackages();
  logic.OnCheckOnlyBoards({RowOf(u"ESP32C3 Dev Module \u2014 ESP32 Arduino 3.1.1")});
  const std::vector<std::u16string> kept = Kept();
  EXPECT_EQ(kept, std::vector<std::u16string>{u"ESP32C3 Dev Module"});
  const fs::path set = dir / "room.json";
  EXPECT_TRUE(logic.CanSaveBoardSet());
  logic.OnSaveBoardSet(set);
  ASSERT_TRUE(fs::exists(set));
  // Another machine: one package fewer, the checks of its files.
  Uninstall(avr);
  questions.script = {Answer::Discard};
  logic.OnShowAllPackages();
  EXPECT_EQ(Checks(), std::vector<bool>(4, true));
  shown.messages.clear();
  logic.OnOpenBoardSet(set);
  EXPECT_EQ(Kept(), kept);
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_NE(shown.messages[0].text.find(u"Not installed here, so not set: arduino:avr."),
            std::u16string::npos)
      << testing::PrintToString(shown.messages[0].text);
  EXPECT_EQ(logic.UndoText(), u"Undo Open Board Set");
  logic.OnUndo();
  EXPECT_EQ(Checks(), std::vector<bool>(4, true));
  // A board set that cannot be read sets nothing and says why.
  test::WriteFile(set, "{\"format\": \"something else\"}");
  shown.messages.clear();
  logic.OnOpenBoardSet(set);
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(Checks(), std::vector<bool>(4, true));
}

// Leaving the view with unsaved checks asks once for all packages; a file opened then is the
// one-file window of before.
TEST_F(AllPackagesDialogTest, OpeningOneFileLeavesTheViewAfterAsking) {
  logic.OnShowAllPackages();
  boards.SetCheck(RowOf(u"ESP32C3 Dev Module \u2014 ESP32 Arduino 3.1.1"), 0);
  logic.OnBoardCheckChange();
  questions.script = {Answer::Cancel};
  logic.OnOpenFile(pico);
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0], u"Save the changes to ESP32 Arduino 3.1.1?");
  EXPECT_TRUE(logic.ShowsAllPackages()) << "Cancel stays";
  questions.script = {Answer::Discard};
  logic.OnOpenFile(pico);
  EXPECT_FALSE(logic.ShowsAllPackages());
  EXPECT_EQ(logic.filePath(), pico);
  EXPECT_EQ(boards.rows[0].text, u"Raspberry Pi Pico");
  EXPECT_EQ(logic.WindowTitle(),
            u"boards.txt \u2014 Raspberry Pi Pico/RP2040 4.0.0 \u2014 trimdeck");
}

// A Save that leaves one package no board asks first; where no other installed package lists a
// board either, it says that IDE 1.8 would then stop.
TEST_F(AllPackagesDialogTest, ASaveThatLeavesNoBoardAnywhereSaysThatIde18WouldStop) {
  const auto uncheckEveryBoardAndSave = [&] {
    logic.OnOpenFile(pico);
    questions.asked.clear();
    logic.OnSetShownBoards(false);
    EXPECT_FALSE(logic.OnSave()) << "the safe answer writes nothing";
    return questions.asked.size() == 1 ? questions.asked[0] : std::u16string();
  };
  const std::u16string alone =
      u"Every board of rp2040:rp2040 4.0.0 would be unchecked: the IDE would list none of them. ";
  EXPECT_EQ(uncheckEveryBoardAndSave(), alone + u"Save anyway?");
  // The other packages list no board as their files stand: their authors commented them out.
  test::WriteFile(esp32, "#esp32s3.name=ESP32S3 Dev Module\n");
  test::WriteFile(avr, "#uno.name=Arduino Uno\n");
  questions.script = {Answer::Discard};
  EXPECT_EQ(uncheckEveryBoardAndSave(),
            alone +
                u"No other installed package has a board that the IDE lists, so IDE 1.8 would "
                u"stop with \u201CNo available boards\u201D. Save anyway?");
}

// The start page's packages are loaded ahead for the view; a file changed since is read again,
// so the view shows every package as it is when it opens.
TEST_F(AllPackagesDialogTest, TheViewLoadedAheadShowsEveryFileAsItIsWhenItOpens) {
  // As the start page finds them, which starts the load ahead.
  logic.FindInstalledPackages({});
  const std::vector<InstalledPackageState>* found = nullptr;
  while ((found = logic.TakeFoundPackages()) == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(found->size(), 3u);
  test::WriteFile(pico, std::string(kPico) + "rpipico2.name=Raspberry Pi Pico 2\n");
  logic.OnShowAllPackages();
  EXPECT_EQ(boards.RowCount(), 7);
  EXPECT_GE(RowOf(u"Raspberry Pi Pico 2 \u2014 Raspberry Pi Pico/RP2040 4.0.0"), 0);
}

}  // namespace
}  // namespace trimdeck
