#include "catalogue/board_table.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

class BoardTableTest : public testing::Test {
 protected:
  void Append(std::u16string_view id, CheckState state = Checked) {
    table.AppendBoard(u"Board " + std::u16string(id), id, state);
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
  EXPECT_EQ(table.board(0).menus.size(), 0u);
  EXPECT_EQ(table.GetItemState(u"uno", u"cpu", u"a"), NotFound);
}

TEST_F(BoardTableTest, FirstStateOfAnItemStands) {
  Append(u"uno");
  Add(u"uno", u"cpu", u"a", Checked);
  Add(u"uno", u"cpu", u"a", Unchecked);
  EXPECT_EQ(table.GetItemState(u"uno", u"cpu", u"a"), Checked);
  EXPECT_EQ(table.board(0).menus[0].items.size(), 1u);
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(BoardTableTest, FirstOfTwoRecordsWithOneIdGetsEverything) {
  Append(u"uno", Checked);
  Append(u"uno", Unchecked);
  Add(u"uno", u"cpu", u"a", Unchecked);
  EXPECT_EQ(table.GetBoardState(u"uno"), Checked);
  EXPECT_EQ(table.board(0).menus.size(), 1u);
  EXPECT_EQ(table.board(1).menus.size(), 0u);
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

// The table has no capacities: a package of thousands of boards, a menu of thousands of items and
// names of any length are held whole, and every lookup still finds the first entry of its name.
TEST_F(BoardTableTest, HoldsAnyNumberOfEntriesAndNamesOfAnyLength) {
  constexpr int kBoards = 3000, kMenus = 300, kItems = 2000;
  for (int b = 0; b < kBoards; ++b) Append(Numbered(b));
  for (int m = 0; m < kMenus; ++m) Add(Numbered(7), Numbered(m), u"x");
  for (int i = 0; i < kItems; ++i) Add(Numbered(kBoards - 1), u"cpu", Numbered(i), Unchecked);
  const std::u16string longName(10'000, u'n');
  Append(longName);
  Add(longName, longName, longName);
  EXPECT_TRUE(messages.messages.empty());

  ASSERT_EQ(table.boardCount(), kBoards + 1);
  EXPECT_EQ(table.board(7).menus.size(), static_cast<std::size_t>(kMenus));
  EXPECT_EQ(table.board(kBoards - 1).menus[0].items.size(), static_cast<std::size_t>(kItems));
  for (int b = 0; b < kBoards; ++b) ASSERT_EQ(table.FindBoardById(Numbered(b)), b);
  for (int m = 0; m < kMenus; ++m) ASSERT_EQ(table.FindMenu(7, Numbered(m)), m);
  for (int i = 0; i < kItems; ++i) ASSERT_EQ(table.FindMenuItem(kBoards - 1, 0, Numbered(i)), i);
  EXPECT_EQ(table.FindBoardByDisplayName(u"Board " + Numbered(kBoards - 1)), kBoards - 1);
  EXPECT_EQ(table.board(kBoards).boardId, longName);
  EXPECT_EQ(table.GetItemState(longName, longName, longName), Checked);
  EXPECT_EQ(table.GetItemState(longName.substr(1), longName, longName), NotFound);
  EXPECT_EQ(table.GetItemState(Numbered(kBoards - 1), u"cpu", Numbered(kItems - 1)), Unchecked);
  EXPECT_FALSE(table.FindMenuItem(7, 0, Numbered(1))) << "an item of another menu";
}

// Lookups by name go through an index, but the rule stays the first entry in insertion order.
TEST_F(BoardTableTest, FirstRecordWithADisplayNameWins) {
  ASSERT_EQ(table.AppendBoard(u"Same", u"a", Checked), 0);
  ASSERT_EQ(table.AppendBoard(u"Same", u"b", Unchecked), 1);
  ASSERT_EQ(table.AppendBoard(u"Other", u"a", Unchecked), 2);
  EXPECT_EQ(table.FindBoardByDisplayName(u"Same"), 0);
  EXPECT_EQ(table.FindBoardById(u"a"), 0);
  EXPECT_EQ(table.FindBoardById(u"b"), 1);
}

TEST_F(BoardTableTest, AddMenuItemAnswersWhereTheItemStands) {
  Append(u"a");
  Append(u"b");
  Add(u"b", u"cpu", u"x");
  EXPECT_EQ(table.AddMenuItem(u"b", u"cpu", u"y", Checked, messages), (ItemAddress{1, 0, 1}));
  EXPECT_EQ(table.AddMenuItem(u"b", u"cpu", u"x", Unchecked, messages), (ItemAddress{1, 0, 0}))
      << "an item already there is found, not added";
  EXPECT_EQ(table.AddMenuItem(u"b", u"mem", u"x", Checked, messages), (ItemAddress{1, 1, 0}));
  EXPECT_EQ(table.AddMenuItem(u"c", u"cpu", u"x", Checked, messages, 42), std::nullopt);
  EXPECT_EQ(
      messages.messages,
      (std::vector<Message>{{std::u16string(kMenuItemWithoutBoard), MessageKind::Warning, 42}}))
      << "the report names the line it is about";
}

// A key given twice: the last value counts, as the IDE reads it.
TEST_F(BoardTableTest, LastTitleOfAMenuStands) {
  EXPECT_EQ(table.MenuTitle(u"cpu"), std::nullopt);
  table.RecordMenuTitle(u"cpu", u"Processor");
  table.RecordMenuTitle(u"cpu", u"CPU");
  table.RecordMenuTitle(u"flash", u"");
  EXPECT_EQ(table.MenuTitle(u"cpu"), u"CPU");
  EXPECT_EQ(table.MenuTitle(u"flash"), u"") << "an empty title is a title";
  EXPECT_EQ(table.MenuTitle(u"CPU"), std::nullopt);
}

TEST_F(BoardTableTest, ClearEmptiesTheTableAndItsIndexes) {
  Append(u"a");
  Add(u"a", u"cpu", u"x");
  table.RecordMenuTitle(u"cpu", u"Processor");
  table.Clear();
  EXPECT_EQ(table.boardCount(), 0);
  EXPECT_EQ(table.GetBoardState(u"a"), NotFound);
  EXPECT_FALSE(table.FindBoardByDisplayName(u"Board a"));
  EXPECT_EQ(table.MenuTitle(u"cpu"), std::nullopt);
  Append(u"b");
  EXPECT_TRUE(table.board(0).menus.empty()) << "a new record starts without menus";
  Add(u"b", u"cpu", u"y");
  EXPECT_EQ(table.GetItemState(u"b", u"cpu", u"x"), NotFound) << "no item of the earlier load";
}

}  // namespace
}  // namespace trimdeck
