#pragma once
// The renderer: takes a frame's cameras, light and drawables, and runs the passes
// shadow -> opaque -> transparent (back to front) -> UI -> debug on the device.
// Opaque meshes are instanced by mesh, texture and lighting, so many copies cost one draw.
// Transparent drawables of one style share a draw when nothing of another style drawn between
// them overlaps them on screen, so gathering them changes no pixel. Glyphs and pictures of one
// texture (straight or premultiplied alpha, distance field or not) count as one style: their
// draw carries each vertex's style.

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gfx/device.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/view.h"

namespace eng {

class Window;

struct LightSetup {
  glm::vec3 direction{0.3f, -1.f, 0.4f};  // where the light travels
  glm::vec3 color{1.f};
  float intensity = 1.f;
  bool shadows = true;
  float shadowStrength = 1.f;
};

struct CameraSetup {
  CameraView view;
  glm::vec4 clearColor{0.19f, 0.3f, 0.47f, 1.f};
  bool clear = true;  // false: draw over what earlier cameras drew (depth is still cleared)
  uint32_t cullingMask = ~0u;
};

// Handed to pass hooks (UI, world UI, debug drawing).
struct RenderContext {
  Device& device;
  Pass pass;
  int width;
  int height;
  // Pixels to clip space, origin bottom left, y up.
  glm::mat4 pixelProjection;
  // The camera being drawn (transparent hooks) or the first camera (UI, debug); null if none.
  const CameraView* camera;
};
using PassHook = std::function<void(RenderContext&)>;

// How a run of triangles is drawn; equal styles next to each other in the sort share one draw.
struct BatchStyle {
  const Texture* texture = nullptr;  // null: white
  BlendMode blend = BlendMode::Alpha;
  bool sdf = false;  // see TriangleBatch
  float sdfEdge = 0.5f;
  bool operator==(const BatchStyle&) const = default;
};

// A camera-facing quad (particles).
struct Billboard {
  glm::vec3 position{0.f};
  float size = 1.f;
  glm::vec4 color{1.f};
  float rotation = 0.f;  // degrees about the view axis
};

// Triangles a component keeps from frame to frame and hands to the renderer by reference
// (drawTriangles): nothing is copied, and their screen rectangle is kept while they and the
// camera stay. They must live and stay unchanged from drawTriangles until render() returns.
class KeptTriangles {
 public:
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  // For changing them; each call marks them changed.
  std::vector<Vertex>& editVertices() {
    ++version_;
    return vertices_;
  }
  std::vector<uint32_t>& editIndices() {
    ++version_;
    return indices_;
  }

 private:
  friend class Renderer;
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  uint64_t version_ = 1;
  // The renderer's: the rectangle they cover on screen, for that version and view.
  mutable uint64_t rectVersion_ = 0;
  mutable uint64_t rectView_ = 0;
  mutable glm::vec4 rect_{0.f};
};

class Renderer {
 public:
  // Uses the window's GL context, or the null device when it has none. Check ok().
  explicit Renderer(Window& window);
  // A renderer on the null device, with no window.
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False when GL was there but the device could not start (see error()).
  bool ok() const { return device_ != nullptr; }
  const std::string& error() const { return error_; }
  Device& device() { return *device_; }

  // --- the frame's content; cleared by render() ---
  void addCamera(const CameraSetup& camera, float depth = 0.f);
  void setLight(const LightSetup* light);  // null: no light (lit materials see only ambient)
  void setAmbient(glm::vec3 ambient) { ambient_ = ambient; }
  glm::vec3 ambient() const { return ambient_; }
  // Shadows cover what the camera sees up to this distance.
  void setShadowDistance(float distance) { shadowDistance_ = distance; }

