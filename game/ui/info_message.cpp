/*
 * Builds a toast and runs it as a timed routine. Init has to run once the toast is placed and
 * before Show, since Show slides to the stored rest position. A new Show cancels the routine and
 * tweens of the last one, then starts afresh.
 */
#include "game/ui/info_message.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/ui/kit_look.h"

namespace game {

InfoMessage& InfoMessage::Build(eng::Object& parent, const InfoMessageDef& def) {
  eng::Object& root = eng::Object::create(def.name, &parent);
  auto& rect = eng::uiRect(root);
  rect.setAnchors(def.anchor, def.anchor);
  rect.setAnchoredPosition(def.position);
  rect.setSizeDelta(def.size);
  auto& toast = root.addComponent<InfoMessage>();
  eng::Object& group = eng::Object::create("canvasGroup", &root);
  eng::uiRect(group).stretch();
  toast.canvasGroup = &group.addComponent<eng::UIGroup>();
  toast.canvasGroup->blocksRaycasts = false;
  eng::Object& back = eng::Object::create("background", &group);
  eng::uiRect(back).stretch();
  auto& image = back.addComponent<eng::UIImage>();
  image.setColor(glm::vec4(0.05f, 0.06f, 0.12f, 0.85f));
  image.setCornerRadius(def.size.y * 0.5f);
  image.raycastTarget = false;
  eng::UILabel& label = kit::Label(group, "contentText", "", def.fontSize, glm::vec4(40, 10, 40, 10), 0);
  toast.contentText = &label;
  // Only the group is hidden; the object that carries the component and its routine stays active.
  group.setActive(false);
  return toast;
}

void InfoMessage::Init() {
  eng::uiRect(object()).sync();
  basePos = transform().localPosition();
}

void InfoMessage::Show(const std::string& text) {
  if (canvasGroup) canvasGroup->object().setActive(true);
  // A routine left running would switch the group off in the middle of the new message.
  stopRoutine(showCO);
  eng::Tween::kill(TweenId());
  // The fade-out of the previous toast carries no id; it would fade the new one.
  if (canvasGroup) eng::Tween::kill(canvasGroup);
  startRoutine(ShowRoutine(text), &showCO);
}

eng::Routine InfoMessage::ShowRoutine(std::string text) {
  if (auto* label = contentText.get()) label->setText(text);
  eng::UIGroup* group = canvasGroup.get();
  if (!group) co_return;
  group->object().setActive(true);
  group->setAlpha(0);
  // With the default of 10 and a rest height of 300, the slide starts at 290.
  transform().setLocalPosition(basePos - verticalMovement * glm::vec3(0, 1, 0));
  const std::string id = TweenId();
  eng::UITween::groupAlpha(canvasGroup, 1, 0.2f).setEase(eng::Ease::OutQuad).setId(id);
  eng::Tween::moveLocal(eng::Ref<eng::Object>(&object()), basePos, 0.3f).setEase(eng::Ease::OutCirc).setId(id);
  // The second includes the 0.2 s fade-in, leaving about 0.8 s at full opacity.
  co_await eng::wait::seconds(1);
  eng::UITween::groupAlpha(canvasGroup, 0, 0.2f).setEase(eng::Ease::InQuad);
  // Longer than the 0.2 s fade, so the group goes off only once it is invisible.
  co_await eng::wait::seconds(0.3);
  if (canvasGroup) canvasGroup->object().setActive(false);
}

}  // namespace game
