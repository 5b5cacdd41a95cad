#pragma once
// The UI service: owns the sprite atlas, the font and their texture, knows the canvases, runs
// the pointer event system (phase 1), scroll views (phase 6, before late updates), UI particles
// (phase 6, after late updates), layout (phase 9) and draws the canvases through the renderer.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"

namespace eng {

struct AtlasSprite;
struct Bitmap;
class Device;
class EmojiFont;
class Font;
class Object;
class Renderer;
class SpriteAtlas;
class Texture;
class UICanvas;
class UIGraphic;
class UIParticleEmitter;
class UIRect;
class UIScrollView;
class UITextField;
struct CameraView;
struct UIMesh;

struct UIRaycastHit {
  UIGraphic* graphic = nullptr;
  Object* object = nullptr;
  UICanvas* canvas = nullptr;
};

struct UIDrawStats {
  int batches = 0;    // draw calls issued for the UI
  int quads = 0;
  int graphics = 0;   // graphics drawn
};

struct UISettings {
  std::string fontPath;      // empty: the default game font
  std::string emojiPath;     // empty: the default colour emoji font ("-" for none)
  // The sprite atlas in texels: the game's sprites and glyphs with room to spare (the texture
  // is the UI's largest piece of memory).
  glm::ivec2 atlasSize{2048, 1536};
  // Glyphs as distance fields (crisp at any scale; the default) or as coverage bitmaps. With the
  // device's per-draw distance-field mode, text and sprites go to separate batches; the UI
  // reorders non-overlapping draws so that costs about one draw call, and text shadows are sharp.
  enum class TextMode { Auto, Coverage, DistanceField };
  TextMode textMode = TextMode::Auto;
  // Lay out every frame (phase 9) even with no renderer attached. Off: a run that draws nothing
  // lays out only when a hit test, a tap target or a caller needs it.
  bool layoutWithoutRenderer = true;
};

class UI final : public EngineService {
 public:
  explicit UI(UISettings settings = {});
  ~UI() override;
  UI(const UI&) = delete;
  UI& operator=(const UI&) = delete;

  // The live UI service, or nullptr / throws.
  static UI* current();
  static UI& get();

  // --- resources ---
  SpriteAtlas& atlas() { return *atlas_; }
  Font& font() { return *font_; }
  EmojiFont* emoji() { return emoji_.get(); }
  Texture& texture();
  bool distanceFieldText() const { return distanceField_; }
  // A sprite by name, or nullptr.
  const AtlasSprite* sprite(std::string_view name) const;
  // Adds a sprite from an image or from a colour emoji code point (height in pixels). `size`
  // (zero: the image's) lays out an image drawn scaled. An emoji taller than the font's own images
  // is that image drawn scaled, as scaling it first would add texels but no detail.
  const AtlasSprite* addSprite(const std::string& name, const Bitmap& image, glm::vec4 border,
                               glm::ivec2 size = glm::ivec2(0));
  const AtlasSprite* addEmojiSprite(const std::string& name, char32_t codepoint, int height = 96);
  // The nine-sliced rounded-rectangle sprite used for corner radii, and its corner radius in pixels.
  const AtlasSprite& roundedSprite() const { return *rounded_; }
  static constexpr float kRoundedSpriteRadius = 32;
  // Baked soft-shadow sprites (white, nine-sliced), cached by shape.
  const AtlasSprite* shadowSprite(float radius, float blur, glm::vec2 insetOffset, bool inset);

  // --- canvases ---
  static void registerCanvas(UICanvas* canvas);
  static void unregisterCanvas(UICanvas* canvas);
  // Enabled canvases in draw order (ascending sortOrder, then creation).
  std::vector<UICanvas*> canvases() const;
  static void registerScrollView(UIScrollView* view, bool on);
  static void registerEmitter(UIParticleEmitter* emitter, bool on);

  // --- hit tests ---
  // Every element under a screen point, topmost first (highest canvas first).
  static std::vector<UIRaycastHit> raycastAll(glm::vec2 screenPos);
  // Whether the pointer is over a UI element that takes hits.
  static bool pointerOverUI();
  // Every live handler of kind H on the ancestors of `object`, parent first (drag routing).
  template <class H, class F>
  static void forEachAncestorHandler(const Object& object, F&& fn) {
    eng::forEachAncestorHandler<H>(object, std::forward<F>(fn));
  }
  // The text field with keyboard focus, if any.
  static UITextField* focusedField();
  static void setFocus(UITextField* field);

