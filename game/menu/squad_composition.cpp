/*
 * Fills the squad's cards from the save and handles taps on them. SquadComposition::Init gives
 * card i the class at position i, and the card's own Init reads its level and equipped die. A tap
 * either opens the unit popup or, while the squad page is replacing units, writes the chosen class
 * to the save and announces the change. SaveManager must exist before either Init runs.
 */
#include "game/menu/squad_composition.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "engine/util/text_format.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_minion_card.h"
#include "game/menu/main_menu_squad.h"
#include "game/menu/menu_rules.h"

namespace game {

void MainMenuSquadCard::Init(MinionClass mClass) {
  data = MinionClassData::GetCorrespondingClassData(mClass);
  // Set before the early return, so a card hidden for lack of data comes back when it is given a
  // valid class later.
  object().setActive(data != nullptr);
  if (!data) {
    eng::log::error("squad slot with no class data: " + enumName(mClass));
    return;
  }
  object().setName(enumName(mClass));  // a slot is found by the class it shows
  if (auto* l = nameText.get()) l->setText(enumName(mClass));
  if (auto* i = portrait.get()) i->setSprite(data->MenuSprite);
  SaveManager& save = *SaveManager::get;
  const DiceCustomizationData* die = save.GetDiceInUseForClass(mClass);
  // Stays empty when there is no die or no game settings, so the images do not keep the icon of
  // the card's previous class.
  const std::string icon = die && R::get && R::get->GS ? R::get->GS->GetDiceIconForRarity(die->rarity) : std::string();
  if (auto* i = diceImage.get()) i->setSprite(icon);
  if (auto* i = diceImageOutline.get()) i->setSprite(icon);
  if (auto* l = levelText.get()) l->setText(eng::formatInt(save.GetMinionLevel(mClass)));
  // With the line break, faces 1 to 6 show as two rows of three. A class without a die clears the
  // text.
  if (auto* l = diceFacesValuesText.get()) l->setText(die ? menu::FacesText(die->Faces, true, 8, " - ") : std::string());
}

void MainMenuSquadCard::OnMinionCardClicked() {
  MainMenuSquad* squad = mainMenu ? mainMenu->squad.get() : nullptr;
  if (!data) return;
  if (!squad || !squad->IsReplacingUnits) {
    OpenUnitPopup();
    return;
  }
  MainMenuMinionCard* chosen = squad->cardSelected.get();
  if (!chosen || !chosen->data) {
    // Nothing usable was chosen, so the tap ends replace mode and leaves the saved squad as it is.
    squad->EndReplace();
    return;
  }
  SaveManager& save = *SaveManager::get;
  const std::vector<MinionClass> inUse = save.GetMinionsInUse();
  const auto it = std::find(inUse.begin(), inUse.end(), data->Class);
  // The position comes from the saved squad, looked up by this card's class, not from the card's
  // own place in the row. If the third saved class is tapped, position 2 receives the chosen
  // class.
  if (it != inUse.end()) save.ReplaceMinion(static_cast<int>(it - inUse.begin()), chosen->data->Class);
  EventManager* events = R::get ? R::get->eventManager.get() : nullptr;
  // Comes after the save was changed, so listeners that read the squad find the new class in it.
  if (events && events->onSquadChange.hasListeners()) events->onSquadChange.invoke();
  squad->EndReplace();
}

void SquadComposition::Init() {
  for (size_t i = 0;; ++i) {
    const std::vector<MinionClass> squad = SaveManager::get->GetMinionsInUse();
    if (i >= squad.size()) break;
    if (i >= unitsInSquadCards.size()) {
      // Surplus classes are reported and dropped. In the opposite case, fewer classes than cards,
      // the loop ends early and the remaining cards keep what they show.
      eng::log::warning("the saved squad holds more classes than the squad has cards");
      break;
    }
    if (auto* card = unitsInSquadCards[i].get()) card->Init(squad[i]);
  }
}

MainMenuSquadCard* SquadComposition::CardFor(MinionClass mClass) const {
  // Compares the class the card shows, so a card whose Init found no data cannot match.
  for (const auto& c : unitsInSquadCards)
    if (auto* card = c.get(); card && card->data && card->data->Class == mClass) return card;
  return nullptr;
}

}  // namespace game
