#pragma once
// Four floats the compiler keeps in one register (GCC and Clang vector extensions), for hot
// loops over points and boxes. Each lane is summed as the scalar code sums it, so the numbers
// are the same.

#include <glm/glm.hpp>

namespace eng {

using Float4 = float __attribute__((vector_size(16)));

inline Float4 column(const glm::mat4& m, int i) { return Float4{m[i][0], m[i][1], m[i][2], m[i][3]}; }

// m * (p, 1), summed as glm sums it.
inline Float4 transformPoint4(const glm::mat4& m, const glm::vec3& p) {
  return (column(m, 0) * p.x + column(m, 1) * p.y) + (column(m, 2) * p.z + column(m, 3));
}

inline Float4 abs4(Float4 v) { return v < 0.f ? -v : v; }

// x, y, z and a fourth lane of 0.
inline Float4 load3(const glm::vec3& v) { return Float4{v.x, v.y, v.z, 0.f}; }
inline glm::vec3 xyz(Float4 v) { return {v[0], v[1], v[2]}; }

}  // namespace eng
