/*
 * Keeps the UI service running: it loads the fonts and built-in sprites, tracks canvases, scroll
 * views and emitters, and turns pointer input into handler calls and changed rects into layout.
 * Components register through static functions that reach the live service through g_ui. A press
 * fixes its targets in press(), and move() and release() work from that stored state until the
 * pointer lifts. Layout, hit tests and drawing share the canvas order, and layoutNow() records the
 * frame and change counts that tell later callers whether rects are still current.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/input/input.h"
#include "engine/text/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_particles.h"
#include "engine/ui/draw_list.h"

namespace eng {

namespace {

// Set at the end of the constructor and cleared by the destructor of the same service.
UI* g_ui = nullptr;

// Canvases that enable before any UI service exists wait here.
std::vector<Ref<UICanvas>>& pendingCanvases() {
  // Built on first use, so a canvas can register however early it is enabled.
  static std::vector<Ref<UICanvas>> v;
  return v;
}

bool liveObject(const Object& o) { return o.activeInHierarchy() && !o.isDestroying(); }

template <class T>
void prune(std::vector<Ref<T>>& list) {
  std::erase_if(list, [](const Ref<T>& r) { return !r.get(); });
}

template <class T>
void setRegistered(std::vector<Ref<T>>& list, T* item, bool on) {
  // Safe to repeat: adding an item already listed or removing one that is absent changes nothing.
  // Entries whose target is gone are dropped on the way.
  prune(list);
  auto it = std::find_if(list.begin(), list.end(), [&](const Ref<T>& r) { return r.get() == item; });
  if (on && it == list.end()) list.emplace_back(item);
  if (!on && it != list.end()) list.erase(it);
}

}  // namespace

namespace uidetail {
bool handlerLive(const Component& c) { return c.enabled() && liveObject(c.object()) && !c.isDestroying(); }
}  // namespace uidetail

// ---------------------------------------------------------------------------------------------
// Construction and resources

UI::UI(UISettings settings) : settings_(std::move(settings)) {
  atlas_ = std::make_unique<SpriteAtlas>(settings_.atlasSize);
  FontSettings fs;
  // Auto counts as distance fields; just Coverage turns them off.
  distanceField_ = settings_.textMode != UISettings::TextMode::Coverage;
  fs.sdf = distanceField_;
  std::string error;
  const std::string fontPath = settings_.fontPath.empty() ? kDefaultFontPath : settings_.fontPath;
  font_ = Font::load(fontPath, fs, *atlas_, &error);
  // The text font is required and its failure ends construction, whereas a missing emoji font
  // below costs a warning and leaves emoji_ null.
  if (!font_) throw std::runtime_error("UI: " + error);
  if (settings_.emojiPath != "-") {
    const std::string emojiPath = settings_.emojiPath.empty() ? kEmojiFontPath : settings_.emojiPath;
    emoji_ = EmojiFont::load(emojiPath, &error);
    if (!emoji_) log::warning("UI: no colour emoji (" + error + ")");
  }
  // Two 32-pixel corners and a 2-pixel middle make 66. The 32-pixel border keeps the corners whole
  // while the middle stretches.
  const int side = 2 * int(kRoundedSpriteRadius) + 2;
  rounded_ = atlas_->add("ui/rounded", art::roundedRect(side, side, kRoundedSpriteRadius), glm::vec4(kRoundedSpriteRadius));
  atlas_->add("ui/circle", art::circle(96));
  atlas_->add("ui/ring", art::ring(96, 10));
  atlas_->add("ui/dot", art::softDot(64));
  atlas_->add("ui/star", art::star(96));
  atlas_->add("ui/triangle", art::triangle(64));
  atlas_->add("ui/check", art::check(64));
  atlas_->add("ui/frame", art::roundedFrame(side, side, kRoundedSpriteRadius, 6), glm::vec4(kRoundedSpriteRadius));
  // Published after everything that can throw on a missing font, so a failed constructor leaves no
  // dangling pointer. Canvases that enabled earlier move over next.
  g_ui = this;
  for (const Ref<UICanvas>& c : pendingCanvases())
    if (c.get()) canvases_.push_back(c);
  pendingCanvases().clear();
}

UI::~UI() {
  // Runs while the atlas and font still exist, since members are destroyed after this body.
  detach();
  forgetAtlasTexture(atlas_.get());
  // Another service may have taken over g_ui since; that one must stay current.
  if (g_ui == this) g_ui = nullptr;
}

UI* UI::current() { return g_ui; }

UI& UI::get() {
  if (!g_ui) throw std::runtime_error("no UI service");
  return *g_ui;
}

const AtlasSprite* UI::sprite(std::string_view name) const { return atlas_->find(name); }

const AtlasSprite* UI::addSprite(const std::string& name, const Bitmap& image, glm::vec4 border, glm::ivec2 size) {
  const AtlasSprite* s = atlas_->add(name, image, border, size);
  if (!s) log::error("UI: the sprite atlas is full; '" + name + "' was not added");
  return s;
}

const AtlasSprite* UI::addEmojiSprite(const std::string& name, char32_t codepoint, int height) {
  if (!emoji_) {
    log::warning("UI: no emoji font for sprite '" + name + "'");
    return nullptr;
  }
  Bitmap image = emoji_->render(codepoint);
  if (image.empty()) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", unsigned(codepoint));
    log::warning("UI: the emoji font has no " + std::string(hex) + " for sprite '" + name + "'");
    return nullptr;
  }
  // Zero keeps the image's own size. A 100x120 image asked for at height 240 is laid out at
  // 200x240 with its texels unchanged; a smaller height renders the glyph again instead.
  glm::ivec2 size(0);
  if (height > image.height)
    size = {std::max(1, int(std::lround(double(image.width) * height / image.height))), height};
  else if (height > 0 && height < image.height)
    image = emoji_->render(codepoint, height);
  return addSprite(name, image, glm::vec4(0), size);
}

const AtlasSprite* UI::shadowSprite(float radius, float blur, glm::vec2 offset, bool inset) {
  // Baked at a resolution where the larger of radius and blur is 24 px.
  const float unit = std::max({radius, blur, 1e-3f});
  // Shapes that differ only in scale share one bake: radius 12 with blur 6 and radius 24 with blur
  // 12 both become 24 and 12. The floor on `unit` keeps this finite when both are zero.
  const float k = 24.f / unit;
  // Rounding to quarter pixels lets nearly equal shapes land on the same key.
  auto q = [](float v) { return std::round(v * 4.f) / 4.f; };
  const float r = q(radius * k), b = q(blur * k);
  // An inset offset far beyond the shape's radius and blur shows the same band; keep bakes small.
  const glm::vec2 o = inset ? glm::clamp(glm::vec2(q(offset.x * k), q(offset.y * k)), glm::vec2(-48), glm::vec2(48))
                            : glm::vec2(0);
  char key[96];
  // The key must hold every input of the bake, or two different shadows would share a sprite. An
  // outer shadow has its offset zeroed above, so offsets do not multiply its entries.
  std::snprintf(key, sizeof key, "ui/shadow/%s/%g/%g/%g/%g", inset ? "in" : "out", r, b, o.x, o.y);
  if (const AtlasSprite* s = atlas_->find(key)) return s;
  glm::vec4 border;
  Bitmap image = bakeShadow(r, b, o, inset, border);
  if (image.empty()) return nullptr;
  return addSprite(key, image, border);
}

// The atlas's one texture, shared with the sprites and world text drawn from it.
Texture& UI::texture() { return atlasTexture(*atlas_); }

// ---------------------------------------------------------------------------------------------
// Registries

void UI::registerCanvas(UICanvas* canvas) {
  // With no service yet, the canvas waits in the pending list, which the constructor empties into
  // canvases_.
  if (!g_ui) {
    setRegistered(pendingCanvases(), canvas, true);
    return;
  }
  setRegistered(g_ui->canvases_, canvas, true);
  // Invalidates the order cached by collectCanvases(), which holds raw pointers.
  ++g_ui->canvasRevision_;
}

void UI::unregisterCanvas(UICanvas* canvas) {
  // Cleared from the waiting list as well, so a canvas that leaves before a service exists is not
  // picked up later.
  setRegistered(pendingCanvases(), canvas, false);
  if (!g_ui) return;
  setRegistered(g_ui->canvases_, canvas, false);
  ++g_ui->canvasRevision_;
}

namespace {

// Draw order: creation orders are unique, so this is a total order.
bool drawsBefore(const UICanvas* a, const UICanvas* b) {
  return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->order() < b->order();
}

}  // namespace

std::vector<UICanvas*> UI::canvases() const {
  std::vector<UICanvas*> out;
  for (const Ref<UICanvas>& r : canvases_)
    if (UICanvas* c = r.get(); c && c->isActiveAndEnabled() && !c->isDestroying()) out.push_back(c);
  std::sort(out.begin(), out.end(), drawsBefore);
  return out;
}

void UI::collectCanvases(std::vector<UICanvas*>& out) {
  // The list found last while no canvas came or went since (a canvas leaves as it is freed) and
  // each one still draws, in the same order.
  if (drawOrderAt_ == canvasRevision_) {
    bool same = true;
    for (size_t i = 0; i < drawOrder_.size() && same; ++i) {
      // These raw pointers may be followed because the revision matches: unregistering a canvas
      // would have raised it.
      const UICanvas* c = drawOrder_[i];
      // Comparing neighbours is enough to prove the whole list sorted, and it catches a sortOrder
      // changed since the last call.
      same = c->isActiveAndEnabled() && !c->isDestroying() && (i == 0 || drawsBefore(drawOrder_[i - 1], c));
    }
    if (same) {
      out = drawOrder_;
      return;
    }
  }
  out.clear();
  bool sorted = true;
  for (const Ref<UICanvas>& r : canvases_)
    if (UICanvas* c = r.get(); c && c->isActiveAndEnabled() && !c->isDestroying()) {
      // One canvas that belongs before its predecessor is enough to need the sort; a register
      // already in order skips it.
      if (!out.empty() && drawsBefore(c, out.back())) sorted = false;
      out.push_back(c);
    }
  if (!sorted) {
    std::sort(out.begin(), out.end(), drawsBefore);
    // The register takes that order, so that the next calls find it sorted already.
    std::stable_partition(canvases_.begin(), canvases_.end(), [](const Ref<UICanvas>& r) {
      const UICanvas* c = r.get();
      return c && c->isActiveAndEnabled() && !c->isDestroying();
    });
    // The partition put exactly out.size() drawable canvases in front, so these slots can be
    // rewritten in draw order while the others keep their entries behind them.
    for (size_t i = 0; i < out.size(); ++i) canvases_[i] = Ref<UICanvas>(out[i]);
  }
  // Kept only when it holds every registered canvas: one left out might draw again unseen.
  drawOrder_ = out;
  drawOrderAt_ = out.size() == canvases_.size() ? canvasRevision_ : ~0ull;
}

void UI::registerScrollView(UIScrollView* view, bool on) {
  // Without a service this does nothing; the pending list takes canvases alone.
  if (g_ui) setRegistered(g_ui->scrollViews_, view, on);
}

void UI::registerEmitter(UIParticleEmitter* emitter, bool on) {
  if (g_ui) setRegistered(g_ui->emitters_, emitter, on);
}

// ---------------------------------------------------------------------------------------------
// Hit tests

namespace {

struct MaskClip {
  const UIRect* rect;
};

// Hits in draw order (reversed by the caller). Nested canvases are their own roots.
void collectHits(Object& o, glm::vec2 screen, UICanvas& canvas, std::vector<const UIRect*>& masks,
                 std::vector<UIRaycastHit>& out, bool root) {
  if (!liveObject(o)) return;
  // A nested canvas is registered itself and gets its own walk from raycastAll(). `root` lets the
  // walk's starting canvas through.
  if (!root && o.getComponent<UICanvas>()) return;
  const UIGroupState gs = groupStateOf(o);
  if (!gs.blocksRaycasts || gs.alpha <= 0) return;  // nothing below can be hit either
  bool insideMasks = true;
  // The point must lie inside every enclosing mask, each tested in its own local space, so rotated
  // or scaled masks work too.
  for (const UIRect* m : masks)
    if (!m->rect().contains(m->worldToLocal({screen, 0}))) insideMasks = false;
  if (insideMasks) {
    for (const auto& c : o.components()) {
      auto* g = componentCast<UIGraphic>(c.get());
      if (!g || !g->enabled() || !g->raycastTarget || g->isDestroying()) continue;
      // The graphic's own alpha and the group's multiply, so either one at zero makes it
      // unhittable.
      if (g->alpha() * gs.alpha <= 0) continue;
      if (!g->hitTest(g->rect().worldToLocal({screen, 0}))) continue;
      out.push_back({g, &o, &canvas});
      // One hit per object is enough, even if several of its graphics lie under the point.
      break;
    }
  }
  const bool masked = o.getComponent<UIMask>() && o.getComponent<UIMask>()->enabled();
  // Pushed after the object's own graphics were tested, so a mask clips its descendants and not
  // itself. The pop below must match, or siblings would be clipped too.
  if (masked) masks.push_back(o.getComponent<UIRect>().get());
  const std::vector<Object*> kids = o.children();
  for (Object* ch : kids) collectHits(*ch, screen, canvas, masks, out, false);
  if (masked) masks.pop_back();
}

}  // namespace

std::vector<UIRaycastHit> UI::raycastAll(glm::vec2 screen) {
  std::vector<UIRaycastHit> all;
  if (!g_ui) return all;
  auto list = g_ui->canvases();
  // Canvases run from the top down, and each one's hits, gathered in draw order, are reversed
  // below. The front of the result is therefore the topmost element.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    UICanvas* c = *it;
    if (c->mode != CanvasMode::ScreenOverlay) continue;
    // In this setup onRender() does no layout, so the first hit test of a frame does it.
    if (!g_ui->renderer_ && !g_ui->settings_.layoutWithoutRenderer) g_ui->ensureLayout();
    uiRect(c->object()).syncTree();
    std::vector<UIRaycastHit> hits;
    std::vector<const UIRect*> masks;
    collectHits(c->object(), screen, *c, masks, hits, true);
    all.insert(all.end(), hits.rbegin(), hits.rend());
  }
  return all;
}

bool UI::pointerOverUI() { return !raycastAll(Input::pointerPosition()).empty(); }

UITextField* UI::focusedField() { return g_ui ? g_ui->focus_.get() : nullptr; }

void UI::setFocus(UITextField* field) {
  if (!g_ui) return;
  UITextField* old = g_ui->focus_.get();
  // Setting the same field again raises no callbacks.
  if (old == field) return;
  // Stored before the callbacks, so code they run sees the new field through focusedField().
  g_ui->focus_ = Ref<UITextField>(field);
  if (old) old->focusLost();
  if (field) field->focusGained();
  if (Input* in = Input::current()) in->setTextInputActive(field != nullptr);
}

// ---------------------------------------------------------------------------------------------
// The event system

void UI::onInput() {
  Input* in = Input::current();
  if (!in) return;
  // Pointer first: a press that moves focus sends this frame's typing to the new field.
  processPointer(Input::pointerDown(), Input::pointerHeld(), Input::pointerUp(), Input::pointerPosition(),
                 Input::pointerId());
  if (UITextField* f = focus_.get()) {
    if (!f->isActiveAndEnabled() || f->isDestroying())
      setFocus(nullptr);
    else
      f->consumeInput(Input::textTyped(), Input::textEdits());
  }
}

void UI::processPointer(bool down, bool held, bool up, glm::vec2 pos, int64_t id) {
  // All three steps can run in one frame. A down and up together gives a press and a release
  // without a move, since press() sets lastPos_ to the same point. A move goes before the release
  // so that the last stretch can still turn the press into a drag.
  if (down) press(pos, id);
  if (pressing_ && (held || up) && pos != lastPos_) move(pos);
  if (up && pressing_) release(pos);
}

void UI::press(glm::vec2 pos, int64_t id) {
  const auto hits = raycastAll(pos);
  Object* hit = hits.empty() ? nullptr : hits.front().object;
  pressing_ = true;
  press_ = PointerEventData{};
  press_.position = press_.pressPosition = pos;
  press_.pointerId = id;
  press_.hitObject = Ref<Object>(hit);
  lastPos_ = pos;

  // Focus moves to a text field under the press, or leaves the current one.
  UITextField* field = nullptr;
  for (Object* o = hit; o && !field; o = o->parent())
    if (auto f = o->getComponent<UITextField>(); f && f->isActiveAndEnabled()) field = f.get();
  if (focus_.get() != field) setFocus(field);

  // The targets are settled here and kept for the whole press, wherever the pointer goes. They are
  // stored as Refs because handlers may destroy objects before the release.
  Object* downT = findHandlerTarget<PointerDownHandler>(hit);
  Object* clickT = findHandlerTarget<PointerClickHandler>(hit);
  Object* dragT = findHandlerTarget<DragHandler>(hit);
  downTarget_ = Ref<Object>(downT);
  clickTarget_ = Ref<Object>(clickT);
  press_.pressTarget = Ref<Object>(clickT ? clickT : downT);
  press_.dragTarget = Ref<Object>(dragT);
  const UIRect* clickRect = clickT ? clickT->getComponent<UIRect>().get() : nullptr;
  // Where the click target stood at the press; releasesOn() uses it to follow a target that moves.
  pressWorldToLocal_ = clickRect ? clickRect->transform().worldToLocal() : glm::mat4(1);
  if (downT) forEachHandler<PointerDownHandler>(*downT, [&](PointerDownHandler& h) { h.onPointerDown(press_); });
  // Read back through the Ref, as onPointerDown may have destroyed the object.
  if (Object* d = press_.dragTarget.get())
    forEachHandler<InitializePotentialDragHandler>(
        *d, [&](InitializePotentialDragHandler& h) { h.onInitializePotentialDrag(press_); });
}

void UI::move(glm::vec2 pos) {
  press_.position = pos;
  Object* drag = press_.dragTarget.get();
  if (!press_.dragging) {
    // Below the threshold the press can still become a click. Without a drag target it stays a
    // click candidate however far the pointer travels.
    if (!drag || glm::length(pos - press_.pressPosition) < kDragThreshold) {
      lastPos_ = pos;
      return;
    }
    press_.dragging = true;
    // The first delta covers the whole way from the press, so the distance spent reaching the
    // threshold is not lost. onDrag starts with the next move, with deltas from one move to the
    // next.
    press_.delta = pos - press_.pressPosition;
    lastPos_ = pos;
    forEachHandler<BeginDragHandler>(*drag, [&](BeginDragHandler& h) { h.onBeginDrag(press_); });
    return;
  }
  press_.delta = pos - lastPos_;
  lastPos_ = pos;
  if (drag) forEachHandler<DragHandler>(*drag, [&](DragHandler& h) { h.onDrag(press_); });
}

bool UI::releasesOn(Object& target, glm::vec2 pos) {
  const auto hitsTarget = [&target](glm::vec2 p) {
    const auto hits = raycastAll(p);
    Object* hit = hits.empty() ? nullptr : hits.front().object;
    // A hit on a descendant counts, so releasing over a button's label clicks the button.
    return hit && (hit == &target || hit->isChildOf(target));
  };
  if (hitsTarget(pos)) return true;
  // The target may have moved under a still finger (a popup sliding in): the point of the target
  // the release lies on as the target stood at the press, where that point is now.
  const UIRect* rect = target.getComponent<UIRect>().get();
  if (!rect) return false;
  // If the target slid by (0, 80) while the finger stayed at (200, 300), the point once under the
  // finger is now at (200, 380), and that is where the second test looks. It still has to be the
  // topmost hit there, so a covered target gets no click.
  const glm::vec2 followed(rect->localToWorld(glm::vec2(pressWorldToLocal_ * glm::vec4(pos, 0, 1))));
  return followed != pos && hitsTarget(followed);
}

void UI::release(glm::vec2 pos) {
  press_.position = pos;
  press_.delta = pos - lastPos_;
  lastPos_ = pos;
  if (Object* d = downTarget_.get())
    forEachHandler<PointerUpHandler>(*d, [&](PointerUpHandler& h) { h.onPointerUp(press_); });
  // Fetched after onPointerUp, which may have destroyed the target. A press that became a drag
  // does not click.
  if (Object* c = clickTarget_.get(); c && !press_.dragging && releasesOn(*c, pos))
    forEachHandler<PointerClickHandler>(*c, [&](PointerClickHandler& h) { h.onPointerClick(press_); });
  if (press_.dragging)
    if (Object* d = press_.dragTarget.get())
      forEachHandler<EndDragHandler>(*d, [&](EndDragHandler& h) { h.onEndDrag(press_); });
  // Cleared after the handlers, so currentPress() still answers while they run.
  pressing_ = false;
  press_.dragging = false;
  downTarget_.reset();
  clickTarget_.reset();
}

// ---------------------------------------------------------------------------------------------
// Frame hooks

void UI::onLateUpdateBegin() {
  prune(scrollViews_);
  // Iterates a copy, since a lateTick() may register or unregister views and change the original
  // list.
  const auto views = scrollViews_;
  // Unscaled time, so scrolling does not depend on the game's time scale.
  const float dt = Time::realDelta();
  for (const Ref<UIScrollView>& r : views)
    if (UIScrollView* v = r.get(); v && v->isActiveAndEnabled() && !v->isDestroying())
      guarded(GuardContext("lateTick", v), [&] { v->lateTick(dt); });
}

void UI::onLateEngine() {
  prune(emitters_);
  // A copy again: event handlers run inside tick() can enable or disable emitters. tick() itself
  // checks whether the emitter is active.
  const auto list = emitters_;
  for (const Ref<UIParticleEmitter>& r : list)
    if (UIParticleEmitter* e = r.get(); e && !e->isDestroying())
      guarded(GuardContext("tick", e), [&] { e->tick(); });
}

void UI::layoutNow() {
  // Only canvases that hold a layout group or content fitter have anything to rebuild.
  std::vector<const Object*>& driven = scratchDriven_;
  driven.clear();
  // Collects each driver's object and all its ancestors, so a canvas is found in the list exactly
  // when it holds a driver somewhere in its tree. Duplicates do no harm to the search.
  for (const Component* d : Layout::drivers())
    for (const Object* o = &d->object(); o; o = o->parent()) driven.push_back(o);
  // Sorted by address for the binary search below.
  std::sort(driven.begin(), driven.end());
  collectCanvases(scratchCanvases_);
  for (UICanvas* c : scratchCanvases_) {
    c->refresh();
    UIRect& root = c->rect();
    // A canvas whose tree gained or lost rects or objects is synced whole; otherwise what moved
    // or changed size.
    UICanvas::Tree& tree = treeOf(*c);
    // Node 0 is the canvas's own rect. An unsynced tree passes `all`, which visits every rect
    // reached whether or not it was touched.
    if (!tree.synced || root.transform().touched()) syncNode(tree, 0, root.parentRect(), !tree.synced);
    tree.synced = true;
    if (std::binary_search(driven.begin(), driven.end(), &c->object())) Layout::rebuildTree(c->object());
  }
  laidOutFrame_ = Time::frameCount();
  // Taken last, so the changes made by this very pass are included and do not look like new ones.
  synced_ = syncStampNow();
}

void UI::syncNode(const UICanvas::Tree& tree, uint32_t index, const UIRect* parent, bool all) {
  // Nodes lie in depth-first order, and `end` is the index just past a node's subtree. With node 0
  // ending at 5 and node 1 at 3, the children of node 0 visited are 1 and then 3.
  const UIRect& r = *tree.nodes[index].rect;
  Transform& t = r.transform();
  // Skips the whole subtree, which relies on a change below also marking the transforms above it.
  if (!all && !t.touched()) return;
  r.adoptMoves(parent);
  r.writeLocal(parent);
  // Read before the flag is cleared. New geometry here affects how everything below is placed, so
  // the whole branch is synced even where nothing was touched.
  const bool allBelow = all || r.geometrySet_;
  r.geometrySet_ = false;
  // Children without a rect end the walk there, as in syncTree().
  for (uint32_t c = index + 1; c < tree.nodes[index].end; c = tree.nodes[c].end)
    if (const UIRect* child = tree.nodes[c].rect; child && (allBelow || child->transform().touched()))
      syncNode(tree, c, &r, allBelow);
  // Lowered last: the writes above raise it again.
  t.lowerTouched();
}

UI::SyncStamp UI::syncStampNow() { return {Transform::changeCount(), UIRect::geometryStamp()}; }

void UI::ensureLayout() {
  // laidOutFrame_ starts at ~0, so the first call does the layout.
  if (laidOutFrame_ != Time::frameCount()) layoutNow();
}

void UI::onRender() {
  // Drawing lays out what it draws; with nothing to draw on, layout waits for a hit test or a
  // caller that asks for it.
  if (renderer_ || settings_.layoutWithoutRenderer) layoutNow();
}

// The destructor calls detach() as well, so it has to tolerate running twice.
void UI::onShutdown() { detach(); }

}  // namespace eng
