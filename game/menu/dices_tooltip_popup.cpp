/*
 * Rebuilds the list of die cards for one class and carries its buttons on to the unit popup and
 * the squad. ShowMinionDices has to run first: it stores the class that GoBackToStats and
 * OnClickUseButton pass on, and the equipped card that the scroll and unselect calls act on. A
 * pressed card later replaces that stored card itself. NewDicePopup enters from outside, opening
 * the unit popup's dice view for its own class.
 */
#include "game/menu/dices_tooltip_popup.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/dice_details_ui.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_horizontal_scroll.h"
#include "game/menu/main_menu_squad.h"
#include "game/menu/menu_rules.h"
#include "game/menu/unit_tooltip_popup.h"
#include "game/ui/button_cool.h"
#include "game/ui/popup_ref_holder.h"
#include "game/ui/scroll_rect_ex.h"

namespace game {

void DicesTooltipPopup::Init() {
  PopupBase::Init();
  object().setActive(false);
}

void DicesTooltipPopup::ShowMinionDices(const MinionClassData* c, bool inUse) {
  if (!c) return;
  currentClassData = c;
  allDiceUI.clear();
  // Forgotten before the old cards are destroyed, so no reference to a card of the previous class
  // is left here.
  DiceUIcurrentlySelected = nullptr;
  eng::Object* cont = diceUICont.get();
  if (!cont) return;
  // Walks a copy, because destroying a child can change the container's own list during the loop.
  for (eng::Object* child : std::vector<eng::Object*>(cont->children())) eng::destroy(*child);
  const DiceCustomizationData* equipped = SaveManager::get->GetDiceInUseForClass(c->Class);
  const LeagueSettings* leagues = R::get && R::get->GS ? R::get->GS->leagueSettings : nullptr;
  std::vector<const DiceCustomizationData*> dice;
  for (const auto* d : c->GetAllDices())
    if (d && (!leagues || leagues->IsDiceUnlocked(d))) dice.push_back(d);
  // Children are created in display order: with both templates set, five dice in two rarities give
  // seven children, each separator followed by its cards.
  for (const menu::RarityGroup& group : menu::GroupByRarity(dice)) {
    if (UIDiceSeparator* tpl = separatorTemplate.get()) {
      UIDiceSeparator& sep = eng::instantiate(*tpl, cont);
      sep.object().setName(enumName(group.rarity));
      sep.object().setActive(true);
      if (auto* title = sep.SeparatorTitle.get()) title->setText(enumName(group.rarity));
    }
    DiceDetailsUI* tpl = diceUITemplate.get();
    // Without a card template the separators are still made, but no cards.
    if (!tpl) continue;
    for (const DiceCustomizationData* d : group.dice) {
      DiceDetailsUI& card = eng::instantiate(*tpl, cont);
      card.object().setName(d->name);
      card.object().setActive(true);
      card.Init(d, c);
      // Stays empty when the equipped die is not among the unlocked ones; scrolling to it and
      // unselecting it then do nothing.
      if (d == equipped) DiceUIcurrentlySelected = card;
      allDiceUI.emplace_back(&card);
    }
  }
  // A hide still running must not put the list away again, and a hidden list shows in full.
  eng::Tween::kill("PopupTween" + std::to_string(object().instanceId()));
  // Has to follow the kill, since a hide tween still running could overwrite the scale and alpha
  // set here.
  restoreShown();
  object().setActive(true);
  if (auto* b = useButton.get()) b->object().setActive(!inUse);
  // The target is the first card, not the separator above it. The check is needed because front()
  // is undefined on an empty list.
  if (!allDiceUI.empty())
    if (auto* view = diceScrollRect.get())
      view->BringChildIntoViewVertically(eng::uiRect(allDiceUI.front()->object()), 0, false, 0.3f);
}

void DicesTooltipPopup::restoreShown() {
  PopupRefHolder* holder = refHolder.get();
  if (!holder) return;
  if (auto* cont = holder->cont.get()) cont->setScale(1);
  if (auto* group = holder->canvas.get()) group->setAlpha(1);
}

void DicesTooltipPopup::ScrollOnEquipedDice() {
  DiceDetailsUI* card = DiceUIcurrentlySelected.get();
  ScrollRectEx* view = diceScrollRect.get();
  if (card && view) view->BringChildIntoViewVertically(eng::uiRect(card->object()), 0, false, 0.3f);
}

void DicesTooltipPopup::UnselectCurrentDice() {
  if (auto* card = DiceUIcurrentlySelected.get()) card->Unselect();
}

void DicesTooltipPopup::GoBackToStats() {
  if (UnitTooltipPopup* popup = mainMenu ? mainMenu->unitPopup.get() : nullptr) popup->ShowMinionDetails(currentClassData);
  Hide(false);
}

void DicesTooltipPopup::OnClickUseButton() {
  if (MainMenuSquad* squad = mainMenu ? mainMenu->squad.get() : nullptr) squad->OnMinionPrepareToReplace(currentClassData);
  PopupBase::Hide(false);
  // The unit popup goes too: left open it would show an empty dice view over the squad.
  if (UnitTooltipPopup* popup = mainMenu ? mainMenu->unitPopup.get() : nullptr) popup->Hide(false);
}

void NewDicePopup::OnClickEquip() {
  MainMenu* shell = mainMenu.get();
  if (!shell) return;
  // Page 0 is the squad page, as MainMenu::Build adds it to the pager's content first.
  if (auto* pager = shell->horizontalScroll.get()) pager->ScrollToScreen(0);
  UnitTooltipPopup* popup = shell->unitPopup.get();
  if (popup && R::get && R::get->GS) {
    // The class is set before the dice view opens, so the view has a class to list. Without
    // settings this step is skipped and the popup still closes.
    popup->InitForClass(R::get->GS->GetMinionClass(ClassOfLastDiceUnlocked));
    popup->ShowDiceDetails();
  }
  PopupBase::Hide(false);
}

}  // namespace game
