/*
 * Builds and drives a reward card in two steps: Init fills in the icon and amount while keeping
 * them hidden, and Show uncovers them. Refresh changes the contents without touching visibility.
 * Icon and label are both optional, and the methods check for them before use.
 */
#include "game/ui/generic_currency_cartel.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/foundation/economy_manager.h"
#include "game/ui/kit_art.h"
#include "game/ui/kit_build.h"

namespace game {

void GenericCurrencyCartel::Init(CurrencyType type, int amount, const std::string& textBeforeAmount) {
  Refresh(type, amount, textBeforeAmount);
  object().setActive(true);
  if (icon) icon->object().setActive(false);
  if (quantityText) quantityText->object().setActive(false);
}

void GenericCurrencyCartel::Refresh(CurrencyType type, int amount, const std::string& textBeforeAmount) {
  if (icon) icon->setSprite(EconomyManager::GetCurrency(type).icon);
  if (quantityText) quantityText->setText(textBeforeAmount + std::to_string(amount));
}

void GenericCurrencyCartel::Show(bool instant) {
  object().setActive(true);
  // A missing icon or label becomes a null entry, which the loop skips.
  for (eng::Object* part : {icon ? &icon->object() : nullptr, quantityText ? &quantityText->object() : nullptr}) {
    if (!part) continue;
    part->setActive(true);
    if (!instant) eng::Tween::punchScale(eng::Ref<eng::Object>(part), glm::vec3(0.2f), 0.9f, 1, 1);
  }
}

// Switches off the card alone; icon and label keep their own active state, so it takes Init to
// cover them again.
void GenericCurrencyCartel::Hide() { object().setActive(false); }

CurrencyCartelDef DefaultCurrencyCartelDef() { return {}; }

GenericCurrencyCartel& BuildCurrencyCartel(eng::Object& parent, const CurrencyCartelDef& def) {
  eng::Object& root = kit::Place(parent, def.name, def.anchor, def.position, def.size);
  auto& back = root.addComponent<eng::UIImage>();
  back.setColor({0.16f, 0.2f, 0.36f, 0.92f});
  back.setCornerRadius(36);
  back.raycastTarget = false;
  auto& shadow = root.addComponent<eng::UISoftShadow>();
  shadow.setDistance(8);
  shadow.setBlur(14);
  shadow.setColor({0, 0, 0, 0.4f});
  auto& cartel = root.addComponent<GenericCurrencyCartel>();
  // At the default 300 x 340 the icon is 186 square, placed 136 below the top edge, and the text
  // box is 280 x 93.6, placed 54.4 above the bottom edge.
  const float iconSize = def.size.x * 0.62f;
  cartel.icon = &kit::Picture(root, "icon", "", {0.5f, 1}, {0, -def.size.y * 0.4f}, {iconSize, iconSize});
  auto& amount = kit::Text(root, "quantityText", "", def.fontSize, {0.5f, 0}, {0, def.size.y * 0.16f},
                           {def.size.x - 20, def.fontSize * 1.3f});
  amount.object().addComponent<eng::UISoftShadow>().setDistance(4);
  cartel.quantityText = &amount;
  return cartel;
}

}  // namespace game
