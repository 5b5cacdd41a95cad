#pragma once
// A single-tile navigation mesh built with Recast, and path queries over it with Detour.
// Walkable triangles become ground where their slope allows; obstacle triangles are rasterised as
// unwalkable and their footprints are carved out, so neither their tops nor their insides are ever
// walkable.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace eng::nav {

struct BuildSettings {
  float cellSize = 0.1f;
  float cellHeight = 0.1f;
  float agentRadius = 0.3f;
  float agentHeight = 2.f;
  float agentClimb = 0.4f;
  float maxSlope = 45.f;  // degrees
};

// World-space triangles with, per triangle, whether it is walkable ground or an obstacle.
struct BuildInput {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;       // three per triangle
  std::vector<bool> walkable;     // one per triangle
  // Adds a closed mesh as ground or as an obstacle (its footprint is carved out).
  void add(const std::vector<glm::vec3>& verts, const std::vector<int>& tris, bool isWalkable);
  // A box of `size` around `center`, both in the frame `toWorld` maps from.
  void addBox(const glm::mat4& toWorld, const glm::vec3& center, const glm::vec3& size, bool isWalkable);

  struct Obstacle {
    std::vector<glm::vec3> footprint;  // convex, counter-clockwise seen from above, at minY
    float minY = 0.f;
    float maxY = 0.f;
  };
  std::vector<Obstacle> obstacles;
};

struct BuildResult {
  bool ok = false;
  std::string error;
  int polygons = 0;
  int vertices = 0;
  int bytes = 0;
};

// Half extents of the box searched when snapping a point to the mesh.
inline constexpr glm::vec3 kSnapExtents{2.f, 4.f, 2.f};
inline constexpr float kInfinity = 1e30f;

struct PathResult {
  std::vector<glm::vec3> corners;  // the straight path, start and end included
  bool partial = false;            // the end is the nearest reachable point, not the target
  float length = 0.f;
};

class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  BuildResult build(const BuildInput& input, const BuildSettings& settings = {});
  bool valid() const { return mesh_ != nullptr; }
  const BuildSettings& settings() const { return settings_; }
  glm::vec3 boundsMin() const { return bmin_; }
  glm::vec3 boundsMax() const { return bmax_; }

  // The nearest point on the mesh within kSnapExtents, and its polygon.
  std::optional<glm::vec3> snap(const glm::vec3& p, uint32_t* polyRef = nullptr) const;
  std::optional<PathResult> findPath(const glm::vec3& from, const glm::vec3& to) const;

  dtNavMesh* detourMesh() const { return mesh_; }
  dtNavMeshQuery* query() const { return query_; }
  const dtQueryFilter& filter() const { return *filter_; }

 private:
  void release();
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  BuildSettings settings_;
  glm::vec3 bmin_{0.f}, bmax_{0.f};
};

// Sum of the segment lengths.
float pathLength(const std::vector<glm::vec3>& corners);

}  // namespace eng::nav
