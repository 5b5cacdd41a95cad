/*
 * Shows one class in a popup with two views, its stats and its dice, and sells its level upgrades.
 * ShowMinionDetails stores the class through InitForClass, and the other methods work on that
 * stored class, so it has to come first. The views share the popup and are switched by alpha, at
 * once when it opens and with a short fade from the details button. An upgrade spends shards,
 * raises the saved level, then refreshes the popup and the squad page's cards.
 */
#include "game/menu/unit_tooltip_popup.h"

#include <cstdlib>

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/text_format.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/game_analytics.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/dices_tooltip_popup.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_minion_card.h"
#include "game/menu/main_menu_squad.h"
#include "game/menu/menu_rules.h"
#include "game/menu/squad_composition.h"
#include "game/ui/button_cool.h"
#include "game/ui/button_purchase.h"

namespace game {

namespace {

void setText(const eng::Ref<eng::UILabel>& label, const std::string& text) {
  if (auto* l = label.get()) l->setText(text);
}

}  // namespace

// Falls back to 20 while the registry or its game settings are not there.
int UnitTooltipPopup::levelMax() const { return R::get && R::get->GS ? R::get->GS->LevelMax : 20; }

// Leaves the popup inactive with the dice view transparent, ready for the first show.
void UnitTooltipPopup::Init() {
  PopupBase::Init();
  if (auto* list = diceTooltipsSubmenu.get()) list->Init();
  object().setActive(false);
  if (auto* g = diceDetails.get()) g->setAlpha(0);
}

// Sets both alphas at once, without a fade, and keeps isShowingDiceDetails in step with them, so
// the next SwitchDetails goes the right way.
void UnitTooltipPopup::setViews(bool dice) {
  isShowingDiceDetails = dice;
  if (auto* g = minionDetails.get()) g->setAlpha(dice ? 0.0f : 1.0f);
  if (auto* g = diceDetails.get()) g->setAlpha(dice ? 1.0f : 0.0f);
}

void UnitTooltipPopup::ShowMinionDetails(const MinionClassData* c) {
  if (!c) return;
  setViews(false);
  // The button names the view it leads to, not the one on screen.
  setText(detailsButtonText, "Dices");
  InitForClass(c);
  ShowWithScale(false, false, 0, 0);
}

void UnitTooltipPopup::ShowDiceDetails() {
  // This method does not choose a class itself: it shows the one last given to InitForClass and
  // does nothing before that.
  if (!minionData) return;
  setViews(true);
  if (auto* b = upgradeBtn.get()) b->object().setActive(false);
  DicesTooltipPopup* list = diceTooltipsSubmenu.get();
  if (list) list->ShowMinionDices(minionData, SaveManager::get->CheckIfMinionInUse(minionData->Class));
  setText(detailsButtonText, "Stats");
  ShowWithScale(false, false, 0, 0);
  // Comes last, after the list was filled and the popup shown.
  if (list) list->ScrollOnEquipedDice();
}

void UnitTooltipPopup::InitForClass(const MinionClassData* c) {
  if (!c) return;
  minionData = c;
  const bool inSquad = SaveManager::get->CheckIfMinionInUse(c->Class);
  // The use button and the "in squad" mark exclude each other: a class already in the squad cannot
  // be picked again from here.
  if (auto* b = useClassBtn.get()) b->object().setActive(!inSquad);
  if (auto* m = classUsed.get()) m->object().setActive(inSquad);
  setText(classNameText, c->Name);
  if (auto* i = classPortrait.get()) i->setSprite(c->MenuSprite);
  if (auto* i = titleIcon.get()) i->setSprite(c->ClassIcon);
  setText(typeText, enumName(c->primaryAttackData.RangeType));
  InitValues();
  SetUpgradePrice();
  // SetUpgradePrice hides the button at the top level but does not show it again. It may still be
  // hidden from the dice view or from a class at its maximum, so it is brought back here.
  if (SaveManager::get->GetMinionLevel(c->Class) < levelMax())
    if (auto* b = upgradeBtn.get()) b->object().setActive(true);
  InitCurrentDiceCartel();
}

void UnitTooltipPopup::InitValues() {
  const MinionClassData* c = minionData;
  if (!c) return;
  const int L = SaveManager::get->GetMinionLevel(c->Class);
  setText(levelText, L < levelMax() ? "Level " + eng::formatInt(L) : std::string("Level MAX"));
  // For a healer the same attack stat is shown as a heal amount, without its sign: -12 would read
  // 12. Other classes show it as it is.
  const int attack = c->GetIntStatAtLevel(Stat::Attack, L, false);
  if (c->Class == MinionClass::Healer) {
    setText(forceText, "Heal amount");
    setText(forceTextValue, eng::formatInt(std::abs(attack)));
  } else {
    setText(forceText, "Damage");
    setText(forceTextValue, eng::formatInt(attack));
  }
  setText(hpText, eng::formatInt(c->GetIntStatAtLevel(Stat::HP, L, false)));
  // The cooldown comes from the class's default die, not from the one equipped; a class without a
  // default die shows an empty text.
  setText(diceCooldownText, c->defaultDice ? eng::formatReal(c->defaultDice->DiceCooldown) : std::string());
  setText(firerateText, eng::formatN2(c->GetFloatStatAtLevel(Stat::Firerate, L, false)));
  setText(specialEffectText, c->Description);
  setText(typeText, enumName(c->primaryAttackData.RangeType));
}

// Sets up the button for the step from the current level to the next. Run it again after a change
// of level or shards, because the price, the shard text and the disabled state are computed here.
void UnitTooltipPopup::SetUpgradePrice() {
  const MinionClassData* c = minionData;
  ButtonPurchase* button = upgradeBtn.get();
  if (!c || !button) return;
  const int L = SaveManager::get->GetMinionLevel(c->Class);
  if (L >= levelMax()) {
    button->object().setActive(false);
    return;
  }
  EconomyManager* economy = R::get ? R::get->economyManager.get() : nullptr;
  // Without an economy manager the shard count is 0.
  const int S = economy ? economy->GetValue(c->CorrespondingCurrency) : 0;
  const int N = MinionClassData::GetXPNeededForLevelUP(L);
  const std::string glyph = EconomyManager::GetCurrency(c->CorrespondingCurrency).currencySpriteAtlasSpriteName;
  // Level 1 costs 50 and level 10 costs 185. The amount is stored because OnUpgradeClicked refunds
  // exactly this value when the upgrade cannot go ahead.
  price_ = 15 * L + 35;
  // The button keeps the callbacks beyond this call, so they hold references that are checked when
  // they run, not bare pointers.
  const eng::Ref<UnitTooltipPopup> self(this);
  MainMenuSquad* squad = mainMenu ? mainMenu->squad.get() : nullptr;
  const eng::Ref<MainMenuSquad> page(squad);
  button->SetCurrencyPrice(
      price_, CurrencyType::Soft,
      [self] {
        if (auto* p = self.get()) p->OnUpgradeClicked();
      },
      [page] {
        if (auto* p = page.get()) p->OnUpgradeNotEnoughCurrency();
      },
      menu::UpgradeText(N, S < N, glyph), PlacementTransaction::NotSpecified);
  // Missing shards block the button whatever the soft balance is. With 20 needed, 19 disables it
  // and 20 is enough.
  if (S < N)
    button->ForceDisable();
  else
    button->StopForceDisable();
}

void UnitTooltipPopup::InitCurrentDiceCartel() {
  if (!minionData) return;
  const DiceCustomizationData* die = SaveManager::get->GetDiceInUseForClass(minionData->Class);
  if (!die) return;
  // Here -1 turns off the monospace tags, and without a line break the faces stay on one line.
  setText(diceFacesValuesText, menu::FacesText(die->Faces, false, -1, menu::kDieCardDelimiter));
  if (auto* i = currentDiceIcon.get())
    if (R::get && R::get->GS) i->setSprite(R::get->GS->GetDiceIconForRarity(die->rarity));
}

// Runs as the button's purchase callback. Level and shards are read again because the button's
// state was worked out earlier and either may have changed since.
void UnitTooltipPopup::OnUpgradeClicked() {
  const MinionClassData* c = minionData;
  EconomyManager* economy = R::get ? R::get->economyManager.get() : nullptr;
  if (!c || !economy) return;
  SaveManager& save = *SaveManager::get;
  const int L = save.GetMinionLevel(c->Class);
  const int N = MinionClassData::GetXPNeededForLevelUP(L);
  if (L >= levelMax() || economy->GetValue(c->CorrespondingCurrency) < N) {
    // The price was charged before the shards were checked: give it back.
    economy->AddCurrency(CurrencyType::Soft, price_, PlacementTransaction::Upgrades);
    // Refreshes the button, so it matches the level and shards that stopped the upgrade.
    SetUpgradePrice();
    return;
  }
  // Uses the count for the old level, read before LevelUpMinion raises it. The save is written
  // after both changes, so it holds the spent shards together with the new level.
  economy->AddCurrency(c->CorrespondingCurrency, -N, PlacementTransaction::Upgrades);
  save.LevelUpMinion(c->Class);
  save.OnSavingData();
  EventManager* events = R::get->eventManager.get();
  if (events && events->onCharacterUpgraded.hasListeners()) events->onCharacterUpgraded.invoke();
  // Reads the level from the save again, so it has to follow LevelUpMinion to show the new stats.
  InitValues();
  for (const auto* label : {&hpText, &forceTextValue, &firerateText})
    if (auto* l = label->get()) {
      const eng::Ref<eng::Object> obj(l->object());
      // A second upgrade within the 0.2 seconds would otherwise start its punch from a half-scaled
      // label. Stopping the old tween and returning to scale 1 keeps the label from drifting in
      // size.
      eng::Tween::kill(obj);
      l->object().transform().setLocalScale(glm::vec3(1));
      eng::Tween::punchScale(obj, glm::vec3(0.2f), 0.2f, 10, 1);
    }
  if (MainMenuSquad* squad = mainMenu ? mainMenu->squad.get() : nullptr) {
    // CardFor returns null for a class outside the squad; its card in the unit list is refreshed
    // separately below.
    if (SquadComposition* top = squad->topSquad.get())
      if (MainMenuSquadCard* card = top->CardFor(c->Class)) card->Init(c->Class);
    if (MainMenuMinionCard* card = squad->CardFor(c)) card->Init(c);
  }
  analytics::Upgrade(eng::Analytics::get(), "Minion", enumName(c->Class), save.GetMinionLevel(c->Class));
  // The next step has a new price and shard count, and at the top level this hides the button.
  SetUpgradePrice();
}

void UnitTooltipPopup::SwitchDetails() {
  if (isShowingDiceDetails) {
    HideDiceDetailsShowUnitDetails();
    setText(detailsButtonText, "Dices");
  } else {
    // The list is filled before the fade begins, so the view does not appear with the dice of an
    // earlier class.
    if (auto* list = diceTooltipsSubmenu.get())
      if (minionData) list->ShowMinionDices(minionData, SaveManager::get->CheckIfMinionInUse(minionData->Class));
    HideUnitDetailsShowDiceDetails();
    setText(detailsButtonText, "Stats");
  }
  // Flipped here because the two fade methods leave the flag alone, unlike setViews.
  isShowingDiceDetails = !isShowingDiceDetails;
}

void UnitTooltipPopup::HideUnitDetailsShowDiceDetails() {
  if (minionDetails) eng::UITween::groupAlpha(minionDetails, 0, 0.2f);
  if (diceDetails) eng::UITween::groupAlpha(diceDetails, 1, 0.2f);
  // The upgrade belongs to the stats view, so its button goes at once while the views fade.
  if (auto* b = upgradeBtn.get()) b->object().setActive(false);
}

void UnitTooltipPopup::HideDiceDetailsShowUnitDetails() {
  if (minionDetails) eng::UITween::groupAlpha(minionDetails, 1, 0.2f);
  if (diceDetails) eng::UITween::groupAlpha(diceDetails, 0, 0.2f);
  // The level check keeps the button hidden for a class at its maximum, where SetUpgradePrice has
  // set no further price.
  if (minionData && SaveManager::get->GetMinionLevel(minionData->Class) < levelMax())
    if (auto* b = upgradeBtn.get()) b->object().setActive(true);
}

// Hands the class to the squad page and closes the popup. Once that page is in replace mode, a tap
// on a squad card completes the exchange in MainMenuSquadCard::OnMinionCardClicked.
void UnitTooltipPopup::OnClickUseButton() {
  if (MainMenuSquad* squad = mainMenu ? mainMenu->squad.get() : nullptr) squad->OnMinionPrepareToReplace(minionData);
  PopupBase::Hide(false);
}

}  // namespace game
