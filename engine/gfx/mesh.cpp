/*
 * Generates meshes from formulas and merges existing ones. The shape functions append grids,
 * lathed surfaces and discs to an empty mesh, then pass it through finish, which settles the
 * triangle winding from the normals and calls changed(). MeshBuilder instead appends transformed
 * copies, keeping the winding itself, and build() hands out a separate mesh. The vertex arrays run
 * in parallel by index, and changed() must follow direct edits to them, since it evens out their
 * lengths, recomputes the bounds and raises the version.
 */
#include "engine/gfx/mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/gfx/float4.h"
#include "engine/gfx/texture.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

// Turns each triangle so its vertex order agrees with its vertices' normals.
void orientTriangles(Mesh& m) {
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    const glm::vec3 avg = m.normals[a] + m.normals[b] + m.normals[c];
    // Lets the shape code emit corners in either order. With a = (0,0,0), b = (1,0,0), c = (0,1,0)
    // the cross product is (0,0,1); if the normals point to -z the dot product is negative and b
    // and c swap. Zero-area triangles give 0 and stay as they are.
    if (glm::dot(n, avg) < 0.f) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

uint32_t addVertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// The corners go round the quad in order, and it is split along the a-c diagonal.
void addQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A (cols + 1) x (rows + 1) vertex grid; vertex(i, j) fills position and normal.
template <class F>
void addGrid(Mesh& m, int cols, int rows, F vertex) {
  // Indices start after the vertices already present, so several grids can share one mesh. Both
  // cols and rows must be at least 1, as the uvs divide by them.
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= cols; ++i) {
      glm::vec3 p, n;
      vertex(i, j, p, n);
      // v runs backwards: row 0 gets 1 and the last row gets 0.
      addVertex(m, p, n, {static_cast<float>(i) / cols, 1.f - static_cast<float>(j) / rows});
    }
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      // Each row holds cols + 1 vertices. With cols = 2, the cell at row 1, column 0 uses base +
      // 3, 4, 7 and 6.
      const uint32_t a = base + j * (cols + 1) + i;
      addQuad(m, a, a + 1, a + cols + 2, a + cols + 1);
    }
}

// A surface of revolution about y from a profile of (radius, y, normal radial, normal y) points.
void addLathe(Mesh& m, int segments, const std::vector<glm::vec4>& profile) {
  const int rows = static_cast<int>(profile.size()) - 1;
  addGrid(m, segments, rows, [&](int i, int j, glm::vec3& p, glm::vec3& n) {
    // Angle 0 lies on +z and turns towards +x. The last column repeats the first one's position
    // but has u = 1, so a texture wraps without running backwards across the seam.
    const float a = 2.f * kPi * i / segments;
    const glm::vec4& q = profile[j];
    p = {q.x * std::sin(a), q.y, q.x * std::cos(a)};
    n = glm::normalize(glm::vec3(q.z * std::sin(a), q.w, q.z * std::cos(a)));
  });
}

void addDisc(Mesh& m, float radius, float y, float ny, int segments) {
  const uint32_t centre = addVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  // The rim gets its own vertices instead of sharing the side wall's, which keeps the flat normal
  // and a sharp edge. 8 segments make 10 vertices and 8 triangles.
  const uint32_t first = static_cast<uint32_t>(m.positions.size());
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.f * kPi * i / segments;
    addVertex(m, {radius * std::sin(a), y, radius * std::cos(a)}, {0, ny, 0},
              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int i = 0; i < segments; ++i) m.indices.insert(m.indices.end(), {centre, first + i, first + i + 1});
}

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m, const char* name) {
  m->name = name;
  // Needs a normal for every vertex, so the shape code must have filled them in by now.
  orientTriangles(*m);
  m->changed();
  return m;
}

}  // namespace

// Gives the axis-aligned box around the transformed box without visiting its eight corners. The
// centre takes the full transform, while the half sizes go through the absolute values of the
// matrix columns. Half sizes (1, 2, 3) turned 90 degrees about z become (2, 1, 3).
Bounds Bounds::transformed(const glm::mat4& m) const {
  const glm::vec3 e = extents();
  const Float4 c = transformPoint4(m, center());
  // r[i] = sum over j of |m[j][i]| * e[j], summed from j = 0 up.
  const Float4 zero{0.f, 0.f, 0.f, 0.f};
  const Float4 r = ((zero + abs4(column(m, 0)) * e.x) + abs4(column(m, 1)) * e.y) + abs4(column(m, 2)) * e.z;
  const Float4 lo = c - r, hi = c + r;
  return {{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}};
}

