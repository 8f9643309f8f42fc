// What the main dialog does, without a window: the handlers over lists in memory, as every window
// (the Qt one, the Win32 one) calls them.
#include "dialog/dialog_logic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "catalogue/board_file_loader.h"
#include "catalogue/board_table.h"
#include "dialog/context_menu.h"
#include "dialog/folder_opener.h"
#include "dialog/list_rows.h"
#include "dialog/menu_bar.h"
#include "dialog/questions.h"
#include "dialog/selection_sync.h"
#include "dialog/start_page.h"
#include "installations/installed_packages.h"
#include "platform/handler_end.h"
#include "platform/path_text.h"
#include "platform/text.h"
#include "rewrite/board_file_saver.h"
#include "selection/selection_memory.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

using Row = MemoryListRows::Row;
using Rows = std::vector<Row>;
namespace fs = std::filesystem;

using test::RecordingFolders;
using test::ScriptedQuestions;

class DialogLogicTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(logic.OnInitDialog()); }
  fs::path FileWith(std::string_view bytes, const char* name = "boards.txt") {
    const fs::path path = dir / name;
    test::WriteFile(path, bytes);
    return path;
  }
  // A file that trimdeck trimmed earlier, whose commented lines a check brings back.
  fs::path TrimmedFileWith(std::string_view bytes) {
    const fs::path path = dir / "boards.txt";
    test::WriteTrimmedFile(path, bytes);
    return path;
  }
  // Selects board row `board` and then its menu row `menu`, as clicks do: the items are listed.
  void ShowItems(int board, int menu) {
    boards.SelectRow(board);
    logic.OnBoardSelChange();
    menus.SelectRow(menu);
    logic.OnMenuSelChange();
  }
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> texts;
    for (const Message& message : shown.messages) texts.push_back(message.text);
    return texts;
  }

  test::TempDir dir;
  MemoryListRows boards, menus, items;
  RecordingMessageSink shown;
  test::FaultyFileSystem files;
  RecordingFolders folders;
  ScriptedQuestions questions;
  SelectionMemory memory{dir / "selections", files};
  test::RecordingLoginRun loginRun;
  DialogLogic logic{
      {boards, menus, items}, shown, questions, files, folders, {}, &memory, &loginRun};
};

// A Save that would change no line writes nothing: no backup, nothing remembered; the status line
// says so, and Save is enabled only while checks differ from the file's. A Save that writes says
// what it kept there too, without a box.
TEST_F(DialogLogicTest, ASaveThatChangesNoLineWritesNothing) {
  std::u16string status = u"before";
  int changes = 0;
  logic.SetStatusHandler([&](std::u16string_view text) { status = text; });
  logic.SetChangedHandler([&] { ++changes; });
  const std::string text = "a.name=A\na.menu.cpu.x=X\na.menu.cpu.y=Y\nb.name=B\n";
  const fs::path path = FileWith(text);
  logic.OnDropFiles({path});
  EXPECT_EQ(status, u"Loaded: 2 of 2 boards kept.") << "a load says what it found";
  EXPECT_GT(changes, 0);
  EXPECT_FALSE(logic.CanSave());
  EXPECT_TRUE(logic.OnSave());
  EXPECT_EQ(status, kNothingToSave);

  boards.rows[0].checked = false;
  logic.OnBoardCheckChange();
  EXPECT_EQ(status, u"1 of 2 boards kept \u00B7 1 board changed, not saved")
      << "a change of a check says what is kept";
  EXPECT_EQ(logic.WindowTitle(DialogLogic::ModifiedMark::Asterisk),
            u"*" + ShownPath(path) + u" \u2014 trimdeck");
  EXPECT_TRUE(logic.CanSave());
  boards.rows[0].checked = true;
  logic.OnBoardCheckChange();
  EXPECT_FALSE(logic.CanSave()) << "checked back: the file's checks";
  EXPECT_EQ(status, u"2 of 2 boards kept");
  EXPECT_EQ(logic.WindowTitle(DialogLogic::ModifiedMark::Asterisk),
            ShownPath(path) + u" \u2014 trimdeck");

  ShowItems(0, 0);
  items.rows[1].checked = false;
  logic.OnItemCheckChange();
  EXPECT_TRUE(logic.CanSave());
  items.rows[1].checked = true;
  logic.OnItemCheckChange();
  EXPECT_FALSE(logic.CanSave());
  EXPECT_TRUE(logic.OnSave());
  EXPECT_EQ(status, kNothingToSave);
  EXPECT_EQ(Texts(), std::vector<std::u16string>{});
  EXPECT_EQ(test::ReadFile(path), text);
  EXPECT_FALSE(fs::exists(WithSuffix(path, kBackupSuffix)));
  EXPECT_FALSE(fs::exists(dir / "selections")) << "nothing remembered";

  boards.rows[1].checked = false;
  logic.OnBoardCheckChange();
  EXPECT_TRUE(logic.OnSave());
  EXPECT_EQ(status,
            u"Saved: 1 of 2 boards kept. The Arduino IDE shows the change at its next start.");
  EXPECT_EQ(Texts(), std::vector<std::u16string>{}) << "no box";
  EXPECT_EQ(test::ReadFile(path), "a.name=A\na.menu.cpu.x=X\na.menu.cpu.y=Y\n#b.name=B\n");
}

// The overview counts each check that a Save would change (an unchecked board's items follow the
// board), and the title marks unsaved checks as each desktop does, a "[*]" of a path included.
TEST_F(DialogLogicTest, TheStatusLineAndTheTitleSayWhatIsNotSaved) {
  std::u16string status;
  logic.SetStatusHandler([&](std::u16string_view text) { status = text; });
  // Windows allows no "*" in a name.
  const char* folder = CurrentHostSystem() == HostSystem::Windows ? "plain" : "odd[*]name";
  fs::create_directory(dir / folder);
  const fs::path path = dir / folder / "boards.txt";
  test::WriteFile(path, "a.name=A\na.menu.cpu.x=X\na.menu.cpu.y=Y\nb.name=B\n");
  logic.OnOpenFile(path);
  const std::u16string pathText = ShownPath(path);
  std::u16string escaped = pathText;
  if (const std::size_t mark = pathText.find(u"[*]"); mark != std::u16string::npos) {
    escaped.replace(mark, 3, u"[*][*]");
  }
  EXPECT_EQ(logic.WindowTitle(DialogLogic::ModifiedMark::QtPlaceholder),
            escaped + u"[*] \u2014 trimdeck");
  ShowItems(0, 0);
  items.rows[0].checked = false;
  logic.OnItemCheckChange();
  items.rows[1].checked = false;
  logic.OnItemCheckChange();
  EXPECT_EQ(status,
            u"2 of 2 boards kept \u00B7 2 items changed, not saved \u00B7 cpu has no item checked");
  boards.rows[0].checked = false;
  logic.OnBoardCheckChange();
  EXPECT_EQ(status, u"1 of 2 boards kept \u00B7 1 board changed, not saved")
      << "the items of an unchecked board follow it";
  logic.OnUndo();
  EXPECT_EQ(status,
            u"Undone: Uncheck A \u00B7 2 of 2 boards kept \u00B7 2 items changed, not saved");
}

// A menu row says how many of its items are kept; the IDE's default item (the first offered and
// checked) is marked, and unchecking it says which item becomes the default. Undo shows it back.
TEST_F(DialogLogicTest, MenusCountTheirKeptItemsAndTheDefaultItemIsMarked) {
  std::u16string status;
  logic.SetStatusHandler([&](std::u16string_view text) { status = text; });
  logic.OnOpenFile(
      FileWith("menu.flash=Flash Size\nb.name=B\nb.menu.flash.two=2MB\n"
               "b.menu.flash.four=4MB\n"));
  boards.SelectRow(0);
  logic.OnBoardSelChange();
  EXPECT_EQ(menus.rows[0].label, u"Flash Size (2 of 2)");
  menus.SelectRow(0);
  logic.OnMenuSelChange();
  EXPECT_EQ(items.rows, (Rows{{u"two", true, u"2MB (default)"}, {u"four", true, u"4MB"}}));
  items.rows[0].checked = false;
  logic.OnItemCheckChange();
  EXPECT_EQ(menus.rows[0].label, u"Flash Size (1 of 2)");
  EXPECT_EQ(items.rows, (Rows{{u"two", false, u"2MB"}, {u"four", true, u"4MB (default)"}}));
  EXPECT_EQ(
      status,
      u"1 of 1 board kept \u00B7 1 item changed, not saved \u00B7 Flash Size now defaults to 4MB");
  logic.OnUndo();
  EXPECT_EQ(menus.rows[0].label, u"Flash Size (2 of 2)");
  EXPECT_EQ(items.rows[0].label, u"2MB (default)");
}

TEST_F(DialogLogicTest, ADropLoadsTheLastLocalFileAndListsItsBoards) {
  const fs::path first = FileWith("a.name=A\n", "first.txt");
  const fs::path last = FileWith("b.name=B\n#c.name=C\nb.menu.cpu.x=X\n");
  menus.AddRow(u"left from before", false);
  items.AddRow(u"left from before", true);
  logic.OnDropFiles({first, std::nullopt, last, std::nullopt});
  EXPECT_EQ(boards.rows, (Rows{{u"B", true}, {u"C", false}}));
  EXPECT_TRUE(menus.rows.empty());
  EXPECT_TRUE(items.rows.empty());
  EXPECT_EQ(logic.filePath(), last);
  EXPECT_TRUE(shown.messages.empty());

  boards.selected = 0;
  logic.OnBoardSelChange();
  EXPECT_EQ(menus.rows, (Rows{{u"cpu", false, u"cpu (1 of 1)"}}));
}

TEST_F(DialogLogicTest, ADropWithoutALocalFileChangesNothing) {
  logic.OnDropFiles({FileWith("a.name=A\n")});
  logic.OnDropFiles({std::nullopt, std::nullopt});
  logic.OnDropFiles({});
  EXPECT_EQ(boards.rows, (Rows{{u"A", true}}));
  EXPECT_EQ(logic.filePath(), dir / "boards.txt");
}

