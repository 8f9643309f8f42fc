#include "catalogue/board_table.h"

#include <cstring>

#include "platform/message_sink.h"

namespace trimdeck {

namespace detail {

std::size_t NameKeyHash::operator()(const NameKeyView& key) const {
  const std::size_t name = std::hash<std::u16string_view>{}(key.name);
  const auto parents = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.board)) << 32) |
                       static_cast<std::uint32_t>(key.menu);
  // The parents spread over the bits with a multiplier of the golden ratio, so that the same name
  // under many boards lands in different buckets.
  return name ^ static_cast<std::size_t>(parents * 0x9E3779B97F4A7C15ULL);
}

}  // namespace detail

namespace {

// Ordinal equality of two names, compared as memory: char16_t's own comparison goes one character
// at a time.
bool SameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}

std::optional<std::int32_t> Lookup(const detail::NameIndex& index, detail::NameKeyView key) {
  const auto found = index.find(key);
  if (found == index.end()) return std::nullopt;
  return found->second;
}

}  // namespace

void BoardTable::MarkStatesWritten() noexcept {
  for (BoardRecord& record : m_boards) {
    record.loadedState = record.state;
    for (MenuRecord& menu : record.menus) {
      for (MenuItemRecord& item : menu.items) {
        // The lines of an unchecked board's items are commented out, whatever the items' states.
        item.loadedState = record.state == Checked ? item.state : Unchecked;
      }
    }
  }
}

void BoardTable::Clear() noexcept {
  m_boards.clear();
  m_boardsById.clear();
  m_firstWithId.clear();
  m_boardsByDisplayName.clear();
  m_menus.clear();
  m_items.clear();
  m_menuTitles.clear();
  m_lastBoard = m_lastMenuBoard = m_lastItemBoard = -1;
}

std::int32_t BoardTable::AppendBoard(std::u16string_view displayName, std::u16string_view boardId,
                                     CheckState state) {
  const auto index = static_cast<std::int32_t>(m_boards.size());
  BoardRecord& record = m_boards.emplace_back();
  record.displayName = displayName;
  record.boardId = boardId;
  record.state = state;
  record.loadedState = state;
  // emplace keeps the entry already there: the first record with a name stays the one found.
  m_firstWithId.push_back(m_boardsById.emplace(detail::NameKey{-1, -1, record.boardId}, index).second);
  m_boardsByDisplayName.emplace(detail::NameKey{-1, -1, record.displayName}, index);
  return index;
}

std::optional<ItemAddress> BoardTable::AddMenuItem(std::u16string_view boardId,
                                                   std::u16string_view menu,
                                                   std::u16string_view item, CheckState state,
                                                   MessageSink& messages, std::size_t line) {
  const auto board = FindBoardById(boardId);
  if (!board) {
    messages.ShowAt(line, kMenuItemWithoutBoard);
    return std::nullopt;
  }
  BoardRecord& record = m_boards[*board];
  auto menuIndex = FindMenu(*board, menu);
  if (!menuIndex) {
    menuIndex = static_cast<std::int32_t>(record.menus.size());
    record.menus.emplace_back().name = menu;
    m_menus.emplace(detail::NameKey{*board, -1, std::u16string(menu)}, *menuIndex);
  } else if (const auto found = FindMenuItemNearLast(*board, *menuIndex, item)) {
    return ItemAddress{*board, *menuIndex, *found};
  }
  MenuRecord& menuRecord = record.menus[*menuIndex];
  const auto next = static_cast<std::int32_t>(menuRecord.items.size());
  // One visit of the index both finds an item recorded before and enters a new one.
  const auto [entry, isNew] =
      m_items.emplace(detail::NameKey{*board, *menuIndex, std::u16string(item)}, next);
  if (!isNew) return ItemAddress{*board, *menuIndex, entry->second};
  MenuItemRecord& newItem = menuRecord.items.emplace_back();
  newItem.name = item;
  newItem.state = state;
  newItem.loadedState = state;
  return ItemAddress{*board, *menuIndex, next};
}

void BoardTable::RecordMenuTitle(std::u16string_view menu, std::u16string_view title) {
  if (m_menuTitles.find(menu) == m_menuTitles.end()) {
    m_menuTitles.emplace(std::u16string(menu), std::u16string(title));
  }
}

std::optional<std::u16string_view> BoardTable::MenuTitle(std::u16string_view menu) const {
  const auto found = m_menuTitles.find(menu);
  if (found == m_menuTitles.end()) return std::nullopt;
  return std::u16string_view(found->second);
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
  if (m_lastBoard >= 0) {
    // Only the first record with an id is ever an answer; a later one is passed to the index.
    if (SameName(m_boards[m_lastBoard].boardId, boardId)) return m_lastBoard;
    const std::int32_t next = m_lastBoard + 1;
    if (next < boardCount() && m_firstWithId[next] && SameName(m_boards[next].boardId, boardId)) {
      return m_lastBoard = next;
    }
  }
  const auto found = Lookup(m_boardsById, {-1, -1, boardId});
  if (found) m_lastBoard = *found;
  return found;
}

std::optional<std::int32_t> BoardTable::FindBoardByDisplayName(
    std::u16string_view displayName) const {
  return Lookup(m_boardsByDisplayName, {-1, -1, displayName});
}

std::optional<std::int32_t> BoardTable::FindMenu(std::int32_t board,
                                                 std::u16string_view menu) const {
  if (m_lastMenuBoard == board) {
    const std::vector<MenuRecord>& menus = m_boards[board].menus;
    if (SameName(menus[m_lastMenu].name, menu)) return m_lastMenu;
    const auto next = static_cast<std::size_t>(m_lastMenu) + 1;
    if (next < menus.size() && SameName(menus[next].name, menu)) return ++m_lastMenu;
  }
  const auto found = Lookup(m_menus, {board, -1, menu});
  if (found) {
    m_lastMenuBoard = board;
    m_lastMenu = *found;
  }
  return found;
}

std::optional<std::int32_t> BoardTable::FindMenuItemNearLast(std::int32_t board, std::int32_t menu,
                                                             std::u16string_view item) const {
  if (m_lastItemBoard != board || m_lastItemMenu != menu) return std::nullopt;
  const std::vector<MenuItemRecord>& items = m_boards[board].menus[menu].items;
  if (SameName(items[m_lastItem].name, item)) return m_lastItem;
  const auto next = static_cast<std::size_t>(m_lastItem) + 1;
  if (next < items.size() && SameName(items[next].name, item)) return ++m_lastItem;
  return std::nullopt;
}

std::optional<std::int32_t> BoardTable::FindMenuItem(std::int32_t board, std::int32_t menu,
                                                     std::u16string_view item) const {
  if (const auto near = FindMenuItemNearLast(board, menu, item)) return near;
  const auto found = Lookup(m_items, {board, menu, item});
  if (found) {
    m_lastItemBoard = board;
    m_lastItemMenu = menu;
    m_lastItem = *found;
  }
  return found;
}

}  // namespace trimdeck
