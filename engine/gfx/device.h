#pragma once
// The drawing device: GL 3.3 core / GLES 3.0, or a null device that records every draw.
// The renderer drives it pass by pass; UI and text draw through drawTriangles.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/texture.h"

namespace eng {

class Window;

enum class Pass { Shadow, Opaque, Transparent, UI, Debug };
const char* passName(Pass pass);

// One vertex of a triangle batch: position, texture coordinate, RGBA colour (may exceed 1).
struct Vertex {
  glm::vec3 position{0.f};
  glm::vec2 uv{0.f};
  glm::vec4 color{1.f};
};

// Pixels from the bottom left of the frame.
struct ScissorRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScissorRect&) const = default;
};

// Textured triangles in one draw (sprites, lines, particles, text, UI).
struct TriangleBatch {
  std::span<const Vertex> vertices;
  std::span<const uint32_t> indices;
  const Texture* texture = nullptr;  // null: white
  BlendMode blend = BlendMode::Alpha;
  glm::mat4 transform{1.f};  // to clip space (a camera's view-projection, or a pixel projection)
  bool depthTest = false;     // test against the 3D depth (never writes it)
  std::optional<ScissorRect> scissor;
  bool greyscale = false;  // shown desaturated (the UI's grey-out)
  // The texture's alpha is a signed distance (glyphs): drawn solid above `sdfEdge`, smoothed
  // over one pixel. Lower edges draw bolder (outlines).
  bool sdf = false;
  float sdfEdge = 0.5f;
  // Optional, one per vertex, for a batch that mixes glyphs and pictures of one texture: x is
  // the distance-field edge (below 0: none), y is 1 where the colour is straight alpha, 0 where
  // it is premultiplied. Each vertex draws as its own style would; the batch blends
  // premultiplied, whatever `blend`, `sdf` and `sdfEdge` say.
  std::span<const glm::vec2> vertexStyles;
};

// One copy of a mesh: its model matrix and colour.
struct MeshInstance {
  glm::mat4 model{1.f};
  glm::vec4 color{1.f};
};

// What the instances of one mesh draw share.
struct MeshDrawState {
  const Texture* texture = nullptr;  // null: white
  bool lit = true;
  bool receiveShadows = true;
  BlendMode blend = BlendMode::Opaque;
};

// The camera and light a frame of 3D passes uses.
struct FrameParams {
  glm::mat4 viewProj{1.f};
  glm::vec3 cameraPosition{0.f};
  glm::vec3 toLight{0.f, 1.f, 0.f};  // unit vector towards the light
  glm::vec3 lightColor{1.f};         // colour x intensity
  glm::vec3 ambient{0.35f};
  bool shadows = false;
  float shadowStrength = 1.f;
  glm::mat4 lightViewProj{1.f};
};

struct DeviceStats {
  int drawCalls = 0;
  int triangles = 0;
  int instances = 0;
  int drawCallsByPass[5] = {0, 0, 0, 0, 0};
};

// A draw as the null device records it.
struct DrawRecord {
  Pass pass = Pass::Opaque;
  enum class Kind { Mesh, Triangles } kind = Kind::Mesh;
  uint64_t meshId = 0;
  int submesh = 0;
  int instanceCount = 0;
  int vertexCount = 0;
  int indexCount = 0;
  uint64_t textureId = 0;  // 0: white
  BlendMode blend = BlendMode::Opaque;
  bool lit = false;
  std::vector<MeshInstance> instances;  // mesh draws
  std::vector<Vertex> vertices;         // triangle draws
  std::vector<glm::vec2> vertexStyles;  // triangle draws that mix styles
  std::optional<ScissorRect> scissor;
};

class Device {
 public:
  // A GL device when the window has a context, else the null device. Null with *error when
  // GL is there but unusable (missing entry points, shaders that fail).
  static std::unique_ptr<Device> create(Window& window, std::string* error);
  static std::unique_ptr<Device> createNull();
  virtual ~Device();

  virtual bool isNull() const = 0;
  // Starts a frame of this size in pixels: frees released resources, resets the stats.
  virtual void beginFrame(int width, int height) = 0;
  // Starts a pass. Shadow draws go to the shadow map (depth only); the rest to the frame.
  virtual void beginPass(Pass pass) = 0;
  virtual void clear(glm::vec4 color, bool colorToo = true) = 0;
  virtual void setFrameParams(const FrameParams& params) = 0;
  // Instances of one submesh; in the shadow pass only depth is written.
  virtual void drawMesh(const Mesh& mesh, int submesh, const MeshDrawState& state,
                        std::span<const MeshInstance> instances) = 0;
  virtual void drawTriangles(const TriangleBatch& batch) = 0;
  // Ends the frame and shows it in the window's default framebuffer (before the swap).
  virtual void endFrame() = 0;
  // The last frame's pixels (rows from the top); false when there is none (null device).
  virtual bool readPixels(Image& out) = 0;
  // Waits until the GPU has finished (benchmarks).
  virtual void finish() {}

  int width() const { return width_; }
  int height() const { return height_; }
  const DeviceStats& stats() const { return stats_; }
  // The null device's records of the current frame (empty on GL).
  virtual const std::vector<DrawRecord>& records() const;
  // Keeps the records of the frame (null device); on by default, benchmarks turn it off.
  void setRecording(bool on) { recording_ = on; }
  // False when a draw's vertices, indices and instances go nowhere (the null device not
  // recording): callers may then count a draw with countTriangles or countMesh instead of
  // assembling it.
  bool needsContents() const { return !isNull() || recording_; }
  // Counts a triangle draw without its contents, as drawTriangles would.
  void countTriangles(int triangles) { count(pass_, triangles, 1); }
  // Counts a draw of instances of a submesh without them, as drawMesh would.
  void countMesh(const Mesh& mesh, int submesh, size_t instances) {
    count(pass_, static_cast<int>(mesh.submesh(submesh).indexCount / 3 * instances), static_cast<int>(instances));
  }

  // 1024 texels over the shadow distance keep unit shadows crisp; the map is 4 MiB, not 16.
  static constexpr int kShadowMapSize = 1024;

 protected:
  Device() = default;
  void count(Pass pass, int triangles, int instances);

  int width_ = 1;
  int height_ = 1;
  Pass pass_ = Pass::Opaque;
  DeviceStats stats_;
  bool recording_ = true;
};

}  // namespace eng
