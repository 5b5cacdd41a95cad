/*
 * Draws progress by resizing a fill rectangle against its parent's current width. The setters
 * record the requested amount and pass a fraction to setWidth, while the timed path calls
 * SetBarFill once a frame from a routine.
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

}  // namespace

void BetterFillBar::setWidth(float fraction) {
  eng::UIRect* fill = barFill.get();
  if (!fill) return;
  fill->setSizeWithCurrentAnchors(eng::Axis::Horizontal, fraction * parentWidth(*fill));
}

// The raw amount is kept even when the drawing is clamped: 1.4 stores 1.4 but draws a full bar.
// NaN is tested first because std::clamp would let it through.
void BetterFillBar::SetBarFill(float fillAmount) {
  currentAmount = fillAmount;
  setWidth(std::isnan(fillAmount) ? 0 : std::clamp(fillAmount, 0.0f, 1.0f));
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

void BetterFillBar::TweenBarToFill(float value, float duration, float delay) {
  // An earlier routine still running would keep writing the width against the new one.
  stopRoutine(fillBarRoutine);
  if (!object().activeInHierarchy()) {
    SetBarFill(value);
    return;
  }
  startRoutine(TweenBarToFillRoutine(value, duration, delay), &fillBarRoutine);
}

eng::Routine BetterFillBar::TweenBarToFillRoutine(float value, float duration, float delay) {
  co_await eng::wait::seconds(delay);
  float t = 0;
  // Read after the delay, so changes made to the bar during the wait are included.
  const float start = DrawnFill();
  while (t <= 1) {
    SetBarFill(start + std::clamp(t, 0.0f, 1.0f) * (value - start));
    t += duration > 0 ? eng::Time::delta() / duration : 2;
    co_await eng::wait::nextFrame;
  }
}

}  // namespace game