// A failure that ends a handler is shown once as an error, what was done stays, and the dialog
// goes on.
TEST_F(DialogLogicTest, ALoadEndedByAnErrorListsWhatItReadAndSavesNothing) {
  logic.OnDropFiles(
      {FileWith("a.name=A\nb.build.x=" + std::string(kMaxLineBytes, 'x') + "\nb.name=B\n")});
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(boards.rows, (Rows{{u"A", true}}));
  EXPECT_TRUE(logic.filePath().empty());
  logic.OnSave();
  EXPECT_EQ(shown.messages.size(), 1u) << "a Save without a file read to its end does nothing";
  EXPECT_FALSE(fs::exists(WithSuffix(dir / "boards.txt", kBackupSuffix)));
}

// One box per kind of report after the load, saying how many lines and which, with the lines and
// their keys behind it.
TEST_F(DialogLogicTest, ALoadsReportsAreShownOncePerTextWithTheirLines) {
  const fs::path path = FileWith("x.menu.cpu.a=A\nx.menu.cpu.b=B\nb.name=B\n");
  logic.OnDropFiles({path});
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].text,
            std::u16string(kMenuItemWithoutBoard) +
                u": 2 lines of boards.txt (1, 2) are of boards that no line names: the IDE lists "
                u"them with no name.");
  EXPECT_EQ(shown.messages[0].details, u"Line 1: x.menu.cpu.a\nLine 2: x.menu.cpu.b\n");
  EXPECT_EQ(boards.rows, (Rows{{u"(no name) x", true}, {u"B", true}}))
      << "the board is a row, for the user to take away";
  logic.OnDropFiles({path});
  EXPECT_EQ(Texts().size(), 2u) << "the next load shows it again";
  logic.OnDropFiles({FileWith("#x.menu.cpu.a=A\nb.name=B\n", "commented.txt")});
  EXPECT_EQ(Texts().size(), 2u) << "no box about a line that the IDE does not read";

  // The window names the file before the box comes over it.
  std::u16string titleBehindTheBox;
  logic.SetLoadedHandler([&] { titleBehindTheBox = logic.WindowTitle(); });
  logic.OnDropFiles({path});
  EXPECT_NE(titleBehindTheBox.find(u"boards.txt"), std::u16string::npos)
      << ToBytes(titleBehindTheBox);

  std::string many;
  for (int i = 0; i < 25; ++i) many += "x.menu.cpu.i" + std::to_string(i) + "=I\n";
  logic.OnDropFiles({FileWith("one.menu.cpu.a=A\n", "one.txt")});
  EXPECT_EQ(shown.messages.back().text,
            std::u16string(kMenuItemWithoutBoard) +
                u": line 1 of one.txt is of a board that no line names: the IDE lists it with no "
                u"name.");
  logic.OnDropFiles({FileWith(many, "many.txt")});
  EXPECT_EQ(shown.messages.back().text,
            std::u16string(kMenuItemWithoutBoard) +
                u": 25 lines of many.txt (1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 15 more) are of "
                u"boards that no line names: the IDE lists them with no name.");
}

// Undo and Redo go through the check changes one action at a time, "Uncheck all" as one step,
// back to the checks as loaded; a new action after an Undo drops what was undone, and a Save or a
// load starts a new history.
TEST_F(DialogLogicTest, UndoAndRedoGoThroughEachActionBackToTheFile) {
  const fs::path path = FileWith("a.name=A\na.menu.cpu.x=X\nb.name=B\nc.name=C\n");
  logic.OnDropFiles({path});
  const auto checks = [&] {
    std::string states;
    for (const auto& row : boards.rows) states += row.checked ? '1' : '0';
    for (std::int32_t b = 0; b < logic.table()->boardCount(); ++b) {
      states += logic.table()->board(b).state == Checked ? 'x' : '-';
    }
    return states;
  };
  EXPECT_FALSE(logic.CanUndo());
  boards.rows[0].checked = false;
  logic.OnBoardCheckChange();
  logic.OnSetShownBoards(false);  // Uncheck all: one step
  EXPECT_EQ(checks(), "000---");
  logic.OnUndo();
  EXPECT_EQ(checks(), "011-xx") << "Uncheck all as a whole";
  EXPECT_TRUE(logic.CanSave());
  logic.OnUndo();
  EXPECT_EQ(checks(), "111xxx") << "the file's checks";
  EXPECT_FALSE(logic.CanUndo());
  EXPECT_FALSE(logic.CanSave());
  logic.OnUndo();
  EXPECT_EQ(checks(), "111xxx");
  logic.OnRedo();
  logic.OnRedo();
  EXPECT_EQ(checks(), "000---");
  EXPECT_FALSE(logic.CanRedo());
  logic.OnUndo();
  logic.OnCheckOnlyBoard(2);
  EXPECT_EQ(checks(), "001--x");
  EXPECT_FALSE(logic.CanRedo()) << "a new action drops what was undone";
  logic.OnUndo();
  EXPECT_EQ(checks(), "011-xx");

  // Items: the shown item list follows too.
  logic.OnUndo();
  ShowItems(0, 0);
  items.rows[0].checked = false;
  logic.OnItemCheckChange();
  logic.OnUndo();
  EXPECT_EQ(items.rows[0].checked, true);
  logic.OnRedo();
  EXPECT_EQ(items.rows[0].checked, false);
  questions.script = {Answer::Yes};  // the menu of A left empty
  ASSERT_TRUE(logic.OnSave());
  EXPECT_FALSE(logic.CanUndo()) << "a Save starts a new history";
  logic.OnUndo();
  EXPECT_EQ(items.rows[0].checked, false);
}

// A Save that would leave no board that the IDE lists checked asks first, and its safe answer, No,
// writes nothing.
TEST_F(DialogLogicTest, ASaveThatLeavesNoBoardAsksFirst) {
  const std::string text = "a.name=A\nh.name=H\nh.hide=true\n";
  const fs::path path = FileWith(text);
  logic.OnDropFiles({path});
  boards.rows[0].checked = false;
  logic.OnBoardCheckChange();
  EXPECT_FALSE(logic.OnSave()) << "No, the answer of Escape";
  ASSERT_EQ(questions.asked.size(), 1u);
  // Whether it says that IDE 1.8 would then stop depends on the packages that this machine has
  // installed (AllPackagesDialogTest sets them).
  std::u16string asked = questions.asked[0];
  if (const std::u16string nowhere = DecodedText(kNoBoardAnywhere) + u" ";
      asked.find(nowhere) != std::u16string::npos) {
    asked.erase(asked.find(nowhere), nowhere.size());
  }
  EXPECT_EQ(asked,
            u"Every board of boards.txt would be unchecked: the IDE would list none of them. Save "
            u"anyway?");
  EXPECT_EQ(questions.captions, (std::vector<std::u16string>{u"&Save Anyway", u"Cancel"}));
  EXPECT_EQ(questions.safe, Answer::No);
  EXPECT_EQ(test::ReadFile(path), text);
  EXPECT_FALSE(fs::exists(WithSuffix(path, kBackupSuffix)));
  questions.script = {Answer::Yes};
  EXPECT_TRUE(logic.OnSave());
  EXPECT_EQ(test::ReadFile(path), "#a.name=A\nh.name=H\nh.hide=true\n");
}

TEST_F(DialogLogicTest, AFailedSaveIsShownAsAnErrorAndTheDialogGoesOn) {
  const fs::path path = FileWith("a.name=A\na.menu.cpu.x=X\n");
  logic.OnDropFiles({path});
  files.failWritesOf = path;
  files.failAfterBytes = 3;
  boards.rows[0].checked = false;
  logic.OnBoardCheckChange();
  questions.script = {Answer::Yes, Answer::Yes};  // the package's only board: saved anyway
  logic.OnSave();
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].kind, MessageKind::Error);
  EXPECT_NE(shown.messages[0].text.find(u"restored"), std::u16string::npos);
  EXPECT_EQ(test::ReadFile(path), "a.name=A\na.menu.cpu.x=X\n");

  files.failWritesOf.reset();
  fs::remove(WithSuffix(path, kTemporarySuffix));
  EXPECT_TRUE(logic.OnSave());
  EXPECT_EQ(shown.messages.size(), 1u) << "no box for a Save that worked";
  EXPECT_EQ(test::ReadFile(path), "#a.name=A\n#a.menu.cpu.x=X\n");
}

TEST_F(DialogLogicTest, FolderOpensThePathAsGiven) {
  const fs::path folder = dir / "some folder; rm -rf ~";
  fs::create_directories(folder);
  logic.OnOpenFolder(folder);
  EXPECT_EQ(folders.opened, std::vector<fs::path>{folder});
  EXPECT_TRUE(shown.messages.empty());
  // A desktop without a program for folders: said, not silent.
  folders.desktopOpens = false;
  logic.OnOpenFolder(folder);
  EXPECT_EQ(Texts(),
            std::vector<std::u16string>{u"No program of this desktop opens folders: open " +
                                        ShownPath(folder) + u" in your file manager yourself"});
}

// The desktop's file manager would say nothing, or only on standard error.
TEST_F(DialogLogicTest, FolderSaysSoWhenTheBoxNamesNoFolder) {
  const fs::path missing = dir / "packages";
  const fs::path file = FileWith("a.name=A\n");
  logic.OnOpenFolder(missing);
  logic.OnOpenFolder(file);
  EXPECT_TRUE(folders.opened.empty());
  EXPECT_EQ(Texts(),
            (std::vector<std::u16string>{
                u"The folder " + DecodedText(FromBytes(missing.string())) + u" does not exist",
                DecodedText(FromBytes(file.string())) + u" is not a folder"}));
}

