#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace trimdeck {

// An index by name of entries that are kept elsewhere (the records of the board table), each under
// its parents: a board (-1 for none) and a menu (-1 for none). It keeps, per entry, a hash of the
// name and the parents and the entry's index: eight bytes, never the name or the parents
// themselves, so that it stays small beside the records at millions of entries. Names are compared
// through `nameOf(board, menu, index)`, which answers the name of entry `index` under those
// parents, or nothing when they have no such entry. A slot that another parent's entry left with
// the same hash may so be compared under the parents looked for: it is then either no entry of
// theirs or, names being unique under a parent, the very entry looked for. Open addressing in
// arrays of its own, one per shard of the hashes: a lookup touches one or two cache lines, an
// insertion allocates nothing but the growth of its shard, and a growth holds the old and the new
// array of one shard at a time, not of the whole index.
class NameIndex {
 public:
  // The index of the entry with this name under these parents, or nothing.
  template <typename NameOf>
  [[nodiscard]] std::optional<std::int32_t> Find(std::int32_t board, std::int32_t menu,
                                                 std::u16string_view name, NameOf nameOf) const {
    const std::uint32_t hash = HashOf(board, menu, name);
    const std::vector<Slot>& shard = m_shards[ShardOf(hash)];
    if (shard.empty()) return std::nullopt;
    const Slot& slot = shard[SlotFor(shard, hash, board, menu, name, nameOf)];
    if (slot.index < 0) return std::nullopt;
    return slot.index;
  }

  // Enters entry `index` under its name unless an entry with that name is there already: the
  // first entry with a name stays the one found. Answers the index that the name now finds.
  template <typename NameOf>
  std::int32_t Insert(std::int32_t board, std::int32_t menu, std::u16string_view name,
                      std::int32_t index, NameOf nameOf) {
    const std::uint32_t hash = HashOf(board, menu, name);
    const std::size_t shardAt = ShardOf(hash);
    std::vector<Slot>& shard = m_shards[shardAt];
    if ((m_used[shardAt] + 1) * 4 > shard.size() * 3) Grow(shard);
    Slot& slot = shard[SlotFor(shard, hash, board, menu, name, nameOf)];
    if (slot.index >= 0) return slot.index;
    slot = {hash, index};
    ++m_used[shardAt];
    return index;
  }

  void Clear() noexcept {
    for (std::vector<Slot>& shard : m_shards) std::vector<Slot>().swap(shard);
    m_used.fill(0);
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t index = -1;  // -1: a free slot
  };

  static std::uint32_t HashOf(std::int32_t board, std::int32_t menu, std::u16string_view name) {
    const auto parents = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(board)) << 32) |
                         static_cast<std::uint32_t>(menu);
    // The parents spread over the bits with a multiplier of the golden ratio, so that one name
    // under many boards lands in many places; the high half folds into the half that is kept.
    const std::uint64_t mixed =
        std::hash<std::u16string_view>{}(name) ^ ((parents + 1) * 0x9E3779B97F4A7C15ULL);
    return static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
  }
  // The top bits choose the shard, the others the slot in it.
  static constexpr int kShardBits = 6;
  static std::size_t ShardOf(std::uint32_t hash) { return hash >> (32 - kShardBits); }

  // The slot of the entry with this name, or the free slot where it would go. There is always a
  // free slot: a shard is never more than three quarters full.
  template <typename NameOf>
  [[nodiscard]] static std::size_t SlotFor(const std::vector<Slot>& shard, std::uint32_t hash,
                                           std::int32_t board, std::int32_t menu,
                                           std::u16string_view name, NameOf& nameOf) {
    const std::size_t mask = shard.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = shard[at];
      if (slot.index < 0) return at;
      if (slot.hash == hash) {
        const std::optional<std::u16string_view> slotName = nameOf(board, menu, slot.index);
        if (slotName && *slotName == name) return at;
      }
    }
  }

  static void Grow(std::vector<Slot>& shard) {
    std::vector<Slot> old(shard.empty() ? 8 : shard.size() * 2);
    old.swap(shard);
    const std::size_t mask = shard.size() - 1;
    for (const Slot& slot : old) {
      if (slot.index < 0) continue;
      std::size_t at = slot.hash & mask;
      while (shard[at].index >= 0) at = (at + 1) & mask;
      shard[at] = slot;
    }
  }

  // Each a power of two long (or empty), at most three quarters full.
  std::array<std::vector<Slot>, std::size_t{1} << kShardBits> m_shards;
  std::array<std::size_t, std::size_t{1} << kShardBits> m_used{};
};

}  // namespace trimdeck
