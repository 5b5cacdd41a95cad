/*
 * Draw calls between frames only queue work here; render() then plays the queue once for each
 * camera, lowest depth first, and empties it. For a camera, cullOpaque runs first because the
 * shadow and opaque passes use its boxes and keys, and the transparent pass follows with items
 * sorted back to front. Queued transparent items are small records that index into shared vertex,
 * line, quad and mesh arrays, so these arrays grow and are cleared together. Sort orders, view ids
 * and kept rectangles outlive the frame, so a scene that barely changes is not sorted or measured
 * again. UI and debug hooks run once, after the last camera, and present() shows the result.
 */
#include "engine/gfx/renderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numeric>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/gfx/float4.h"
#include "engine/window/window.h"

namespace eng {

namespace {

// The six planes of a view-projection, for sphere tests (Gribb-Hartmann), kept as four planes
// a register: x, y, z and w of planes 0-3, then of planes 4, 5 (twice).
struct Frustum {
  Float4 x[2], y[2], z[2], w[2];
  explicit Frustum(const glm::mat4& m) {
    // glm stores columns, so after the transpose t[k] is row k of the matrix, and each plane is
    // row 3 plus or minus another row.
    const glm::mat4 t = glm::transpose(m);
    glm::vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Scaled to a unit normal, plane and point give a distance in world units, which touches() can
    // compare with a radius.
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
    for (int g = 0; g < 2; ++g)
      for (int i = 0; i < 4; ++i) {
        // In the second group the index runs from 4 to 7 and is clamped to 5, so the spare lanes
        // repeat the last plane. A repeated test cannot change the answer.
        const glm::vec4& p = planes[std::min(g * 4 + i, 5)];
        x[g][i] = p.x;
        y[g][i] = p.y;
        z[g][i] = p.z;
        w[g][i] = p.w;
      }
  }
  // The sphere around a box: its centre and the length of its half extents. Each plane's
  // distance is summed as glm::dot(plane.xyz, c) + plane.w.
  bool touches(const glm::vec3& c, float r) const {
    // A sphere is rejected once its centre lies more than r behind one plane. One near an edge of
    // the frustum can pass all six tests and still be outside, so true means "may be visible",
    // while false is certain.
    for (int g = 0; g < 2; ++g) {
      const auto out = (((x[g] * c.x + y[g] * c.y) + z[g] * c.z) + w[g]) < -r;
      // Any lane set: the four lanes read as two 64-bit halves.
      using Halves = uint64_t __attribute__((vector_size(16)));
      const Halves h = reinterpret_cast<Halves>(out);
      if (h[0] | h[1]) return false;
    }
    return true;
  }
};

// Corners of the view frustum between two distances, as a world box.
Bounds frustumSlice(const CameraView& v, float nearDist, float farDist) {
  // Half the view's height at distance 1, from a vertical angle in degrees. With 90 degrees t is
  // 1, so at distance 10 the half height is 10 and the half width is 10 times the aspect.
  const float t = std::tan(glm::radians(v.fieldOfView) * 0.5f);
  const glm::vec3 f = v.forward(), u = v.rotation * glm::vec3(0, 1, 0), r = v.rotation * glm::vec3(1, 0, 0);
  // Starts inside out, so the first corner sets both ends.
  Bounds b{glm::vec3(1e30f), glm::vec3(-1e30f)};
  for (float d : {nearDist, farDist}) {
    const float h = d * t, w = h * v.aspect();
    for (int i = 0; i < 4; ++i) {
      // Bit 0 of i picks right or left and bit 1 top or bottom, which gives the four corners at
      // this distance.
      const glm::vec3 p = v.position + f * d + r * (i & 1 ? w : -w) + u * (i & 2 ? h : -h);
      b.min = glm::min(b.min, p);
      b.max = glm::max(b.max, p);
    }
  }
  return b;
}

// Pixel units with the origin at the bottom left and y upwards, handed to hooks as their
// projection.
glm::mat4 pixelProjection(int w, int h) {
  return glm::ortho(0.f, static_cast<float>(w), 0.f, static_cast<float>(h), -1.f, 1.f);
}

}  // namespace

// A failed device is not fatal: device_ stays null, error_ keeps the reason, and render() and
// capturePng() test for it.
Renderer::Renderer(Window& window) : window_(&window) {
  device_ = Device::create(window, &error_);
  if (!device_) log::error("Renderer: " + error_);
}

Renderer::Renderer() : device_(Device::createNull()) {}

Renderer::~Renderer() = default;

void Renderer::addCamera(const CameraSetup& camera, float depth) { cameras_.push_back({camera, depth}); }

// The light is copied and stays set from frame to frame, as clearFrame() does not touch it. Null
// only switches it off.
void Renderer::setLight(const LightSetup* light) {
  hasLight_ = light != nullptr;
  if (light) light_ = *light;
}

void Renderer::drawMesh(const Mesh& mesh, int submesh, const Material& material, const glm::mat4& model,
                        bool castShadows, bool receiveShadows, uint32_t layerMask) {
  // An empty mesh is dropped before its bounds are asked for and transformed.
  if (mesh.indices.empty()) return;
  drawMesh(mesh, submesh, material, model, mesh.bounds().transformed(model), castShadows, receiveShadows, layerMask);
}

// For callers that already have the world box, which saves transforming the mesh's own one.
void Renderer::drawMesh(const Mesh& mesh, int submesh, const Material& material, const glm::mat4& model,
                        const Bounds& worldBounds, bool castShadows, bool receiveShadows, uint32_t layerMask) {
  drawMesh(mesh, submesh, material, model, CullBounds::around(worldBounds), castShadows, receiveShadows, layerMask);
}

void Renderer::drawTransparentMesh(const MeshItem& item) {
  // The record takes the array's size as its index, so it must be made before the mesh itself is
  // pushed. Meshes sort with order 0, by the world position of their box's centre.
  transparent_.push_back({Kind::Mesh, static_cast<uint32_t>(transparentMeshes_.size()), 0,
                          glm::vec3(item.model * glm::vec4(item.mesh->bounds().center(), 1.f)), item.layerMask, {},
                          nullptr});
  transparentMeshes_.push_back(item);
}

void Renderer::drawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                             const BatchStyle& style, int sortOrder, glm::vec3 sortPoint, uint32_t layerMask) {
  if (vertices.empty() || indices.empty()) return;
  // Both starts are read before the arrays grow. The indices stay relative to the item's own first
  // vertex; transparentPass adds an offset only when it merges items.
  TriangleItem t{static_cast<uint32_t>(vertices_.size()), static_cast<uint32_t>(vertices.size()),
                 static_cast<uint32_t>(indices_.size()), static_cast<uint32_t>(indices.size())};
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  transparent_.push_back(
      {Kind::Triangles, static_cast<uint32_t>(triangles_.size()), sortOrder, sortPoint, layerMask, style, nullptr});
  triangles_.push_back(t);
}