TEST(DialogLogicWithoutMemoryTest, SaysSoAndThenDoesNothing) {
  test::TempDir dir;
  test::WriteFile(dir / "boards.txt", "a.name=A\n");
  MemoryListRows boards, menus, items;
  RecordingMessageSink shown;
  DiskFileSystem files;
  RecordingFolders folders;
  ScriptedQuestions questions;
  DialogLogic logic({boards, menus, items}, shown, questions, files, folders,
                    []() -> std::unique_ptr<BoardTable> { throw std::bad_alloc(); });
  EXPECT_FALSE(logic.OnInitDialog());
  EXPECT_FALSE(logic.HasTable());
  EXPECT_EQ(shown.messages,
            (std::vector<Message>{{std::u16string(kNoTableMemory), MessageKind::Error}}));
  logic.OnDropFiles({dir / "boards.txt"});
  logic.OnSave();
  EXPECT_TRUE(boards.rows.empty());
  EXPECT_EQ(shown.messages.size(), 1u);
}

// Bulk checks and the filter: a fixture of three boards, two with a menu.
constexpr std::string_view kThree =
    "uno.name=Arduino Uno\nuno.menu.cpu.a=A\n#uno.menu.cpu.b=B\n"
    "nano.name=Arduino Nano\nnano.menu.cpu.a=A\n"
    "#yun.name=Arduino Y\xC3\xBAn\n";

