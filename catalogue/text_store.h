#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace trimdeck {

// Keeps the names and labels of the board table in a few large blocks, so that a record holds a
// view of its text instead of a string of its own: at millions of records a string's own
// allocation (and its 32 bytes) would be most of the table. A kept text stays where it is until
// the store is cleared; blocks are never moved, so views stay valid while the store grows.
class TextStore {
 public:
  TextStore() = default;
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  // A copy of `text` in the store.
  [[nodiscard]] std::u16string_view Keep(std::u16string_view text);

  // Gives back the room of `kept` when it is the text kept last, as when a record made for it
  // turned out to be there already.
  void TakeBackLast(std::u16string_view kept) noexcept;

  void Clear() noexcept;

 private:
  // Large enough that the blocks' own bookkeeping is nothing beside them, small enough that a
  // small file's table stays small.
  static constexpr std::size_t kBlockChars = std::size_t{32} << 10;

  std::vector<std::unique_ptr<char16_t[]>> m_blocks;
  char16_t* m_free = nullptr;  // the unused rest of the block texts go into
  std::size_t m_left = 0;
};

}  // namespace trimdeck
