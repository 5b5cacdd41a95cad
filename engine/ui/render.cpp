// Drawing the canvases: meshes of every visible graphic, in hierarchy order, transformed and
// merged into as few device batches as their clip rects, grey-out and blending allow.

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/object.h"
#include "engine/core/same_bits.h"
#include "engine/core/time.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/draw_list.h"

namespace eng {

// The call order is the paint order within one graphic: under, base, over, then the additive
// quads, the only list flagged true. s.graphics goes up once per call, so graphics that drawObject
// skips are not counted.
void UI::emitMesh(const UIMesh& mesh, const glm::mat4& world, float alpha, DrawState& s) {
  s.addQuads(mesh.under, world, alpha, mesh.greyscale, false);
  s.addQuads(mesh.base, world, alpha, mesh.greyscale, false);
  s.addQuads(mesh.over, world, alpha, mesh.greyscale, false);
  s.addQuads(mesh.additive, world, alpha, mesh.greyscale, true);
  ++s.graphics;
}

void UI::emitGraphic(UIGraphic& g, const UIMesh& mesh, const glm::mat4& world, uint32_t poseVersion, float alpha,
                     DrawState& s) {
  if (!g.drawn_) g.drawn_ = std::make_unique<UIGraphic::DrawnCopy>();
  UIGraphic::DrawnCopy& d = *g.drawn_;
  const uint32_t base = uint32_t(s.staging.size());
  const bool sameLook = d.sameLook(g, alpha, s);
  // A clip of no area adds nothing: that draw is kept as it is, at any pose.
  if (sameLook && d.kept && (d.vertices.size() == mesh.quadCount() * 4 || d.vertices.empty())) {
    // A new version may bring the same matrix back, bit for bit: nothing to place then.
    bool moved = false;
    if (d.poseVersion != poseVersion) {
      moved = !sameBits(d.world, world);
      d.poseVersion = poseVersion;
    }
    const bool place = (moved || d.meshRevision != g.meshRevision()) && !d.vertices.empty();
    const size_t count = d.vertices.size();
    if (s.world && d.writtenPass == s.previousPass && d.writtenPass != 0 && d.writtenAt == base &&
        base + count <= s.staging.capacity()) {
      // Still where the pass before wrote it: left there, its points placed again if need be.
      s.staging.resize(base + count);
      if (place) {
        d.placeWorld(s.staging.data() + base, mesh, g.meshRevision(), world);
        d.world = world;
        d.behind = true;
      }
    } else {
      if (place || d.behind) d.repose(mesh, g.meshRevision(), world);
      s.appendKept(d.vertices.data(), count);
    }
    d.meshRevision = g.meshRevision();
    if (s.world) {
      d.writtenPass = s.pass;
      d.writtenAt = base;
    }
    for (DrawState::Item item : d.items) {
      item.firstVertex += base;
      s.addItem(item);
    }
    s.quads += d.quads;
    ++s.graphics;
    return;
  }
  const size_t firstItem = s.items.size();
  const int quads = s.quads;
  const size_t room = s.staging.capacity();
  emitMesh(mesh, world, alpha, s);
  d.world = world;
  d.poseVersion = poseVersion;
  d.meshRevision = g.meshRevision();
  d.behind = false;
  if (s.world) {
    if (s.staging.capacity() != room) s.previousPass = 0;  // moved: what lay past the end is gone
    d.writtenPass = s.pass;
    d.writtenAt = base;
  }
  if (!sameLook) {
    // Rebuilt, faded or clipped anew since the last draw: only remembered how it was drawn.
    d.lookRevision = g.lookRevision();
    d.alpha = alpha;
    d.clip = s.clip;
    d.worldCanvas = s.world;
    d.kept = false;
  } else {
    // Drawn the same way twice running but for the pose: kept for the draws to come.
    d.vertices.clear();
    uidraw::append(d.vertices, s.staging.data() + base, s.staging.size() - base);
    d.items.assign(s.items.begin() + std::ptrdiff_t(firstItem), s.items.end());
    for (DrawState::Item& item : d.items) item.firstVertex -= base;
    d.quads = s.quads - quads;
    d.kept = true;
  }
  s.joinItems(firstItem);
}

UICanvas::Tree& UI::treeOf(UICanvas& canvas) {
  std::unique_ptr<UICanvas::Tree>& tree = canvas.tree_.tree;
  if (!tree) tree = std::make_unique<UICanvas::Tree>();
  if (!tree->current(canvas.object())) tree->build(canvas.object());
  return *tree;
}

uint32_t UI::drawNode(const UICanvas::Tree& tree, uint32_t index, DrawState& s, float alpha) {
  const UICanvas::Tree::Node& n = tree.nodes[index];
  Object& o = *n.object;
  if (!o.activeInHierarchy() || o.isDestroying()) return n.end;
  for (uint32_t i = 0; i < n.groupCount; ++i)
    if (const UIGroup* g = tree.groups[n.firstGroup + i]; g->enabled()) alpha *= g->alpha();
  if (alpha <= 0) return n.end;
  const UIMask* mask = n.mask;
  const bool masked = mask && mask->enabled() && !s.world;
  // Only a mask changes the clip, for its subtree.
  std::optional<ScissorRect> savedClip;
  if (masked) {
    savedClip = s.clip;
    const UIRectF b = uiRect(o).worldBounds();
    const int x0 = int(std::floor(b.min.x)), y0 = int(std::floor(b.min.y));
    const int x1 = int(std::ceil(b.max().x)), y1 = int(std::ceil(b.max().y));
    s.clip = uidraw::intersect(s.clip, ScissorRect{x0, y0, x1 - x0, y1 - y0});
  }
  if (!masked || mask->showGraphic) {
    for (uint32_t i = 0; i < n.graphicCount; ++i) {
      UIGraphic* g = tree.graphics[n.firstGraphic + i];
      if (!g->enabled() || g->isDestroying()) continue;
      const float a = alpha * g->alpha();
      if (a <= 0) continue;
      const UIMesh& mesh = g->mesh();
      if (mesh.quadCount() == 0) continue;
      const Transform& t = o.transform();
      const glm::mat4& m = t.localToWorld();
      if (!s.world && (s.clip || s.screen.width > 0)) {
        // Skip graphics wholly outside the clip (long scroll lists).
        const UIRectF b = g->meshBounds();
        // The corners placed as m * vec4(c, 0, 1) places them.
        const uidraw::Placer placer(m);
        uidraw::Bounds box;
        for (glm::vec2 c : {b.min, b.max(), glm::vec2(b.min.x, b.max().y), glm::vec2(b.max().x, b.min.y)})
          box.add(placer.placed(glm::vec3(c, 0)));
        const glm::vec2 lo = box.low(), hi = box.high();
        const ScissorRect& k = s.clip ? *s.clip : s.screen;
        if (hi.x < k.x || hi.y < k.y || lo.x > k.x + k.width || lo.y > k.y + k.height) continue;
      }
      emitGraphic(*g, mesh, m, t.version(), a, s);
    }
  }
  // A nested canvas draws in its own order. Hidden children and childless ones without
  // graphics draw nothing: passed over here.
  for (uint32_t c = index + 1; c < n.end;) {
    const UICanvas::Tree::Node& child = tree.nodes[c];
    if (child.nestedCanvas || (child.graphicCount == 0 && child.end == c + 1) || !child.object->activeInHierarchy())
      c = child.end;
    else
      c = drawNode(tree, c, s, alpha);
  }
  if (masked) s.clip = savedClip;
  return n.end;
}

void UI::drawCanvas(UICanvas& canvas, DrawState& s) {
  const UIRect& root = canvas.rect();
  UICanvas::Tree& tree = treeOf(canvas);
  // Layout synced every canvas; only a move or resize since then, or a tree built anew, needs
  // another pass.
  if (synced_ != syncStampNow() || !tree.synced) {
    syncNode(tree, 0, root.parentRect(), true);
    tree.synced = true;
  }
  drawNode(tree, 0, s, 1.f);
}

UIDrawStats UI::submit(Device& device, DrawState& s, const glm::mat4& transform, bool depthTest) {
  s.finish();
  UIDrawStats st;
  st.quads = s.quads;
  st.graphics = s.graphics;
  const Texture* tex = &texture();
  for (const Batch& b : s.batches) {
    if (b.indexCount == 0) continue;
    TriangleBatch tb;
    tb.vertices = std::span<const Vertex>(s.vertices.data() + b.firstVertex, b.vertexCount);
    tb.indices = std::span<const uint32_t>(s.indices.data() + b.firstIndex, b.indexCount);
    tb.texture = tex;
    tb.blend = b.additive ? BlendMode::Additive : b.sdfEdge > 0 ? BlendMode::Alpha : BlendMode::Premultiplied;
    tb.sdf = b.sdfEdge > 0;
    tb.sdfEdge = b.sdfEdge > 0 ? b.sdfEdge : 0.5f;
    tb.transform = transform;
    tb.depthTest = depthTest;
    tb.scissor = b.scissor;
    tb.greyscale = b.grey;
    device.drawTriangles(tb);
    ++st.batches;
  }
  return st;
}

UIDrawStats UI::drawOverlay(Device& device, const glm::mat4& pixelProjection, int width, int height) {
  if (!scratch_) scratch_ = std::make_unique<DrawState>();
  DrawState& s = *scratch_;
  s.clear();
  s.world = false;
  s.screen = ScissorRect{0, 0, width, height};
  collectCanvases(scratchCanvases_);
  for (UICanvas* c : scratchCanvases_)
    if (c->mode == CanvasMode::ScreenOverlay) drawCanvas(*c, s);
  stats_ = submit(device, s, pixelProjection, false);
  return stats_;
}

UIDrawStats UI::drawWorld(Device& device, const glm::mat4& viewProj) {
  if (!worldScratch_) worldScratch_ = std::make_unique<DrawState>();
  DrawState& s = *worldScratch_;
  s.clear();
  s.world = true;
  collectCanvases(scratchCanvases_);
  for (UICanvas* c : scratchCanvases_)
    if (c->mode == CanvasMode::World) drawCanvas(*c, s);
  const UIDrawStats st = submit(device, s, viewProj, true);
  // Back where the next pass finds the copies it draws again in place.
  if (s.handedOver) s.staging.swap(s.vertices);
  return st;
}

void UI::attach(Renderer& renderer) {
  detach();
  renderer_ = &renderer;
  hooks_.push_back(renderer.addHook(Pass::UI, [this](RenderContext& ctx) {
    ensureLayout();
    drawOverlay(ctx.device, ctx.pixelProjection, ctx.width, ctx.height);
  }));
  hooks_.push_back(renderer.addHook(Pass::Transparent, [this](RenderContext& ctx) {
    if (!ctx.camera) return;
    ensureLayout();
    drawWorld(ctx.device, ctx.camera->viewProjection());
  }));
}

// Calls through renderer_, so the renderer must still exist. A second call does nothing, as the
// pointer and the id list are both cleared.
void UI::detach() {
  if (renderer_)
    for (int id : hooks_) renderer_->removeHook(id);
  hooks_.clear();
  renderer_ = nullptr;
}

}  // namespace eng
