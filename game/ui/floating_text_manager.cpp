/*
 * Turns world positions into HUD positions and shows a pooled text at each. A text leaves the pool
 * when it is shown and comes back through AddFloatingTextBackToPool, which the text itself calls
 * when its time is up.
 */
#include "game/ui/floating_text_manager.h"

#include <algorithm>

#include "engine/gfx/gfx.h"
#include "engine/ui/ui.h"
#include "game/foundation/registry.h"
#include "game/foundation/u.h"
#include "game/ui/floating_text.h"

namespace game {

// The pool, the camera and the scaler are left to Init.
FloatingTextManager& FloatingTextManager::Build(eng::Object& hud) {
  eng::Object& holder = eng::Object::create("floatingTextManager", &hud);
  eng::uiRect(holder).stretch();
  auto& manager = holder.addComponent<FloatingTextManager>();
  manager.templateFloatingText = &FloatingText::Template();
  return manager;
}

FloatingText* FloatingTextManager::create() {
  if (!templateFloatingText) return nullptr;
  eng::Object& copy = eng::instantiate(*templateFloatingText, &object());
  auto text = copy.getComponent<FloatingText>();
  if (!text) return nullptr;
  text->manager = this;
  text->Init();
  return text.get();
}

void FloatingTextManager::Init() {
  if (!camera && R::get) camera = R::get->mainCamera;
  if (!canvasScaler) canvasScaler = getComponentInParent<eng::UIScaler>();
  poolFloatingText.clear();
  for (int i = 0; i < 6; ++i)
    if (FloatingText* t = create()) poolFloatingText.emplace_back(t);
}

void FloatingTextManager::ShowFloatingText(glm::vec3 pos, int value, FloatingTextType type, float delay,
                                           float uiYOffset) {
  ShowFloatingText(pos, std::to_string(value), type, delay, uiYOffset, 0.7f);
}

void FloatingTextManager::ShowFloatingText(glm::vec3 pos, const std::string& value, FloatingTextType type,
                                           float delay, float uiYOffset, float totalDuration) {
  FloatingText* text = nullptr;
  // An entry whose text no longer exists reads as null and is dropped, and the search goes on to
  // the next.
  while (!poolFloatingText.empty() && !text) {
    text = poolFloatingText.front().get();
    poolFloatingText.erase(poolFloatingText.begin());
  }
  // With six texts on screen a seventh is created here, and the pool holds seven once all have
  // returned.
  if (!text) text = create();
  if (!text) return;
  // Without a camera or scaler the text appears at the canvas corner, raised by uiYOffset.
  glm::vec2 at(0);
  if (camera && canvasScaler) at = U::WorldToUIPos(pos, *camera, *canvasScaler);
  at.y += uiYOffset;
  text->Show(at, value, type, delay, totalDuration);
}

void FloatingTextManager::AddFloatingTextBackToPool(FloatingText& text) {
  text.Hide();
  // A text is in the pool once.
  if (std::none_of(poolFloatingText.begin(), poolFloatingText.end(),
                   [&](const eng::Ref<FloatingText>& t) { return t.get() == &text; }))
    poolFloatingText.emplace_back(&text);
}

}  // namespace game
