// Fixed tables numbered from 1, as every file and rule of the game numbers
// its records. Indexing outside 1..N throws std::out_of_range instead of
// touching memory that is not there.
#pragma once

#include <array>
#include <cstddef>

template <typename T, int N>
struct Table1 {
  std::array<T, N> items{};

  static constexpr int size() { return N; }
  static constexpr bool Holds(int i) { return i >= 1 && i <= N; }
  T& operator[](int i) { return items.at(static_cast<size_t>(i - 1)); }
  const T& operator[](int i) const { return items.at(static_cast<size_t>(i - 1)); }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
  bool operator==(const Table1&) const = default;
};