  void drawMesh(const Mesh& mesh, int submesh, const Material& material, const glm::mat4& model, bool castShadows,
                bool receiveShadows, uint32_t layerMask = 1);
  // The same with the mesh's world box already known (the caller keeps it while nothing moves).
  void drawMesh(const Mesh& mesh, int submesh, const Material& material, const glm::mat4& model,
                const Bounds& worldBounds, bool castShadows, bool receiveShadows, uint32_t layerMask = 1);
  // The same with the box's sphere known as well (a mesh renderer keeps both).
  void drawMesh(const Mesh& mesh, int submesh, const Material& material, const glm::mat4& model,
                const CullBounds& world, bool castShadows, bool receiveShadows, uint32_t layerMask = 1) {
    if (mesh.indices.empty()) return;
    if (!material.transparent()) [[likely]]
      opaque_.emplace_back(&mesh, submesh, &material, model, world.box, world.center, world.radius, castShadows,
                           receiveShadows, layerMask);
    else
      drawTransparentMesh({&mesh, submesh, &material, model, world.box, world.center, world.radius, castShadows,
                           receiveShadows, layerMask});
  }
  // World-space triangles drawn in the transparent pass, sorted by order then distance of `sortPoint`.
  void drawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices, const BatchStyle& style,
                     int sortOrder, glm::vec3 sortPoint, uint32_t layerMask = 1);
  // The same with kept triangles, read where they are (see KeptTriangles).
  void drawTriangles(const KeptTriangles& triangles, const BatchStyle& style, int sortOrder, glm::vec3 sortPoint,
                     uint32_t layerMask = 1) {
    if (triangles.vertices_.empty() || triangles.indices_.empty()) return;
    transparent_.emplace_back(Kind::Triangles, 0u, sortOrder, sortPoint, layerMask, style, &triangles);
  }
  // A camera-facing strip through the points; width and colour run from start to end.
  void drawLine(std::span<const glm::vec3> points, float startWidth, float endWidth, glm::vec4 startColor,
                glm::vec4 endColor, const Texture* texture, BlendMode blend, int sortOrder, uint32_t layerMask = 1);
  // Camera-facing quads showing `uv` (u0, v0, u1, v1) of the texture.
  void drawBillboards(std::span<const Billboard> quads, const Texture* texture, glm::vec4 uv, BlendMode blend,
                      int sortOrder, glm::vec3 sortPoint, uint32_t layerMask = 1);
  // The same with the quads that fill(std::vector<Billboard>&) appends, written straight into the
  // frame's list.
  template <class Fill>
  void drawBillboardsFrom(Fill&& fill, const Texture* texture, glm::vec4 uv, BlendMode blend, int sortOrder,
                          glm::vec3 sortPoint, uint32_t layerMask = 1) {
    const size_t first = quads_.size();
    fill(quads_);
    queueBillboards(first, texture, uv, blend, sortOrder, sortPoint, layerMask);
  }

  // Hooks run in order within their pass. Transparent hooks run once per camera after the sorted
  // drawables; UI and Debug hooks once per frame. Returns an id for removeHook.
  int addHook(Pass pass, PassHook hook, int order = 0);
  void removeHook(int id);

  // Draws the frame at the window's drawable size (or `width` x `height` without a window).
  void render(int width = 0, int height = 0);
  // Shows the frame in the window (swap).
  void present();

  // Reads the last frame and writes it as PNG; false with *error when there is none (headless)
  // or the file cannot be written.
  bool capturePng(const std::string& path, std::string* error = nullptr);
  bool readPixels(Image& out) { return device_ && device_->readPixels(out); }
  const DeviceStats& stats() const { return device_->stats(); }

