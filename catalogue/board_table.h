#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/check_state.h"

namespace trimdeck {

class MessageSink;

inline constexpr std::int32_t kMaxBoards = 128;  // boards in the table
inline constexpr std::int32_t kMaxMenus = 128;   // option menus per board
inline constexpr std::int32_t kMaxItems = 128;   // items per menu
// Characters of every stored name, terminating zero included: a name holds at most 127.
inline constexpr std::int32_t kNameChars = 128;
inline constexpr std::size_t kMaxNameLength = kNameChars - 1;

// Reports of the table, shown once per failing call.
inline constexpr std::u16string_view kMenuItemWithoutBoard =
    u"Data error, menu item without board name";
inline constexpr std::u16string_view kTooManyMenus = u"Too many menu item";
inline constexpr std::u16string_view kTooManyItems = u"Too many menu items";
// A menu or item name does not fit its field: the entry is refused rather than shortened, so
// that two long names can never be taken for one and a Save never touches the wrong lines.
inline constexpr std::u16string_view kMenuItemNameTooLong =
    u"Menu or item name longer than 127 characters, menu item skipped";

// A zero-terminated name field.
using NameField = char16_t[kNameChars];

// Copies `name` into `field`; false, leaving the field unchanged, when it is longer than
// kMaxNameLength.
bool StoreName(NameField& field, std::u16string_view name);
// Ordinal comparison up to the terminating zero: case-sensitive, no trimming.
[[nodiscard]] bool NameEquals(const NameField& field, std::u16string_view name);
[[nodiscard]] std::u16string_view NameView(const NameField& field);

struct MenuItemRecord {
  NameField name;
  CheckState state;
  // The state that the file gave the item when it was loaded; a Save uncomments an item's lines
  // only when the user has checked it since.
  CheckState loadedState;
};

// The counts stand before the arrays they count: a record then touches only the pages that its
// entries in use lie on, which keeps the memory that a load touches small.
struct MenuRecord {
  NameField name;
  std::int32_t itemCount;
  MenuItemRecord items[kMaxItems];
};

struct BoardRecord {
  NameField displayName;  // also the text of the board's row
  NameField boardId;
  CheckState state;
  CheckState loadedState;  // as MenuItemRecord::loadedState
  std::int32_t menuCount;
  MenuRecord menus[kMaxMenus];
};

// The boards, menus and items of the loaded file with their check states. The storage for all
// kMaxBoards records is obtained once, in one block, and never cleared: only the entries within
// the counts hold data, so memory that no load reaches is never touched. Lookups scan in insertion
// order and the first equal name wins.
class BoardTable {
 public:
  BoardTable();
  BoardTable(const BoardTable&) = delete;
  BoardTable& operator=(const BoardTable&) = delete;

  [[nodiscard]] std::int32_t boardCount() const noexcept { return m_boardCount; }
  [[nodiscard]] BoardRecord& board(std::int32_t index) { return m_boards[index]; }
  [[nodiscard]] const BoardRecord& board(std::int32_t index) const { return m_boards[index]; }

  // Empties the table as a whole.
  void Clear() noexcept;

  // Records, after a Save, what the file now holds: every loaded state becomes what a load of the
  // written file would give (an item of an unchecked board is unchecked), so that a state changed
  // later counts as a change since the file was written.
  void MarkStatesWritten() noexcept;

  // Appends a board with no menus. Needs boardCount() < kMaxBoards; false, appending nothing,
  // when a name is longer than kMaxNameLength.
  [[nodiscard]] bool AppendBoard(std::u16string_view displayName, std::u16string_view boardId,
                                 CheckState state);

  // Records the item under the menu of the first board with this id, creating the menu and the
  // item as needed; an item already recorded keeps its state. Failures are reported to `messages`
  // and leave the table unchanged.
  void AddMenuItem(std::u16string_view boardId, std::u16string_view menu, std::u16string_view item,
                   CheckState state, MessageSink& messages);

  [[nodiscard]] CheckState GetBoardState(std::u16string_view boardId) const;
  [[nodiscard]] CheckState GetItemState(std::u16string_view boardId, std::u16string_view menu,
                                        std::u16string_view item) const;
  // The item record itself, or null when the board, the menu or the item is not there.
  [[nodiscard]] const MenuItemRecord* FindItemRecord(std::u16string_view boardId,
                                                     std::u16string_view menu,
                                                     std::u16string_view item) const;

  [[nodiscard]] std::optional<std::int32_t> FindBoardById(std::u16string_view boardId) const;
  [[nodiscard]] std::optional<std::int32_t> FindBoardByDisplayName(
      std::u16string_view displayName) const;
  [[nodiscard]] std::optional<std::int32_t> FindMenu(std::int32_t board,
                                                     std::u16string_view menu) const;
  [[nodiscard]] std::optional<std::int32_t> FindMenuItem(std::int32_t board, std::int32_t menu,
                                                         std::u16string_view item) const;

 private:
  std::unique_ptr<BoardRecord[]> m_boards;
  std::int32_t m_boardCount = 0;
  // The last answers of the lookups. The lines of a board, a menu and an item mostly stand
  // together in a file, and the first entry with a name stays the first while entries are only
  // appended; an id that the first n records lack stays missing while there are n records.
  mutable std::int32_t m_lastFoundBoard = -1;
  mutable std::u16string m_lastMissingId;
  mutable std::int32_t m_lastMissingCount = -1;
  mutable std::int32_t m_lastMenuBoard = -1, m_lastMenu = -1;
  mutable std::int32_t m_lastItemBoard = -1, m_lastItemMenu = -1, m_lastItem = -1;
};

}  // namespace trimdeck
