#include "catalogue/board_file_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/errors.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

using Row = MemoryListRows::Row;
using Rows = std::vector<Row>;

class LoaderTest : public testing::Test {
 protected:
  // Loads `bytes` as a file of its own.
  void LoadText(std::string_view bytes) {
    path = dir / "boards.txt";
    test::WriteFile(path, bytes);
    loaded.Load(path);
  }
  test::TempDir dir;
  std::filesystem::path path;
  test::Loaded loaded;
};

TEST_F(LoaderTest, EmptyFileLoadsWithoutBoards) {
  LoadText("");
  EXPECT_EQ(loaded.table.boardCount(), 0);
  EXPECT_TRUE(loaded.boardRows.rows.empty());
  EXPECT_EQ(loaded.filePath, path);
  EXPECT_TRUE(loaded.messages.messages.empty());
}

TEST_F(LoaderTest, RowsFollowTheRecords) {
  LoadText(
      "uno.name=Arduino Uno\n"
      "#nano.name=Arduino Nano\n"
      "uno.menu.cpu.atmega328=ATmega328P\n"
      "uno.menu.cpu.atmega328.upload.speed=115200\n"
      "#uno.menu.cpu.atmega168=ATmega168\n"
      "uno.menu.cpu=Processor\n"
      "uno.build.mcu=atmega328p\n");
  EXPECT_EQ(loaded.boardRows.rows, (Rows{{u"Arduino Uno", true}, {u"Arduino Nano", false}}));
  const BoardRecord& uno = loaded.Board(u"uno");
  ASSERT_EQ(uno.menuCount, 1);
  EXPECT_EQ(NameView(uno.menus[0].name), u"cpu");
  ASSERT_EQ(uno.menus[0].itemCount, 2);
  EXPECT_EQ(loaded.table.GetItemState(u"uno", u"cpu", u"atmega328"), Checked);
  EXPECT_EQ(loaded.table.GetItemState(u"uno", u"cpu", u"atmega168"), Unchecked);
  EXPECT_EQ(loaded.table.GetBoardState(u"nano"), Unchecked);
  EXPECT_EQ(loaded.filePath, path);
}

struct NameCase {
  const char* name;
  std::string line;
  std::u16string boardId;
  std::u16string displayName;
  bool checked;
};

class LoaderNameLineTest : public LoaderTest, public testing::WithParamInterface<NameCase> {};

