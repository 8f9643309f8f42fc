// Every real board file of the corpus: loaded with the reports the reading rules give, saved
// without changes, and a board unchecked and checked again.

#include <gtest/gtest.h>

#include "catalogue/board_file_loader.h"
#include "rewrite/board_file_saver.h"
#include "tests/test_support.h"

namespace trimdeck {
namespace {

using test::ReadFile;

struct CorpusCase {
  const char* name;     // the folder in the corpus
  std::int32_t boards;  // stored, at most kMaxBoards
  std::size_t withoutBoard;
  std::size_t tooManyMenus;
  std::size_t tooManyItems;
  std::size_t tooManyBoards;
};

// Counted with a separate script that applies the reading rules and the line steps.
const CorpusCase kCorpus[] = {
    {"HelTecAutomation__CubeCell-Arduino", 10, 0, 0, 0, 0},
    {"MCUdude__MightyCore", 7, 0, 0, 0, 0},
    {"MCUdude__MiniCore", 5, 0, 0, 0, 0},
    {"SpenceKonde__ATTinyCore__avr", 28, 0, 0, 0, 0},
    {"SpenceKonde__DxCore", 16, 0, 0, 0, 0},
    {"adafruit__Adafruit_nRF52_Arduino", 13, 0, 0, 0, 0},
    {"adafruit__ArduinoCore-samd", 36, 0, 0, 0, 0},
    {"arduino__ArduinoCore-avr", 27, 0, 0, 0, 0},
    {"arduino__ArduinoCore-mbed", 13, 0, 0, 0, 0},
    {"arduino__ArduinoCore-renesas", 7, 0, 0, 0, 0},
    {"arduino__ArduinoCore-samd", 18, 0, 0, 0, 0},
    {"earlephilhower__arduino-pico", 128, 5383, 0, 28, 23},
    {"earlephilhower__arduino-pico@bbd6505", 128, 1250, 0, 28, 5},
    {"esp8266__Arduino", 39, 0, 0, 0, 0},
    {"esp8266__Arduino@210897e", 38, 0, 0, 0, 0},
    {"rogerclarkmelbourne__Arduino_STM32__STM32F1", 13, 0, 0, 0, 0},
    {"sandeepmistry__arduino-nRF5", 27, 0, 0, 0, 0},
    {"stm32duino__Arduino_Core_STM32", 41, 0, 0, 315, 0},
    {"stm32duino__Arduino_Core_STM32@987d3df", 16, 0, 0, 0, 0},
};

class CorpusTest : public testing::TestWithParam<CorpusCase> {
 protected:
  void SetUp() override {
    original = ReadFile(test::CorpusFile(GetParam().name));
    file = dir / "boards.txt";
    test::WriteFile(file, original);
  }
  // Loads the copy, lets `change` set states, saves; fails the test unless "Saved".
  template <typename Change>
  void LoadChangeSave(Change change) {
    test::Loaded loaded;
    loaded.Load(file);
    ASSERT_EQ(loaded.filePath, file);
    change(loaded);
    loaded.messages.messages.clear();
    ASSERT_TRUE(SaveBoardFile(loaded.filePath, loaded.fileStamp, loaded.table, loaded.messages,
                              loaded.files));
  }