  // --- the event system (phase 1) ---
  // Feeds the pointer state of this frame; onInput() calls it with the input's state.
  void processPointer(bool down, bool held, bool up, glm::vec2 position, int64_t pointerId);
  // The event data of the press under way (for tests and tools).
  const PointerEventData* currentPress() const { return pressing_ ? &press_ : nullptr; }

  // --- per frame ---
  // Syncs the rects that changed (every rect of a canvas whose tree gained or lost objects or
  // rects), rebuilds layouts. Runs in phase 9 (see UISettings::layoutWithoutRenderer); call
  // directly in tests.
  void layoutNow();
  // layoutNow() unless it already ran this frame.
  void ensureLayout();
  // Builds and draws the overlay canvases on a device with this pixel projection; and the world
  // canvases with a camera. Returns the stats of this draw.
  UIDrawStats drawOverlay(Device& device, const glm::mat4& pixelProjection, int width, int height);
  UIDrawStats drawWorld(Device& device, const glm::mat4& viewProj);
  const UIDrawStats& lastStats() const { return stats_; }
  // Draws the UI in the renderer's UI pass (and world canvases in its transparent pass).
  void attach(Renderer& renderer);
  void detach();

  void onInput() override;
  void onLateUpdateBegin() override;
  void onLateEngine() override;
  void onRender() override;
  void onShutdown() override;

  // Internal: the draw lists (ui/draw_list.h), which graphics keep copies of.
  struct Batch;
  struct DrawState;

 private:
  // canvases() into `out`, without allocating once it has grown.
  void collectCanvases(std::vector<UICanvas*>& out);
  void drawCanvas(UICanvas& canvas, DrawState& state);
  // The canvas's tree, built again first if it changed.
  static UICanvas::Tree& treeOf(UICanvas& canvas);
  // UIRect::syncTree() over the tree from node `index` (a rect's), the children's rects known.
  static void syncNode(const UICanvas::Tree& tree, uint32_t index, const UIRect* parent, bool all);
  // Draws node `index` of the tree and what lies under it; returns the index past its subtree.
  uint32_t drawNode(const UICanvas::Tree& tree, uint32_t index, DrawState& state, float alpha);
  void emitMesh(const UIMesh& mesh, const glm::mat4& world, float alpha, DrawState& state);
  // emitMesh() for a graphic's mesh, through the graphic's copy of what it drew last.
  // `poseVersion`: the version of the transform `world` is of.
  void emitGraphic(UIGraphic& graphic, const UIMesh& mesh, const glm::mat4& world, uint32_t poseVersion, float alpha,
                   DrawState& state);
  UIDrawStats submit(Device& device, DrawState& state, const glm::mat4& transform, bool depthTest);
  void press(glm::vec2 pos, int64_t id);
  void move(glm::vec2 pos);
  void release(glm::vec2 pos);
  // Whether a release at `pos` clicks the press's click target.
  bool releasesOn(Object& target, glm::vec2 pos);

  UISettings settings_;
  std::unique_ptr<SpriteAtlas> atlas_;
  std::unique_ptr<Font> font_;
  std::unique_ptr<EmojiFont> emoji_;
  bool distanceField_ = false;
  const AtlasSprite* rounded_ = nullptr;

  std::vector<Ref<UICanvas>> canvases_;
  uint64_t canvasRevision_ = 0;  // grows as canvases register and leave
  // collectCanvases()'s last list, and the canvasRevision_ it stands for (~0: none).
  std::vector<UICanvas*> drawOrder_;
  uint64_t drawOrderAt_ = ~0ull;
  std::vector<Ref<UIScrollView>> scrollViews_;
  std::vector<Ref<UIParticleEmitter>> emitters_;
  Ref<UITextField> focus_;

  bool pressing_ = false;
  PointerEventData press_;
  Ref<Object> downTarget_, clickTarget_;
  glm::mat4 pressWorldToLocal_{1};  // the click target's, at the press
  glm::vec2 lastPos_{0};

  Renderer* renderer_ = nullptr;
  std::vector<int> hooks_;
  UIDrawStats stats_;
  uint64_t laidOutFrame_ = ~0ull;
  // The transforms' and rects' change counts when every canvas was last synced: while both
  // stand, drawing needs no sync of its own.
  struct SyncStamp {
    uint64_t transforms = ~0ull, geometry = ~0ull;
    bool operator==(const SyncStamp&) const = default;
  };
  static SyncStamp syncStampNow();
  SyncStamp synced_;
  std::unique_ptr<DrawState> scratch_;
  std::unique_ptr<DrawState> worldScratch_;  // its vertices kept from pass to pass
  std::vector<UICanvas*> scratchCanvases_;
  std::vector<const Object*> scratchDriven_;
};

}  // namespace eng
