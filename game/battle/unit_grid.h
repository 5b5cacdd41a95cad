#pragma once
// Points on the ground plane sorted into square cells, for nearest-point searches that look only
// at the cells around a spot. Distances are 3D; the cells split x and z.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace game {

class UnitGrid {
 public:
  static constexpr int kMaxCellsPerSide = 128;
  // Up to this many points (scanUpTo) a search scans them all: cheaper than sorting them into cells.
  static constexpr int kScanUpTo = 32;

  explicit UnitGrid(float cellSize = 1.0f, int scanUpTo = kScanUpTo)
      : cellSize_(cellSize > 0 ? cellSize : 1.0f), scanUpTo_(scanUpTo) {}

  // Drops every point; the buffers are kept for the next build.
  void clear();
  // Adds the next point: its index is the number of points before it.
  void add(glm::vec3 point) { points_.push_back(point); }
  // Sorts the points added since clear() into cells; searches need it after the last add().
  void build();

  int size() const { return static_cast<int>(points_.size()); }
  glm::vec3 point(int index) const { return points_[static_cast<size_t>(index)]; }

  // The index of the nearest point strictly closer than `radius` to `from` that `accept(index)`
  // takes, the lowest index of equals (as a scan in index order finds it); -1 for none. A point
  // or a spot that is not finite is never found.
  template <class Accept>
  int nearest(glm::vec3 from, float radius, Accept&& accept) const;
  template <class Accept>
  int nearest(glm::vec3 from, Accept&& accept) const {
    return nearest(from, std::numeric_limits<float>::infinity(), accept);
  }

 private:
  // The cell column or row of a coordinate on the lattice anchored at the grid's corner, clamped
  // far out so that a distant spot still works.
  int cellOf(float v, float origin) const;

  float cellSize_;
  int scanUpTo_;
  bool scan_ = false;  // built without cells: searches scan the points
  float cell_ = 1;  // the built cell side (larger than cellSize_ when the points spread far)
  float minX_ = 0, minZ_ = 0;
  int nx_ = 0, nz_ = 0;
  std::vector<glm::vec3> points_;
  std::vector<uint32_t> cellStart_;  // per cell, the first slot of `sorted_`; one more at the end
  std::vector<uint32_t> sorted_;     // point indices by cell, ascending within a cell
  std::vector<uint32_t> pointCell_;  // per point, its cell (UINT32_MAX: in none)
  std::vector<uint32_t> next_;       // per cell, the next free slot while sorting
};

template <class Accept>
int UnitGrid::nearest(glm::vec3 from, float radius, Accept&& accept) const {
  if (!(from.x == from.x && from.y == from.y && from.z == from.z)) return -1;
  if (!(radius > 0)) return -1;
  if (scan_) {
    // In index order, so the first of equals wins; a point that is not finite is never closer.
    int best = -1;
    float bestDistance = radius;
    for (size_t i = 0; i < points_.size(); ++i) {
      const float distance = glm::distance(points_[i], from);
      if (distance < bestDistance && accept(static_cast<int>(i))) {
        best = static_cast<int>(i);
        bestDistance = distance;
      }
    }
    return best;
  }
  if (nx_ == 0) return -1;
  const int cx = cellOf(from.x, minX_);
  const int cz = cellOf(from.z, minZ_);
  int best = -1;
  float bestDistance = radius;
  auto visit = [&](int x, int z) {
    const size_t c = static_cast<size_t>(z) * static_cast<size_t>(nx_) + static_cast<size_t>(x);
    for (uint32_t s = cellStart_[c]; s < cellStart_[c + 1]; ++s) {
      const int i = static_cast<int>(sorted_[s]);
      const float distance = glm::distance(points_[static_cast<size_t>(i)], from);
      if (distance < bestDistance || (distance == bestDistance && best >= 0 && i < best)) {
        if (!accept(i)) continue;
        best = i;
        bestDistance = distance;
      }
    }
  };
  // Every point of ring k (the cells k columns or rows away) lies farther than (k - 1) cells; the
  // slack covers rounding in the cell of a point near a cell edge.
  const float slack = 1e-3f * cell_;
  // Rings nearer than the grid's edge hold no cell; the farthest ring reaches its far corner.
  const int first = std::max({0, -cx, cx - (nx_ - 1), -cz, cz - (nz_ - 1)});
  const int rings = std::max(std::max(cx, nx_ - 1 - cx), std::max(cz, nz_ - 1 - cz));
  for (int k = first; k <= rings; ++k) {
    if (static_cast<float>(k - 1) * cell_ > bestDistance + slack) break;
    const int x0 = cx - k, x1 = cx + k, z0 = cz - k, z1 = cz + k;
    const int xa = std::max(x0, 0), xb = std::min(x1, nx_ - 1);
    const int za = std::max(z0 + 1, 0), zb = std::min(z1 - 1, nz_ - 1);
    if (xa <= xb) {
      if (z0 >= 0 && z0 < nz_)
        for (int x = xa; x <= xb; ++x) visit(x, z0);
      if (k > 0 && z1 >= 0 && z1 < nz_)
        for (int x = xa; x <= xb; ++x) visit(x, z1);
    }
    if (k > 0 && za <= zb) {
      if (x0 >= 0 && x0 < nx_)
        for (int z = za; z <= zb; ++z) visit(x0, z);
      if (x1 >= 0 && x1 < nx_)
        for (int z = za; z <= zb; ++z) visit(x1, z);
    }
  }
  return best;
}

}  // namespace game