TEST_F(DialogLogicTest, TheFilterHidesBoardsWhoseNameAndIdLackTheTextAndKeepsTheirChecks) {
  logic.OnDropFiles({TrimmedFileWith(kThree)});
  const auto hidden = [this] {
    std::vector<bool> flags;
    for (const Row& row : boards.rows) flags.push_back(row.hidden);
    return flags;
  };
  logic.OnFilterChange(u"NANO");
  EXPECT_EQ(hidden(), (std::vector<bool>{true, false, true})) << "case is ignored";
  logic.OnFilterChange(u"\u00FA");
  EXPECT_EQ(hidden(), (std::vector<bool>{true, true, false})) << "names are read as UTF-8";
  logic.OnFilterChange(u"un");
  EXPECT_EQ(hidden(), (std::vector<bool>{false, true, false})) << "the id counts too (yun)";
  logic.OnSetShownBoards(true);
  logic.OnFilterChange(u"");
  EXPECT_EQ(hidden(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(boards.rows[0].checked, true);
  EXPECT_EQ(boards.rows[1].checked, true) << "a hidden row kept its check";
  EXPECT_EQ(boards.rows[2].checked, true);
  EXPECT_EQ(logic.table()->GetItemState(u"uno", u"cpu", u"b"), Checked)
      << "checking a board in bulk checks its items";
}

// The menus and items on the right belong to the selected board: hidden by the filter, it takes
// them along; shown again, it is selected again with them. A list that forgets the selection of a
// hidden row (the Win32 one) gets it back.
TEST_F(DialogLogicTest, TheFilterHidingTheSelectedBoardEmptiesItsMenusUntilItIsShownAgain) {
  for (const bool forgets : {false, true}) {
    SCOPED_TRACE(forgets ? "a list that forgets" : "a list that keeps the selection");
    logic.OnDropFiles({TrimmedFileWith(kThree)});
    boards.selected = 0;
    logic.OnBoardSelChange();
    menus.selected = 0;
    logic.OnMenuSelChange();
    ASSERT_EQ(items.rows.size(), 2u);
    logic.OnFilterChange(u"nano");
    if (forgets) boards.selected = -1;
    EXPECT_TRUE(menus.rows.empty());
    EXPECT_TRUE(items.rows.empty());
    logic.OnFilterChange(u"n");  // in "uno" too
    EXPECT_EQ(boards.selected, 0);
    EXPECT_EQ(menus.rows, (Rows{{u"cpu", false, u"cpu (1 of 2)"}}));
    logic.OnFilterChange(u"");
    EXPECT_EQ(boards.selected, 0);
    EXPECT_EQ(menus.rows.size(), 1u);
  }
}

// arduino-pico's "L'atelier d'Arnoz DudesCab": the name as the IDE shows it, quotes and all.
TEST_F(DialogLogicTest, ANameWithApostrophesIsListedAndFoundAsTheFileWritesIt) {
  logic.OnDropFiles({TrimmedFileWith("DudesCab.name=L'atelier d'Arnoz DudesCab\nb.name=B\n")});
  ASSERT_EQ(boards.rows.size(), 2u);
  EXPECT_EQ(boards.rows[0].text, u"L'atelier d'Arnoz DudesCab");
  logic.OnFilterChange(u"l'atelier");
  EXPECT_FALSE(boards.rows[0].hidden);
  EXPECT_TRUE(boards.rows[1].hidden);
}

TEST_F(DialogLogicTest, CheckOnlyThisBoardKeepsOneAndUnchecksTheRest) {
  logic.OnDropFiles({TrimmedFileWith(kThree)});
  boards.selected = 1;
  logic.OnBoardSelChange();
  menus.selected = 0;
  logic.OnMenuSelChange();
  logic.OnCheckOnlyBoard(2);
  EXPECT_EQ(
      boards.rows,
      (Rows{{u"Arduino Uno", false}, {u"Arduino Nano", false}, {u"Arduino Y\u00C3\u00BAn", true}}));
  EXPECT_EQ(logic.table()->GetBoardState(u"nano"), Unchecked);
  EXPECT_EQ(logic.table()->GetBoardState(u"yun"), Checked);
  // Nano's items are now those of an unchecked board, which a Save comments out whatever their
  // checks: not available, their checks kept, and Uncheck all passes over them.
  ASSERT_EQ(items.rows.size(), 1u);
  EXPECT_FALSE(items.rows[0].available);
  EXPECT_FALSE(menus.rows[0].available);
  logic.OnSetShownItems(false);
  EXPECT_EQ(items.rows, (Rows{{u"a", true, u"A (default)"}}));
  EXPECT_EQ(logic.table()->GetItemState(u"nano", u"cpu", u"a"), Checked);
}

// What the window shows is what a Save writes: an unchecked board's menus and items are shown
// as not available until the board is checked again; what the package's author commented out is
// not available, with a tip that says why.
TEST_F(DialogLogicTest, RowsThatASaveWouldNotWriteAsShownAreNotAvailable) {
  logic.OnDropFiles({FileWith(kThree)});
  EXPECT_TRUE(boards.rows[0].available);
  EXPECT_FALSE(boards.rows[2].available) << "yun, commented by the author";
  EXPECT_EQ(boards.rows[2].tip, kCommentedOutTip);
  boards.selected = 0;
  logic.OnBoardSelChange();
  menus.selected = 0;
  logic.OnMenuSelChange();
  ASSERT_EQ(items.rows.size(), 2u);
  EXPECT_TRUE(items.rows[0].available);
  EXPECT_FALSE(items.rows[1].available) << "uno's cpu b, commented by the author";
  EXPECT_EQ(items.rows[1].tip, kCommentedOutTip);

  boards.rows[0].checked = false;
  logic.OnBoardCheckChange();
  EXPECT_FALSE(menus.rows[0].available);
  EXPECT_FALSE(items.rows[0].available);
  EXPECT_TRUE(items.rows[0].checked) << "its check is kept";
  EXPECT_EQ(items.rows[0].tip, kBoardUncheckedTip) << "a greyed row says why";
  EXPECT_EQ(menus.rows[0].tip, kBoardUncheckedTip);
  EXPECT_EQ(items.rows[1].tip, kCommentedOutTip) << "the author's reason stays first";

  boards.rows[0].checked = true;
  logic.OnBoardCheckChange();
  EXPECT_TRUE(menus.rows[0].available);
  EXPECT_TRUE(items.rows[0].available);
  EXPECT_FALSE(items.rows[1].available);
}

// What the package's author commented out (in the file before its first Save) is never checked:
// neither by its box, nor by Check all, nor by Check only this board.
TEST_F(DialogLogicTest, WhatTheAuthorCommentedOutStaysUnchecked) {
  logic.OnDropFiles({FileWith(kThree)});
  boards.rows[2].checked = true;  // yun, commented by the author
  logic.OnBoardCheckChange();
  EXPECT_FALSE(boards.rows[2].checked) << "its box does not stay checked";
  EXPECT_EQ(logic.table()->GetBoardState(u"yun"), Unchecked);
  EXPECT_FALSE(logic.HasUnsavedChanges());

  logic.OnSetShownBoards(true);
  EXPECT_EQ(
      boards.rows,
      (Rows{{u"Arduino Uno", true}, {u"Arduino Nano", true}, {u"Arduino Y\u00C3\u00BAn", false}}));
  EXPECT_EQ(logic.table()->GetItemState(u"uno", u"cpu", u"b"), Unchecked) << "nor its items";
  logic.OnCheckOnlyBoard(2);
  EXPECT_EQ(logic.table()->GetBoardState(u"yun"), Unchecked);
  EXPECT_FALSE(boards.rows[2].checked);

  boards.selected = 0;
  logic.OnBoardSelChange();
  menus.selected = 0;
  logic.OnMenuSelChange();
  logic.OnSetShownItems(true);
  EXPECT_EQ(items.rows, (Rows{{u"a", true, u"A (default)"}, {u"b", false, u"B"}}));
}

// A board that the package hides is no dead row (tools build it by name, IDE 2 names a connected
// board by its USB ids): Check All, Uncheck All and Check Only of other boards leave its check as
// it is; its box and Check Only of it still change it.
TEST_F(DialogLogicTest, BulkChecksPassOverABoardThatThePackageHides) {
  logic.OnDropFiles({FileWith("a.name=A\nfamily.name=Family\nfamily.hide=true\nb.name=B\n")});
  // The boxes, then the table's states: the list shows what a Save writes.
  const auto checks = [&] {
    std::string states;
    for (const Row& row : boards.rows) states += row.checked ? '1' : '0';
    for (std::int32_t b = 0; b < logic.table()->boardCount(); ++b) {
      states += logic.table()->board(b).state == Checked ? 'x' : '-';
    }
    return states;
  };
  logic.OnSetShownBoards(false);
  EXPECT_EQ(checks(), "010-x-") << "Uncheck All";
  logic.OnCheckOnlyBoard(0);
  EXPECT_EQ(checks(), "110xx-") << "Check Only A";
  boards.rows[1].checked = false;
  logic.OnBoardCheckChange();
  EXPECT_EQ(checks(), "100x--") << "its own box";
  logic.OnSetShownBoards(true);
  EXPECT_EQ(checks(), "101x-x") << "Check All";
  logic.OnCheckOnlyBoard(1);
  EXPECT_EQ(checks(), "010-x-") << "Check Only of the hidden board";
  logic.OnUndo();
  EXPECT_EQ(checks(), "101x-x") << "each one step, as any bulk change";
}

// Checks that differ from the file's are never dropped without a question.
TEST_F(DialogLogicTest, LeavingAFileWithChangesAsksFirst) {
  const fs::path path = TrimmedFileWith(kThree);
  logic.OnDropFiles({path});
  EXPECT_TRUE(logic.ConfirmLeavingFile()) << "nothing changed: no question";
  EXPECT_TRUE(questions.asked.empty());

  boards.rows[2].checked = true;  // yun, with no menus
  logic.OnBoardCheckChange();
  ASSERT_TRUE(logic.HasUnsavedChanges());
  questions.script = {Answer::Cancel};
  logic.OnDropFiles({FileWith("x.name=X\n", "other.txt")});
  EXPECT_EQ(questions.asked, std::vector<std::u16string>{u"Save the changes to boards.txt?"});
  EXPECT_EQ(questions.offered,
            (std::vector<Answer>{Answer::Save, Answer::Discard, Answer::Cancel}));
  EXPECT_EQ(questions.captions, (std::vector<std::u16string>{u"&Save", u"Do&n't Save", u"Cancel"}));
  EXPECT_EQ(questions.safe, Answer::Cancel);
  EXPECT_EQ(logic.filePath(), path) << "Cancel keeps the file and its checks";

  questions.script = {Answer::Discard};
  EXPECT_TRUE(logic.ConfirmLeavingFile());
  EXPECT_EQ(test::ReadFile(path), kThree) << "Discard writes nothing";

  questions.script = {Answer::Save};
  EXPECT_TRUE(logic.ConfirmLeavingFile());
  EXPECT_NE(test::ReadFile(path).find("\nyun.name="), std::string::npos) << "Save saves";
  EXPECT_FALSE(logic.HasUnsavedChanges());
}

TEST_F(DialogLogicTest, ASaveThatLeavesAMenuEmptyAsksFirst) {
  const std::string file = "menu.cpu=Processor\n" + std::string(kThree);
  const fs::path path = FileWith(file);
  logic.OnDropFiles({path});
  boards.selected = 1;
  logic.OnBoardSelChange();
  menus.selected = 0;
  logic.OnMenuSelChange();
  items.rows[0].checked = false;
  logic.OnItemCheckChange();

  questions.script = {Answer::No};
  EXPECT_FALSE(logic.OnSave());
  ASSERT_EQ(questions.asked.size(), 1u);
  // As the window shows the board and the menu, with their ids.
  EXPECT_EQ(questions.asked[0],
            std::u16string(kEmptyMenusQuestion) +
                u"Arduino Nano (nano): every item of \"Processor\" (cpu) is unchecked\n" +
                std::u16string(kSaveAnyway));
  EXPECT_EQ(test::ReadFile(path), file) << "No writes nothing";
  EXPECT_FALSE(fs::exists(WithSuffix(path, kBackupSuffix)));

  questions.script = {Answer::Yes};
  EXPECT_TRUE(logic.OnSave());
  EXPECT_NE(test::ReadFile(path).find("\n#nano.menu.cpu.a=A\n"), std::string::npos);
}

TEST_F(DialogLogicTest, TheTitleNamesWhatIsLoaded) {
  EXPECT_EQ(logic.WindowTitle(), u"trimdeck");
  const fs::path release = dir / "packages" / "rp2040" / "hardware" / "rp2040" / "4.7.1";
  fs::create_directories(release);
  test::WriteFile(release / "boards.txt", kThree);
  logic.OnOpenFile(release / "boards.txt");
  EXPECT_EQ(logic.WindowTitle(), u"boards.txt \u2014 rp2040 4.7.1 \u2014 trimdeck");
  // As the IDE names the package, where its platform.txt gives a name.
  test::WriteFile(release / "platform.txt", "name=Raspberry Pi Pico/RP2040\nversion=4.7.1\n");
  logic.OnOpenFile(release / "boards.txt");
  EXPECT_EQ(logic.WindowTitle(),
            u"boards.txt \u2014 Raspberry Pi Pico/RP2040 4.7.1 \u2014 trimdeck");
  const fs::path sketchbook = dir / "Arduino" / "hardware" / "mine" / "avr";
  fs::create_directories(sketchbook);
  test::WriteFile(sketchbook / "boards.txt", kThree);
  logic.OnOpenFile(sketchbook / "boards.txt");
  EXPECT_EQ(logic.WindowTitle(), u"boards.txt \u2014 avr \u2014 trimdeck");
  const fs::path elsewhere = FileWith(kThree, "caf\xC3\xA9.txt");
  logic.OnOpenFile(elsewhere);
  EXPECT_EQ(logic.WindowTitle(), DecodedText(FromBytes(elsewhere.string())) + u" \u2014 trimdeck");
  logic.OnOpenFile(dir / "missing.txt");
  EXPECT_EQ(logic.WindowTitle(), DecodedText(FromBytes(elsewhere.string())) + u" \u2014 trimdeck")
      << "a file that cannot be opened leaves the one loaded";
}

// A drop or an open that is refused before anything of the file is read leaves the window as it
// was; a load that fails once it has begun reading empties it.
struct RefusedLoadCase {
  const char* name;
  std::function<fs::path(const fs::path& dir)> make;
};
class RefusedLoadTest : public DialogLogicTest,
                        public testing::WithParamInterface<RefusedLoadCase> {};

TEST_P(RefusedLoadTest, LeavesTheLoadedFileItsChecksAndItsTitle) {
  const fs::path loaded = FileWith("uno.name=Uno\nuno.menu.cpu.a=A\nnano.name=Nano\n");
  logic.OnOpenFile(loaded);
  boards.selected = 0;
  logic.OnBoardSelChange();
  boards.selected = 1;
  boards.SetCheck(1, 0);
  logic.OnBoardCheckChange();
  boards.selected = 0;
  const std::u16string title = logic.WindowTitle();
  const Rows boardRows = boards.rows, menuRows = menus.rows;
  questions.script = {Answer::Discard};

  logic.OnDropFiles({GetParam().make(dir.path())});
  EXPECT_EQ(shown.messages.size(), 1u) << "the refusal is said";
  EXPECT_EQ(logic.WindowTitle(), title);
  EXPECT_EQ(logic.filePath(), loaded);
  EXPECT_EQ(boards.rows, boardRows);
  EXPECT_EQ(menus.rows, menuRows);
  EXPECT_EQ(logic.table()->board(1).state, Unchecked) << "the check not saved yet is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLoadTest,
    testing::Values(RefusedLoadCase{"missing", [](const fs::path& d) { return d / "missing.txt"; }},
                    RefusedLoadCase{"a_folder",
                                    [](const fs::path& d) {
                                      fs::create_directories(d / "folder");
                                      return d / "folder";
                                    }},
                    RefusedLoadCase{"a_zero_byte_late_in_the_file",
                                    [](const fs::path& d) {
                                      using namespace std::string_literals;
                                      test::WriteFile(d / "utf16.txt", "a.name=A\nb.name=B\n\0"s);
                                      return d / "utf16.txt";
                                    }}),
    test::CaseName());

// A copy left by an interrupted Save is offered back before the file loads.
TEST_F(DialogLogicTest, AnInterruptedSaveIsOfferedBackBeforeTheLoad) {
  const fs::path path = FileWith("#uno.name=Arduino Uno\n#uno.men");  // a rewrite cut short
  test::WriteFile(WithSuffix(path, kTemporarySuffix), kThree);
  questions.script = {Answer::No};
  logic.OnOpenFile(path);
  EXPECT_EQ(
      questions.asked,
      std::vector<std::u16string>{
          u"A Save of boards.txt was interrupted. Put the file back as it was before that Save?"});
  EXPECT_EQ(questions.captions, (std::vector<std::u16string>{u"&Put Back", u"&Leave As It Is"}));
  EXPECT_EQ(questions.safe, Answer::No);
  EXPECT_EQ(boards.rows, (Rows{{u"Arduino Uno", false}})) << "No loads the file as it is";

  questions.script = {Answer::Yes};
  logic.OnOpenFile(path);
  EXPECT_EQ(test::ReadFile(path), kThree);
  EXPECT_FALSE(fs::exists(WithSuffix(path, kTemporarySuffix)));
  EXPECT_EQ(boards.rows.size(), 3u) << "the file put back is loaded";
}

TEST_F(DialogLogicTest, RestoreGivesBackTheOriginalAfterAsking) {
  const fs::path path = FileWith(kThree);
  logic.OnOpenFile(path);
  EXPECT_FALSE(logic.CanRestoreOriginal()) << "no backup before the first Save";
  boards.rows[0].checked = false;
  logic.OnBoardCheckChange();
  ASSERT_TRUE(logic.OnSave());
  ASSERT_TRUE(logic.CanRestoreOriginal());

  questions.script = {Answer::No};
  logic.OnRestoreOriginal();
  EXPECT_NE(test::ReadFile(path), kThree);
  EXPECT_EQ(questions.captions, (std::vector<std::u16string>{u"&Restore", u"Cancel"}));
  EXPECT_EQ(questions.safe, Answer::No);
  questions.script = {Answer::Yes};
  logic.OnRestoreOriginal();
  EXPECT_EQ(test::ReadFile(path), kThree);
  EXPECT_EQ(boards.rows[0].checked, true) << "the restored file is loaded";
  EXPECT_TRUE(fs::exists(WithSuffix(path, kBackupSuffix))) << "the backup stays";
}

// Restore says what it did, and Revert to Saved keeps the board and the menu in view.
TEST_F(DialogLogicTest, RestoreAndRevertSayWhatTheyDidAndKeepTheSelection) {
  std::u16string status;
  logic.SetStatusHandler([&](std::u16string_view text) { status = text; });
  const fs::path path = FileWith(kThree);
  logic.OnOpenFile(path);
  boards.rows[0].checked = false;
  logic.OnBoardCheckChange();
  ASSERT_TRUE(logic.OnSave());
  questions.script = {Answer::Yes};
  logic.OnRestoreOriginal();
  EXPECT_EQ(status, u"Restored: 2 of 2 boards kept.");

  ShowItems(1, 0);
  items.rows[0].checked = false;
  logic.OnItemCheckChange();
  questions.script = {Answer::Yes};
  logic.OnRevertToSaved();
  EXPECT_FALSE(logic.CanSave()) << "the file's checks again";
  EXPECT_EQ(boards.SelectedRow(), 1) << "Arduino Nano stays selected";
  EXPECT_EQ(menus.SelectedRow(), 0);
  ASSERT_EQ(items.rows.size(), 1u);
  EXPECT_TRUE(items.rows[0].checked);
}

// Undo and Redo name the step that they take back or do again, in the menus and the status line.
TEST_F(DialogLogicTest, UndoAndRedoNameWhatTheyTakeBack) {
  std::u16string status;
  logic.SetStatusHandler([&](std::u16string_view text) { status = text; });
  logic.OnOpenFile(FileWith(kThree));
  EXPECT_EQ(logic.UndoText(), u"Undo");
  struct Step {
    std::function<void()> act;
    std::u16string_view name;
  };
  const std::vector<Step> steps = {
      {[&] {
         boards.rows[1].checked = false;
         logic.OnBoardCheckChange();
       },
       u"Uncheck Arduino Nano"},
      {[&] { logic.OnSetShownBoards(true); }, u"Check All Boards"},
      {[&] { logic.OnCheckOnlyBoard(1); }, u"Check Only Arduino Nano"},
      {[&] {
         ShowItems(1, 0);
         items.rows[0].checked = false;
         logic.OnItemCheckChange();
       },
       u"Uncheck A"},
      {[&] { logic.OnSetShownItems(true); }, u"Check All Items"},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(logic.UndoText(), u"Undo " + std::u16string(step.name));
  }
  EXPECT_EQ(ContextMenuEntries(MenuPlace::Elsewhere, -1, logic, {})[3].text,
            u"Undo Check All Items");
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    logic.OnUndo();
    EXPECT_EQ(status.substr(0, 8 + step->name.size()), u"Undone: " + std::u16string(step->name));
    EXPECT_EQ(logic.RedoText(), u"Redo " + std::u16string(step->name));
  }
  EXPECT_EQ(logic.UndoText(), u"Undo");
  logic.OnRedo();
  EXPECT_EQ(status,
            u"Redone: Uncheck Arduino Nano \u00B7 1 of 2 boards kept \u00B7 1 board "
            u"changed, not saved");
}

// While the filter or Only Checked Boards hides boards, the board list's label says so, and a list
// that they leave empty says why, with a way back to every board.
TEST_F(DialogLogicTest, TheBoardListSaysWhatHidesItsRows) {
  logic.OnOpenFile(FileWith(kThree));
  EXPECT_EQ(logic.BoardListLabel(), u"&Boards:");
  EXPECT_EQ(logic.EmptyBoardListNote(), u"");
  struct Case {
    std::u16string_view filter;
    bool onlyChecked;
    std::u16string_view label;
    std::u16string_view note;
  };
  boards.rows[1].checked = false;  // Arduino Nano
  logic.OnBoardCheckChange();
  for (const Case& c : std::vector<Case>{
           {u"uno", false, u"&Boards (1 of 3 shown):", u""},
           {u"S3", false, u"&Boards (0 of 3 shown):", u"No board matches \u201CS3\u201D."},
           {u"", true, u"&Boards (1 of 3 shown):", u""},
           {u"nano", true, u"&Boards (0 of 3 shown):",
            u"No checked board matches \u201Cnano\u201D."},
       }) {
    logic.OnFilterChange(c.filter);
    logic.OnShowOnlyChecked(c.onlyChecked);
    EXPECT_EQ(logic.BoardListLabel(), c.label) << ToBytes(c.filter);
    EXPECT_EQ(logic.EmptyBoardListNote(), c.note) << ToBytes(c.filter);
  }
  logic.OnShowAllBoards();
  EXPECT_FALSE(logic.ShowsOnlyChecked());
  EXPECT_EQ(logic.ShownBoardCount(), 3);
  EXPECT_EQ(logic.BoardListLabel(), u"&Boards:");
  EXPECT_EQ(logic.EmptyBoardListNote(), u"");

  boards.rows[0].checked = false;
  logic.OnBoardCheckChange();
  logic.OnShowOnlyChecked(true);
  EXPECT_EQ(logic.EmptyBoardListNote(), u"No board is checked.");
}

// A file that the user may not save (the IDE's own cores) says so from the load on: in the title,
// the status line and Save's tip, and Save does not act.
TEST_F(DialogLogicTest, AReadOnlyFileSaysSoFromTheLoad) {
  std::u16string status;
  logic.SetStatusHandler([&](std::u16string_view text) { status = text; });
  const fs::path path = FileWith(kThree);
  files.notWritable = path;
  logic.OnOpenFile(path);
  EXPECT_TRUE(logic.IsReadOnly());
  EXPECT_EQ(status,
            u"Loaded: 2 of 2 boards kept. Read-only: it belongs to root, and you may not change "
            u"it.");
  EXPECT_EQ(logic.WindowTitle(), ShownPath(path) + u" (read-only) \u2014 trimdeck");
  boards.rows[0].checked = false;
  logic.OnBoardCheckChange();
  EXPECT_FALSE(logic.CanSave()) << "checks changed, but nothing can save them";
  EXPECT_EQ(logic.SaveTip(),
            u"trimdeck cannot save boards.txt: it belongs to root, and you may not change it");

  files.notWritable.reset();
  const fs::path other = FileWith(kThree, "other.txt");
  questions.script = {Answer::Discard};
  logic.OnOpenFile(other);
  EXPECT_FALSE(logic.IsReadOnly());
  EXPECT_EQ(logic.SaveTip(), u"other.txt holds these checks: there is nothing to save");
  boards.rows[0].checked = false;
  logic.OnBoardCheckChange();
  EXPECT_TRUE(logic.CanSave());
  EXPECT_EQ(logic.SaveTip(), u"Write the checks into other.txt (Ctrl+S)");
}

// The counts of the status line add up: the boards that the IDE lists, those it hides apart, and
// the items of the checked boards.
TEST_F(DialogLogicTest, TheChangedChecksAddUpWithTheBoardsKept) {
  std::u16string status;
  logic.SetStatusHandler([&](std::u16string_view text) { status = text; });
  logic.OnOpenFile(
      FileWith("a.name=A\na.menu.cpu.x=X\na.menu.cpu.y=Y\nb.name=B\nc.name=C\n"
               "family.name=Family\nfamily.hide=true\n"));
  logic.OnCheckOnlyBoard(0);
  EXPECT_EQ(status, u"1 of 3 boards kept \u00B7 2 boards changed, not saved")
      << "the hidden board keeps its check";
  boards.rows[3].checked = false;  // family, by its box
  logic.OnBoardCheckChange();
  EXPECT_EQ(status, u"1 of 3 boards kept \u00B7 2 boards and 1 hidden board changed, not saved");
  ShowItems(0, 0);
  items.rows[1].checked = false;
  logic.OnItemCheckChange();
  EXPECT_EQ(status,
            u"1 of 3 boards kept \u00B7 2 boards, 1 hidden board and 1 item changed, not saved");
}

// Every window shows a row's name as the command line prints it: UTF-8, else Latin-1 byte by byte,
// in its rows and its tips alike, whatever the reason that follows the name.
TEST_F(DialogLogicTest, RowsAndTipsShowNamesAsTheCommandLinePrintsThem) {
  logic.OnOpenFile(
      FileWith("yun.name=Arduino Y\xC3\xBAn\n"
               "eval.name=Carte d\xE2\x80\x99\xC3\xA9valuation \xC3\x9Cn\xC3\xB6 \xE2\x80\x94 "
               "\xE6\xB8\xAC\xE8\xA9\xA6\n"
               "eval.menu.speed.fast=48 MHz (schnell \xE2\x80\x93 \xC3\xBC)\n"
               "#cafe.name=Caf\xE9\n"));
  ASSERT_EQ(boards.rows.size(), 3u);
  EXPECT_EQ(ShownText(boards.rows[0].text), u"Arduino Y\u00FAn");
  EXPECT_EQ(RowTip(boards.rows[0].nameTip, boards.rows[0].tip), u"Arduino Y\u00FAn (yun)");
  EXPECT_EQ(ShownText(boards.rows[1].text),
            u"Carte d\u2019\u00E9valuation \u00DCn\u00F6 \u2014 \u6E2C\u8A66");
  EXPECT_EQ(ShownText(boards.rows[2].text), u"Caf\u00E9") << "a Latin-1 byte as its character";
  EXPECT_EQ(RowTip(boards.rows[2].nameTip, boards.rows[2].tip),
            u"Caf\u00E9 (cafe) \u2014 " + std::u16string(kCommentedOutTip))
      << "the reason's dash stays a dash beside a Latin-1 name";
  ShowItems(1, 0);
  ASSERT_EQ(items.rows.size(), 1u);
  EXPECT_EQ(ShownText(items.rows[0].label.empty() ? items.rows[0].text : items.rows[0].label),
            u"48 MHz (schnell \u2013 \u00FC) (default)");
  EXPECT_EQ(RowTip(items.rows[0].nameTip, items.rows[0].why),
            u"48 MHz (schnell \u2013 \u00FC) (fast)");
}

// A package's release as the Boards Manager installs it.
fs::path Release(const fs::path& root, const char* version, std::string_view bytes) {
  const fs::path folder = root / "packages" / "acme" / "hardware" / "avr" / version;
  fs::create_directories(folder);
  test::WriteFile(folder / "boards.txt", bytes);
  return folder / "boards.txt";
}

constexpr std::string_view kFirstRelease =
    "a.name=A\na.menu.cpu.x=X\na.menu.cpu.y=Y\nb.name=B\ngone.name=Gone\n";
constexpr std::string_view kNextRelease =
    "a.name=A\na.menu.cpu.x=X\na.menu.cpu.y=Y\nb.name=B\nfresh.name=Fresh\n";
constexpr std::u16string_view kOffer =
    u"You trimmed acme:avr 1.0.0 before. Set the same checks here?";

// A Save remembers the checks; an untrimmed file of the next release is offered them, and
// nothing is written before its own Save.
TEST_F(DialogLogicTest, TheChecksOfASaveAreOfferedInTheNextRelease) {
  const fs::path older = Release(dir.path(), "1.0.0", kFirstRelease);
  logic.OnOpenFile(older);
  EXPECT_TRUE(questions.asked.empty()) << "nothing is remembered yet";
  boards.rows[1].checked = false;
  logic.OnBoardCheckChange();
  ASSERT_TRUE(logic.OnSave());
  EXPECT_FALSE(logic.HasUnsavedChanges()) << "the items of an unchecked board follow it";
  ASSERT_TRUE(fs::exists(dir / "selections" / "acme" / "avr.json"));

  const fs::path newer = Release(dir.path(), "2.0.0", kNextRelease);
  questions.script = {Answer::No};
  logic.OnOpenFile(newer);
  EXPECT_EQ(questions.asked, std::vector<std::u16string>{std::u16string(kOffer)});
  EXPECT_EQ(questions.captions,
            (std::vector<std::u16string>{u"Set the Same &Checks", u"&Keep as Loaded"}));
  EXPECT_EQ(questions.safe, Answer::No);
  EXPECT_EQ(boards.rows, (Rows{{u"A", true}, {u"B", true}, {u"Fresh", true}})) << "No sets nothing";
  EXPECT_FALSE(logic.HasUnsavedChanges());

  shown.messages.clear();
  questions.script = {Answer::Yes};
  logic.OnOpenFile(newer);
  EXPECT_EQ(boards.rows, (Rows{{u"A", true}, {u"B", false}, {u"Fresh", true}}));
  EXPECT_EQ(Texts(), std::vector<std::u16string>{
                         u"Set 2 boards and 2 items from 1.0.0; 1 new board kept as loaded; 1 "
                         u"board of 1.0.0 not in this file. Save writes them into boards.txt."});
  EXPECT_EQ(test::ReadFile(newer), kNextRelease);
  EXPECT_TRUE(logic.HasUnsavedChanges());
  ASSERT_TRUE(logic.OnSave());
  EXPECT_NE(test::ReadFile(newer).find("#b.name=B"), std::string::npos);

  // Trimmed now, the file holds its own checks: nothing is offered.
  questions.asked.clear();
  logic.OnOpenFile(newer);
  EXPECT_TRUE(questions.asked.empty());
}

TEST_F(DialogLogicTest, NothingIsOfferedInTheSameReleaseOrFromASelectionThatCannotBeRead) {
  const fs::path file = Release(dir.path(), "1.0.0", kThree);
  logic.OnOpenFile(file);
  boards.rows[1].checked = false;
  logic.OnBoardCheckChange();
  ASSERT_TRUE(logic.OnSave());
  fs::remove(WithSuffix(file, kBackupSuffix));
  logic.OnOpenFile(file);
  EXPECT_TRUE(questions.asked.empty()) << "the same release";

  const fs::path newer = Release(dir.path(), "2.0.0", kNextRelease);
  test::WriteFile(dir / "selections" / "acme" / "avr.json", "[1,");
  shown.messages.clear();
  logic.OnOpenFile(newer);
  EXPECT_TRUE(questions.asked.empty());
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].kind, MessageKind::Warning);
  EXPECT_NE(
      shown.messages[0].text.find(FromBytes((dir / "selections" / "acme" / "avr.json").string())),
      std::u16string::npos);
  EXPECT_EQ(test::ReadFile(dir / "selections" / "acme" / "avr.json"), "[1,") << "left alone";
}