  test::TempDir dir;
  std::filesystem::path file;
  std::string original;
};

TEST_P(CorpusTest, LoadsWithTheReportsOfTheRules) {
  const CorpusCase& c = GetParam();
  test::Loaded loaded;
  loaded.Load(file);
  EXPECT_EQ(loaded.filePath, file);
  EXPECT_EQ(loaded.table.boardCount(), c.boards);
  EXPECT_EQ(loaded.boardRows.rows.size(), static_cast<std::size_t>(c.boards));
  EXPECT_EQ(loaded.CountMessages(kMenuItemWithoutBoard), c.withoutBoard);
  EXPECT_EQ(loaded.CountMessages(kTooManyMenus), c.tooManyMenus);
  EXPECT_EQ(loaded.CountMessages(kTooManyItems), c.tooManyItems);
  EXPECT_EQ(loaded.CountMessages(kTooManyBoards), c.tooManyBoards);
  EXPECT_EQ(loaded.messages.messages.size(),
            c.withoutBoard + c.tooManyMenus + c.tooManyItems + c.tooManyBoards);
  for (std::int32_t i = 0; i < loaded.table.boardCount(); ++i) {
    const BoardRecord& board = loaded.table.board(i);
    EXPECT_EQ(loaded.boardRows.rows[i].text, NameView(board.displayName));
    EXPECT_EQ(loaded.boardRows.rows[i].checked, board.state == Checked);
  }
}

TEST_P(CorpusTest, SaveWithoutChangesChangesNoLine) {
  LoadChangeSave([](test::Loaded&) {});
  EXPECT_EQ(ReadFile(file), test::WithLfEndings(original));
  EXPECT_EQ(ReadFile(WithSuffix(file, kBackupSuffix)), original);
}

TEST_P(CorpusTest, UncheckThenRecheckGivesTheOriginalLinesBack) {
  std::u16string first, last;
  LoadChangeSave([&](test::Loaded& loaded) {
    BoardRecord& a = loaded.table.board(0);
    BoardRecord& b = loaded.table.board(loaded.table.boardCount() - 1);
    first = NameView(a.boardId);
    last = NameView(b.boardId);
    a.state = Unchecked;
    b.state = Unchecked;
  });
  const std::string trimmed = ReadFile(file);
  EXPECT_NE(trimmed, test::WithLfEndings(original));
  LoadChangeSave([&](test::Loaded& loaded) {
    for (const std::u16string& id : {first, last}) {
      BoardRecord& board = loaded.Board(id);
      EXPECT_EQ(board.state, Unchecked);
      board.state = Checked;  // as checking the selected board in the window does
      for (std::int32_t m = 0; m < board.menuCount; ++m) {
        for (std::int32_t i = 0; i < board.menus[m].itemCount; ++i) {
          board.menus[m].items[i].state = Checked;
        }
      }
    }
  });
  EXPECT_EQ(ReadFile(file), test::WithLfEndings(original));
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTest, testing::ValuesIn(kCorpus), test::CaseName());

// Lines that the package authors commented out, which a Save must never switch on.
TEST(CorpusTest, AuthorsCommentsSurviveASaveWithoutChanges) {
  const struct {
    const char* folder;
    const char* line;
  } kCommented[] = {
      {"arduino__ArduinoCore-samd", "\n#mkrwifi1010.arduinoota.extraflags=-d\n"},
      {"arduino__ArduinoCore-samd", "\n#tian.upload.protocol=stk500v2\n"},
      {"SpenceKonde__DxCore",
       "\n#avrea.menu.appspm.full=Anywhere after 0x0200 (warning: App allowed to overwrite "
       "itself)"},
  };
  for (const auto& c : kCommented) {
    SCOPED_TRACE(c.folder);
    test::TempDir dir;
    const auto file = dir / "boards.txt";
    test::WriteFile(file, ReadFile(test::CorpusFile(c.folder)));
    ASSERT_NE(ReadFile(file).find(c.line), std::string::npos) << "the fixture holds the line";
    test::Loaded loaded;
    loaded.Load(file);
    ASSERT_TRUE(SaveBoardFile(loaded.filePath, loaded.fileStamp, loaded.table, loaded.messages,
                              loaded.files));
    EXPECT_NE(ReadFile(file).find(c.line), std::string::npos) << c.line;
  }
}

TEST(CorpusTest, EveryFolderIsCovered) {
  std::vector<std::string> covered = {"stm32duino__Arduino_Core_STM32@fcff1e9"};
  for (const CorpusCase& c : kCorpus) covered.push_back(c.name);
  std::sort(covered.begin(), covered.end());
  EXPECT_EQ(covered, test::CorpusFolders());
}

TEST(CorpusTest, Utf16FileIsRefusedAndNeverSaved) {
  test::TempDir dir;
  const auto file = dir / "boards.txt";
  const std::string original = ReadFile(test::CorpusFile("stm32duino__Arduino_Core_STM32@fcff1e9"));
  test::WriteFile(file, original);
  test::Loaded loaded;
  loaded.Load(file);
  EXPECT_EQ(loaded.MessageTexts(), std::vector<std::u16string>{std::u16string(kNotEightBitText)});
  EXPECT_EQ(loaded.table.boardCount(), 0);
  EXPECT_TRUE(loaded.boardRows.rows.empty());
  EXPECT_FALSE(SaveBoardFile(loaded.filePath, loaded.fileStamp, loaded.table, loaded.messages,
                             loaded.files));
  EXPECT_EQ(ReadFile(file), original);
  EXPECT_FALSE(std::filesystem::exists(WithSuffix(file, kBackupSuffix)));
}

}  // namespace
}  // namespace trimdeck
