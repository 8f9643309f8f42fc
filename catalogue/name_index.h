#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace trimdeck {

// An index by name of entries that are kept elsewhere (the records of the board table), each under
// its parents: a board (-1 for none) and a menu (-1 for none). It keeps, per entry, the name's
// hash, the parents and the entry's index, never the name itself; names are compared through the
// `nameOf(board, menu, index)` that each call is given. Open addressing in one array: a lookup
// touches one or two cache lines and an insertion allocates nothing but the array's growth.
class NameIndex {
 public:
  // The index of the entry with this name under these parents, or nothing.
  template <typename NameOf>
  [[nodiscard]] std::optional<std::int32_t> Find(std::int32_t board, std::int32_t menu,
                                                 std::u16string_view name, NameOf nameOf) const {
    if (m_slots.empty()) return std::nullopt;
    const Slot& slot = m_slots[SlotFor(HashOf(board, menu, name), board, menu, name, nameOf)];
    if (slot.index < 0) return std::nullopt;
    return slot.index;
  }

  // Enters entry `index` under its name unless an entry with that name is there already: the
  // first entry with a name stays the one found. Answers the index that the name now finds.
  template <typename NameOf>
  std::int32_t Insert(std::int32_t board, std::int32_t menu, std::u16string_view name,
                      std::int32_t index, NameOf nameOf) {
    if ((m_used + 1) * 2 > m_slots.size()) Grow();
    const std::uint64_t hash = HashOf(board, menu, name);
    Slot& slot = m_slots[SlotFor(hash, board, menu, name, nameOf)];
    if (slot.index >= 0) return slot.index;
    slot = {hash, board, menu, index};
    ++m_used;
    return index;
  }

  void Clear() noexcept {
    m_slots.clear();
    m_used = 0;
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::int32_t board = -1;
    std::int32_t menu = -1;
    std::int32_t index = -1;  // -1: a free slot
  };

  static std::uint64_t HashOf(std::int32_t board, std::int32_t menu, std::u16string_view name) {
    const auto parents = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(board)) << 32) |
                         static_cast<std::uint32_t>(menu);
    // The parents spread over the bits with a multiplier of the golden ratio, so that one name
    // under many boards lands in many places.
    const std::uint64_t mixed =
        std::hash<std::u16string_view>{}(name) ^ ((parents + 1) * 0x9E3779B97F4A7C15ULL);
    return mixed ^ (mixed >> 29);
  }
  [[nodiscard]] std::size_t Mask() const { return m_slots.size() - 1; }

  // The slot of the entry with this name, or the free slot where it would go. There is always a
  // free slot: the array is never more than half full.
  template <typename NameOf>
  [[nodiscard]] std::size_t SlotFor(std::uint64_t hash, std::int32_t board, std::int32_t menu,
                                    std::u16string_view name, NameOf& nameOf) const {
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      const Slot& slot = m_slots[at];
      if (slot.index < 0) return at;
      if (slot.hash == hash && slot.board == board && slot.menu == menu &&
          nameOf(slot.board, slot.menu, slot.index) == name) {
        return at;
      }
    }
  }

  void Grow() {
    std::vector<Slot> old(m_slots.empty() ? 64 : m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old) {
      if (slot.index < 0) continue;
      std::size_t at = slot.hash & Mask();
      while (m_slots[at].index >= 0) at = (at + 1) & Mask();
      m_slots[at] = slot;
    }
  }

  std::vector<Slot> m_slots;  // a power of two long, at most half full
  std::size_t m_used = 0;
};

}  // namespace trimdeck
