#include "catalogue/board_table.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

class BoardTableTest : public testing::Test {
 protected:
  void Append(std::u16string_view id, CheckState state = Checked) {
    ASSERT_TRUE(table.AppendBoard(u"Board " + std::u16string(id), id, state));
  }
  void Add(std::u16string_view id, std::u16string_view menu, std::u16string_view item,
           CheckState state = Checked) {
    table.AddMenuItem(id, menu, item, state, messages);
  }
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> texts;
    for (const Message& m : messages.messages) texts.push_back(m.text);
    return texts;
  }
  // A distinct name for each i.
  static std::u16string Numbered(int i) { return u"n" + FromBytes(std::to_string(i)); }

  BoardTable table;
  RecordingMessageSink messages;
};

TEST_F(BoardTableTest, EmptyTableFindsNothing) {
  EXPECT_EQ(table.GetBoardState(u"uno"), NotFound);
  EXPECT_EQ(table.GetItemState(u"uno", u"cpu", u"a"), NotFound);
  EXPECT_FALSE(table.FindBoardById(u"uno"));
  EXPECT_FALSE(table.FindBoardByDisplayName(u"Board uno"));
  Add(u"uno", u"cpu", u"a");
  EXPECT_EQ(Texts(), std::vector<std::u16string>{std::u16string(kMenuItemWithoutBoard)});
  EXPECT_EQ(messages.messages[0].kind, MessageKind::Warning);
}

TEST_F(BoardTableTest, ItemBeforeItsBoardIsLostForGood) {
  Add(u"uno", u"cpu", u"a");
  Add(u"uno", u"cpu", u"b");
  Append(u"uno");
  EXPECT_EQ(Texts().size(), 2u);
  EXPECT_EQ(table.board(0).menuCount, 0);
  EXPECT_EQ(table.GetItemState(u"uno", u"cpu", u"a"), NotFound);
}

TEST_F(BoardTableTest, FirstStateOfAnItemStands) {
  Append(u"uno");
  Add(u"uno", u"cpu", u"a", Checked);
  Add(u"uno", u"cpu", u"a", Unchecked);
  EXPECT_EQ(table.GetItemState(u"uno", u"cpu", u"a"), Checked);
  EXPECT_EQ(table.board(0).menus[0].itemCount, 1);
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(BoardTableTest, FirstOfTwoRecordsWithOneIdGetsEverything) {
  Append(u"uno", Checked);
  Append(u"uno", Unchecked);
  Add(u"uno", u"cpu", u"a", Unchecked);
  EXPECT_EQ(table.GetBoardState(u"uno"), Checked);
  EXPECT_EQ(table.board(0).menuCount, 1);
  EXPECT_EQ(table.board(1).menuCount, 0);
  EXPECT_EQ(table.GetItemState(u"uno", u"cpu", u"a"), Unchecked);
}

TEST_F(BoardTableTest, NamesCompareOrdinally) {
  Append(u"uno");
  Add(u"uno", u"cpu", u"a");
  EXPECT_EQ(table.GetBoardState(u"Uno"), NotFound);
  EXPECT_EQ(table.GetBoardState(u"uno "), NotFound);
  EXPECT_EQ(table.GetBoardState(u"un"), NotFound);
  EXPECT_EQ(table.GetItemState(u"uno", u"CPU", u"a"), NotFound);
  EXPECT_EQ(table.GetItemState(u"uno", u"cpu", u"b"), NotFound);
  EXPECT_EQ(table.GetItemState(u"uno", u"cpu", u"a"), Checked);
  EXPECT_EQ(table.FindBoardByDisplayName(u"Board uno"), 0);
}

TEST_F(BoardTableTest, MenuCapacity) {
  Append(u"b");
  for (int i = 0; i < kMaxMenus; ++i) Add(u"b", Numbered(i), u"x");
  EXPECT_TRUE(messages.messages.empty()) << "the 128th menu is accepted";
  Add(u"b", Numbered(0), u"y");  // a menu the full board already has takes a new item
  EXPECT_TRUE(messages.messages.empty());
  Add(u"b", u"one too many", u"x");
  EXPECT_EQ(Texts(), std::vector<std::u16string>{std::u16string(kTooManyMenus)});
  EXPECT_EQ(table.board(0).menuCount, kMaxMenus);
  EXPECT_EQ(table.GetItemState(u"b", u"one too many", u"x"), NotFound);
}

TEST_F(BoardTableTest, ItemCapacity) {
  Append(u"b");
  for (int i = 0; i < kMaxItems; ++i) Add(u"b", u"cpu", Numbered(i));
  EXPECT_TRUE(messages.messages.empty()) << "the 128th item is accepted";
  Add(u"b", u"cpu", Numbered(5), Unchecked);  // already there: found, no message
  EXPECT_TRUE(messages.messages.empty());
  Add(u"b", u"cpu", u"one too many");
  EXPECT_EQ(Texts(), std::vector<std::u16string>{std::u16string(kTooManyItems)});
  EXPECT_EQ(table.board(0).menus[0].itemCount, kMaxItems);
}

TEST_F(BoardTableTest, NameOf127CharactersIsStoredWhole) {
  const std::u16string longest(kMaxNameLength, u'x');
  ASSERT_TRUE(table.AppendBoard(longest, longest, Checked));
  Add(longest, longest, longest);
  EXPECT_EQ(NameView(table.board(0).displayName), longest);
  EXPECT_EQ(table.GetItemState(longest, longest, longest), Checked);
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(BoardTableTest, NameOf128CharactersIsRefusedNotShortened) {
  const std::u16string tooLong(kNameChars, u'x');
  const std::u16string shortened(kMaxNameLength, u'x');
  EXPECT_FALSE(table.AppendBoard(tooLong, u"b", Checked));
  EXPECT_FALSE(table.AppendBoard(u"B", tooLong, Checked));
  EXPECT_EQ(table.boardCount(), 0);
  ASSERT_TRUE(table.AppendBoard(u"B", shortened, Checked));
  EXPECT_EQ(table.GetBoardState(tooLong), NotFound) << "a long key must not find a shorter id";
  Add(shortened, u"cpu", tooLong);
  Add(shortened, tooLong, u"a");
  EXPECT_EQ(Texts(), std::vector<std::u16string>(2, std::u16string(kMenuItemNameTooLong)));
  EXPECT_EQ(table.board(0).menuCount, 0);
}

TEST_F(BoardTableTest, ClearEmptiesTheTableAndRecordsAreOverwritten) {
  Append(u"a");
  Add(u"a", u"cpu", u"x");
  table.Clear();
  EXPECT_EQ(table.GetBoardState(u"a"), NotFound);
  Append(u"b");
  EXPECT_EQ(table.board(0).menuCount, 0) << "a new record starts without menus";
}

}  // namespace
}  // namespace trimdeck