void Renderer::drawLine(std::span<const glm::vec3> points, float startWidth, float endWidth, glm::vec4 startColor,
                        glm::vec4 endColor, const Texture* texture, BlendMode blend, int sortOrder,
                        uint32_t layerMask) {
  // One point makes no segment, and expandTransparent divides by the point count less one, so at
  // least two are required here.
  if (points.size() < 2) return;
  glm::vec3 centre(0.f);
  for (const glm::vec3& p : points) centre += p;
  // The whole line sorts as one item, by the average of its points, so its segments are not sorted
  // one by one against other items.
  centre /= static_cast<float>(points.size());
  LineItem l{static_cast<uint32_t>(linePoints_.size()), static_cast<uint32_t>(points.size()), startWidth, endWidth,
             startColor, endColor, texture, blend};
  linePoints_.insert(linePoints_.end(), points.begin(), points.end());
  transparent_.push_back({Kind::Line, static_cast<uint32_t>(lines_.size()), sortOrder, centre, layerMask,
                          BatchStyle{texture, blend}, nullptr});
  lines_.push_back(l);
}

void Renderer::drawBillboards(std::span<const Billboard> quads, const Texture* texture, glm::vec4 uv, BlendMode blend,
                              int sortOrder, glm::vec3 sortPoint, uint32_t layerMask) {
  // The size before the insert marks where this call's quads begin, which is all that
  // queueBillboards needs to find them.
  const size_t first = quads_.size();
  quads_.insert(quads_.end(), quads.begin(), quads.end());
  queueBillboards(first, texture, uv, blend, sortOrder, sortPoint, layerMask);
}

// Expects the quads to be at the end of quads_ already, from first on. With 10 quads before and 3
// appended, first is 10 and the item records a count of 3; nothing appended means nothing queued.
void Renderer::queueBillboards(size_t first, const Texture* texture, glm::vec4 uv, BlendMode blend, int sortOrder,
                               glm::vec3 sortPoint, uint32_t layerMask) {
  if (quads_.size() == first) return;
  BillboardItem b{static_cast<uint32_t>(first), static_cast<uint32_t>(quads_.size() - first), texture, uv, blend};
  transparent_.push_back({Kind::Billboards, static_cast<uint32_t>(billboards_.size()), sortOrder, sortPoint, layerMask,
                          BatchStyle{texture, blend}, nullptr});
  billboards_.push_back(b);
}

int Renderer::addHook(Pass pass, PassHook hook, int order) {
  const int id = nextHookId_++;
  // upper_bound places a hook after those of equal order, so equals run in the order they were
  // added. One list serves every pass, and runHooks picks out its own.
  auto at = std::upper_bound(hooks_.begin(), hooks_.end(), order, [](int o, const Hook& h) { return o < h.order; });
  hooks_.insert(at, Hook{id, pass, order, std::move(hook)});
  return id;
}

void Renderer::removeHook(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Renderer::render(int width, int height) {
  if (!device_) {
    // The queue is emptied even without a device, or it would grow with each frame.
    clearFrame();
    return;
  }
  // With a window its drawable size replaces the arguments, which count only when there is none.
  if (window_) {
    const WindowSize s = window_->drawableSize();
    width = s.width;
    height = s.height;
  }
  Screen::setSize(width, height);
  // Read back, so that the frame, the cameras and Screen agree on one size.
  width = Screen::width();
  height = Screen::height();
  device_->beginFrame(width, height);

  // Stable, so cameras of equal depth keep the order in which they were added.
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const CameraEntry& a, const CameraEntry& b) { return a.depth < b.depth; });
  firstCamera_ = nullptr;
  // With no camera the frame is still cleared, to opaque black, and the UI and debug hooks below
  // receive a null camera.
  if (cameras_.empty()) {
    device_->beginPass(Pass::Opaque);
    device_->clear({0.f, 0.f, 0.f, 1.f});
  }
  for (size_t i = 0; i < cameras_.size(); ++i) {
    CameraSetup& c = cameras_[i].setup;
    c.view.pixelWidth = width;
    c.view.pixelHeight = height;
    if (i == 0) {
      // A copy, because clearFrame() empties cameras_ at the end of this call while firstCamera_
      // goes on pointing at the view.
      firstCameraView_ = c.view;
      firstCamera_ = &firstCameraView_;
    }
    renderCamera(c, i == 0);
  }
  runHooks(Pass::UI, firstCamera_);
  runHooks(Pass::Debug, firstCamera_);
  device_->endFrame();
  // Last, since the passes read the queued arrays by index and by pointer until here.
  clearFrame();
}

void Renderer::present() {
  if (window_) window_->swap();
}

bool Renderer::capturePng(const std::string& path, std::string* error) {
  Image image;
  // A missing device and a failed read-back end in the same message, written only if the caller
  // passed somewhere to put it.
  if (!device_ || !device_->readPixels(image)) {
    if (error) *error = "no rendered frame to capture (headless runs draw nothing)";
    return false;
  }
  return writePng(path, image, error);
}

// Drops the frame's queue but not hooks, light, sort memos or known views, which the next frame
// uses. The item arrays must go together with transparent_, whose records index into them.
void Renderer::clearFrame() {
  cameras_.clear();
  opaque_.clear();
  transparentMeshes_.clear();
  triangles_.clear();
  lines_.clear();
  billboards_.clear();
  transparent_.clear();
  vertices_.clear();
  indices_.clear();
  linePoints_.clear();
  quads_.clear();
}

void Renderer::renderCamera(const CameraSetup& camera, bool first) {
  FrameParams params;
  params.viewProj = camera.view.viewProjection();
  params.cameraPosition = camera.view.position;
  params.ambient = ambient_;
  // Before the passes: it fills shadowBounds_ for shadowPass and opaqueKeys_ for opaquePass, both
  // for this camera alone.
  cullOpaque(camera, params.viewProj);
  if (hasLight_) {
    // A zero direction cannot be normalised without dividing by zero, so it counts as light from
    // straight above.
    const glm::vec3 d = glm::length(light_.direction) > 0.f ? glm::normalize(light_.direction) : glm::vec3(0, -1, 0);
    params.toLight = -d;
    params.lightColor = light_.color * light_.intensity;
    params.shadowStrength = std::clamp(light_.shadowStrength, 0.f, 1.f);
    // Must come before the opaque pass sets its parameters, because it writes the light's matrix
    // and the shadow flag into params.
    if (light_.shadows) shadowPass(camera, params);
  } else {
    // A black light leaves ambient as the scene's lighting, with no separate case in the passes.
    params.lightColor = glm::vec3(0.f);
  }
  device_->beginPass(Pass::Opaque);
  // The first camera passes true whatever its own setting says; a later one only if it asks to
  // clear.
  if (camera.clear || first)
    device_->clear(camera.clearColor, true);
  else
    device_->clear(camera.clearColor, false);
  // Set again although shadowPass may have done so, since that was for a pass of its own.
  device_->setFrameParams(params);
  opaquePass(camera);
  device_->beginPass(Pass::Transparent);
  transparentPass(camera, params.viewProj);
  runHooks(Pass::Transparent, &camera.view);
}