TEST_P(LoaderNameLineTest, GivesOneBoard) {
  LoadText(GetParam().line + "\n");
  ASSERT_EQ(loaded.table.boardCount(), 1);
  EXPECT_EQ(NameView(loaded.table.board(0).boardId), GetParam().boardId);
  EXPECT_EQ(NameView(loaded.table.board(0).displayName), GetParam().displayName);
  EXPECT_EQ(loaded.boardRows.rows, (Rows{{GetParam().displayName, GetParam().checked}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderNameLineTest,
    testing::Values(
        NameCase{"plain", "uno.name=Arduino Uno", u"uno", u"Arduino Uno", true},
        NameCase{"commented", "#uno.name=Arduino Uno", u"uno", u"Arduino Uno", false},
        NameCase{"empty_value", "uno.name=", u"uno", u"", true},
        NameCase{"value_up_to_next_equals", "uno.name=A=B", u"uno", u"A", true},
        NameCase{"quoted_equals", "uno.name=\"A=B\"", u"uno", u"A=B", true},
        NameCase{"quotes_removed", "uno.name=\"Arduino Uno\"", u"uno", u"Arduino Uno", true},
        NameCase{"hash_then_space", "# uno.name=X", u" uno", u"X", false},
        NameCase{"byte_order_mark", "\xEF\xBB\xBFuno.name=X", u"\u00EF\u00BB\u00BFuno", u"X", true},
        NameCase{"utf8_as_bytes", "c.name=Caf\xC3\xA9", u"c", u"Caf\u00C3\u00A9", true}),
    test::CaseName());

TEST_F(LoaderTest, LinesOfOtherShapesCreateNoBoard) {
  LoadText("uno.Name=X\nuno.name.extra=X\nmenu.cpu=Processor\nfoo=bar\nfoo=1.5\nuno.name\n");
  EXPECT_EQ(loaded.table.boardCount(), 0);
  EXPECT_TRUE(loaded.messages.messages.empty());
}

TEST_F(LoaderTest, MenuItemOfAnUnknownIdReportsEachTime) {
  LoadText("# uno.name=X\nuno.menu.cpu.a=A\nuno.menu.cpu.b=B\n");
  EXPECT_EQ(loaded.CountMessages(kMenuItemWithoutBoard), 2u);
  EXPECT_EQ(loaded.filePath, path) << "reports do not stop the load";
}

TEST_F(LoaderTest, DuplicateIdGivesTwoRowsAndTheFirstGetsTheItems) {
  LoadText("uno.name=One\n#uno.name=Two\nuno.menu.cpu.a=A\n");
  EXPECT_EQ(loaded.boardRows.rows, (Rows{{u"One", true}, {u"Two", false}}));
  EXPECT_EQ(loaded.table.board(0).menuCount, 1);
  EXPECT_EQ(loaded.table.board(1).menuCount, 0);
}

TEST_F(LoaderTest, BoardCapacity) {
  std::string text;
  for (int i = 0; i <= kMaxBoards; ++i) text += "b" + std::to_string(i) + ".name=B\n";
  text += "b128.menu.cpu.a=A\n";
  LoadText(text);
  EXPECT_EQ(loaded.table.boardCount(), kMaxBoards);
  EXPECT_EQ(loaded.boardRows.rows.size(), static_cast<std::size_t>(kMaxBoards));
  EXPECT_EQ(loaded.MessageTexts(),
            (std::vector<std::u16string>{std::u16string(kTooManyBoards),
                                         std::u16string(kMenuItemWithoutBoard)}));
  EXPECT_EQ(loaded.table.GetBoardState(u"b127"), Checked);
}

TEST_F(LoaderTest, LongNamesRefuseTheBoard) {
  const std::string longName(kNameChars, 'x');
  LoadText("a.name=" + longName + "\n" + longName + ".name=X\nok.name=OK\n");
  EXPECT_EQ(loaded.CountMessages(kBoardNameTooLong), 2u);
  EXPECT_EQ(loaded.boardRows.rows, (Rows{{u"OK", true}}));
}

TEST_F(LoaderTest, EndMarkEndsTheReading) {
  LoadText(
      "a.name=A\n\x1A"
      "b.name=B\n");
  EXPECT_EQ(loaded.boardRows.rows, (Rows{{u"A", true}}));
  EXPECT_EQ(loaded.filePath, path);
}

TEST_F(LoaderTest, CrOnlyLineEndsMakeOneLine) {
  LoadText("a.name=A\rb.name=B\r");
  ASSERT_EQ(loaded.boardRows.rows.size(), 1u);
  EXPECT_EQ(loaded.boardRows.rows[0].text, u"A\rb.name") << "field 1 runs to the next \"=\"";
}

TEST_F(LoaderTest, ZeroByteRefusesTheWholeFile) {
  using namespace std::string_literals;
  LoadText("a.name=A\nb.name=B\n\0"s);
  EXPECT_EQ(loaded.table.boardCount(), 0);
  EXPECT_TRUE(loaded.boardRows.rows.empty());
  EXPECT_TRUE(loaded.filePath.empty());
  EXPECT_EQ(loaded.MessageTexts(), std::vector<std::u16string>{std::u16string(kNotEightBitText)});
}

TEST_F(LoaderTest, NameLineWithoutValueStopsTheLoad) {
  path = dir / "boards.txt";
  test::WriteFile(path, "a.name=A\n\"b=c\".name\nd.name=D\n");
  // The earlier file's path must not survive into a Save.
  loaded.filePath = "earlier/boards.txt";
  EXPECT_THROW(loaded.Load(path), InvalidArgumentError);
  EXPECT_EQ(loaded.boardRows.rows, (Rows{{u"A", true}}));
  EXPECT_TRUE(loaded.filePath.empty());
}

TEST_F(LoaderTest, ANewLoadEmptiesTheListsAndForgetsThePath) {
  LoadText("a.name=A\na.menu.cpu.x=X\n");
  loaded.menuRows.AddRow(u"cpu", false);
  loaded.itemRows.AddRow(u"x", true);
  loaded.Load(dir / "missing.txt");
  EXPECT_TRUE(loaded.boardRows.rows.empty());
  EXPECT_TRUE(loaded.menuRows.rows.empty());
  EXPECT_TRUE(loaded.itemRows.rows.empty());
  EXPECT_EQ(loaded.table.boardCount(), 0);
  EXPECT_TRUE(loaded.filePath.empty());
  EXPECT_EQ(loaded.MessageTexts(), std::vector<std::u16string>{std::u16string(kFailedToOpenFile)});
}

// What cannot be opened as a regular file: the reading must neither hang nor read endlessly.
class LoaderOpenFailureTest : public LoaderTest, public testing::WithParamInterface<const char*> {};

TEST_P(LoaderOpenFailureTest, FailedToOpenFile) {
  std::filesystem::path target = GetParam();
  if (target == "folder") {
    target = dir.path();
  } else if (target == "fifo") {
    target = dir / "fifo";
    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
  } else if (target == "missing") {
    target = dir / "missing";
  }
  loaded.Load(target);
  EXPECT_EQ(loaded.MessageTexts(), std::vector<std::u16string>{std::u16string(kFailedToOpenFile)});
  EXPECT_TRUE(loaded.filePath.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoaderOpenFailureTest,
                         testing::Values("missing", "folder", "fifo", "/dev/zero", "/dev/null"),
                         test::CaseName());

}  // namespace
}  // namespace trimdeck
