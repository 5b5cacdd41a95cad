/*
 * Turns triangles into a Detour navigation mesh and answers nearest-point and path queries on it.
 * A build runs in stages that hand their results on through one scratch struct: flat vertices,
 * voxel grid, heightfield, regions, polygons, then Detour's own data. Each stage returns an error
 * text, empty on success, and the first error ends the build. Queries snap their points to the
 * mesh first and share one query object and one filter, which accepts just the polygons the build
 * flagged as walkable.
 */
#include "engine/nav/navmesh.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

namespace eng::nav {
namespace {

// Set on polygons by buildPolygons and asked for by the filter; the two must agree or no query
// finds anything.
constexpr unsigned short kWalkFlag = 1;
// Limits both the polygons and the corners of a path. A longer way is cut off at its far end and
// so reported as partial.
constexpr int kMaxPathPolys = 256;
constexpr int kQueryNodes = 2048;

// Counter-clockwise hull of points in the xz plane (monotone chain).
std::vector<glm::vec3> hullXZ(std::vector<glm::vec3> pts, float y) {
  // The chain below needs the points in this order, and unique() drops only neighbours. A box
  // standing upright has its top corners over its bottom ones, so 8 points become 4.
  std::sort(pts.begin(), pts.end(), [](const glm::vec3& a, const glm::vec3& b) {
    return a.x != b.x ? a.x < b.x : a.z < b.z;
  });
  pts.erase(std::unique(pts.begin(), pts.end(),
                        [](const glm::vec3& a, const glm::vec3& b) { return a.x == b.x && a.z == b.z; }),
            pts.end());
  if (pts.size() < 3) return {};
  auto cross = [](const glm::vec3& o, const glm::vec3& a, const glm::vec3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  std::vector<glm::vec3> h(2 * pts.size());
  size_t k = 0;
  // Lower chain: a point that makes no left turn is dropped, those on a straight line included. Of
  // (0,0), (1,0), (2,0) the middle one goes.
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // Upper chain, walked back from the last point. The floor t keeps it from popping points of the
  // lower chain.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The walk ends on the point it began with, so the repeat is cut off.
  h.resize(k - 1);
  for (glm::vec3& p : h) p.y = y;
  return h;
}

// Owns what Recast allocates, so each early return of a stage frees it. The free functions accept
// null for stages that were never reached.
struct RecastScratch {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~RecastScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

}  // namespace

void BuildInput::add(const std::vector<glm::vec3>& verts, const std::vector<int>& tris, bool isWalkable) {
  // Indices come in relative to `verts`: with 8 vertices already stored, triangle 0, 4, 6 is kept
  // as 8, 12, 14.
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    indices.insert(indices.end(), {base + tris[i], base + tris[i + 1], base + tris[i + 2]});
    walkable.push_back(isWalkable);
  }
  if (!isWalkable && !verts.empty()) {
    float lo = verts[0].y, hi = verts[0].y;
    for (const glm::vec3& v : verts) {
      lo = std::min(lo, v.y);
      hi = std::max(hi, v.y);
    }
    Obstacle o;
    // The footprint is the convex hull, so the notch of an L-shaped obstacle is carved out too.
    // Split such a shape into several calls to keep the notch walkable.
    o.footprint = hullXZ(verts, lo);
    o.minY = lo;
    o.maxY = hi;
    // With fewer than three distinct points in xz there is nothing to carve, but the triangles
    // still count as unwalkable.
    if (!o.footprint.empty()) obstacles.push_back(std::move(o));
  }
}

void BuildInput::addBox(const glm::mat4& toWorld, const glm::vec3& center, const glm::vec3& size, bool isWalkable) {
  const glm::vec3 h = size * 0.5f;
  std::vector<glm::vec3> v;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the side on x, y and z: corner 5 is +x, -y, +z. The face table below
    // relies on this numbering.
    const glm::vec3 local = center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    v.push_back(glm::vec3(toWorld * glm::vec4(local, 1.f)));
  }
  // Outward faces, counter-clockwise seen from outside (Recast wants the top wound this way).
  static const std::vector<int> tris = {0, 4, 6, 0, 6, 2,   // -x
                                        1, 3, 7, 1, 7, 5,   // +x
                                        0, 1, 5, 0, 5, 4,   // -y
                                        2, 6, 7, 2, 7, 3,   // +y
                                        0, 2, 3, 0, 3, 1,   // -z
                                        4, 5, 7, 4, 7, 6};  // +z
  add(v, tris, isWalkable);
}

// Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7; none or a single one gives 0.
float pathLength(const std::vector<glm::vec3>& corners) {
  float len = 0.f;
  for (size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
  return len;
}

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
  filter_->setIncludeFlags(kWalkFlag);
  filter_->setExcludeFlags(0);
}

NavMesh::~NavMesh() { release(); }

void NavMesh::release() {
  // The query points into the mesh, so it goes first. The nulls make valid() false and let
  // release() run again without freeing twice.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
}

namespace {

// --- building: Recast turns the triangles into polygons, Detour makes the mesh of them ---------

// The vertices as Recast's flat array, or an error when the input cannot be built from.
std::string flattenInput(const BuildInput& in, const BuildSettings& s, std::vector<float>& verts) {
  const int nverts = static_cast<int>(in.vertices.size());
  if (in.indices.size() < 3 || nverts == 0) return "no geometry to build from";
  // Written as !(x > 0) so that NaN is refused as well.
  if (!(s.cellSize > 0.f) || !(s.cellHeight > 0.f)) return "cell size and height must be positive";
  // Recast looks vertices up by these indices without checking them.
  for (int idx : in.indices)
    if (idx < 0 || idx >= nverts) return "triangle index out of range";
  verts.resize(static_cast<size_t>(nverts) * 3);
  for (int i = 0; i < nverts; ++i) {
    verts[3 * i] = in.vertices[i].x;
    verts[3 * i + 1] = in.vertices[i].y;
    verts[3 * i + 2] = in.vertices[i].z;
  }
  return {};
}

// The voxel grid over the input's bounds, in cells of the settings' size.
std::string gridConfig(const BuildSettings& s, const std::vector<float>& verts, rcConfig& cfg) {
  cfg = rcConfig{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Rounded to the cautious side: height and radius up, climb down. With cells of 0.1, a radius of
  // 0.35 becomes 4 cells and a climb of 0.45 becomes 4.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // In cells, from 12 world units: 48 at a cell size of 0.25.
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Areas are in cells, so their real size follows the cell size: 64 cells of 0.1 by 0.1 cover
  // 0.64 square units.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6.f * cfg.cs;
  cfg.detailSampleMaxError = 1.f * cfg.ch;
  rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), cfg.bmin, cfg.bmax);
  // Align the grid's base a hair above a cell boundary: a surface at a whole number of cells then
  // rasterises to its own height, not one cell above it.
  cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch + 0.01f * cfg.ch;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Multiplied as long long, since two large ints could overflow. 4000 by 4000 cells is just
  // allowed.
  if (static_cast<long long>(cfg.width) * cfg.height > 16'000'000LL) return "area too large for the cell size";
  return {};
}

// Walkable triangles into the heightfield, then the spans an agent cannot stand on filtered out.
std::string rasterise(rcContext& ctx, const rcConfig& cfg, const BuildInput& in, const std::vector<float>& verts,
                      RecastScratch& r) {
  const int nverts = static_cast<int>(verts.size() / 3);
  const int ntris = static_cast<int>(in.indices.size() / 3);
  r.solid = rcAllocHeightfield();
  if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return "heightfield allocation failed";
  std::vector<unsigned char> areas(ntris, RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, in.indices.data(), ntris, areas.data());
  // Must follow the marking, which goes by slope alone and would take an obstacle's flat top for
  // ground. The triangles are still rasterised, so they block as solid.
  for (int i = 0; i < ntris; ++i)
    if (!in.walkable[i]) areas[i] = RC_NULL_AREA;
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, in.indices.data(), areas.data(), ntris, *r.solid,
                            cfg.walkableClimb))
    return "rasterisation failed";
  // This filter can make a low unwalkable top walkable again when it is within climbing reach of
  // ground. The carving in buildRegions comes later and takes such spots out by footprint.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);
  return {};
}