void Renderer::cullOpaque(const CameraSetup& camera, const glm::mat4& viewProj) {
  // In one go: what the camera sees, the opaque pass's keys, and the boxes around the casters
  // and the seen receivers (three lanes of four: glm::min and glm::max lane by lane, the same
  // picks) for the shadow pass.
  const Frustum frustum(viewProj);
  seen_.resize(opaque_.size());
  opaqueKeys_.clear();
  const Float4 far{1e30f, 1e30f, 1e30f, 1e30f};
  // Both boxes start inside out, so the first mesh sets them and no first-time test is needed in
  // the loop.
  Float4 castersMin = far, castersMax = -far, receiversMin = far, receiversMax = -far;
  bool anyReceiver = false, anyCaster = false;
  for (uint32_t i = 0; i < opaque_.size(); ++i) {
    const MeshItem& m = opaque_[i];
    if (!(m.layerMask & camera.cullingMask)) {
      seen_[i] = false;
      continue;
    }
    const bool seen = frustum.touches(m.center, m.radius);
    seen_[i] = seen;
    const Float4 lo = load3(m.bounds.min), hi = load3(m.bounds.max);
    // Counted before the visibility test, because a mesh outside the view can still throw its
    // shadow into it.
    if (m.castShadows) {
      castersMin = lo < castersMin ? lo : castersMin;
      castersMax = castersMax < hi ? hi : castersMax;
      anyCaster = true;
    }
    if (!seen) continue;
    const Material& material = *m.material;
    if (m.receiveShadows && material.lit) {
      receiversMin = lo < receiversMin ? lo : receiversMin;
      receiversMax = receiversMax < hi ? hi : receiversMax;
      anyReceiver = true;
    }
    // 0 stands for no texture.
    const uint64_t texture = material.texture ? material.texture->id() : 0;
    // The key holds what sameDraw compares, so meshes that can share a draw end up side by side
    // after sorting. The flags hold lit in bit 1 and receiving in bit 0: a lit mesh without
    // received shadows has 2, one with them 3.
    opaqueKeys_.push_back({m.mesh->id(), texture, m.submesh, (material.lit ? 2 : 0) | (m.receiveShadows ? 1 : 0), i});
  }
  // With no caster or no receiver that box is still inside out, so the two flags must be tested
  // before it is used.
  shadowBounds_ = {{xyz(castersMin), xyz(castersMax)}, {xyz(receiversMin), xyz(receiversMax)}, anyCaster, anyReceiver};
}

void Renderer::shadowPass(const CameraSetup& camera, FrameParams& params) {
  const bool anyCaster = shadowBounds_.anyCaster, anyReceiver = shadowBounds_.anyReceiver;
  // Without both there is no shadow to show, and params goes back as it came.
  if (!anyCaster || !anyReceiver) return;
  const Bounds& casters = shadowBounds_.casters;
  const Bounds& receivers = shadowBounds_.receivers;
  // Only what the camera sees within the shadow distance needs the map's texels.
  const Bounds slice = frustumSlice(camera.view, camera.view.nearClip,
                                    std::min(camera.view.farClip, std::max(shadowDistance_, camera.view.nearClip)));
  // The part of the seen receivers' box that lies within the slice. A smaller focus spreads the
  // map's fixed number of texels over less ground.
  Bounds focus{glm::max(receivers.min, slice.min), glm::min(receivers.max, slice.max)};
  // The boxes do not meet, so no receiver lies within the shadow distance and the pass is skipped.
  if (glm::any(glm::greaterThan(focus.min, focus.max))) return;
  params.lightViewProj = fitDirectionalShadow(-params.toLight, focus.min, focus.max, casters.min, casters.max,
                                              Device::kShadowMapSize);
  params.shadows = true;

  device_->beginPass(Pass::Shadow);
  device_->setFrameParams(params);
  // Casters wholly outside the map's volume would be clipped away; they need no draw.
  const Frustum lightFrustum(params.lightViewProj);
  // Walks the whole queue again, as opaqueKeys_ lacks casters outside the view. Texture and flags
  // are left at 0 because depth does not depend on them here, so meshes with different materials
  // share a draw.
  meshKeys_.clear();
  for (uint32_t i = 0; i < opaque_.size(); ++i) {
    const MeshItem& m = opaque_[i];
    if (m.castShadows && (m.layerMask & camera.cullingMask) && lightFrustum.touches(m.center, m.radius))
      meshKeys_.push_back({m.mesh->id(), 0, m.submesh, 0, i});
  }
  const std::vector<uint32_t>& order = sortMeshes(meshKeys_, shadowSort_);
  const bool contents = device_->needsContents();
  MeshDrawState state;
  // Each turn takes the run of equal mesh and submesh from i to j. An order of A A A B gives one
  // draw of three instances and one of a single instance.
  for (size_t i = 0; i < order.size();) {
    const MeshItem& head = opaque_[order[i]];
    instances_.clear();
    size_t j = i;
    for (; j < order.size(); ++j) {
      const MeshItem& m = opaque_[order[j]];
      if (m.mesh != head.mesh || m.submesh != head.submesh) break;
      if (contents) instances_.push_back({m.model, glm::vec4(1.f)});
    }
    // A device that does not read contents is told the number of instances, and instances_ stays
    // empty.
    if (contents)
      device_->drawMesh(*head.mesh, head.submesh, state, instances_);
    else
      device_->countMesh(*head.mesh, head.submesh, j - i);
    i = j;
  }
}

