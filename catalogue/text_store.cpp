#include "catalogue/text_store.h"

#include <algorithm>

namespace trimdeck {

std::u16string_view TextStore::Keep(std::u16string_view text) {
  if (text.empty()) return {};
  if (text.size() > m_left) {
    if (text.size() > kBlockChars / 4) {
      // A long text gets a block of its own, and the current block stays in use for short ones.
      auto& block = m_blocks.emplace_back(std::make_unique_for_overwrite<char16_t[]>(text.size()));
      std::copy(text.begin(), text.end(), block.get());
      return {block.get(), text.size()};
    }
    m_free = m_blocks.emplace_back(std::make_unique_for_overwrite<char16_t[]>(kBlockChars)).get();
    m_left = kBlockChars;
  }
  char16_t* const at = m_free;
  std::copy(text.begin(), text.end(), at);
  m_free += text.size();
  m_left -= text.size();
  return {at, text.size()};
}

void TextStore::TakeBackLast(std::u16string_view kept) noexcept {
  if (kept.empty()) return;
  if (kept.data() + kept.size() == m_free) {
    m_free -= kept.size();
    m_left += kept.size();
  } else if (!m_blocks.empty() && m_blocks.back().get() == kept.data()) {
    m_blocks.pop_back();  // a long text's own block
  }
}

void TextStore::Clear() noexcept {
  m_blocks.clear();
  m_free = nullptr;
  m_left = 0;
}

}  // namespace trimdeck