// The open spans, shrunk by the agent's radius and with the obstacles carved out, into regions.
std::string buildRegions(rcContext& ctx, const rcConfig& cfg, const BuildInput& in, RecastScratch& r) {
  r.chf = rcAllocCompactHeightfield();
  if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf))
    return "compact heightfield failed";
  // Runs before the carving, so a footprint is cut out as it is, with no further radius around it.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return "erosion failed";
  // Carve the inside of every obstacle, so no island is left within it.
  for (const BuildInput::Obstacle& o : in.obstacles) {
    std::vector<float> poly;
    for (const glm::vec3& p : o.footprint) poly.insert(poly.end(), {p.x, p.y, p.z});
    // The range starts two cells below the base to take in the ground the obstacle stands on: from
    // 0 to 1 with cells of 0.1, it is -0.2 to 1.
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(o.footprint.size()), o.minY - 2.f * cfg.ch, o.maxY,
                         RC_NULL_AREA, *r.chf);
  }
  // The regions are grown from the distance field, so it has to be built first, and after all
  // changes to the areas.
  if (!rcBuildDistanceField(&ctx, *r.chf) ||
      !rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return "region building failed";
  return {};
}

// Region outlines into polygons with their detail heights; walkable polygons get the walk flag.
std::string buildPolygons(rcContext& ctx, const rcConfig& cfg, RecastScratch& r) {
  r.cset = rcAllocContourSet();
  if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
    return "contour building failed";
  r.pmesh = rcAllocPolyMesh();
  if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh)) return "polygon mesh failed";
  r.dmesh = rcAllocPolyMeshDetail();
  if (!r.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.dmesh))
    return "detail mesh failed";
  // Detour refuses a mesh without polygons; checking here gives that case its own message.
  if (r.pmesh->npolys == 0) return "no walkable area";
  // Detour's filter rejects a polygon that shares no flag with its include flags, so 0 shuts it
  // out.
  for (int i = 0; i < r.pmesh->npolys; ++i) r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  return {};
}