// Returns the draw order as indices into opaque_. The result lives in the memo and is good until
// the next call with the same one; a memo remembers a single key list, so cameras with different
// lists replace each other's.
const std::vector<uint32_t>& Renderer::sortMeshes(std::vector<MeshKey>& keys, SortMemo& memo) {
  const size_t n = keys.size();
  // Compared as raw bytes. A difference outside the members' values could only cost a needless
  // sort, never a wrong order.
  if (n == memo.keys.size() &&
      (n == 0 || std::memcmp(keys.data(), memo.keys.data(), n * sizeof(MeshKey)) == 0))
    return memo.order;
  // Copied before any sorting, since sortMeshesFully reorders keys in place and the next call
  // compares against the list as it was submitted.
  memo.keys = keys;
  memo.order.resize(n);
  // The keys come in index order, so grouping them by all but the index, the groups sorted and
  // each group's members as they came, is the sort of the whole keys.
  meshGroups_.clear();
  meshGroupOf_.resize(n);
  // A slot holds a group's number plus one, so 0 can mean empty.
  meshGroupSlots_.fill(0);
  constexpr size_t mask = kMeshGroupSlots - 1;
  uint32_t last = 0;
  for (size_t i = 0; i < n; ++i) {
    const MeshKey& k = keys[i];
    // Neighbours often belong to one group, so the last group is tried before hashing.
    if (meshGroups_.empty() || !meshGroups_[last].key.sameGroup(k)) {
      // The flags need two bits, so the submesh is shifted past them: submesh 5 with flags 3 gives
      // 23.
      uint64_t h = (k.mesh * 0x9E3779B97F4A7C15ull) ^ (k.texture * 0xC2B2AE3D27D4EB4Full) ^
                   (static_cast<uint64_t>(static_cast<uint32_t>(k.submesh)) << 2 | static_cast<uint32_t>(k.flags));
      h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
      // Linear probing, wrapped by the mask. It ends because at most half of the slots are ever
      // filled, so an empty one is always found. Groups are matched by key and not by hash, so
      // collisions only cost steps.
      for (size_t at = (h >> 40) & mask;; at = (at + 1) & mask) {
        const uint32_t slot = meshGroupSlots_[at];
        if (slot == 0) {
          // Too many distinct groups for the table: the plain sort gives the same order without
          // it.
          if (meshGroups_.size() >= kMeshGroupSlots / 2) return sortMeshesFully(keys, memo);
          last = static_cast<uint32_t>(meshGroups_.size());
          meshGroups_.push_back({k, 0});
          meshGroupSlots_[at] = last + 1;
          break;
        }
        if (meshGroups_[slot - 1].key.sameGroup(k)) {
          last = slot - 1;
          break;
        }
      }
    }
    ++meshGroups_[last].start;  // counts members, for now
    meshGroupOf_[i] = last;
  }
  meshGroupOrder_.resize(meshGroups_.size());
  std::iota(meshGroupOrder_.begin(), meshGroupOrder_.end(), 0u);
  std::sort(meshGroupOrder_.begin(), meshGroupOrder_.end(),
            [&](uint32_t a, uint32_t b) { return meshGroups_[a].key.groupBefore(meshGroups_[b].key); });
  // Turns member counts into start positions. Sorted groups with 2, 3 and 1 members begin at 0, 2
  // and 5.
  uint32_t start = 0;
  for (uint32_t g : meshGroupOrder_) {
    const uint32_t count = meshGroups_[g].start;
    meshGroups_[g].start = start;
    start += count;
  }
  // start now serves as each group's write position and moves on with every member. Going through
  // the keys in order keeps the members of a group in theirs.
  for (size_t i = 0; i < n; ++i) memo.order[meshGroups_[meshGroupOf_[i]].start++] = keys[i].index;
  return memo.order;
}

const std::vector<uint32_t>& Renderer::sortMeshesFully(std::vector<MeshKey>& keys, SortMemo& memo) {
  // Ties keep the order of submission.
  std::sort(keys.begin(), keys.end(), [](const MeshKey& a, const MeshKey& b) {
    // std::sort is not stable, so the index has to decide between members of one group.
    if (a.groupBefore(b)) return true;
    if (b.groupBefore(a)) return false;
    return a.index < b.index;
  });
  memo.order.clear();
  for (const MeshKey& k : keys) memo.order.push_back(k.index);
  return memo.order;
}

// Compares what the device state is built from, not the materials themselves: two materials with
// the same texture and lighting share a draw, and their colours travel with the instances. Blend
// is left out, so joinTransparentBatch tests it separately.
bool Renderer::MeshItem::sameDraw(const MeshItem& o) const {
  return mesh == o.mesh && submesh == o.submesh && material->texture == o.material->texture &&
         material->lit == o.material->lit && receiveShadows == o.receiveShadows;
}

void Renderer::opaquePass(const CameraSetup& camera) {
  const std::vector<uint32_t>& order = sortMeshes(opaqueKeys_, opaqueSort_);
  const bool contents = device_->needsContents();
  for (size_t i = 0; i < order.size();) {
    const MeshItem& head = opaque_[order[i]];
    instances_.clear();
    size_t j = i;
    for (; j < order.size(); ++j) {
      const MeshItem& m = opaque_[order[j]];
      // Since the whole run matches head, the state below can be taken from head alone.
      if (!m.sameDraw(head)) break;
      if (contents) instances_.push_back({m.model, m.material->drawColor()});
    }
    if (contents) {
      MeshDrawState state{head.material->texture.get(), head.material->lit, head.receiveShadows, BlendMode::Opaque};
      device_->drawMesh(*head.mesh, head.submesh, state, instances_);
    } else {
      device_->countMesh(*head.mesh, head.submesh, j - i);
    }
    i = j;
  }
}

// Style, mixing and transform come from batchStyle_, batchMixed_ and batchTransform_, which
// transparentPass sets before the call.
void Renderer::drawBatch(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                         std::span<const glm::vec2> vertexStyles) {
  if (indices.empty()) return;
  TriangleBatch b;
  b.vertices = vertices;
  b.indices = indices;
  b.texture = batchStyle_.texture;
  b.blend = batchStyle_.blend;
  b.sdf = batchStyle_.sdf;
  b.sdfEdge = batchStyle_.sdfEdge;
  // Styles go along only for a mixed batch; otherwise the single style set above holds for all its
  // vertices.
  if (batchMixed_) b.vertexStyles = vertexStyles;
  b.transform = batchTransform_;
  b.depthTest = true;
  device_->drawTriangles(b);
}