TEST_F(DialogLogicTest, ASaveThatCannotBeRememberedIsStillASave) {
  const fs::path file = Release(dir.path(), "1.0.0", kFirstRelease);
  test::WriteFile(dir / "selections", "a file where the folder would be");
  logic.OnOpenFile(file);
  boards.rows[1].checked = false;
  logic.OnBoardCheckChange();
  EXPECT_TRUE(logic.OnSave());
  EXPECT_NE(test::ReadFile(file).find("#b.name"), std::string::npos);
  ASSERT_FALSE(shown.messages.empty());
  EXPECT_EQ(shown.messages.back().kind, MessageKind::Warning);
  EXPECT_EQ(shown.messages.back().text.rfind(u"The checks are saved, but trimdeck cannot remember "
                                             u"them for the package's next release: cannot make "
                                             u"the folder",
                                             0),
            0u);
}

// After the first Save whose checks were remembered, the dialog asks once whether to set them
// again at each login; Yes turns it on, and neither answer is asked for again.
TEST_F(DialogLogicTest, TheRunAtLoginIsOfferedOnceAfterTheFirstRememberedSave) {
  struct Case {
    const char* name;
    bool on;  // before the Save
    std::vector<Answer> script;
    bool asked;
    std::vector<bool> changes;
  };
  const Case cases[] = {
      {"yes", false, {Answer::Yes}, true, {true}},
      {"no", false, {Answer::No}, true, {}},
      {"already_on", true, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir root;
    loginRun = {};
    loginRun.offered = false;
    loginRun.on = c.on;
    questions = {};
    questions.script = c.script;
    shown.messages.clear();
    logic.OnOpenFile(Release(root.path(), "1.0.0", kFirstRelease));
    boards.rows[1].checked = false;
    logic.OnBoardCheckChange();
    ASSERT_TRUE(logic.OnSave());
    EXPECT_EQ(questions.asked, c.asked
                                   ? std::vector<std::u16string>{std::u16string(kLoginRunQuestion)}
                                   : std::vector<std::u16string>{});
    if (c.asked) {
      EXPECT_EQ(questions.captions,
                (std::vector<std::u16string>{u"&Set Again at Login", u"&Not Now"}));
      EXPECT_EQ(questions.safe, Answer::No);
    }
    EXPECT_EQ(loginRun.changes, c.changes);
    EXPECT_TRUE(loginRun.offered);
    EXPECT_TRUE(shown.messages.empty()) << "no box";
    // Another Save asks nothing.
    boards.rows[1].checked = true;
    logic.OnBoardCheckChange();
    ASSERT_TRUE(logic.OnSave());
    EXPECT_EQ(questions.asked.size(), c.asked ? 1u : 0u);
  }
}

TEST_F(DialogLogicTest, TheRunAtLoginIsNotOfferedForAFileOutsideAPackage) {
  loginRun.offered = false;
  logic.OnOpenFile(FileWith(kThree));
  ASSERT_TRUE(logic.OnSave());
  EXPECT_TRUE(questions.asked.empty());
  EXPECT_FALSE(loginRun.offered) << "still to be offered at the first Save of a package";
}

// The context menu's check item shows whether it is on and turns it the other way; a failure is
// shown as an error.
TEST_F(DialogLogicTest, TheContextMenusCheckItemTurnsTheRunAtLoginOnAndOff) {
  const auto entry = [&] {
    for (const MenuEntry& e : ContextMenuEntries(MenuPlace::Elsewhere, -1, logic, {})) {
      if (e.command == MenuCommand::LoginRun) return e;
    }
    ADD_FAILURE() << "no entry";
    return MenuEntry{};
  };
  EXPECT_TRUE(entry().checkable);
  EXPECT_FALSE(entry().checked);
  EXPECT_TRUE(RunMenuEntry(entry(), logic));
  EXPECT_TRUE(loginRun.on);
  EXPECT_TRUE(entry().checked);
  EXPECT_TRUE(RunMenuEntry(entry(), logic));
  EXPECT_FALSE(loginRun.on);
  EXPECT_TRUE(shown.messages.empty());

  loginRun.failure = "cannot write /home/ada/.config/autostart/trimdeck-reapply.desktop: full";
  EXPECT_TRUE(RunMenuEntry(entry(), logic));
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{
                         u"trimdeck cannot set the checks again at login: cannot write "
                         u"/home/ada/.config/autostart/trimdeck-reapply.desktop: full"}));
  EXPECT_EQ(shown.messages[0].kind, MessageKind::Error);
  EXPECT_FALSE(entry().checked);
}

