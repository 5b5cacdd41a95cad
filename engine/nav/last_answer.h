#pragma once
// The answer of a costly pure function of a few floats, kept while the same floats come back:
// asked again with the same arguments (bit for bit, so -0 and 0 differ), it is not worked out
// again.

#include <array>
#include <bit>
#include <cstdint>

namespace eng::nav {

template <int N>
class LastAnswer {
 public:
  template <class Fn>
  float of(const std::array<float, N>& args, Fn&& fn) {
    std::array<std::uint32_t, N> key;
    for (int i = 0; i < N; ++i) key[static_cast<size_t>(i)] = std::bit_cast<std::uint32_t>(args[static_cast<size_t>(i)]);
    if (!known_ || key != key_) {
      key_ = key;
      value_ = fn();
      known_ = true;
    }
    return value_;
  }

 private:
  bool known_ = false;
  std::array<std::uint32_t, N> key_{};
  float value_ = 0.f;
};

}  // namespace eng::nav
