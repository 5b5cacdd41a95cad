/*
 * Holds what the unit cards have in common: building the two backgrounds, switching between the
 * locked and unlocked look, and opening the unit popup. The build methods fill the references that
 * ShowLockLook later walks through. A part that was not built stays an empty reference and is
 * passed over, so one method serves cards with and without a locked look.
 */
#include "game/menu/menu_unit_card.h"

#include "engine/ui/ui.h"
#include "game/menu/main_menu.h"
#include "game/menu/menu_layout.h"
#include "game/menu/unit_tooltip_popup.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_look.h"

namespace game {

namespace {

constexpr glm::vec4 kCardColor{0.30f, 0.42f, 0.70f, 1};

eng::Object& background(eng::Object& root, const std::string& name, glm::vec4 color) {
  eng::Object& o = menu::Fill(root, name);
  kit::Panel(o, color, 28).object().getComponent<eng::UIImage>()->raycastTarget = false;
  return o;
}

}  // namespace

void MenuUnitCard::BuildBackgrounds(eng::Object& root, bool lockable) {
  enabledGradient = background(root, "enabledGradient", kCardColor);
  // A card that cannot be locked has no disabledGradient; ShowLockLook checks for that.
  if (!lockable) return;
  eng::Object& off = background(root, "disabledGradient", kit::kGrey);
  off.setActive(false);
  disabledGradient = off;
}

// The effect is added switched off, so a new card looks unlocked until ShowLockLook runs. Call it
// once per graphic, since each call adds another component.
void MenuUnitCard::GreyOutWhenLocked(eng::Component& graphic) {
  auto& g = graphic.object().addComponent<eng::UIGreyOut>();
  g.setEnabled(false);
  visualsToGreyOut.emplace_back(&g);
}

void MenuUnitCard::ShowLockLook(bool isUnlocked) {
  if (auto* l = levelText.get())
    if (auto* p = l->object().parent()) p->setActive(isUnlocked);
  if (auto* g = enabledGradient.get()) g->setActive(isUnlocked);
  if (auto* g = disabledGradient.get()) g->setActive(!isUnlocked);
  for (auto& grey : visualsToGreyOut)
    if (auto* g = grey.get()) g->setEnabled(!isUnlocked);
}

void MenuUnitCard::OpenUnitPopup() {
  // The popup is looked up at the tap, through the shell. A card without data passes null, which
  // ShowMinionDetails ignores.
  if (UnitTooltipPopup* popup = mainMenu ? mainMenu->unitPopup.get() : nullptr) popup->ShowMinionDetails(data);
}

}  // namespace game
