#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"

namespace eng {

float uiScaleFactor(glm::vec2 screen, glm::vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  const float m = std::clamp(match, 0.f, 1.f);
  const float lw = std::log2(screen.x / reference.x);
  const float lh = std::log2(screen.y / reference.y);
  // Screen 2000x2000, reference 1000x2000 and match 0.5 give lw 1, lh 0 and a factor of about
  // 1.41.
  return std::exp2(lw + (lh - lw) * m);
}

float UIScaler::scaleFor(glm::vec2 screen) const { return uiScaleFactor(screen, referenceResolution, match); }

UICanvas::TreeSlot::TreeSlot() = default;
UICanvas::TreeSlot::TreeSlot(const TreeSlot&) {}
UICanvas::TreeSlot::~TreeSlot() = default;

UIRect& UICanvas::rect() const {
  // Kept while the object's components stay the same.
  if (rect_ && rectAt_ == object().structureRevision()) return *rect_;
  rect_ = &uiRect(object());
  rectAt_ = object().structureRevision();
  return *rect_;
}

glm::vec2 UICanvas::size() const { return rect().size(); }

void UICanvas::refresh() {
  if (mode != CanvasMode::ScreenOverlay) {
    scale_ = 1;
    return;
  }
  const glm::vec2 screen(Screen::width(), Screen::height());
  // The scaler looked up again only when the object's components changed.
  if (!scaler_.get() || scalerAt_ != object().structureRevision()) {
    scaler_ = getComponent<UIScaler>();
    scalerAt_ = object().structureRevision();
  }
  const UIScaler* scaler = scaler_.get();
  if (scaler && !(scaled_.screen == screen && scaled_.reference == scaler->referenceResolution &&
                  scaled_.match == scaler->match))
    scaled_ = {screen, scaler->referenceResolution, scaler->match, scaler->scaleFor(screen)};
  scale_ = scaler ? scaled_.scale : 1.f;
  if (!(scale_ > 0) || !std::isfinite(scale_)) scale_ = 1;
  UIRect& r = rect();
  Transform& t = transform();
  // A root canvas whose rect and pose nothing changed since it was laid out for this screen and
  // scale is where the setters below would leave it. (A nested one follows its parent's rect.)
  const uint64_t structure = object().structureRevision();
  if (!object().parent() && laid_.rect == &r && laid_.structure == structure && laid_.rectRevision == r.revision() &&
      laid_.poseVersion == t.version() && laid_.screen == screen && laid_.scale == scale_)
    return;
  // Set as they differ; the anchored position below takes any move of the transform.
  const glm::vec2 middle(0.5f);
  if (r.anchorMin() != middle || r.anchorMax() != middle) r.setAnchors(middle, middle);
  if (r.pivot() != middle) r.setPivot(middle);
  r.setSizeDelta(screen / scale_);
  // A root canvas: its local space is the screen's, scaled (the pose already there is no change).
  t.setLocalRotation(glm::quat(1, 0, 0, 0));
  t.setLocalScale({scale_, scale_, 1});
  r.setAnchoredPosition(screen * 0.5f);
  laid_ = {&r, structure, r.revision(), t.version(), screen, scale_};
}

void UICanvas::onWake() {
  uiRect(object());
  static uint64_t counter = 0;
  // Counts from 1, so 0 means not yet woken.
  order_ = ++counter;
  refresh();
}

// Freed without a disable first (a tree deleted whole): the UI must not keep it.
UICanvas::~UICanvas() { UI::unregisterCanvas(this); }

void UICanvas::onEnable() { UI::registerCanvas(this); }
void UICanvas::onDisable() { UI::unregisterCanvas(this); }

}  // namespace eng