Mesh::Mesh() : id_(detail::nextResourceId()) {}
Mesh::~Mesh() { detail::releaseMesh(id_); }
// A copy takes a new id because the destructor releases the id; sharing one would release it
// twice.
Mesh::Mesh(const Mesh& o)
    : name(o.name), positions(o.positions), normals(o.normals), uvs(o.uvs), indices(o.indices),
      colors(o.colors), submeshes(o.submeshes), id_(detail::nextResourceId()), bounds_(o.bounds_) {}
Mesh& Mesh::operator=(const Mesh& o) {
  if (this != &o) {
    name = o.name;
    positions = o.positions;
    normals = o.normals;
    uvs = o.uvs;
    indices = o.indices;
    colors = o.colors;
    submeshes = o.submeshes;
    bounds_ = o.bounds_;
    // The id stays the same on assignment, so the version is what shows that the content changed.
    ++version_;
  }
  return *this;
}

// An empty list means one submesh covering all indices. Otherwise the index is clamped: with 3
// submeshes, 7 gives the last and -1 the first.
Submesh Mesh::submesh(int i) const {
  if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
  return submeshes[std::clamp(i, 0, static_cast<int>(submeshes.size()) - 1)];
}

void Mesh::changed() {
  // resize also cuts off surplus entries. Missing normals point up, missing uvs are 0, and colours
  // are filled with white only if the mesh has some.
  normals.resize(positions.size(), glm::vec3(0, 1, 0));
  uvs.resize(positions.size(), glm::vec2(0.f));
  if (!colors.empty()) colors.resize(positions.size(), glm::vec4(1.f));
  if (positions.empty()) {
    bounds_ = {};
  } else {
    bounds_ = {positions[0], positions[0]};
    for (const glm::vec3& p : positions) {
      bounds_.min = glm::min(bounds_.min, p);
      bounds_.max = glm::max(bounds_.max, p);
    }
  }
  ++version_;
}

// With no radius each face is a single quad with its own 4 vertices: 24 vertices and 12 triangles
// in all.
std::shared_ptr<Mesh> Mesh::box(glm::vec3 size) { return roundedBox(size, 0.f, 0); }