TEST_F(DialogLogicTest, TheFilterStaysOverTheNextLoad) {
  logic.OnOpenFile(FileWith(kThree));
  logic.OnFilterChange(u"b");
  logic.OnOpenFile(FileWith("ab.name=AB\nc.name=C\n", "other.txt"));
  EXPECT_FALSE(boards.IsRowHidden(0));
  EXPECT_TRUE(boards.IsRowHidden(1));
}

// An installed package's name opens its boards.txt wherever the window takes a file: the command
// line, the folder box; a name of no package says which are near, and loads nothing.
TEST_F(DialogLogicTest, APackageNamedAsTheArduinoToolsNameItOpensItsFile) {
  const fs::path data = dir / "data";
  test::SetEnvironment("ARDUINO_DIRECTORIES_DATA", data);
  test::SetEnvironment("ARDUINO_DIRECTORIES_USER", dir / "sketchbook");
  const fs::path file = data / "packages" / "esp32" / "hardware" / "esp32" / "3.1.1" / "boards.txt";
  fs::create_directories(file.parent_path());
  test::WriteFile(file, "s3.name=ESP32S3 Dev Module\nc3.name=ESP32C3 Dev Module\n");

  const fs::path other = FileWith(kThree);
  for (const char* name : {"esp32:esp32", "esp32:esp32@3.1.1"}) {
    logic.OnOpenFile(other);
    logic.OnOpenFile(name);
    EXPECT_EQ(logic.filePath(), file) << name;
  }
  logic.OnOpenFile(other);
  logic.OnOpenFolder("esp32:esp32");
  EXPECT_EQ(logic.filePath(), file) << "the folder box takes a name too";

  logic.OnOpenFile(other);
  for (const char* near : {"esp32", "esp23:esp32"}) {
    shown.messages.clear();
    logic.OnOpenFile(near);
    EXPECT_EQ(logic.filePath(), other) << near << ": the loaded file stays";
    ASSERT_EQ(shown.messages.size(), 1u) << near;
    EXPECT_EQ(shown.messages[0].kind, MessageKind::Error);
    EXPECT_NE(shown.messages[0].text.find(u"Did you mean \"esp32:esp32\"?"), std::u16string::npos)
        << ToBytes(shown.messages[0].text);
  }
}

