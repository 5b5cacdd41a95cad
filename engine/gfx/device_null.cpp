/*
 * Takes the place of a GPU: each non-empty draw is added to the frame's statistics and, while
 * recording is on, copied into a list that can be read back. beginFrame empties both, and
 * beginPass sets the pass that later draws are filed under, so it has to come before them. The
 * factory at the end chooses between this device and the GL one by asking the window.
 */
#include "engine/gfx/device.h"
#include "engine/gfx/device_gl.h"

namespace eng {

namespace {

// Records draws instead of making them; never touches a GL library.
class NullDevice final : public Device {
 public:
  bool isNull() const override { return true; }
  void beginFrame(int width, int height) override {
    // Sizes below 1 become 1, so a 0 x 720 window gives a 1 x 720 frame.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    stats_ = {};
    records_.clear();
    detail::takeReleasedTextures();
    detail::takeReleasedMeshes();
  }
  void beginPass(Pass pass) override { pass_ = pass; }
  void clear(glm::vec4, bool) override {}
  void setFrameParams(const FrameParams&) override {}
  void drawMesh(const Mesh& mesh, int submesh, const MeshDrawState& state,
                std::span<const MeshInstance> instances) override {
    if (instances.empty()) return;
    const Submesh sm = mesh.submesh(submesh);
    // Counted before the recording check, so the statistics hold with recording off. A submesh of
    // 36 indices drawn with 10 instances adds one draw call, 120 triangles and 10 instances.
    count(pass_, static_cast<int>(sm.indexCount / 3 * instances.size()), static_cast<int>(instances.size()));
    if (!recording_) return;
    DrawRecord r;
    r.pass = pass_;
    r.kind = DrawRecord::Kind::Mesh;
    r.meshId = mesh.id();
    r.submesh = submesh;
    r.instanceCount = static_cast<int>(instances.size());
    r.vertexCount = static_cast<int>(mesh.positions.size());
    r.indexCount = static_cast<int>(sm.indexCount);
    r.textureId = state.texture ? state.texture->id() : 0;
    r.blend = state.blend;
    r.lit = state.lit;
    // The span only views the caller's data, so the record takes its own copy.
    r.instances.assign(instances.begin(), instances.end());
    records_.push_back(std::move(r));
  }
  void drawTriangles(const TriangleBatch& b) override {
    if (b.indices.empty()) return;
    count(pass_, static_cast<int>(b.indices.size() / 3), 1);
    if (!recording_) return;
    DrawRecord r;
    r.pass = pass_;
    r.kind = DrawRecord::Kind::Triangles;
    r.instanceCount = 1;
    r.vertexCount = static_cast<int>(b.vertices.size());
    r.indexCount = static_cast<int>(b.indices.size());
    r.textureId = b.texture ? b.texture->id() : 0;
    // A batch with per-vertex styles is recorded as premultiplied, whatever its own blend says.
    r.blend = b.vertexStyles.empty() ? b.blend : BlendMode::Premultiplied;
    r.vertices.assign(b.vertices.begin(), b.vertices.end());
    r.vertexStyles.assign(b.vertexStyles.begin(), b.vertexStyles.end());
    r.scissor = b.scissor;
    records_.push_back(std::move(r));
  }
  void endFrame() override {}
  bool readPixels(Image&) override { return false; }
  const std::vector<DrawRecord>& records() const override { return records_; }

 private:
  std::vector<DrawRecord> records_;
};

}  // namespace

const char* passName(Pass pass) {
  switch (pass) {
    case Pass::Shadow: return "shadow";
    case Pass::Opaque: return "opaque";
    case Pass::Transparent: return "transparent";
    case Pass::UI: return "ui";
    case Pass::Debug: return "debug";
  }
  return "?";
}

Device::~Device() = default;

const std::vector<DrawRecord>& Device::records() const {
  static const std::vector<DrawRecord> none;
  return none;
}

void Device::count(Pass pass, int triangles, int instances) {
  ++stats_.drawCalls;
  // The enumerator's value is the array index, so a new pass needs a slot here as well as a name
  // in passName.
  ++stats_.drawCallsByPass[static_cast<int>(pass)];
  stats_.triangles += triangles;
  stats_.instances += instances;
}

std::unique_ptr<Device> Device::createNull() { return std::make_unique<NullDevice>(); }

// A window without GL gets the null device and leaves *error alone. A GL failure is returned to
// the caller as null, with no fall back to the null device.
std::unique_ptr<Device> Device::create(Window& window, std::string* error) {
  if (!detail::windowHasGl(window)) return createNull();
  return detail::createGlDevice(window, error);
}

}  // namespace eng
