/*
 * Fills a die card from its data and turns a press into a change of the equipped die. Init writes
 * the card's texts and marks and takes isInUse from the save. OnClick first fades the previous
 * card, then changes the save, and only after that refreshes the unit popup, the squad listeners
 * and the top squad row, so what they read from the save is already the new die. The cards find
 * each other through DiceUIcurrentlySelected of the dice list, reached by way of the shell.
 */
#include "game/menu/dice_details_ui.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/text_format.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/dices_tooltip_popup.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_squad.h"
#include "game/menu/menu_rules.h"
#include "game/menu/squad_composition.h"
#include "game/menu/unit_tooltip_popup.h"
#include "game/ui/button_cool.h"

namespace game {

namespace {

// Without a registry, game settings or league settings the test passes, so every die then counts
// as unlocked.
bool diceUnlocked(const DiceCustomizationData* d) {
  const LeagueSettings* l = R::get && R::get->GS ? R::get->GS->leagueSettings : nullptr;
  return !l || l->IsDiceUnlocked(d);
}

// Takes the untyped base of a reference so labels and images can share it. It switches the whole
// object, not just the component, and an empty reference does nothing.
void show(const eng::RefBase& ref, bool on) {
  if (auto* t = ref.resolve())
    if (auto* c = dynamic_cast<eng::Component*>(t)) c->object().setActive(on);
}

}  // namespace

void DiceDetailsUI::SetFacesText(const std::vector<DiceFace>& faces, eng::UILabel* facesText, bool linebreak,
                                 float setSpace, const std::string& delimitor) {
  if (menu::FacesNeedWarning(faces)) eng::log::warning("Dice has not been set up properly!!");
  if (facesText) facesText->setText(menu::FacesText(faces, linebreak, setSpace, delimitor));
}

void DiceDetailsUI::Init(const DiceCustomizationData* d, const MinionClassData* c) {
  data = d;
  correspondingClassData = c;
  if (!d) return;
  // Dice are compared by address, so d has to be the very object the save manager hands out, not a
  // copy.
  isInUse = SaveManager::get->GetDiceInUseForClass(d->minionType) == d;
  if (auto* l = diceDamageText.get()) l->setText(eng::formatInt(d->damageToMinions));
  show(inUseOutline, isInUse);
  show(inUseCheckmark, isInUse);
  // Unselect leaves the marks active but faded to alpha 0, so a card filled again needs full alpha
  // as well as an active object.
  if (auto* o = inUseOutline.get()) o->setAlpha(1);
  if (auto* o = inUseCheckmark.get()) o->setAlpha(1);
  if (auto* b = diceButton.get()) b->setEnabled(true);
  show(lockedDiceText, false);
  SetFacesText(d->Faces, diceFacesText.get(), true, -1, menu::kDieCardDelimiter);
  SetLock(!diceUnlocked(d));
  if (auto* l = diceStyleText.get()) l->setText(enumName(d->style));
  if (auto* i = DiceImage.get())
    if (R::get && R::get->GS) i->setSprite(R::get->GS->GetDiceIconForRarity(d->rarity));
}

void DiceDetailsUI::SetLock(bool locked) {
  show(diceStyleText, !locked);
  show(facesTitleText, !locked);
  show(dmgTitleText, !locked);
  show(diceDamageText, !locked);
  show(diceFacesText, !locked);
  show(separator, !locked);
  show(lockedDiceText, locked);
  for (auto& grey : visualsToGreyOut)
    if (auto* g = grey.get()) g->setEnabled(locked);
}

void DiceDetailsUI::OnClick() {
  // Pressing the equipped die stops here, before the save is written or an event is raised.
  if (!data || SaveManager::get->GetDiceInUseForClass(data->minionType) == data) return;
  eng::log::info("dice details clic");
  UnitTooltipPopup* popup = mainMenu ? mainMenu->unitPopup.get() : nullptr;
  DicesTooltipPopup* list = popup ? popup->diceTooltipsSubmenu.get() : nullptr;
  if (list) {
    // The old card must be faded before the reference moves to this one, otherwise this card would
    // fade itself.
    list->UnselectCurrentDice();
    list->DiceUIcurrentlySelected = this;
  }
  SaveManager::get->SetDiceInUse(*data);
  SaveManager::get->SaveProgression();
  if (popup) popup->InitCurrentDiceCartel();
  EventManager* events = R::get ? R::get->eventManager.get() : nullptr;
  if (events && events->onSquadChange.hasListeners()) events->onSquadChange.invoke();
  if (MainMenuSquad* squad = mainMenu ? mainMenu->squad.get() : nullptr)
    if (auto* top = squad->topSquad.get()) top->Init();
  isInUse = true;
  ShowSelected();
}

void DiceDetailsUI::ShowSelected() {
  if (auto* o = inUseOutline.get()) {
    o->object().setActive(true);
    o->setAlpha(0);
    // Finishes a fade still running on the mark, so two tweens do not drive its alpha at once.
    eng::Tween::complete(inUseOutline);
    eng::UITween::alpha(inUseOutline, 1, 0.2f);
  }
  if (auto* c = inUseCheckmark.get()) {
    c->object().setActive(true);
    c->setColor({1, 1, 1, 0});
    eng::Tween::complete(inUseCheckmark);
    eng::UITween::alpha(inUseCheckmark, 1, 0.2f);
  }
}

void DiceDetailsUI::Unselect() {
  // Only the alpha goes to 0; the objects stay active, which is why ShowSelected and Init set the
  // alpha themselves.
  for (const auto* mark : {&inUseOutline, &inUseCheckmark})
    if (mark->get()) {
      eng::Tween::complete(*mark);
      eng::UITween::alpha(*mark, 0, 0.2f);
    }
  isInUse = false;
}

}  // namespace game
