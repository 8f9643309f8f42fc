// What the main dialog does, without a window: the handlers over lists in memory, as every window
// (the Qt one, the Win32 one) calls them.
#include "dialog/dialog_logic.h"

#include <gtest/gtest.h>

#include "catalogue/board_table.h"
#include "catalogue/board_file_loader.h"
#include "dialog/folder_opener.h"
#include "dialog/list_rows.h"
#include "platform/handler_end.h"
#include "rewrite/board_file_saver.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

using Row = MemoryListRows::Row;
using Rows = std::vector<Row>;
namespace fs = std::filesystem;

class RecordingFolders : public FolderOpener {
 public:
  void Open(const fs::path& folder) override { opened.push_back(folder); }
  std::vector<fs::path> opened;
};

class DialogLogicTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(logic.OnInitDialog()); }
  fs::path FileWith(std::string_view bytes, const char* name = "boards.txt") {
    const fs::path path = dir / name;
    test::WriteFile(path, bytes);
    return path;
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
  DialogLogic logic{{boards, menus, items}, shown, files, folders};
};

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
  EXPECT_EQ(menus.rows, (Rows{{u"cpu", false}}));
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
  logic.OnDropFiles({FileWith("a.name=A\n\"x=y\".name\nb.name=B\n")});
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(boards.rows, (Rows{{u"A", true}}));
  EXPECT_TRUE(logic.filePath().empty());
  logic.OnSave();
  EXPECT_EQ(shown.messages.size(), 1u) << "a Save without a file read to its end does nothing";
  EXPECT_FALSE(fs::exists(WithSuffix(dir / "boards.txt", kBackupSuffix)));
}

TEST_F(DialogLogicTest, EachReportIsShownOncePerHandler) {
  const fs::path path = FileWith("x.menu.cpu.a=A\nx.menu.cpu.b=B\nb.name=B\n");
  logic.OnDropFiles({path});
  EXPECT_EQ(Texts(), std::vector<std::u16string>{std::u16string(kMenuItemWithoutBoard)});
  logic.OnDropFiles({path});
  EXPECT_EQ(Texts().size(), 2u) << "the next handler shows it again";
}

TEST_F(DialogLogicTest, AFailedSaveIsShownAsAnErrorAndTheDialogGoesOn) {
  const fs::path path = FileWith("a.name=A\na.menu.cpu.x=X\n");
  logic.OnDropFiles({path});
  files.failWritesOf = path;
  files.failAfterBytes = 3;
  boards.rows[0].checked = false;
  logic.OnBoardCheckChange();
  logic.OnSave();
  ASSERT_EQ(shown.messages.size(), 1u);
  EXPECT_EQ(shown.messages[0].kind, MessageKind::Error);
  EXPECT_NE(shown.messages[0].text.find(u"restored"), std::u16string::npos);
  EXPECT_EQ(test::ReadFile(path), "a.name=A\na.menu.cpu.x=X\n");

  files.failWritesOf.reset();
  fs::remove(WithSuffix(path, kTemporarySuffix));
  logic.OnSave();
  EXPECT_EQ(shown.messages.back(), (Message{std::u16string(kSaved), MessageKind::Information}));
  EXPECT_EQ(test::ReadFile(path), "#a.name=A\n#a.menu.cpu.x=X\n");
}

TEST_F(DialogLogicTest, FolderOpensThePathAsGiven) {
  logic.OnOpenFolder("/tmp/some folder; rm -rf ~");
  EXPECT_EQ(folders.opened, std::vector<fs::path>{"/tmp/some folder; rm -rf ~"});
  EXPECT_TRUE(shown.messages.empty());
}

TEST(DialogLogicWithoutMemoryTest, SaysSoAndThenDoesNothing) {
  test::TempDir dir;
  test::WriteFile(dir / "boards.txt", "a.name=A\n");
  MemoryListRows boards, menus, items;
  RecordingMessageSink shown;
  DiskFileSystem files;
  RecordingFolders folders;
  DialogLogic logic({boards, menus, items}, shown, files, folders,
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

// One policy at the end of every handler, the window's and the command line's.
TEST(EndOfHandlerTest, ShowsWhatEndedTheHandlerAndWhere) {
  RecordingMessageSink shown;
  EXPECT_TRUE(RunToEndOfHandler(shown, [] {}));
  EXPECT_FALSE(RunToEndOfHandler(shown, [] { throw InvalidArgumentError("no value", 7); }));
  EXPECT_FALSE(RunToEndOfHandler(shown, [] { throw std::bad_alloc(); }));
  EXPECT_FALSE(RunToEndOfHandler(shown, [] { throw FileError("f", "Error reading f"); }));
  EXPECT_EQ(shown.messages, (std::vector<Message>{{u"no value", MessageKind::Error, 7},
                                                  {std::u16string(kOutOfMemory), MessageKind::Error},
                                                  {u"Error reading f", MessageKind::Error}}));
}

}  // namespace
}  // namespace trimdeck