namespace {

// The rectangle (NDC x0, y0, x1, y1) that points cover on screen; all of it once one lies
// behind the eye.
struct ScreenRect {
  const glm::mat4& viewProj;
  glm::vec4 rect{1e30f, 1e30f, -1e30f, -1e30f};
  bool all = false;
  void add(const glm::vec3& point) {
    if (all) return;
    const glm::vec3 c = projectXYW(viewProj, point);
    const float w = c.z;
    // At or behind the eye the division would flip or blow up the point. Covering everything
    // instead is the cautious answer, since no item may then be moved past this one.
    if (w <= 1e-6f) {
      all = true;
      rect = {-1e30f, -1e30f, 1e30f, 1e30f};
      return;
    }
    const float x = c.x / w;
    const float y = c.y / w;
    rect = {std::min(rect.x, x), std::min(rect.y, y), std::max(rect.z, x), std::max(rect.w, y)};
  }
};

// ScreenRect over points taken four at a time, a point a lane (a billboard's corners). Each
// lane's clip coordinates are summed as projectXYW sums them, so every point lands on the same
// numbers, and the smallest and largest of them are the same whatever order the points come in.
struct ScreenRect4 {
  using Mask = int __attribute__((vector_size(16)));
  static Float4 splat(float f) { return Float4{f, f, f, f}; }
  Float4 x0, x1, x2, x3, y0, y1, y2, y3, w0, w1, w2, w3;  // rows x, y and w, column by column
  Float4 loX = splat(1e30f), loY = splat(1e30f), hiX = splat(-1e30f), hiY = splat(-1e30f);
  Mask behind{0, 0, 0, 0};
  explicit ScreenRect4(const glm::mat4& m)
      : x0(splat(m[0][0])), x1(splat(m[1][0])), x2(splat(m[2][0])), x3(splat(m[3][0])),
        y0(splat(m[0][1])), y1(splat(m[1][1])), y2(splat(m[2][1])), y3(splat(m[3][1])),
        w0(splat(m[0][3])), w1(splat(m[1][3])), w2(splat(m[2][3])), w3(splat(m[3][3])) {}
  void add(Float4 x, Float4 y, Float4 z) {
    const Float4 cx = (x0 * x + x1 * y) + (x2 * z + x3);
    const Float4 cy = (y0 * x + y1 * y) + (y2 * z + y3);
    const Float4 cw = (w0 * x + w1 * y) + (w2 * z + w3);
    // Lanes behind the eye are still divided below; the mark makes rect() discard their numbers.
    behind |= cw <= 1e-6f;
    const Float4 qx = cx / cw, qy = cy / cw;
    loX = qx < loX ? qx : loX;  // std::min and std::max, lane by lane
    loY = qy < loY ? qy : loY;
    hiX = hiX < qx ? qx : hiX;
    hiY = hiY < qy ? qy : hiY;
  }
  glm::vec4 rect() const {
    using Halves = uint64_t __attribute__((vector_size(16)));
    const Halves h = reinterpret_cast<Halves>(behind);
    if (h[0] | h[1]) return {-1e30f, -1e30f, 1e30f, 1e30f};
    glm::vec4 r{1e30f, 1e30f, -1e30f, -1e30f};
    // Folds the four lanes into one rectangle, as each lane has followed only its own corner.
    for (int k = 0; k < 4; ++k) {
      r.x = loX[k] < r.x ? loX[k] : r.x;
      r.y = loY[k] < r.y ? loY[k] : r.y;
      r.z = r.z < hiX[k] ? hiX[k] : r.z;
      r.w = r.w < hiY[k] ? hiY[k] : r.w;
    }
    return r;
  }
};

// ScreenRect over vertices, in one tight loop: a vertex's clip coordinates in one go.
glm::vec4 screenRect(const glm::mat4& m, std::span<const Vertex> vertices) {
  const Float4 c0 = column(m, 0), c1 = column(m, 1), c2 = column(m, 2), c3 = column(m, 3);
  // With no vertices the rectangle stays inside out and overlaps nothing.
  Float4 lo{1e30f, 1e30f, 1e30f, 1e30f};
  Float4 hi = -lo;
  for (const Vertex& v : vertices) {
    const Float4 c = (c0 * v.position.x + c1 * v.position.y) + (c2 * v.position.z + c3);
    const float w = c[3];
    // One vertex behind the eye settles the answer, so the rest need no look.
    if (w <= 1e-6f) return {-1e30f, -1e30f, 1e30f, 1e30f};
    const Float4 q = c / w;  // x and y in the first two lanes
    lo = q < lo ? q : lo;    // std::min and std::max, lane by lane
    hi = hi < q ? q : hi;
  }
  return {lo[0], lo[1], hi[0], hi[1]};
}

// Straight and premultiplied alpha of one texture can share a draw that carries the styles.
bool mixable(const BatchStyle& a, const BatchStyle& b) {
  // Other blend modes join only draws of exactly their own style. The distance-field settings are
  // not compared, because vertexStyle carries them per vertex.
  auto blends = [](BlendMode m) { return m == BlendMode::Alpha || m == BlendMode::Premultiplied; };
  return a.texture == b.texture && blends(a.blend) && blends(b.blend);
}

// What a vertex of a mixed draw carries: its distance-field edge (below 0: none), and 1 for
// straight alpha.
glm::vec2 vertexStyle(const BatchStyle& s) {
  // Straight alpha with an edge of 0.5 gives (0.5, 1); premultiplied without a distance field
  // gives (-1, 0).
  return {s.sdf ? s.sdfEdge : -1.f, s.blend == BlendMode::Alpha ? 1.f : 0.f};
}

bool overlaps(const glm::vec4& a, const glm::vec4& b, glm::vec2 margin) {
  // The margin widens the test on both sides. With 0.004, a rectangle ending at 0.100 and another
  // starting at 0.101 count as overlapping.
  return a.x < b.z + margin.x && b.x < a.z + margin.x && a.y < b.w + margin.y && b.y < a.w + margin.y;
}

glm::vec4 unite(const glm::vec4& a, const glm::vec4& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}

// The quad a-b-c-d (corners in turn) as the triangles a-b-c and a-c-d.
void quadIndices(uint32_t* to, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  to[0] = a;
  to[1] = b;
  to[2] = c;
  to[3] = a;
  to[4] = c;
  to[5] = d;
}

// Camera-facing quads' corners as the camera sees them, written as vertices and indices (Write)
// and/or gathered into their screen rectangle (a rect given): both from the same numbers.
template <bool Write>
void billboardCorners(std::span<const Billboard> quads, glm::vec4 uv, const CameraView& view, Vertex* v,
                      uint32_t* index, ScreenRect4* rect) {
  const glm::vec3 right = view.rotation * glm::vec3(1, 0, 0);
  const glm::vec3 up = view.rotation * glm::vec3(0, 1, 0);
  const Float4 right4{right.x, right.y, right.z, 0.f}, up4{up.x, up.y, up.z, 0.f};
  // A quad's corners a-b-c-d, one a lane: p - r - u, p + r - u, p + r + u, p - r + u.
  const Float4 alongR{-1.f, 1.f, 1.f, -1.f}, alongU{-1.f, -1.f, 1.f, 1.f};
  uint32_t base = 0;
  for (const Billboard& q : quads) {
    // size is the full edge length, while the corners are offset from the centre by half of it.
    const float h = q.size * 0.5f;
    Float4 r = right4 * h, u = up4 * h;
    // Degrees, turning right towards up, so counterclockwise on screen. At 90 degrees r becomes
    // the old u and u the old r negated. Both are worked out from the old pair before either is
    // replaced.
    if (q.rotation != 0.f) {
      const float a = glm::radians(q.rotation), cs = std::cos(a), sn = std::sin(a);
      const Float4 r2 = r * cs + u * sn, u2 = u * cs - r * sn;
      r = r2;
      u = u2;
    }
    const Float4 x = (q.position.x + r[0] * alongR) + u[0] * alongU;
    const Float4 y = (q.position.y + r[1] * alongR) + u[1] * alongU;
    const Float4 z = (q.position.z + r[2] * alongR) + u[2] * alongU;
    if (rect) rect->add(x, y, z);
    if constexpr (Write) {
      // uv holds two opposite corners: x and y belong to a, at the lower left, and z and w to c,
      // at the upper right.
      const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
      for (int k = 0; k < 4; ++k) v[k] = {{x[k], y[k], z[k]}, uvs[k], q.color};
      quadIndices(index, base, base + 1, base + 2, base + 3);
      v += 4;
      index += 6;
      // Counted from 0 for each call, so the indices are relative to the item's own vertices.
      base += 4;
    }
  }
}

}  // namespace

