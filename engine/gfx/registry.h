#pragma once
// The enabled instances of a renderer component type, in the order they were enabled.
// Internal to engine/gfx.

#include <algorithm>
#include <vector>

namespace eng::detail {

template <class T>
class Registry {
 public:
  static std::vector<T*>& list() {
    static std::vector<T*> items;
    return items;
  }
  static void add(T* t) {
    auto& l = list();
    if (std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
  }
  static void remove(T* t) { std::erase(list(), t); }
};

}  // namespace eng::detail