 private:
  struct MeshItem {
    const Mesh* mesh;
    int submesh;
    const Material* material;
    glm::mat4 model;
    Bounds bounds;  // world box
    glm::vec3 center;  // and the sphere around it, for culling
    float radius;
    bool castShadows;
    bool receiveShadows;
    uint32_t layerMask;
    // Whether `o` can share this item's instanced draw (blend aside): same mesh part, texture,
    // lighting and shadow receiving.
    bool sameDraw(const MeshItem& o) const;
  };
  struct TriangleItem {
    uint32_t firstVertex, vertexCount, firstIndex, indexCount;  // in vertices_ and indices_
  };
  struct LineItem {
    uint32_t firstPoint, pointCount;
    float startWidth, endWidth;
    glm::vec4 startColor, endColor;
    const Texture* texture;
    BlendMode blend;
  };
  struct BillboardItem {
    uint32_t first, count;
    const Texture* texture;
    glm::vec4 uv;
    BlendMode blend;
  };
  enum class Kind { Mesh, Triangles, Line, Billboards };
  struct TransparentItem {
    Kind kind;
    uint32_t index;
    int sortOrder;
    glm::vec3 sortPoint;
    uint32_t layerMask;
    BatchStyle style;  // meshes: none
    const KeptTriangles* kept;  // triangles handed over kept (then `index` is unused)
    // Filled per camera: its triangles in camera-ready form (lines and billboards expanded into
    // expandedVertices_, billboards only for a device that reads them; triangle items keep only
    // the counts), the screen rectangle they cover (triangles and billboards: worked out when
    // first asked, see itemRect) and the next item of the draw it joins.
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    glm::vec4 rect{0.f};
    TransparentItem* next = nullptr;
    bool rectKnown = false;
  };
  // One draw of the transparent pass: items of one style (or instances of one mesh and
  // material state), in sort order; `rect` covers them on screen from the first to `united`
  // (batchRect brings it up to the last).
  struct TransparentBatch {
    Kind kind;  // Mesh, or Triangles for any triangle style
    BatchStyle style;
    const MeshItem* mesh;
    glm::vec4 rect;
    // Its items in sort order, linked through TransparentItem::next, and their indices.
    TransparentItem* first;
    TransparentItem* last;
    uint32_t count = 1;
    uint32_t indexCount = 0;
    bool mixed = false;  // glyphs and pictures of one texture: styles go with the vertices
    TransparentItem* united = nullptr;
    // Adds the item at the end, after those before it in sort order.
    void append(TransparentItem& t);
  };
  struct Hook {
    int id;
    Pass pass;
    int order;
    PassHook fn;
  };
  struct CameraEntry {
    CameraSetup setup;
    float depth;
  };

  void drawTransparentMesh(const MeshItem& item);
  // Queues the quads from `first` on in quads_ as one item; nothing when there are none.
  void queueBillboards(size_t first, const Texture* texture, glm::vec4 uv, BlendMode blend, int sortOrder,
                       glm::vec3 sortPoint, uint32_t layerMask);
  void renderCamera(const CameraSetup& camera, bool first);
  // Fills seen_, opaqueKeys_ and shadowBounds_ for the camera.
  void cullOpaque(const CameraSetup& camera, const glm::mat4& viewProj);
  void shadowPass(const CameraSetup& camera, FrameParams& params);
  void opaquePass(const CameraSetup& camera);
  struct MeshKey;
  struct SortMemo;
  // The keys (in index order) sorted, as indices into opaque_; the pass's memo keeps the last sort.
  const std::vector<uint32_t>& sortMeshes(std::vector<MeshKey>& keys, SortMemo& memo);
  // The same by a comparison sort, for keys of very many groups.
  const std::vector<uint32_t>& sortMeshesFully(std::vector<MeshKey>& keys, SortMemo& memo);
  void transparentPass(const CameraSetup& camera, const glm::mat4& viewProj);
  void expandTransparent(TransparentItem& t, const CameraView& view, const glm::mat4& viewProj);
  void placeTriangles(TransparentItem& t);
  // The item's / batch's screen rectangle for the camera of the pass, worked out when first
  // asked: most items join the draw before them and are never compared.
  const glm::vec4& itemRect(TransparentItem& t);
  const glm::vec4& batchRect(TransparentBatch& b);
  // An id for a view-projection, the same while it stays, never that of another.
  uint64_t viewId(const glm::mat4& viewProj);
  // The item's camera-ready triangles: its own (triangle items) or those expanded for the camera.
  std::span<const Vertex> itemVertices(const TransparentItem& t) const;
  std::span<const uint32_t> itemIndices(const TransparentItem& t) const;
  // Puts the item in the draw it joins.
  void joinTransparentBatch(TransparentItem& t, glm::vec2 margin);
  void runHooks(Pass pass, const CameraView* camera);
  void drawBatch(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                 std::span<const glm::vec2> vertexStyles);
  void clearFrame();

  Window* window_ = nullptr;
  std::unique_ptr<Device> device_;
  std::string error_;

  std::vector<CameraEntry> cameras_;
  bool hasLight_ = false;
  LightSetup light_;
  glm::vec3 ambient_{0.4f};
  float shadowDistance_ = 60.f;