// World triangles look the same from every camera: drawn from where they were given.
inline void Renderer::placeTriangles(TransparentItem& t) {
  // These starts only mark the current end of the expanded arrays; nothing is added there, and
  // itemVertices reads the triangles from their own storage.
  t.firstVertex = static_cast<uint32_t>(expandedVertices_.size());
  t.firstIndex = static_cast<uint32_t>(expandedIndices_.size());
  if (const KeptTriangles* k = t.kept) {
    t.vertexCount = static_cast<uint32_t>(k->vertices_.size());
    t.indexCount = static_cast<uint32_t>(k->indices_.size());
  } else {
    const TriangleItem& tri = triangles_[t.index];
    t.vertexCount = tri.vertexCount;
    t.indexCount = tri.indexCount;
  }
  // Left for itemRect to find, as many items join a batch without their rectangle ever being
  // needed.
  t.rectKnown = false;
}

// Works out the rectangle on first request and keeps it in the item. It reads passView_,
// passViewProj_ and passViewId_, so it only makes sense once transparentPass has set them.
const glm::vec4& Renderer::itemRect(TransparentItem& t) {
  if (t.rectKnown) return t.rect;
  t.rectKnown = true;
  if (t.kind == Kind::Billboards) {
    const BillboardItem& b = billboards_[t.index];
    ScreenRect4 rect(*passViewProj_);
    billboardCorners<false>(std::span<const Billboard>(quads_).subspan(b.first, b.count), b.uv, *passView_, nullptr,
                            nullptr, &rect);
    t.rect = rect.rect();
  } else if (const KeptTriangles* k = t.kept) {
    // Kept triangles hold their rectangle across frames. It is measured again only when their
    // version or the view differs from those it was taken with.
    if (k->rectVersion_ != k->version_ || k->rectView_ != passViewId_) {
      k->rect_ = screenRect(*passViewProj_, k->vertices_);
      k->rectVersion_ = k->version_;
      k->rectView_ = passViewId_;
    }
    t.rect = k->rect_;
  } else {
    t.rect = screenRect(*passViewProj_, itemVertices(t));
  }
  return t.rect;
}

// Extends the batch's rectangle only by items added since the last call; united marks the last one
// included. If 5 are included and 2 were appended, only those 2 are visited. Before the first call
// b.rect holds nothing meaningful.
const glm::vec4& Renderer::batchRect(TransparentBatch& b) {
  TransparentItem* t = b.first;
  if (b.united) {
    t = b.united->next;
  } else {
    b.rect = itemRect(*t);
    b.united = t;
    t = t->next;
  }
  for (; t; t = t->next) {
    b.rect = unite(b.rect, itemRect(*t));
    b.united = t;
  }
  return b.rect;
}

// Turns an item into triangles as this camera sees them (meshes stay meshes), and finds its
// screen rectangle.
void Renderer::expandTransparent(TransparentItem& t, const CameraView& view, const glm::mat4& viewProj) {
  t.firstVertex = static_cast<uint32_t>(expandedVertices_.size());
  t.firstIndex = static_cast<uint32_t>(expandedIndices_.size());
  switch (t.kind) {
    case Kind::Mesh: {
      const Bounds& b = transparentMeshes_[t.index].bounds;
      ScreenRect r{viewProj};
      // Each bit of i picks max or min on one axis: i = 5 is max x, min y, max z.
      for (int i = 0; i < 8; ++i) r.add({i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z});
      t.rect = r.rect;
      t.rectKnown = true;
      // A mesh adds nothing to the expanded arrays, so its counts must not keep values from an
      // earlier camera.
      t.vertexCount = t.indexCount = 0;
      return;
    }
    case Kind::Triangles:
      placeTriangles(t);
      return;
    case Kind::Line: {
      const LineItem& l = lines_[t.index];
      const glm::vec3 up = view.rotation * glm::vec3(0, 1, 0);
      const glm::vec3* p = &linePoints_[l.firstPoint];
      const uint32_t n = l.pointCount;
      // Each segment's length once, for the total and for the distance along.
      segmentLengths_.resize(n);
      float total = 0.f;
      // Entry 0 is neither set nor read, since a segment is stored under its end point.
      for (uint32_t i = 1; i < n; ++i) total += segmentLengths_[i] = glm::length(p[i] - p[i - 1]);
      expandedVertices_.resize(t.firstVertex + 2 * size_t{n});
      expandedIndices_.resize(t.firstIndex + 6 * size_t{n - 1});
      Vertex* v = expandedVertices_.data() + t.firstVertex;
      uint32_t* index = expandedIndices_.data() + t.firstIndex;
      float along = 0.f;
      for (uint32_t i = 0; i < n; ++i, v += 2) {
        if (i > 0) along += segmentLengths_[i];
        // The share of the length covered so far: segments of 1 and 3 give 0, 0.25 and 1. If all
        // points coincide, the share of points stands in and avoids dividing by zero.
        const float f = total > 0.f ? along / total : static_cast<float>(i) / (n - 1);
        // From the previous point to the next, which smooths the bend; the end points use
        // themselves for the missing neighbour.
        const glm::vec3 tangent = p[std::min(i + 1, n - 1)] - p[i > 0 ? i - 1 : 0];
        // At right angles to both the line and the direction to the eye, so the ribbon faces the
        // camera. Where the line points at the eye the product vanishes and the camera's up is
        // used instead.
        glm::vec3 side = glm::cross(tangent, view.position - p[i]);
        side = glm::length(side) > 1e-8f ? glm::normalize(side) : up;
        const float w = glm::mix(l.startWidth, l.endWidth, f) * 0.5f;
        const glm::vec4 c = glm::mix(l.startColor, l.endColor, f);
        v[0] = {p[i] - side * w, {f, 1.f}, c};
        v[1] = {p[i] + side * w, {f, 0.f}, c};
      }
      for (uint32_t i = 0; i + 1 < n; ++i, index += 6) {
        const uint32_t a = i * 2;
        // Two vertices per point, so segment 1 has a = 2 and joins 2, 3, 5, 4 in turn around the
        // quad.
        quadIndices(index, a, a + 1, a + 3, a + 2);
      }
      break;
    }
    case Kind::Billboards: {
      // Their vertices only for a device that reads them; their rectangle when asked (itemRect).
      const BillboardItem& b = billboards_[t.index];
      if (device_->needsContents()) {
        expandedVertices_.resize(t.firstVertex + 4 * size_t{b.count});
        expandedIndices_.resize(t.firstIndex + 6 * size_t{b.count});
        billboardCorners<true>(std::span<const Billboard>(quads_).subspan(b.first, b.count), b.uv, view,
                               expandedVertices_.data() + t.firstVertex, expandedIndices_.data() + t.firstIndex,
                               nullptr);
      }
      // Set even when no vertices were written, because a counting device needs the number of
      // triangles.
      t.vertexCount = 4 * b.count;
      t.indexCount = 6 * b.count;
      t.rectKnown = false;
      return;
    }
  }
  // Only lines get here; the other kinds have returned with their own counts.
  t.vertexCount = static_cast<uint32_t>(expandedVertices_.size()) - t.firstVertex;
  t.indexCount = static_cast<uint32_t>(expandedIndices_.size()) - t.firstIndex;
  t.rect = screenRect(viewProj, itemVertices(t));
  t.rectKnown = true;
}

