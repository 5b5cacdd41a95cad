#pragma once
// Canvases: roots of UI trees. A screen-overlay canvas spans the window; its world units are
// screen pixels with the origin at the bottom-left, y up. A world canvas sits in the 3D scene
// (its Transform places it, its UIRect sizes it) and draws with the camera.
// Canvases draw in ascending sortOrder (equal orders in creation order); hits go highest first.

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {

class UIRect;
class UIScaler;

enum class CanvasMode { ScreenOverlay, World };

class UICanvas : public Component {
 public:
  CanvasMode mode = CanvasMode::ScreenOverlay;
  int sortOrder = 0;

  // Canvas units per screen pixel are 1 / scaleFactor(); 1 without a UIScaler.
  float scaleFactor() const { return scale_; }
  // The canvas rectangle's size in canvas units.
  glm::vec2 size() const;
  UIRect& rect() const;

  // Re-reads the screen size and the scaler, and lays the canvas over the screen (overlay mode).
  void refresh();
  // Canvas units to screen pixels and back (overlay canvases).
  glm::vec2 canvasToScreen(glm::vec2 canvasPoint) const { return canvasPoint * scale_; }
  glm::vec2 screenToCanvas(glm::vec2 pixels) const { return pixels / scale_; }

  uint64_t order() const { return order_; }

  ~UICanvas() override;

  void onWake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class UI;
  // What the UI keeps of the canvas's tree between frames (ui/draw_list.h); a copy starts
  // without one.
  struct Tree;
  struct TreeSlot {
    std::unique_ptr<Tree> tree;
    TreeSlot();
    TreeSlot(const TreeSlot&);
    TreeSlot& operator=(const TreeSlot&) = delete;
    ~TreeSlot();
  };

  float scale_ = 1;
  uint64_t order_ = 0;
  mutable UIRect* rect_ = nullptr;  // at the object's structure revision rectAt_
  mutable uint64_t rectAt_ = 0;
  Ref<UIScaler> scaler_;  // or none, at the object's structure revision scalerAt_
  uint64_t scalerAt_ = 0;
  // The scale worked out last and what it was worked out from.
  struct Scaled {
    glm::vec2 screen{-1}, reference{-1};
    float match = -1, scale = 1;
  } scaled_;
  // What refresh() last left the canvas at: while it all stands, another refresh changes nothing.
  struct Laid {
    const UIRect* rect = nullptr;
    uint64_t structure = 0;
    uint32_t rectRevision = 0, poseVersion = 0;
    glm::vec2 screen{-1};
    float scale = 0;
  } laid_;
  TreeSlot tree_;
};

// Scales an overlay canvas from a reference resolution: s = W / refW at match 0, H / refH at
// match 1, interpolated in log space in between. The canvas is the screen divided by s.
class UIScaler : public Component {
 public:
  glm::vec2 referenceResolution{1125, 2436};
  float match = 1;

  float scaleFor(glm::vec2 screenPixels) const;
};

// The scale factor a scaler with these settings gives for a screen size.
float uiScaleFactor(glm::vec2 screen, glm::vec2 reference, float match);

}  // namespace eng
