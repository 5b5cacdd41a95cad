#pragma once
// Equality bit for bit: a sign of zero set anew counts as a change, and a NaN equals itself.

#include <cstring>
#include <type_traits>

namespace eng {

// For types without padding (vectors, quaternions, arrays of floats).
template <class T>
bool sameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace eng