// The span looks into an array that may still grow, so it should not be held while further items
// are expanded.
std::span<const Vertex> Renderer::itemVertices(const TransparentItem& t) const {
  if (t.kind == Kind::Triangles) {
    if (t.kept) return t.kept->vertices_;
    const TriangleItem& tri = triangles_[t.index];
    return std::span<const Vertex>(vertices_).subspan(tri.firstVertex, tri.vertexCount);
  }
  return std::span<const Vertex>(expandedVertices_).subspan(t.firstVertex, t.vertexCount);
}

std::span<const uint32_t> Renderer::itemIndices(const TransparentItem& t) const {
  if (t.kind == Kind::Triangles) {
    if (t.kept) return t.kept->indices_;
    const TriangleItem& tri = triangles_[t.index];
    return std::span<const uint32_t>(indices_).subspan(tri.firstIndex, tri.indexCount);
  }
  return std::span<const uint32_t>(expandedIndices_).subspan(t.firstIndex, t.indexCount);
}

// Equal matrices, byte for byte, get the same id, which lets a still camera reuse the rectangles
// of kept triangles. Ids are never handed out twice, so forgetting views can only cause new
// measuring. Counting starts at 1.
uint64_t Renderer::viewId(const glm::mat4& viewProj) {
  static uint64_t next = 0;
  for (const KnownView& v : views_)
    if (std::memcmp(&v.viewProj, &viewProj, sizeof viewProj) == 0) return v.id;
  if (views_.size() >= 8) views_.clear();  // a few cameras at a time; a moving one makes new ones
  views_.push_back({viewProj, ++next});
  return views_.back().id;
}

void Renderer::TransparentBatch::append(TransparentItem& t) {
  // The list runs through the items themselves, so an item can be in one batch at a time, and
  // transparent_ must not grow while batches point into it.
  t.next = nullptr;
  last->next = &t;
  last = &t;
  ++count;
  indexCount += t.indexCount;
}

// The batch the item draws in: the latest one of its style, unless a later batch overlaps the
// item on screen (then drawing the item earlier would change what shows); else a new one.
void Renderer::joinTransparentBatch(TransparentItem& t, glm::vec2 margin) {
  const MeshItem* mesh = t.kind == Kind::Mesh ? &transparentMeshes_[t.index] : nullptr;
  const BatchStyle& style = t.style;
  auto sameDraw = [&](const TransparentBatch& b) {
    if (mesh) {
      if (b.kind != Kind::Mesh) return false;
      return b.mesh->sameDraw(*mesh) && b.mesh->material->blend == mesh->material->blend;
    }
    return b.kind != Kind::Mesh && (b.style == style || mixable(b.style, style));
  };
  t.next = nullptr;
  // From the newest batch back. With batches of styles A then B, an item of style A may join the
  // first only if it does not overlap B; if it does, the search stops and a new batch is opened
  // after B.
  for (size_t i = transparentBatches_.size(); i-- > 0;) {
    TransparentBatch& b = transparentBatches_[i];
    if (sameDraw(b)) {
      // The batch keeps the style of its first item, so from now on each vertex must bring its
      // own.
      if (!mesh && !(b.style == style)) b.mixed = true;
      b.append(t);
      return;
    }
    if (overlaps(batchRect(b), itemRect(t), margin)) break;
  }
  transparentBatches_.push_back(
      {mesh ? Kind::Mesh : Kind::Triangles, style, mesh, glm::vec4(0.f), &t, &t, 1, t.indexCount});
}

namespace {

// Sorts as (sortOrder ascending, depth descending, place ascending) do; -0 and +0 alike.
unsigned __int128 drawKey(int sortOrder, float depth, uint32_t place) {
  // Adding +0 turns -0 into +0, whose bits would otherwise sort apart.
  const uint32_t bits = std::bit_cast<uint32_t>(depth + 0.f);
  // Makes the float's bits compare as unsigned numbers: negative values are inverted, so that
  // larger magnitudes come first, and others get the top bit, which puts them above.
  const uint32_t ascending = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
  // Flipping the sign bit lets negative orders sort below positive ones, and the inverted depth
  // puts far items first. Depth 2 becomes 0x3FFFFFFF and depth 1 becomes 0x407FFFFF, so the item
  // at 2 is drawn earlier.
  const uint64_t high = uint64_t{static_cast<uint32_t>(sortOrder) ^ 0x80000000u} << 32 | ~ascending;
  return static_cast<unsigned __int128>(high) << 32 | place;
}

uint32_t placeOf(unsigned __int128 key) { return static_cast<uint32_t>(key); }

}  // namespace

