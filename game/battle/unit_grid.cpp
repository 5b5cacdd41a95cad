/*
 * Buckets points into square cells over x and z so that nearest() can stop at the cells around a
 * spot. Points gathered by add() stay unsorted until build() either marks the set as small enough
 * to scan or measures its bounds and sorts the indices into cells. After clear() there are no
 * cells, so a search finds nothing.
 */
#include "game/battle/unit_grid.h"

#include <cmath>

namespace game {

namespace {

bool finite(glm::vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

void UnitGrid::clear() {
  points_.clear();
  sorted_.clear();
  nx_ = nz_ = 0;
  scan_ = false;
}

int UnitGrid::cellOf(float v, float origin) const {
  const float c = std::floor((v - origin) / cell_);
  if (!(c == c)) return 0;  // both ends of the float range at once: inf / inf
  constexpr float kFar = 1 << 20;
  // The clamp keeps the cast to int defined for a spot far off the grid.
  return static_cast<int>(std::clamp(c, -kFar, kFar));
}

void UnitGrid::build() {
  nx_ = nz_ = 0;
  sorted_.clear();
  scan_ = static_cast<int>(points_.size()) <= scanUpTo_;
  if (scan_) return;
  float maxX = 0, maxZ = 0;
  bool any = false;
  for (const glm::vec3& p : points_) {
    if (!finite(p)) continue;
    if (!any) {
      minX_ = maxX = p.x;
      minZ_ = maxZ = p.z;
      any = true;
    }
    minX_ = std::min(minX_, p.x);
    maxX = std::max(maxX, p.x);
    minZ_ = std::min(minZ_, p.z);
    maxZ = std::max(maxZ, p.z);
  }
  if (!any) return;
  // Points flung far apart widen the cells rather than multiply them.
  const float widest = std::max(maxX - minX_, maxZ - minZ_);
  // Spare cells absorb rounding at the far edge: a spread of 252 with cellSize_ 1 gives cells of
  // 2, and the farthest point falls in column 126, the 127th.
  cell_ = std::max(cellSize_, widest / static_cast<float>(kMaxCellsPerSide - 2));
  nx_ = std::min(cellOf(maxX, minX_) + 1, kMaxCellsPerSide);
  nz_ = std::min(cellOf(maxZ, minZ_) + 1, kMaxCellsPerSide);

  const size_t cells = static_cast<size_t>(nx_) * static_cast<size_t>(nz_);
  cellStart_.assign(cells + 1, 0);
  pointCell_.resize(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) {
    const glm::vec3 p = points_[i];
    if (!finite(p)) {
      pointCell_[i] = UINT32_MAX;
      continue;
    }
    const int x = std::clamp(cellOf(p.x, minX_), 0, nx_ - 1);
    const int z = std::clamp(cellOf(p.z, minZ_), 0, nz_ - 1);
    pointCell_[i] = static_cast<uint32_t>(z) * static_cast<uint32_t>(nx_) + static_cast<uint32_t>(x);
    ++cellStart_[pointCell_[i] + 1];
  }
  // Counts were stored one slot late, so the running sum turns them into starts: 2, 0, 3 points
  // give 0, 2, 2, 5.
  for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  sorted_.resize(cellStart_[cells]);
  // A counting sort, stable: indices ascend within a cell.
  next_.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < points_.size(); ++i)
    if (pointCell_[i] != UINT32_MAX) sorted_[next_[pointCell_[i]]++] = static_cast<uint32_t>(i);
}

}  // namespace game