// "Installed packages" lists what the IDEs use, then the folder box's packages folder, each file
// once, named by its platform.txt, with its state read from the disk and the remembered checks.
TEST_F(DialogLogicTest, TheInstalledPackagesAreNamedWithWhatBecameOfThem) {
  const fs::path data = dir / "data";
  test::SetEnvironment("ARDUINO_DIRECTORIES_DATA", data);
  test::SetEnvironment("ARDUINO_DIRECTORIES_USER", dir / "sketchbook");
  const auto install = [&](const fs::path& packages, const char* vendor, const char* version) {
    const fs::path file = packages / vendor / "hardware" / "avr" / version / "boards.txt";
    fs::create_directories(file.parent_path());
    test::WriteFile(file, "a.name=A\nb.name=B\n");
    return file;
  };
  // Checks saved in 1.0.0, which an update replaced by 1.1.0.
  const fs::path older = install(data / "packages", "pico", "1.0.0");
  logic.OnOpenFile(older);
  ASSERT_EQ(memory.Remember(older, *logic.table()), "");
  fs::remove_all(older.parent_path());
  const fs::path newer = install(data / "packages", "pico", "1.1.0");
  test::WriteFile(newer.parent_path() / "platform.txt", "name=Pico & Co\nversion=1.1.0\n");
  const fs::path trimmed = install(data / "packages", "acme", "2.0.0");
  test::WriteFile(fs::path(trimmed) += ".original", "a.name=A\nb.name=B\n");
  files.notWritable = trimmed;
  const fs::path typed = install(dir / "typed" / "packages", "mine", "0.1");

  std::vector<std::u16string> texts;
  std::vector<fs::path> opened;
  for (const MenuEntry& entry : ContextMenuEntries(MenuPlace::Elsewhere, -1, logic,
                                                   logic.InstalledPackages(data / "packages"))) {
    if (!entry.inInstalledPackages) continue;
    texts.push_back(entry.text);
    opened.push_back(entry.file);
  }
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"avr 2.0.0 \u2014 trimmed, read-only",
                                                u"Pico && Co 1.1.0 \u2014 checks remembered "
                                                u"from 1.0.0: not set yet"}))
      << "the folder box's own packages folder adds nothing";
  EXPECT_EQ(opened, (std::vector<fs::path>{trimmed, newer}));
  const std::vector<InstalledPackageState> withTyped =
      logic.InstalledPackages(dir / "typed" / "packages");
  ASSERT_EQ(withTyped.size(), 3u);
  EXPECT_EQ(withTyped[2].package.boardsFile, typed);
  EXPECT_EQ(withTyped[2].package.foundBecause, "the folder box");

  // Found on another thread for the start page, they are the same, with the same states.
  logic.FindInstalledPackages(dir / "typed" / "packages");
  const std::vector<InstalledPackageState>* found = nullptr;
  for (int waited = 0; found == nullptr && waited < 5000; ++waited) {
    found = logic.TakeFoundPackages();
    if (found == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(found, nullptr) << "the search did not end";
  ASSERT_EQ(found->size(), withTyped.size());
  for (std::size_t p = 0; p < found->size(); ++p) {
    EXPECT_EQ(InstalledPackageText((*found)[p]), InstalledPackageText(withTyped[p]));
    EXPECT_EQ((*found)[p].package.boardsFile, withTyped[p].package.boardsFile);
  }
}

// The context menu is the same in every window: what it offers where, and what its entries do.
// The menu bar is the same in every window: its menus, what each entry says, which can act.
TEST_F(DialogLogicTest, TheMenuBarOffersEveryCommandAndEnablesWhatCanAct) {
  const auto barMenus = [&] {
    std::vector<std::vector<std::u16string>> texts;
    for (const MenuBarMenu& menu : MenuBarMenus(logic, {})) {
      texts.push_back({menu.title});
      for (const MenuEntry& entry : menu.entries) {
        texts.back().push_back(entry.text + (entry.enabled ? u"" : u" (disabled)") +
                               (entry.checked ? u" (checked)" : u""));
      }
    }
    return texts;
  };
  using Menus = std::vector<std::vector<std::u16string>>;
  // Nothing loaded: what needs a file cannot act; the filter (Find) searches every package.
  EXPECT_EQ(
      barMenus(),
      (Menus{
          {u"&File", u"&Open\u2026", u"Open &Board Set\u2026", u"Installed &Packages (disabled)",
           u"&Save (disabled)", u"Save Board Set &As\u2026 (disabled)",
           u"Re&vert to Saved (disabled)", u"&Restore the Original File\u2026 (disabled)",
           u"&Quit"},
          {u"&Edit", u"&Undo (disabled)", u"&Redo (disabled)", u"Check All Boards (disabled)",
           u"Uncheck All Boards (disabled)", u"Check Only This Board (disabled)", u"&Find\u2026"},
          {u"&View", u"&All Installed Packages (disabled)", u"Only &Checked Boards (disabled)"},
          {u"&Help", u"&About trimdeck..."}}));

  logic.OnOpenFile(FileWith(kThree));
  boards.SelectRow(1);
  logic.OnBoardSelChange();
  const auto run = [&](MenuCommand command) {
    for (const MenuBarMenu& menu : MenuBarMenus(logic, {})) {
      for (const MenuEntry& entry : menu.entries) {
        if (entry.command == command && !entry.opensInstalledPackages) {
          EXPECT_TRUE(entry.enabled);
          return RunMenuEntry(entry, logic);
        }
      }
    }
    ADD_FAILURE() << "no such entry";
    return false;
  };
  // Under a filter the bulk commands say that they act on the rows shown.
  logic.OnFilterChange(u"un");
  EXPECT_EQ(barMenus()[1],
            (std::vector<std::u16string>{
                u"&Edit", u"&Undo (disabled)", u"&Redo (disabled)", u"Check All Shown Boards (2)",
                u"Uncheck All Shown Boards (2)",
                u"Check Only This Board (Unchecks Every Other, Shown or Not)", u"&Find\u2026"}));
  logic.OnFilterChange(u"nano");
  EXPECT_TRUE(run(MenuCommand::UncheckShownBoards));
  EXPECT_EQ((std::vector<bool>{boards.rows[0].checked, boards.rows[1].checked}),
            (std::vector<bool>{true, false}))
      << "the hidden board keeps its check";
  EXPECT_EQ(barMenus()[0][4], u"&Save");
  EXPECT_EQ(barMenus()[1][1], u"&Undo Uncheck All Shown Boards") << "named for what it takes back";
  logic.OnFilterChange(u"");
  // View ▸ Only Checked Boards hides the unchecked ones, and says that it is on.
  EXPECT_TRUE(run(MenuCommand::OnlyCheckedBoards));
  EXPECT_EQ(barMenus()[2][2], u"Only &Checked Boards (checked)");
  EXPECT_FALSE(boards.IsRowHidden(0));
  EXPECT_TRUE(boards.IsRowHidden(1));
  EXPECT_TRUE(boards.IsRowHidden(2)) << "the author's own commented board";
  EXPECT_EQ(barMenus()[1][3], u"Check All Shown Boards (1)");
  EXPECT_TRUE(run(MenuCommand::OnlyCheckedBoards));
  EXPECT_FALSE(boards.IsRowHidden(1));
  EXPECT_TRUE(run(MenuCommand::Save));
  EXPECT_EQ(barMenus()[0][4], u"&Save (disabled)") << "saved";
  // What the window does itself.
  EXPECT_FALSE(run(MenuCommand::Quit));
  EXPECT_FALSE(run(MenuCommand::Find));
}

TEST_F(DialogLogicTest, TheContextMenuOffersWhatEachPlaceHasAndRunsIt) {
  logic.OnOpenFile(FileWith(kThree));
  const auto texts = [&](MenuPlace place, int row,
                         const std::vector<InstalledPackageState>& packages) {
    std::vector<std::u16string> offered;
    for (const MenuEntry& entry : ContextMenuEntries(place, row, logic, packages)) {
      offered.push_back((entry.inInstalledPackages ? u"> " : u"") + entry.text +
                        (entry.enabled ? u"" : u" (disabled)"));
    }
    return offered;
  };
  EXPECT_EQ(
      texts(MenuPlace::BoardList, -1, {}),
      (std::vector<std::u16string>{
          u"Check All Boards", u"Uncheck All Boards", u"Check Only This Board (disabled)",
          u"Open\u2026", u"Restore the Original File\u2026 (disabled)",
          u"Installed Packages (disabled)", u"Undo (disabled)", u"Redo (disabled)",
          u"Revert to Saved (disabled)", u"Set my checks again at login", u"&About trimdeck..."}));
  EXPECT_EQ(texts(MenuPlace::ItemList, -1, {})[0], u"Check All Items (disabled)")
      << "no item shown";
  // Each package by its name and what became of it; a "&" of a name is no access key.
  InstalledPackageState pico{{{"rp2040", "rp2040", "5.0.0"}, dir / "pico.txt"},
                             u"Raspberry Pi Pico/RP2040 5.0.0"};
  pico.rememberedNotSet = "4.7.1";
  InstalledPackageState ide{{{"arduino", "avr", ""}, dir / "avr.txt"}, u"Arduino AVR Boards 1.8.6"};
  ide.readOnly = true;
  InstalledPackageState mine{{{"tom", "avr", ""}, dir / "mine.txt"}, u"Tom & Jerry"};
  mine.trimmed = true;
  mine.rememberedNotSet = "";  // not said of a trimmed file: its checks are set
  InstalledPackageState twin = mine;
  twin.package.foundBecause = "default";
  twin.trimmed = false;
  mine.package.foundBecause = "IDE 2 settings a.yaml";
  EXPECT_EQ(
      texts(MenuPlace::Elsewhere, -1, {pico, ide, mine, twin}),
      (std::vector<std::u16string>{
          u"Open\u2026", u"Restore the Original File\u2026 (disabled)", u"Installed Packages",
          u"> Raspberry Pi Pico/RP2040 5.0.0 \u2014 checks remembered from 4.7.1: not set yet",
          u"> Arduino AVR Boards 1.8.6 \u2014 read-only",
          u"> Tom && Jerry \u2014 trimmed (IDE 2 settings a.yaml)",
          u"> Tom && Jerry \u2014 checks remembered: not set yet (default)", u"Undo (disabled)",
          u"Redo (disabled)", u"Revert to Saved (disabled)", u"Set my checks again at login",
          u"&About trimdeck..."}));
  // The start page lists the same packages, a "&" as itself, each row opening its file; with
  // none, one disabled row says what to do.
  std::vector<std::u16string> startTexts;
  const std::vector<MenuEntry> startRows = StartPageRows({pico, ide, mine, twin});
  for (const MenuEntry& row : startRows) startTexts.push_back(row.text);
  EXPECT_EQ(startTexts[0], kAllPackagesTitle) << "the view of every package comes first";
  EXPECT_EQ(startRows[0].command, MenuCommand::ShowAllPackages);
  EXPECT_EQ(startTexts[3], u"Tom & Jerry \u2014 trimmed (IDE 2 settings a.yaml)");
  EXPECT_EQ(startRows[2].file, dir / "avr.txt");
  EXPECT_EQ(startRows[2].command, MenuCommand::OpenInstalled);
  ASSERT_EQ(StartPageRows({}).size(), 1u);
  EXPECT_EQ(StartPageRows({})[0].text, kNoInstalledPackages);
  EXPECT_FALSE(StartPageRows({})[0].enabled);

  const std::vector<MenuEntry> onNano = ContextMenuEntries(MenuPlace::BoardList, 1, logic, {});
  EXPECT_TRUE(RunMenuEntry(onNano[2], logic));
  std::vector<bool> checks;
  for (const Row& row : boards.rows) checks.push_back(row.checked);
  EXPECT_EQ(checks, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(RunMenuEntry(onNano[3], logic)) << "Open… is the window's";
  // Undo, Redo and Revert to Saved, each enabled while it can act.
  const auto entry = [&](MenuCommand command) {
    for (const MenuEntry& e : ContextMenuEntries(MenuPlace::Elsewhere, -1, logic, {})) {
      if (e.command == command) return e;
    }
    return MenuEntry{};
  };
  EXPECT_TRUE(entry(MenuCommand::Undo).enabled);
  EXPECT_TRUE(RunMenuEntry(entry(MenuCommand::Undo), logic));
  EXPECT_FALSE(entry(MenuCommand::RevertToSaved).enabled) << "the file's checks again";
  EXPECT_TRUE(RunMenuEntry(entry(MenuCommand::Redo), logic));
  questions.script = {Answer::Yes};
  EXPECT_TRUE(RunMenuEntry(entry(MenuCommand::RevertToSaved), logic));
  EXPECT_EQ(questions.asked.back(),
            u"Drop the changed checks and go back to boards.txt as it was saved?");
  EXPECT_EQ(questions.captions, (std::vector<std::u16string>{u"&Revert", u"Cancel"}));
  checks.clear();
  for (const Row& row : boards.rows) checks.push_back(row.checked);
  EXPECT_EQ(checks, (std::vector<bool>{true, true, false})) << "the file as saved";
  EXPECT_FALSE(logic.CanUndo());
  EXPECT_TRUE(RunMenuEntry(onNano[2], logic));
  ASSERT_TRUE(logic.OnSave());
  EXPECT_TRUE(ContextMenuEntries(MenuPlace::Elsewhere, -1, logic, {})[1].enabled)
      << "a backup to restore";
}

// One policy at the end of every handler, the window's and the command line's.
TEST(EndOfHandlerTest, ShowsWhatEndedTheHandlerAndWhere) {
  RecordingMessageSink shown;
  EXPECT_TRUE(RunToEndOfHandler(shown, [] {}));
  EXPECT_FALSE(RunToEndOfHandler(shown, [] { throw InvalidArgumentError("no value", 7); }));
  EXPECT_FALSE(RunToEndOfHandler(shown, [] { throw std::bad_alloc(); }));
  EXPECT_FALSE(RunToEndOfHandler(shown, [] { throw FileError("f", "Error reading f"); }));
  EXPECT_EQ(shown.messages,
            (std::vector<Message>{{u"no value", MessageKind::Error, 7},
                                  {std::u16string(kOutOfMemory), MessageKind::Error},
                                  {u"Error reading f", MessageKind::Error}}));
}

}  // namespace
}  // namespace trimdeck

