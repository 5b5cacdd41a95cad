#pragma once
// The answer of a costly pure function of a few floats, kept while the same floats come back:
// asked again with the same arguments (bit for bit, so -0 and 0 differ), it is not worked out
// again.

#include <array>

#include "engine/core/same_bits.h"

namespace eng::nav {

template <int N>
class LastAnswer {
 public:
  template <class Fn>
  float of(const std::array<float, N>& args, Fn&& fn) {
    if (!known_ || !sameBits(args, args_)) {
      args_ = args;
      value_ = fn();
      known_ = true;
    }
    return value_;
  }

 private:
  bool known_ = false;
  std::array<float, N> args_{};
  float value_ = 0.f;
};

}  // namespace eng::nav