std::shared_ptr<Mesh> Mesh::roundedBox(glm::vec3 size, float radius, int segments) {
  auto m = std::make_shared<Mesh>();
  const glm::vec3 h = glm::abs(size) * 0.5f;
  // The radius cannot exceed the smallest half size, or the inner box would have negative sides.
  radius = std::clamp(radius, 0.f, std::min({h.x, h.y, h.z}));
  // Without this, a zero radius would yield repeated coordinates and zero-area cells.
  if (radius <= 0.f) segments = 0;
  const glm::vec3 inner = h - glm::vec3(radius);
  // Coordinates along one axis: the flat part's two ends, plus `segments` steps of each arc,
  // spaced so the projected points are evenly spread in angle (45 degrees per face).
  auto axis = [&](float in) {
    std::vector<float> c;
    for (int k = segments; k >= 1; --k) c.push_back(-in - radius * std::tan(0.25f * kPi * k / segments));
    c.push_back(-in);
    c.push_back(in);
    // The last step is tan(45 degrees) = 1, which lands on the face's edge. With radius 1 and 2
    // segments the offsets are about 0.414 and 1.
    for (int k = 1; k <= segments; ++k) c.push_back(in + radius * std::tan(0.25f * kPi * k / segments));
    return c;
  };
  const std::vector<float> ax[3] = {axis(inner.x), axis(inner.y), axis(inner.z)};
  // Each face: its normal axis n and sign, and the two axes u, v spanning it.
  for (int n = 0; n < 3; ++n)
    for (float sign : {1.f, -1.f}) {
      const int u = (n + 1) % 3, v = (n + 2) % 3;
      const auto& cu = ax[u];
      const auto& cv = ax[v];
      addGrid(*m, static_cast<int>(cu.size()) - 1, static_cast<int>(cv.size()) - 1,
              [&](int i, int j, glm::vec3& p, glm::vec3& nrm) {
                glm::vec3 q;
                q[n] = sign * h[n];
                q[u] = cu[i];
                q[v] = cv[j];
                // The nearest point of the inner box is the centre of rounding. For size 2 and
                // radius 0.5, the corner (1, 1, 1) has its core at (0.5, 0.5, 0.5) and is pulled
                // in to about 0.789 on each axis. On the flat part q differs from core only along
                // n, so the point stays on the face.
                const glm::vec3 core = glm::clamp(q, -inner, inner);
                glm::vec3 d = q - core;
                // Here d is the zero vector and cannot be normalized, so the face's own normal is
                // used.
                if (radius <= 0.f) {
                  nrm = glm::vec3(0.f);
                  nrm[n] = sign;
                  p = q;
                  return;
                }
                nrm = glm::normalize(d);
                p = core + nrm * radius;
              });
    }
  return finish(m, radius > 0.f ? "roundedBox" : "box");
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<glm::vec4> profile;
  for (int j = 0; j <= rings; ++j) {
    // Runs from -90 to 90 degrees, so 2 rings give a pole, the equator and a pole. The pole rows
    // have nearly no radius, and their cells narrow to a point.
    const float a = kPi * j / rings - 0.5f * kPi;
    profile.push_back({radius * std::cos(a), radius * std::sin(a), std::cos(a), std::sin(a)});
  }
  addLathe(*m, segments, profile);
  return finish(m, "sphere");
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments, int capRings) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  capRings = std::max(capRings, 1);
  // The height includes both caps: height 2 and radius 0.5 leave a straight half length of 0.5. A
  // height below twice the radius leaves 0, which makes a sphere.
  const float half = std::max(height * 0.5f - radius, 0.f);
  std::vector<glm::vec4> profile;
  for (int j = 0; j <= capRings; ++j) {
    const float a = 0.5f * kPi * j / capRings - 0.5f * kPi;
    profile.push_back({radius * std::cos(a), -half + radius * std::sin(a), std::cos(a), std::sin(a)});
  }
  // Starts at the equator again, this time at the upper end; the strip between the two equators is
  // the straight wall.
  for (int j = 0; j <= capRings; ++j) {
    const float a = 0.5f * kPi * j / capRings;
    profile.push_back({radius * std::cos(a), half + radius * std::sin(a), std::cos(a), std::sin(a)});
  }
  addLathe(*m, segments, profile);
  return finish(m, "capsule");
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  addLathe(*m, segments, {{radius, -h, 1, 0}, {radius, h, 1, 0}});
  addDisc(*m, radius, h, 1.f, segments);
  addDisc(*m, radius, -h, -1.f, segments);
  return finish(m, "cylinder");
}

std::shared_ptr<Mesh> Mesh::cone(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  // Side normals lean up by the slope.
  const glm::vec2 n = glm::normalize(glm::vec2(height, radius));
  // The tip is a whole row of vertices at one point, so each can carry the normal of its own
  // direction.
  addLathe(*m, segments, {{radius, -h, n.x, n.y}, {0.f, h, n.x, n.y}});
  addDisc(*m, radius, -h, -1.f, segments);
  return finish(m, "cone");
}

std::shared_ptr<Mesh> Mesh::plane(float width, float depth, int subdivisions) {
  auto m = std::make_shared<Mesh>();
  subdivisions = std::max(subdivisions, 1);
  addGrid(*m, subdivisions, subdivisions, [&](int i, int j, glm::vec3& p, glm::vec3& n) {
    p = {width * (static_cast<float>(i) / subdivisions - 0.5f), 0.f, depth * (static_cast<float>(j) / subdivisions - 0.5f)};
    n = {0, 1, 0};
  });
  return finish(m, "plane");
}

std::shared_ptr<Mesh> Mesh::quad(float width, float height) {
  auto m = std::make_shared<Mesh>();
  addGrid(*m, 1, 1, [&](int i, int j, glm::vec3& p, glm::vec3& n) {
    // Row 0 is the bottom edge and has v = 1, so v = 0 is at the top. The grid's order faces +z,
    // and finish turns it to match the -z normal.
    p = {width * (i - 0.5f), height * (j - 0.5f), 0.f};
    n = {0, 0, -1};
  });
  return finish(m, "quad");
}

// Only closes the current submesh; the next append opens one, so repeated calls leave no empty
// submeshes.
MeshBuilder& MeshBuilder::nextSubmesh() {
  openSubmesh_ = false;
  return *this;
}

