#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

namespace trimdeck {

// A sequence that grows as std::vector does while it is short, and beyond kSegment elements in
// segments of kSegment that are never moved: a long one never holds its old and its new array at
// once, as a vector does while it grows, which would double the peak memory of a table of millions
// of records, and leaves unused room of less than one segment, where a vector of a few hundred
// records may leave almost as many again. Elements stay where they are once the first segment is
// full.
template <typename T>
class SegmentedVector {
 public:
  static constexpr std::size_t kShift = 6;
  static constexpr std::size_t kSegment = std::size_t{1} << kShift;

  template <bool IsConst>
  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using Owner = std::conditional_t<IsConst, const SegmentedVector, SegmentedVector>;
    using reference = std::conditional_t<IsConst, const T&, T&>;
    using pointer = std::conditional_t<IsConst, const T*, T*>;

    Iterator() = default;
    Iterator(Owner* owner, std::size_t at) : m_owner(owner), m_at(at) {}
    operator Iterator<true>() const { return {m_owner, m_at}; }  // NOLINT: as a vector's does

    reference operator*() const { return (*m_owner)[m_at]; }
    pointer operator->() const { return &(*m_owner)[m_at]; }
    reference operator[](difference_type n) const { return (*m_owner)[m_at + n]; }
    Iterator& operator++() { return ++m_at, *this; }
    Iterator operator++(int) { return {m_owner, m_at++}; }
    Iterator& operator--() { return --m_at, *this; }
    Iterator operator--(int) { return {m_owner, m_at--}; }
    Iterator& operator+=(difference_type n) { return m_at += n, *this; }
    Iterator& operator-=(difference_type n) { return m_at -= n, *this; }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) {
      return static_cast<difference_type>(a.m_at) - static_cast<difference_type>(b.m_at);
    }
    bool operator==(const Iterator& other) const { return m_at == other.m_at; }
    auto operator<=>(const Iterator& other) const { return m_at <=> other.m_at; }

   private:
    Owner* m_owner = nullptr;
    std::size_t m_at = 0;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;
  using value_type = T;
  using size_type = std::size_t;

  [[nodiscard]] std::size_t size() const noexcept {
    return m_segments.empty() ? 0 : (m_segments.size() - 1) * kSegment + m_segments.back().size();
  }
  [[nodiscard]] bool empty() const noexcept { return m_segments.empty(); }

  T& operator[](std::size_t at) { return m_segments[at >> kShift][at & (kSegment - 1)]; }
  const T& operator[](std::size_t at) const {
    return m_segments[at >> kShift][at & (kSegment - 1)];
  }
  T& back() { return m_segments.back().back(); }
  const T& back() const { return m_segments.back().back(); }

  template <typename... Args>
  T& emplace_back(Args&&... args) {
    // Each segment grows as a vector does, so that the last one leaves little room unused.
    if (m_segments.empty() || m_segments.back().size() == kSegment) m_segments.emplace_back();
    return m_segments.back().emplace_back(std::forward<Args>(args)...);
  }
  void push_back(T value) { emplace_back(std::move(value)); }
  void pop_back() {
    m_segments.back().pop_back();
    if (m_segments.back().empty()) m_segments.pop_back();
  }
  void clear() noexcept { m_segments.clear(); }
  void shrink_to_fit() { m_segments.shrink_to_fit(); }

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size()}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

 private:
  std::vector<std::vector<T>> m_segments;  // all but the last one hold kSegment elements
};

}  // namespace trimdeck
