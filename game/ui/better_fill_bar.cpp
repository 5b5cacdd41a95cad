/*
 * Shows a fraction as the width of a fill rectangle inside its parent. Build creates the track and
 * the fill; SetBarFill, SetMax and SetFill record the amount and hand the width to setWidth, which
 * does nothing when the fill is gone. The tween is a routine that calls SetBarFill frame by frame,
 * so currentAmount moves along with the animation.
 */
#include "game/ui/better_fill_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui.h"

namespace game {

namespace {

float parentWidth(const eng::UIRect& fill) {
  const eng::UIRect* parent = fill.parentRect();
  return parent ? parent->width() : 0;
}

// NaN is tested first because std::clamp would return it unchanged.
float clamp01(float f) { return std::isnan(f) ? 0 : std::clamp(f, 0.0f, 1.0f); }

eng::UIImage& barPart(eng::Object& bar, const char* name, glm::vec4 color, float radius) {
  eng::Object& o = eng::Object::create(name, &bar);
  eng::uiRect(o).stretch();
  auto& image = o.addComponent<eng::UIImage>();
  image.setColor(color);
  image.setCornerRadius(radius);
  image.raycastTarget = false;
  return image;
}

}  // namespace

BetterFillBar& BetterFillBar::Build(eng::Object& bar, const FillBarDef& def) {
  const float radius = def.height * def.roundness;
  barPart(bar, "Back", def.backColor, radius);
  // The fill is white, coloured by its gradient.
  eng::UIImage& fill = barPart(bar, "barFill", glm::vec4(1), radius);
  auto& fillRect = eng::uiRect(fill.object());
  // Both anchors have x 0, so the size delta's x is the width itself, while its y of 0 keeps the
  // full height.
  fillRect.setAnchors({0, 0}, {0, 1});
  fillRect.setPivot({0, 0.5f});
  fillRect.setSizeDelta({def.width, 0});
  fill.object().addComponent<eng::UIGradient>();
  auto& component = bar.addComponent<BetterFillBar>();
  // Set before SetColor, which reaches the gradient through barFill and would otherwise return
  // without colouring.
  component.barFill = &fillRect;
  component.SetColor(def.fillColor);
  return component;
}

void BetterFillBar::setWidth(float fraction) {
  eng::UIRect* fill = barFill.get();
  if (!fill) return;
  fill->setSizeWithCurrentAnchors(eng::Axis::Horizontal, fraction * parentWidth(*fill));
}

void BetterFillBar::SetBarFill(float fillAmount) {
  currentAmount = fillAmount;
  setWidth(clamp01(fillAmount));
}

void BetterFillBar::SetMax() {
  currentAmount = 1;
  setWidth(1);
}

void BetterFillBar::SetFill(float amount) {
  currentAmount = amount;
  setWidth(std::isnan(amount) ? 0 : amount);
}

float BetterFillBar::DrawnFill() const {
  const eng::UIRect* fill = barFill.get();
  if (!fill) return 0;
  const float w = parentWidth(*fill);
  return w > 0 ? fill->width() / w : 0;
}

void BetterFillBar::StopTween() { stopRoutine(fillBarRoutine); }

void BetterFillBar::TweenBarToFill(float value, float duration, float delay) {
  // Comes before the inactive case too, so an earlier tween cannot overwrite the value set there.
  stopRoutine(fillBarRoutine);
  if (!object().activeInHierarchy()) {
    SetBarFill(value);
    return;
  }
  startRoutine(TweenBarToFillRoutine(value, duration, delay), &fillBarRoutine);
}

eng::Routine BetterFillBar::TweenBarToFillRoutine(float value, float duration, float delay) {
  co_await eng::wait::seconds(delay);
  // Read after the delay, so a change made during the wait becomes the start. The drawn width
  // counts, as currentAmount may be 1.5 on a bar drawn at 1.
  const float start = DrawnFill();
  if (duration > 0)
    for (float t = 0; t <= 1; t += eng::Time::delta() / duration) {
      SetBarFill(start + t * (value - start));
      co_await eng::wait::nextFrame;
    }
  // The last step rarely lands on t = 1, so the end value is set here; with a duration of 0 this
  // is the only step.
  SetBarFill(value);
}

void BetterFillBar::SetGradient(const eng::UIColorGradient& gradient) {
  eng::UIRect* fill = barFill.get();
  if (!fill) return;
  eng::Ref<eng::UIGradient> effect = fill->getComponent<eng::UIGradient>();
  if (!effect) effect = fill->getComponentInChildren<eng::UIGradient>(eng::IncludeInactive::Yes);
  if (!effect) effect = &fill->object().addComponent<eng::UIGradient>();
  effect->setGradient(gradient);
}

void BetterFillBar::SetColor(glm::vec4 color) {
  eng::UIColorGradient gradient;
  gradient.colorKeys = {{0, glm::vec3(color)}, {1, glm::vec3(color * 1.2f)}};
  gradient.alphaKeys = {{1, 1}};
  SetGradient(gradient);
}

}  // namespace game
