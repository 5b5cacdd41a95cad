#pragma once
// A small dictionary that keeps its keys in insertion order, so files written
// from it list entries in the order they were added.

#include <utility>
#include <vector>

namespace game {

template <class K, class V> class OrderedDict {
 public:
  using Entry = std::pair<K, V>;

  V* find(const K& key) {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  const V* find(const K& key) const {
    for (const auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  bool contains(const K& key) const { return find(key) != nullptr; }

  // Stores the value under the key; a new key goes to the end.
  void set(const K& key, V value) {
    if (V* v = find(key)) *v = std::move(value);
    else entries_.emplace_back(key, std::move(value));
  }
  // The value under the key, first added with `fallback` when missing.
  V& getOrAdd(const K& key, V fallback) {
    if (V* v = find(key)) return *v;
    entries_.emplace_back(key, std::move(fallback));
    return entries_.back().second;
  }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  bool operator==(const OrderedDict&) const = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace game