  std::vector<MeshItem> opaque_;
  std::vector<MeshItem> transparentMeshes_;
  std::vector<TriangleItem> triangles_;
  std::vector<LineItem> lines_;
  std::vector<BillboardItem> billboards_;
  std::vector<TransparentItem> transparent_;
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<glm::vec3> linePoints_;
  std::vector<Billboard> quads_;

  // Scratch for culling, grouping and merging.
  // No padding: equal keys are equal bytes, so a pass's keys compare with its memo's in one go.
  struct MeshKey {
    uint64_t mesh;
    uint64_t texture;
    int submesh;
    int flags;  // lit, receives shadows (the opaque pass; 0 in the shadow pass)
    uint32_t index;
    uint32_t unused = 0;
    // Equal but for the index / ordered so, as the draws are: by mesh, submesh, texture, flags.
    bool sameGroup(const MeshKey& o) const {
      return mesh == o.mesh && texture == o.texture && submesh == o.submesh && flags == o.flags;
    }
    bool groupBefore(const MeshKey& o) const {
      if (mesh != o.mesh) return mesh < o.mesh;
      if (submesh != o.submesh) return submesh < o.submesh;
      if (texture != o.texture) return texture < o.texture;
      return flags < o.flags;
    }
  };
  static_assert(std::has_unique_object_representations_v<MeshKey>);
  std::vector<MeshKey> meshKeys_;    // the shadow pass's
  std::vector<MeshKey> opaqueKeys_;  // the opaque pass's, found as culling
  // What culling found for the shadow pass: the boxes around the casters and the seen receivers.
  struct ShadowBounds {
    Bounds casters, receivers;
    bool anyCaster = false, anyReceiver = false;
  } shadowBounds_;
  // A pass's last keys and their sorted order: the same keys sort the same way again.
  struct SortMemo {
    std::vector<MeshKey> keys;
    std::vector<uint32_t> order;
  };
  SortMemo shadowSort_, opaqueSort_;
  // sortMeshes' scratch: the groups of keys equal but for the index, found through a small
  // open hash table of group + 1 (0: free).
  struct MeshGroup {
    MeshKey key;
    uint32_t start;  // the group's first place in the order (first its size)
  };
  static constexpr size_t kMeshGroupSlots = 256;
  std::vector<MeshGroup> meshGroups_;
  std::vector<uint32_t> meshGroupOf_;
  std::vector<uint32_t> meshGroupOrder_;
  std::array<uint32_t, kMeshGroupSlots> meshGroupSlots_{};
  // Per opaque_ item: in the camera's layers and frustum (the shadow receivers and opaque pass).
  std::vector<uint8_t> seen_;
  std::vector<TransparentItem*> transparentSubmitted_;  // in the camera's layers
  // The transparent sort: per item its order, its distance (far first) and its place among
  // those submitted, in one number that sorts as a stable sort of the items would. The last
  // sort's order of places is where the next starts: from frame to frame the items mostly come
  // the same and barely move, so a few swaps sort them.
  using DrawKey = unsigned __int128;
  std::vector<DrawKey> drawKeys_;
  std::vector<DrawKey> sortedKeys_;
  std::vector<uint32_t> lastSortedAt_;
  // Sorts drawKeys_ into sortedKeys_.
  void sortDrawKeys();
  std::vector<TransparentBatch> transparentBatches_;
  std::vector<Vertex> expandedVertices_;
  std::vector<float> segmentLengths_;  // of the line being expanded
  std::vector<uint32_t> expandedIndices_;
  std::vector<MeshInstance> instances_;
  std::vector<Vertex> batchVertices_;
  std::vector<uint32_t> batchIndices_;
  std::vector<glm::vec2> batchVertexStyles_;
  bool batchMixed_ = false;
  BatchStyle batchStyle_;
  glm::mat4 batchTransform_{1.f};

  // The camera the transparent pass is drawing, for itemRect.
  const CameraView* passView_ = nullptr;
  const glm::mat4* passViewProj_ = nullptr;
  uint64_t passViewId_ = 0;

  struct KnownView {
    glm::mat4 viewProj;
    uint64_t id;
  };
  std::vector<KnownView> views_;

  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
  const CameraView* firstCamera_ = nullptr;
  CameraView firstCameraView_;
};

}  // namespace eng
