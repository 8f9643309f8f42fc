#include "catalogue/board_table.h"

#include <algorithm>

#include "platform/message_sink.h"

namespace trimdeck {

bool StoreName(NameField& field, std::u16string_view name) {
  if (name.size() > kMaxNameLength) return false;
  std::copy(name.begin(), name.end(), field);
  field[name.size()] = u'\0';
  return true;
}

std::u16string_view NameView(const NameField& field) {
  return std::u16string_view(field, std::char_traits<char16_t>::length(field));
}

bool NameEquals(const NameField& field, std::u16string_view name) {
  // A name longer than a field can hold was never stored, so it equals nothing.
  if (name.size() > kMaxNameLength) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (field[i] != name[i]) return false;
  }
  return field[name.size()] == u'\0';
}

// The storage is left uninitialised on purpose: the block is large, and pages that no load
// writes must stay untouched (see the class comment).
BoardTable::BoardTable() : m_boards(std::make_unique_for_overwrite<BoardRecord[]>(kMaxBoards)) {}

void BoardTable::MarkStatesWritten() noexcept {
  for (std::int32_t b = 0; b < m_boardCount; ++b) {
    BoardRecord& record = m_boards[b];
    record.loadedState = record.state;
    for (std::int32_t m = 0; m < record.menuCount; ++m) {
      MenuRecord& menu = record.menus[m];
      for (std::int32_t k = 0; k < menu.itemCount; ++k) {
        // The lines of an unchecked board's items are commented out, whatever the items' states.
        menu.items[k].loadedState = record.state == Checked ? menu.items[k].state : Unchecked;
      }
    }
  }
}

void BoardTable::Clear() noexcept {
  m_boardCount = 0;
  m_lastFoundBoard = m_lastMissingCount = -1;
  m_lastMenuBoard = m_lastItemBoard = -1;
}

bool BoardTable::AppendBoard(std::u16string_view displayName, std::u16string_view boardId,
                             CheckState state) {
  if (displayName.size() > kMaxNameLength || boardId.size() > kMaxNameLength) return false;
  BoardRecord& record = m_boards[m_boardCount];
  StoreName(record.displayName, displayName);
  StoreName(record.boardId, boardId);
  record.state = state;
  record.loadedState = state;
  record.menuCount = 0;
  ++m_boardCount;
  return true;
}

void BoardTable::AddMenuItem(std::u16string_view boardId, std::u16string_view menu,
                             std::u16string_view item, CheckState state, MessageSink& messages) {
  const auto board = FindBoardById(boardId);
  if (!board) {
    messages.Show(kMenuItemWithoutBoard);
    return;
  }
  BoardRecord& record = m_boards[*board];
  auto menuIndex = FindMenu(*board, menu);
  if (menuIndex && FindMenuItem(*board, *menuIndex, item)) return;
  if (menu.size() > kMaxNameLength || item.size() > kMaxNameLength) {
    messages.Show(kMenuItemNameTooLong);
    return;
  }
  if (!menuIndex) {
    if (record.menuCount >= kMaxMenus) {
      messages.Show(kTooManyMenus);
      return;
    }
    MenuRecord& added = record.menus[record.menuCount];
    StoreName(added.name, menu);
    added.itemCount = 0;
    menuIndex = record.menuCount++;
  }
  MenuRecord& menuRecord = record.menus[*menuIndex];
  if (menuRecord.itemCount >= kMaxItems) {
    messages.Show(kTooManyItems);
    return;
  }
  MenuItemRecord& added = menuRecord.items[menuRecord.itemCount];
  StoreName(added.name, item);
  added.state = state;
  added.loadedState = state;
  ++menuRecord.itemCount;
}

CheckState BoardTable::GetBoardState(std::u16string_view boardId) const {
  const auto board = FindBoardById(boardId);
  return board ? m_boards[*board].state : NotFound;
}

const MenuItemRecord* BoardTable::FindItemRecord(std::u16string_view boardId,
                                                 std::u16string_view menu,
                                                 std::u16string_view item) const {
  const auto board = FindBoardById(boardId);
  if (!board) return nullptr;
  const auto menuIndex = FindMenu(*board, menu);
  if (!menuIndex) return nullptr;
  const auto itemIndex = FindMenuItem(*board, *menuIndex, item);
  if (!itemIndex) return nullptr;
  return &m_boards[*board].menus[*menuIndex].items[*itemIndex];
}

CheckState BoardTable::GetItemState(std::u16string_view boardId, std::u16string_view menu,
                                    std::u16string_view item) const {
  const MenuItemRecord* record = FindItemRecord(boardId, menu, item);
  return record ? record->state : NotFound;
}

std::optional<std::int32_t> BoardTable::FindBoardById(std::u16string_view boardId) const {
  if (m_lastFoundBoard >= 0 && NameEquals(m_boards[m_lastFoundBoard].boardId, boardId)) {
    return m_lastFoundBoard;
  }
  if (m_lastMissingCount == m_boardCount && m_lastMissingId == boardId) return std::nullopt;
  for (std::int32_t i = 0; i < m_boardCount; ++i) {
    if (NameEquals(m_boards[i].boardId, boardId)) {
      m_lastFoundBoard = i;
      return i;
    }
  }
  m_lastMissingId.assign(boardId);
  m_lastMissingCount = m_boardCount;
  return std::nullopt;
}

std::optional<std::int32_t> BoardTable::FindBoardByDisplayName(
    std::u16string_view displayName) const {
  for (std::int32_t i = 0; i < m_boardCount; ++i) {
    if (NameEquals(m_boards[i].displayName, displayName)) return i;
  }
  return std::nullopt;
}

std::optional<std::int32_t> BoardTable::FindMenu(std::int32_t board,
                                                 std::u16string_view menu) const {
  const BoardRecord& record = m_boards[board];
  if (m_lastMenuBoard == board && NameEquals(record.menus[m_lastMenu].name, menu))
    return m_lastMenu;
  for (std::int32_t i = 0; i < record.menuCount; ++i) {
    if (NameEquals(record.menus[i].name, menu)) {
      m_lastMenuBoard = board;
      m_lastMenu = i;
      return i;
    }
  }
  return std::nullopt;
}

std::optional<std::int32_t> BoardTable::FindMenuItem(std::int32_t board, std::int32_t menu,
                                                     std::u16string_view item) const {
  const MenuRecord& record = m_boards[board].menus[menu];
  if (m_lastItemBoard == board && m_lastItemMenu == menu &&
      NameEquals(record.items[m_lastItem].name, item)) {
    return m_lastItem;
  }
  for (std::int32_t i = 0; i < record.itemCount; ++i) {
    if (NameEquals(record.items[i].name, item)) {
      m_lastItemBoard = board;
      m_lastItemMenu = menu;
      m_lastItem = i;
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace trimdeck
