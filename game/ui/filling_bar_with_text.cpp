/*
 * Keeps a count label and a fill bar in step for one count. SetInitialValues stores the divider
 * that later calls reuse for both the text and the fraction. An animated change runs on two
 * tracks: a tween moves the stored count while a routine copies it into the label, and the bar
 * runs its own tween with the same duration and delay.
 */
#include "game/ui/filling_bar_with_text.h"

#include "engine/ui/ui.h"

namespace game {

FillingBarWithText& FillingBarWithText::Build(eng::Object& parent, const FillingBarDef& def) {
  eng::Object& root = eng::Object::create(def.name, &parent);
  auto& rect = eng::uiRect(root);
  rect.setAnchors(def.anchor, def.anchor);
  rect.setAnchoredPosition(def.position);
  rect.setSizeDelta({def.bar.width, def.bar.height});
  BetterFillBar& bar = BetterFillBar::Build(root, def.bar);
  eng::UILabel& label = kit::Label(root, "countText", "", def.fontSize, glm::vec4(0), 0);
  kit::TextHalo(label.object());
  auto& component = root.addComponent<FillingBarWithText>();
  component.countText = &label;
  component.fillBar = &bar;
  return component;
}

float FillingBarWithText::FractionOf(int count) const {
  // The casts avoid integer division: 3 of 4 gives 0.75, not 0. The result is not clamped here, so
  // 5 of 4 gives 1.25.
  return divider > 0 ? static_cast<float>(count) / static_cast<float>(divider) : 1.0f;
}

void FillingBarWithText::writeLabel() {
  if (auto* label = countText.get()) label->setText(std::to_string(currentCount) + "/" + std::to_string(divider));
}

void FillingBarWithText::SetInitialValues(int count, int _divider) {
  // The divider is stored first, since both writeLabel and FractionOf read it.
  divider = _divider;
  currentCount = count;
  writeLabel();
  if (auto* bar = fillBar.get()) bar->SetBarFill(FractionOf(count));
}

void FillingBarWithText::SetCount(int count, bool immediate, float duration, float delay) {
  if (immediate) {
    // An earlier animation must not overwrite these values.
    currentCountTween.kill();
    stopRoutine(countRoutine_);
    currentCount = count;
    writeLabel();
    if (auto* bar = fillBar.get()) {
      bar->StopTween();
      bar->SetBarFill(FractionOf(count));
    }
    return;
  }
  currentCountTween.complete();
  stopRoutine(countRoutine_);
  if (object().activeInHierarchy()) startRoutine(CountRoutine(count, duration, delay), &countRoutine_);
  if (auto* bar = fillBar.get()) bar->TweenBarToFill(FractionOf(count), duration, delay);
}

eng::Routine FillingBarWithText::CountRoutine(int target, float duration, float delay) {
  const eng::Ref<FillingBarWithText> self(this);
  currentCountTween = eng::Tween::to<int>(
                          self, [self] { return self->currentCount; }, [self](int v) { self->currentCount = v; },
                          target, duration)
                          .setDelay(delay);
  // The label is written before the check, so the target itself is shown before the routine ends;
  // if the count already equals the target, the routine ends after one write without waiting.
  while (true) {
    writeLabel();
    if (currentCount == target) co_return;
    co_await eng::wait::nextFixedStep;
  }
}

void FillingBarWithText::SetColor(glm::vec4 color) {
  if (auto* label = countText.get()) label->setColor(color);
  if (auto* bar = fillBar.get()) bar->SetColor(color);
}

}  // namespace game