void Renderer::sortDrawKeys() {
  const size_t n = drawKeys_.size();
  sortedKeys_.resize(n);
  bool sorted = false, moved = true;
  // Equal counts mean the stored places run from 0 to n - 1, so they can index the new keys even
  // if the items are different ones.
  if (lastSortedAt_.size() == n) {
    // Insertion from the last order while few items moved; a full sort once many did. Keys
    // are unique, so either way ends in the one order.
    for (size_t i = 0; i < n; ++i) sortedKeys_[i] = drawKeys_[lastSortedAt_[i]];
    // The number of moves allowed before giving up: 216 for 100 items. This keeps a badly shuffled
    // list from costing quadratic time.
    size_t budget = 2 * n + 16;
    const size_t full = budget;
    sorted = true;
    for (size_t i = 1; i < n && sorted; ++i) {
      const DrawKey x = sortedKeys_[i];
      if (!(x < sortedKeys_[i - 1])) continue;
      size_t j = i;
      for (; j > 0 && x < sortedKeys_[j - 1]; --j) {
        sortedKeys_[j] = sortedKeys_[j - 1];
        if (--budget == 0) {
          sorted = false;
          break;
        }
      }
      sortedKeys_[j] = x;
    }
    moved = budget != full;  // else the last order stands as it is
  }
  if (!sorted) {
    // Starts afresh from the unsorted keys, as the insertion may have stopped halfway.
    std::copy(drawKeys_.begin(), drawKeys_.end(), sortedKeys_.begin());
    std::sort(sortedKeys_.begin(), sortedKeys_.end());
  }
  if (!moved) return;
  lastSortedAt_.resize(n);
  for (size_t i = 0; i < n; ++i) lastSortedAt_[i] = placeOf(sortedKeys_[i]);
}

void Renderer::transparentPass(const CameraSetup& camera, const glm::mat4& viewProj) {
  const CameraView& view = camera.view;
  const glm::vec3 forward = view.forward();
  std::vector<TransparentItem*>& submitted = transparentSubmitted_;
  submitted.clear();
  drawKeys_.clear();
  for (TransparentItem& t : transparent_) {
    if (!(t.layerMask & camera.cullingMask)) continue;
    // Distance along the view direction, not straight to the eye, so items on a plane facing the
    // camera sort as equals.
    const float depth = glm::dot(t.sortPoint - view.position, forward);
    // The place is the item's position among those this camera sees, not in transparent_, and it
    // leads back from the sorted key to the item.
    drawKeys_.push_back(drawKey(t.sortOrder, depth, static_cast<uint32_t>(submitted.size())));
    submitted.push_back(&t);
  }
  sortDrawKeys();

  // Two pixels of slack around each rectangle, so rounding never lets touching items reorder.
  const glm::vec2 margin(4.f / static_cast<float>(std::max(view.pixelWidth, 1)),
                         4.f / static_cast<float>(std::max(view.pixelHeight, 1)));
  // These point at the caller's objects and are meant for this pass only.
  passView_ = &view;
  passViewProj_ = &viewProj;
  passViewId_ = viewId(viewProj);
  // Emptied for each camera, since lines and billboards are built to face it.
  expandedVertices_.clear();
  expandedIndices_.clear();
  transparentBatches_.clear();
  for (const DrawKey key : sortedKeys_) {
    TransparentItem& t = *submitted[placeOf(key)];
    if (t.kind == Kind::Triangles) {
      placeTriangles(t);  // most items: kept where they are
      // Most join the draw of the item before them (as joinTransparentBatch would, first).
      if (!transparentBatches_.empty()) {
        TransparentBatch& b = transparentBatches_.back();
        if (b.kind != Kind::Mesh) {
          // Joining the newest batch never moves an item ahead of another, so no rectangle is
          // needed on this path.
          if (b.style == t.style) {
            b.append(t);
            continue;
          }
          if (mixable(b.style, t.style)) {
            b.mixed = true;
            b.append(t);
            continue;
          }
        }
      }
    } else {
      expandTransparent(t, view, viewProj);
    }
    joinTransparentBatch(t, margin);
  }

  // The vertices are in world space, so one transform serves every batch of this camera.
  batchTransform_ = viewProj;
  for (const TransparentBatch& batch : transparentBatches_) {
    if (batch.kind == Kind::Mesh) {
      instances_.clear();
      // The list follows the sorted order, so the instances stay back to front.
      for (const TransparentItem* t = batch.first; t; t = t->next) {
        const MeshItem& m = transparentMeshes_[t->index];
        instances_.push_back({m.model, m.material->drawColor()});
      }
      const MeshItem& m = *batch.mesh;
      MeshDrawState state{m.material->texture.get(), m.material->lit, m.receiveShadows, m.material->blend};
      device_->drawMesh(*m.mesh, m.submesh, state, instances_);
      continue;
    }
    batchStyle_ = batch.style;
    batchMixed_ = batch.mixed;
    if (!device_->needsContents()) {
      // Counted only: billboards then have no contents to draw.
      if (batch.indexCount > 0) device_->countTriangles(static_cast<int>(batch.indexCount / 3));
    } else if (batch.count == 1 && !batch.mixed) {
      // A draw of one item needs no merged copy.
      drawBatch(itemVertices(*batch.first), itemIndices(*batch.first), {});
    } else {
      batchVertices_.clear();
      batchIndices_.clear();
      batchVertexStyles_.clear();
      for (const TransparentItem* t = batch.first; t; t = t->next) {
        // Indices are shifted by the vertices already merged: after an item of 4 vertices, index 2
        // of the next becomes 6.
        const uint32_t base = static_cast<uint32_t>(batchVertices_.size());
        const std::span<const Vertex> vertices = itemVertices(*t);
        batchVertices_.insert(batchVertices_.end(), vertices.begin(), vertices.end());
        // Taken from the item and not the batch, whose style is only that of its first item.
        if (batch.mixed) batchVertexStyles_.insert(batchVertexStyles_.end(), t->vertexCount, vertexStyle(t->style));
        for (uint32_t index : itemIndices(*t)) batchIndices_.push_back(base + index);
      }
      drawBatch(batchVertices_, batchIndices_, batchVertexStyles_);
    }
  }
}

void Renderer::runHooks(Pass pass, const CameraView* camera) {
  // renderCamera has already begun the transparent pass. Other passes begin at their first hook,
  // so one without hooks is never begun.
  bool begun = pass == Pass::Transparent;
  const std::vector<Hook> hooks = hooks_;  // a hook may add or remove hooks
  // Going through the copy, a hook removed by another still runs this time, and a new one waits
  // for the next call.
  for (const Hook& h : hooks) {
    if (h.pass != pass || !h.fn) continue;
    if (!begun) {
      device_->beginPass(pass);
      begun = true;
    }
    RenderContext ctx{*device_, pass, device_->width(), device_->height(),
                      pixelProjection(device_->width(), device_->height()), camera};
    guarded(GuardContext(passName(pass)), [&] { h.fn(ctx); });
  }
}

}  // namespace eng
