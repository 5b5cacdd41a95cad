#pragma once
// Triangle meshes made by code: primitives, and compositions of them with transforms.
// Triangles face outward (their vertex order turns clockwise seen from outside, in our
// left-handed world). Sizes are full extents in world units, centred on the origin.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct Bounds {
  glm::vec3 min{0.f};
  glm::vec3 max{0.f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }
  // The box around this one after a transform.
  Bounds transformed(const glm::mat4& m) const;
};

// A world box with the sphere around it, as the renderer culls with.
struct CullBounds {
  Bounds box;
  glm::vec3 center{0.f};
  float radius = 0.f;
  static CullBounds around(const Bounds& b) { return {b, b.center(), glm::length(b.extents())}; }
};

// A run of indices drawn with one material slot.
struct Submesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class Mesh {
 public:
  Mesh();
  ~Mesh();
  Mesh(const Mesh& o);
  Mesh& operator=(const Mesh& o);

  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;
  // Per-vertex colours, multiplied into the draw's colour; empty means white.
  std::vector<glm::vec4> colors;
  // Empty means one submesh over all indices.
  std::vector<Submesh> submeshes;

  int submeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
  Submesh submesh(int i) const;
  const Bounds& bounds() const { return bounds_; }
  // Call after editing the arrays: recomputes the bounds and has the device upload again.
  void changed();

  uint64_t id() const { return id_; }
  uint32_t version() const { return version_; }

  // --- primitives ---
  static std::shared_ptr<Mesh> box(glm::vec3 size = glm::vec3(1.f));
  // A box whose edges and corners are rounded with `radius` (clamped to half the smallest side).
  static std::shared_ptr<Mesh> roundedBox(glm::vec3 size, float radius, int segments = 4);
  static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  // Along y: `height` is the full length including both caps (at least 2 * radius).
  static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.f, int segments = 16, int capRings = 6);
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
  // Base at -height/2, apex at +height/2.
  static std::shared_ptr<Mesh> cone(float radius = 0.5f, float height = 1.f, int segments = 24);
  // In the xz plane, facing +y.
  static std::shared_ptr<Mesh> plane(float width = 10.f, float depth = 10.f, int subdivisions = 1);
  // In the xy plane, facing -z (towards a camera looking along +z).
  static std::shared_ptr<Mesh> quad(float width = 1.f, float height = 1.f);

 private:
  uint64_t id_;
  uint32_t version_ = 1;
  Bounds bounds_;
};

// Merges meshes under transforms into one mesh.
class MeshBuilder {
 public:
  // Appends `mesh` moved by `transform`; into the current submesh, or a new one when asked.
  MeshBuilder& add(const Mesh& mesh, const glm::mat4& transform = glm::mat4(1.f), bool newSubmesh = false);
  // Appends one submesh of `mesh` (only the vertices it uses), its vertices tinted by `color`.
  // The built mesh has vertex colours when any part was tinted or had colours of its own.
  MeshBuilder& addSubmesh(const Mesh& mesh, int submesh, const glm::mat4& transform, glm::vec4 color);
  // Starts a new submesh for the next adds.
  MeshBuilder& nextSubmesh();
  std::shared_ptr<Mesh> build(std::string name = "merged");

 private:
  void append(const Mesh& mesh, uint32_t firstIndex, uint32_t indexCount, const glm::mat4& transform, glm::vec4 color);

  Mesh mesh_;
  bool openSubmesh_ = false;
  bool colored_ = false;
};

// A transform from translation, rotation (Euler degrees in the game's order) and scale.
glm::mat4 composeTransform(glm::vec3 translation, glm::vec3 eulerDegrees = glm::vec3(0.f),
                           glm::vec3 scale = glm::vec3(1.f));

}  // namespace eng
