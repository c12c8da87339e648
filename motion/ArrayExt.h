#pragma once
// Array and sequence helpers. Every operation but Swap returns a new array. A bad index is
// refused with std::out_of_range naming it; an empty array is handled where it can be.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace TQGameplay {

namespace ArrayExt {

template <typename T> std::vector<T> Add(const std::vector<T>& source, const T& item) {
  std::vector<T> out(source);
  out.push_back(item);
  return out;
}

template <typename T> std::vector<T> AddRange(const std::vector<T>& source, const std::vector<T>& items) {
  std::vector<T> out(source);
  out.insert(out.end(), items.begin(), items.end());
  return out;
}

template <typename T> int IndexOf(const std::vector<T>& source, const T& item) {
  auto it = std::find(source.begin(), source.end(), item);
  return it == source.end() ? -1 : static_cast<int>(it - source.begin());
}

/// Throws std::out_of_range when `index` is not an element of `source`.
template <typename T> std::vector<T> RemoveAt(const std::vector<T>& source, int index) {
  if (index < 0 || static_cast<size_t>(index) >= source.size())
    throw std::out_of_range("ArrayExt::RemoveAt: index " + std::to_string(index) + " outside 0.." +
                            std::to_string(static_cast<long long>(source.size()) - 1));
  std::vector<T> out(source);
  out.erase(out.begin() + index);
  return out;
}

template <typename T> std::vector<T> Remove(const std::vector<T>& source, const T& item) {
  int i = IndexOf(source, item);
  return i < 0 ? source : RemoveAt(source, i);
}

/// A default element at `index` clamped to 0..length-1 (so the end inserts before the last);
/// into an empty array, the one element.
template <typename T> std::vector<T> InsertAt(const std::vector<T>& source, int index) {
  std::vector<T> out(source);
  int last = static_cast<int>(source.size()) - 1;
  int at = source.empty() ? 0 : std::clamp(index, 0, last);
  out.insert(out.begin() + at, T{});
  return out;
}

/// The elements from `index` (0..length), at most `length` of them.
template <typename T> std::vector<T> SubArray(const std::vector<T>& data, int index, int length) {
  if (index < 0 || static_cast<size_t>(index) > data.size())
    throw std::out_of_range("ArrayExt::SubArray: index " + std::to_string(index) + " outside 0.." +
                            std::to_string(data.size()));
  int n = std::clamp(length, 0, static_cast<int>(data.size()) - index);
  return std::vector<T>(data.begin() + index, data.begin() + index + n);
}

/// Both indices are clamped into the array; an empty array is returned as it is.
template <typename T> std::vector<T>& Swap(std::vector<T>& source, int index, int with) {
  if (source.empty()) return source;
  int last = static_cast<int>(source.size()) - 1;
  std::swap(source[static_cast<size_t>(std::clamp(index, 0, last))], source[static_cast<size_t>(std::clamp(with, 0, last))]);
  return source;
}

/// The first occurrence of each distinct element, in order (hashing when the type allows it).
template <typename T> std::vector<T> RemoveDuplicates(const std::vector<T>& source) {
  std::vector<T> out;
  out.reserve(source.size());
  if constexpr (requires(const T& v) { std::hash<T>{}(v); }) {
    std::unordered_set<T> seen;
    seen.reserve(source.size());
    for (const T& v : source)
      if (seen.insert(v).second) out.push_back(v);
  } else {
    for (const T& v : source)
      if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  }
  return out;
}

}  // namespace ArrayExt

namespace IEnumerableExt {
template <typename Range, typename F> void ForEach(const Range& ie, F&& action) {
  for (const auto& e : ie) action(e);
}
}  // namespace IEnumerableExt

}  // namespace TQGameplay