// What Detour needs to make its mesh data of Recast's polygons.
dtNavMeshCreateParams detourParams(const RecastScratch& r, const rcConfig& cfg, const BuildSettings& s) {
  // Only pointers are copied: `r` must stay alive until dtCreateNavMeshData has packed the data.
  // The zeroed fields mean no off-mesh links and tile 0, 0.
  dtNavMeshCreateParams p{};
  p.verts = r.pmesh->verts;
  p.vertCount = r.pmesh->nverts;
  p.polys = r.pmesh->polys;
  p.polyAreas = r.pmesh->areas;
  p.polyFlags = r.pmesh->flags;
  p.polyCount = r.pmesh->npolys;
  p.nvp = r.pmesh->nvp;
  p.detailMeshes = r.dmesh->meshes;
  p.detailVerts = r.dmesh->verts;
  p.detailVertsCount = r.dmesh->nverts;
  p.detailTris = r.dmesh->tris;
  p.detailTriCount = r.dmesh->ntris;
  // World units here, unlike the cell counts of the same names in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  rcVcopy(p.bmin, r.pmesh->bmin);
  rcVcopy(p.bmax, r.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  return p;
}

}  // namespace

BuildResult NavMesh::build(const BuildInput& in, const BuildSettings& s) {
  // The old mesh goes before the input is checked, so a failed build leaves none. Pointers taken
  // from detourMesh() or query() are dead after this call.
  release();
  settings_ = s;
  BuildResult result;
  std::vector<float> verts;
  rcConfig cfg;
  rcContext ctx(false);
  RecastScratch r;
  result.error = flattenInput(in, s, verts);
  if (result.error.empty()) result.error = gridConfig(s, verts, cfg);
  if (result.error.empty()) result.error = rasterise(ctx, cfg, in, verts, r);
  if (result.error.empty()) result.error = buildRegions(ctx, cfg, in, r);
  if (result.error.empty()) result.error = buildPolygons(ctx, cfg, r);
  if (!result.error.empty()) return result;

  dtNavMeshCreateParams p = detourParams(r, cfg, s);
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    result.error = "navmesh data creation failed";
    return result;
  }
  mesh_ = dtAllocNavMesh();
  // With this flag the mesh owns `data` once init succeeds; until then it must be freed here.
  if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    release();
    result.error = "navmesh init failed";
    return result;
  }
  query_ = dtAllocNavMeshQuery();
  if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
    release();
    result.error = "navmesh query init failed";
    return result;
  }
  // The bounds of all the input, obstacles included, not of the walkable polygons: a point inside
  // them may still be off the mesh.
  bmin_ = {cfg.bmin[0], cfg.bmin[1], cfg.bmin[2]};
  bmax_ = {cfg.bmax[0], cfg.bmax[1], cfg.bmax[2]};
  result.ok = true;
  result.polygons = r.pmesh->npolys;
  result.vertices = r.pmesh->nverts;
  result.bytes = size;
  return result;
}

std::optional<glm::vec3> NavMesh::snap(const glm::vec3& p, uint32_t* polyRef) const {
  if (!query_) return std::nullopt;
  const float c[3] = {p.x, p.y, p.z};
  const float ext[3] = {kSnapExtents.x, kSnapExtents.y, kSnapExtents.z};
  dtPolyRef ref = 0;
  float out[3];
  // Finding nothing is no failure to Detour, just a ref of 0, so both are checked. A point 5 above
  // flat ground finds none, as the box reaches 4 down. `polyRef` is then left untouched.
  if (dtStatusFailed(query_->findNearestPoly(c, ext, filter_.get(), &ref, out)) || ref == 0) return std::nullopt;
  if (polyRef) *polyRef = ref;
  return glm::vec3(out[0], out[1], out[2]);
}

std::optional<PathResult> NavMesh::findPath(const glm::vec3& from, const glm::vec3& to) const {
  uint32_t startRef = 0, endRef = 0;
  auto a = snap(from, &startRef);
  auto b = snap(to, &endRef);
  if (!a || !b) return std::nullopt;
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  const float s[3] = {a->x, a->y, a->z};
  float e[3] = {b->x, b->y, b->z};
  if (dtStatusFailed(query_->findPath(startRef, endRef, s, e, filter_.get(), polys, &n, kMaxPathPolys)) || n == 0)
    return std::nullopt;
  PathResult r;
  // When the target cannot be reached, Detour still succeeds with the way to the polygon it found
  // closest to it.
  r.partial = polys[n - 1] != endRef;
  // Pulls the end onto the last polygon reached, so that corners and length stop there and not at
  // the target.
  if (r.partial) query_->closestPointOnPoly(polys[n - 1], e, e, nullptr);
  float pts[kMaxPathPolys * 3];
  int count = 0;
  query_->findStraightPath(s, e, polys, n, pts, nullptr, nullptr, &count, kMaxPathPolys);
  for (int i = 0; i < count; ++i) r.corners.emplace_back(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
  r.length = pathLength(r.corners);
  return r;
}

}  // namespace eng::nav