namespace trimdeck {
namespace {

// What the user's tools have selected and what the IDEs need, as the dialog is told them.
class ToolAwareDialogTest : public DialogLogicTest {
 protected:
  void SetUp() override {
    DialogLogicTest::SetUp();
    file = dir / "packages" / "esp32" / "hardware" / "esp32" / "3.1.1" / "boards.txt";
    fs::create_directories(file.parent_path());
    test::WriteFile(file, kEsp32);
    logic.SetSelectionsFinder([this] {
      ++searches;
      return found;
    });
    logic.SetIdeNeedsFinder([this](const std::vector<std::string>& changed) {
      optionBoards = changed;
      return needs;
    });
    logic.SetStatusHandler([this](std::u16string_view text) { status = text; });
    logic.OnOpenFile(file);
  }
  static constexpr std::string_view kEsp32 =
      "menu.PartitionScheme=Partition Scheme\n"
      "esp32s3.name=ESP32S3 Dev Module\n"
      "esp32s3.menu.PartitionScheme.default=Default 4MB\n"
      "esp32s3.menu.PartitionScheme.huge_app=Huge APP\n"
      "esp32c3.name=ESP32C3 Dev Module\n";

  fs::path file;
  SelectionsFound found{
      {{"IDE 1.8",
        {},
        "esp32",
        "esp32",
        "esp32s3",
        {{"PartitionScheme", "huge_app"}},
        ToolSelection::Tool::Ide18},
       {"The sketch Blink", {}, "esp32", "esp32", "esp32s3", {}, ToolSelection::Tool::ArduinoCli}},
      {"the sketch.yaml of Broken is skipped: it is not YAML"}};
  IdeNeeds needs{{"Arduino IDE 1.8 shows the change at its next start."}, false};
  std::vector<std::string> optionBoards;
  std::u16string status;
  int searches = 0;
};

// A Save that would comment out what a tool has selected asks first, No being the default; the
// file is then untouched. A Save of what no tool selected asks nothing.
TEST_F(ToolAwareDialogTest, ASaveThatBreaksASelectionAsksFirst) {
  ShowItems(0, 0);
  items.SetCheck(1, 0);
  logic.OnItemCheckChange();
  EXPECT_TRUE(logic.OnSave() == false);
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0],
            u"This Save comments out what your Arduino tools have selected:\n"
            u"IDE 1.8 has ESP32S3 Dev Module selected with Partition Scheme Huge APP, which you "
            u"are unchecking; it will fall back to Default 4MB.\n"
            u"the sketch.yaml of Broken is skipped: it is not YAML\n"
            u"Save anyway?");
  EXPECT_EQ(questions.safe, Answer::No) << "the default writes nothing";
  EXPECT_EQ(test::ReadFile(file), kEsp32);
  EXPECT_FALSE(fs::exists(WithSuffix(file, kBackupSuffix)));
  EXPECT_TRUE(logic.HasUnsavedChanges());

  questions.script = {Answer::Yes};
  EXPECT_TRUE(logic.OnSave());
  EXPECT_NE(test::ReadFile(file).find("#esp32s3.menu.PartitionScheme.huge_app"), std::string::npos);
  EXPECT_EQ(optionBoards, std::vector<std::string>{"ESP32S3 Dev Module"})
      << "the board whose options changed, for IDE 2's Reload Board Data";
  EXPECT_EQ(status,
            u"Saved: 2 of 2 boards kept. Arduino IDE 1.8 shows the change at its next "
            u"start.");
  EXPECT_TRUE(shown.messages.empty()) << "no IDE runs: no box";

  // The other board: nobody selected it.
  questions.asked.clear();
  boards.SetCheck(1, 0);
  logic.OnBoardCheckChange();
  EXPECT_TRUE(logic.OnSave());
  EXPECT_TRUE(questions.asked.empty());
}

// Where an IDE runs that must be told, a box says what it needs, as the status line does.
TEST_F(ToolAwareDialogTest, ARunningIdeIsToldInABox) {
  found = {};
  needs = {{"Restart the Arduino IDE, or open and close Tools > Board > Boards Manager."}, true};
  boards.SetCheck(1, 0);
  logic.OnBoardCheckChange();
  EXPECT_TRUE(logic.OnSave());
  EXPECT_TRUE(optionBoards.empty()) << "no board's options changed";
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].kind, MessageKind::Information);
  EXPECT_EQ(shown.messages[0].text,
            u"Restart the Arduino IDE, or open and close Tools > Board > Boards Manager.");
  EXPECT_EQ(status,
            u"Saved: 1 of 2 boards kept. Restart the Arduino IDE, or open and close "
            u"Tools > Board > Boards Manager.");
  // A Save that writes nothing looks for nothing and says nothing of the IDEs.
  shown.messages.clear();
  const int before = searches;
  EXPECT_TRUE(logic.OnSave());
  EXPECT_EQ(searches, before);
  EXPECT_TRUE(shown.messages.empty());
}

}  // namespace
}  // namespace trimdeck