MeshBuilder& MeshBuilder::add(const Mesh& mesh, const glm::mat4& transform, bool newSubmesh) {
  if (newSubmesh) openSubmesh_ = false;
  // Takes the full index range, so the source's own submesh divisions are lost.
  append(mesh, 0, static_cast<uint32_t>(mesh.indices.size()), transform, glm::vec4(1.f));
  return *this;
}

MeshBuilder& MeshBuilder::addSubmesh(const Mesh& mesh, int submesh, const glm::mat4& transform, glm::vec4 color) {
  const Submesh sm = mesh.submesh(submesh);
  append(mesh, sm.firstIndex, sm.indexCount, transform, color);
  return *this;
}

void MeshBuilder::append(const Mesh& mesh, uint32_t firstIndex, uint32_t indexCount, const glm::mat4& transform,
                         glm::vec4 color) {
  // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns (1,
  // 1, 0) into the direction (0.5, 1, 0).
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.f;
  if ((color != glm::vec4(1.f) || !mesh.colors.empty()) && !colored_) {
    // Colours start only when first needed. Vertices added earlier get white, so the array stays
    // level with the positions, and from then on each new vertex adds a colour.
    mesh_.colors.assign(mesh_.positions.size(), glm::vec4(1.f));
    colored_ = true;
  }
  // Where each source vertex went (only the ones the indices use are copied).
  constexpr uint32_t kUnused = ~0u;
  std::vector<uint32_t> at(mesh.positions.size(), kUnused);
  auto vertex = [&](uint32_t i) {
    // A vertex shared by several triangles is copied once and its new index reused.
    if (at[i] != kUnused) return at[i];
    at[i] = static_cast<uint32_t>(mesh_.positions.size());
    mesh_.positions.push_back(glm::vec3(transform * glm::vec4(mesh.positions[i], 1.f)));
    const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    const glm::vec3 tn = normalMatrix * n;
    mesh_.normals.push_back(glm::length(tn) > 0.f ? glm::normalize(tn) : n);
    mesh_.uvs.push_back(i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.f));
    if (colored_) mesh_.colors.push_back(color * (i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.f)));
    return at[i];
  };
  if (!openSubmesh_) {
    mesh_.submeshes.push_back({static_cast<uint32_t>(mesh_.indices.size()), 0});
    openSubmesh_ = true;
  }
  // A range reaching past the source's indices is cut short.
  const uint32_t end = std::min<uint32_t>(firstIndex + indexCount, static_cast<uint32_t>(mesh.indices.size()));
  // A whole mesh keeps all its vertices, in their order.
  if (firstIndex == 0 && end == mesh.indices.size())
    for (uint32_t i = 0; i < mesh.positions.size(); ++i) vertex(i);
  for (uint32_t t = firstIndex; t + 2 < end; t += 3) {
    const uint32_t a = vertex(mesh.indices[t]), b = vertex(mesh.indices[t + 1]), c = vertex(mesh.indices[t + 2]);
    // A mirroring transform reverses the winding, so two corners are swapped to turn it back.
    if (mirrored)
      mesh_.indices.insert(mesh_.indices.end(), {a, c, b});
    else
      mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  // Measured from the submesh's start, since several appends may have gone into it.
  mesh_.submeshes.back().indexCount = static_cast<uint32_t>(mesh_.indices.size()) - mesh_.submeshes.back().firstIndex;
}

std::shared_ptr<Mesh> MeshBuilder::build(std::string name) {
  // Copies the gathered mesh, so the builder can go on adding without touching the result.
  auto m = std::make_shared<Mesh>(mesh_);
  m->name = std::move(name);
  // A single submesh covers the whole index buffer, which an empty list already means.
  if (m->submeshes.size() <= 1) m->submeshes.clear();
  m->changed();
  return m;
}

glm::mat4 composeTransform(glm::vec3 translation, glm::vec3 eulerDegrees, glm::vec3 scale) {
  const glm::vec3 r = glm::radians(eulerDegrees);
  // About z first, then x, then y, all about world axes.
  const glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                      glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Scale applies first, then rotation, then translation. With scale 2, 90 degrees about y and
  // translation (5, 0, 0), the point (0, 0, 1) goes to (0, 0, 2), (2, 0, 0) and finally (7, 0, 0).
  return glm::translate(glm::mat4(1.f), translation) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.f), scale);
}

}  // namespace eng
