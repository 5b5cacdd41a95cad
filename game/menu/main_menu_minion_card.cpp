/*
 * Shows one minion class as a card and carries out its level-up. Init is the single refresh path:
 * it reads level and shards from the save and the economy, then sets the button, bar, colours and
 * badge, and it runs again after each upgrade attempt. A tap goes to ShowUnitTooltip, which opens
 * the popup for an unlocked class or flashes the unlock hint for a locked one. The upgrade button
 * takes the soft price first and then calls OnUpgradeClicked, which spends the shards, saves,
 * plays the effects and refreshes the card.
 */
#include "game/menu/main_menu_minion_card.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/text_format.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_squad.h"
#include "game/menu/menu_rules.h"
#include "game/menu/squad_composition.h"
#include "game/ui/better_fill_bar.h"
#include "game/ui/button_base.h"
#include "game/ui/button_purchase.h"
#include "game/ui/notification.h"

namespace game {

namespace {

EconomyManager* economy() { return R::get ? R::get->economyManager.get() : nullptr; }
int levelMax() { return R::get && R::get->GS ? R::get->GS->LevelMax : 20; }
int balance(CurrencyType type) {
  EconomyManager* e = economy();
  return e ? e->GetValue(type) : 0;
}

void setActive(const eng::RefBase& ref, bool on) {
  if (auto* t = ref.resolve())
    if (auto* c = dynamic_cast<eng::Component*>(t)) c->object().setActive(on);
}

// Completes the tweens of a target, and those their completions start.
void completeChain(const eng::RefBase& target) {
  // Completing a tween can start the next one from its onComplete, so one call is not enough. For
  // the overlay the first pass ends the fade-in, the second the fade-out it started, and the third
  // finds nothing and stops the loop. The limit of 4 keeps a chain that restarts itself from
  // looping forever.
  for (int i = 0; i < 4 && eng::Tween::complete(target) > 0; ++i) {
  }
}

}  // namespace

void MainMenuMinionCard::onStart() {
  if (auto* overlay = panelOverlay.get()) overlay->object().setActive(false);
}

void MainMenuMinionCard::Init(const MinionClassData* d) {
  if (!d) return;
  allTexts = {lvlupStatsLabelsText, lvlupStatsArrowsText, lvlupStatsValuesText};
  data = d;
  if (auto* l = nameText.get()) l->setText(d->Name);
  if (auto* i = portrait.get()) i->setSprite(d->MenuSprite);
  if (auto* i = classIcon.get()) i->setSprite(d->ClassIcon);
  SaveManager& save = *SaveManager::get;
  int L = save.GetMinionLevel(d->Class);
  // A class at level 0 is unlocked here as soon as one of its shards is owned. This step subtracts
  // no shard, and the level is read again because everything below depends on it.
  if (L == 0 && balance(EconomyManager::GetCurrencyTypeForClass(d->Class)) >= 1) {
    save.LevelUpMinion(d->Class);
    L = save.GetMinionLevel(d->Class);
  }
  canUpgrade = false;
  if (L < levelMax()) {
    const int S = balance(d->CorrespondingCurrency);
    const int N = MinionClassData::GetXPNeededForLevelUP(L);
    canUpgrade = S >= N;
    ButtonPurchase* button = upgradeButton.get();
    // The button is offered only when the shards suffice, so the soft price is the one thing left
    // that can refuse a press.
    if (L == 0 || S < N) {
      if (button) button->object().setActive(false);
    } else if (button) {
      currentUpgradePrice = GameSettings::GetSoftUpgradePrice(L);
      const std::string glyph = EconomyManager::GetCurrency(d->CorrespondingCurrency).currencySpriteAtlasSpriteName;
      MainMenuSquad* squad = mainMenu ? mainMenu->squad.get() : nullptr;
      // The callbacks outlive this call, so they hold Refs and look the card and page up at press
      // time, doing nothing if either is empty.
      const eng::Ref<MainMenuMinionCard> self(this);
      const eng::Ref<MainMenuSquad> page(squad);
      button->SetCurrencyPrice(
          currentUpgradePrice, CurrencyType::Soft,
          [self] {
            if (auto* c = self.get()) c->OnUpgradeClicked();
          },
          [page] {
            if (auto* p = page.get()) p->OnUpgradeNotEnoughCurrency();
          },
          menu::UpgradeText(N, false, glyph), PlacementTransaction::NotSpecified);
      button->object().setActive(true);
    }
  } else {
    setActive(xpBar, false);
    setActive(upgradeButton, false);
  }
  if (L != 0) {
    SetUnlocked();
    if (auto* bar = xpBar.get())
      bar->SetBarFill(static_cast<float>(balance(d->CorrespondingCurrency)) /
                      static_cast<float>(MinionClassData::GetXPNeededForLevelUP(L)));
  } else {
    SetLocked();
  }
  const bool inSquad = save.CheckIfMinionInUse(d->Class);
  if (auto* c = checkmark.get()) c->object().setActive(inSquad);
  // Being in the squad wins over the level; the locked colour is for a class outside the squad at
  // level 0.
  if (auto* o = outline.get()) o->setColor(inSquad ? inUseColor : (L == 0 ? notUnlockedColor : notUsedColor));
  if (auto* l = levelText.get()) l->setText(eng::formatInt(L));
  // Init runs many times on the same card; without this flag each run would add another listener
  // and one tap would open the tooltip repeatedly.
  if (!bound_) {
    bound_ = true;
    if (auto* b = itemButton.get()) b->callback.addListener(eng::Listener::member(eng::Ref<MainMenuMinionCard>(this), &MainMenuMinionCard::ShowUnitTooltip));
  }
  if (auto* badge = notification.get()) {
    if (!badgeReady_) {
      badgeReady_ = true;
      badge->Init();
    }
    const eng::Ref<MainMenuMinionCard> self(this);
    // The badge asks again when a currency changes, but canUpgrade and the price are those of the
    // last Init; only the soft balance is read live.
    badge->Setup([self] { return self && self->CheckCanUpgrade(); }, ActionType::onCurrencyValueChanged);
  }
}

bool MainMenuMinionCard::CheckCanUpgrade() {
  return menu::UpgradeBadgeShows(canUpgrade, currentUpgradePrice, SaveManager::get->GetCurrencyValue("Soft"));
}

void MainMenuMinionCard::SetLocked() {
  unlocked = false;
  setActive(xpBar, false);
  ShowLockLook(false);
}

void MainMenuMinionCard::SetUnlocked() {
  unlocked = true;
  // At the level cap the bar stays hidden, as Init has already switched it off before calling
  // this.
  if (data && SaveManager::get->GetMinionLevel(data->Class) < levelMax()) setActive(xpBar, true);
  ShowLockLook(true);
}

// Fades in over 0.15 s, holds for 1.4 s, fades out over 0.25 s and then deactivates the overlay,
// 1.8 s in all. Alpha is set to 0 right after activation so that the overlay does not flash at its
// old opacity.
void MainMenuMinionCard::fadeOverlay() {
  eng::UIImage* overlay = panelOverlay.get();
  if (!overlay) return;
  overlay->object().setActive(true);
  overlay->setAlpha(0);
  const eng::Ref<eng::UIImage> ref(overlay);
  eng::UITween::alpha(ref, lvlUpPanelbaseOpacity, 0.15f).onComplete([ref] {
    eng::UITween::alpha(ref, 0, 0.25f).setDelay(1.4f).onComplete([ref] {
      if (auto* o = ref.get()) o->object().setActive(false);
    });
  });
}

// Timed to fadeOverlay: the label starts to return after 0.075 + 1.475 = 1.55 s, the moment the
// overlay starts to leave (0.15 + 1.4).
void MainMenuMinionCard::fadeOutAndBack(eng::Ref<eng::UILabel> label) {
  if (!label) return;
  eng::UITween::alpha(label, 0, 0.075f).onComplete([label] { eng::UITween::alpha(label, 1, 0.15f).setDelay(1.475f); });
}

void MainMenuMinionCard::ShowUnitTooltip() {
  MainMenuSquad* squad = mainMenu ? mainMenu->squad.get() : nullptr;
  const bool replacing = squad && squad->IsReplacingUnits;
  if (replacing) return;
  if (unlocked) {
    OpenUnitPopup();
    return;
  }
  // A second tap during the flash first runs the old one to its end, so its late fade-out cannot
  // hide the new overlay.
  completeChain(panelOverlay);
  completeChain(overlayUnlockText);
  fadeOverlay();
  fadeOutAndBack(nameText);
  if (xpBarCanvas) eng::UITween::groupAlpha(xpBarCanvas, 0, 0.075f);
  // The overlay serves both the unlock hint and the level-up stats, so each use blanks the texts
  // of the other.
  for (auto& t : allTexts)
    if (auto* l = t.get()) l->setText("");
  const LeagueSettings* leagues = R::get && R::get->GS ? R::get->GS->leagueSettings : nullptr;
  if (auto* hint = overlayUnlockText.get())
    if (leagues && data) hint->setText(menu::LockHint(*leagues, *data));
}

// The soft price is already paid on entry, so level and shards are checked again before anything
// is spent. N is taken from the old level, before LevelUpMinion changes it: with 26 shards and a
// need of 20, 6 remain.
void MainMenuMinionCard::OnUpgradeClicked() {
  if (!data) return;
  SaveManager& save = *SaveManager::get;
  EconomyManager* e = economy();
  const int level = save.GetMinionLevel(data->Class);
  const int N = MinionClassData::GetXPNeededForLevelUP(level);
  if (!e || level >= levelMax() || e->GetValue(data->CorrespondingCurrency) < N) {
    // The shards went short after the price was shown: give the soft price back.
    if (e) e->AddCurrency(CurrencyType::Soft, currentUpgradePrice, PlacementTransaction::Upgrades);
    // Has to follow the refund, because Init may overwrite currentUpgradePrice with a new price.
    Init(data);
    return;
  }
  e->AddCurrency(data->CorrespondingCurrency, -N, PlacementTransaction::Upgrades);
  save.LevelUpMinion(data->Class);
  save.SaveProgression();
  for (const eng::RefBase* r : {static_cast<const eng::RefBase*>(&levelText), static_cast<const eng::RefBase*>(&nameText),
                                static_cast<const eng::RefBase*>(&xpBarCanvas), static_cast<const eng::RefBase*>(&panelOverlay),
                                static_cast<const eng::RefBase*>(&lvlupStatsLabelsText),
                                static_cast<const eng::RefBase*>(&lvlupStatsArrowsText),
                                static_cast<const eng::RefBase*>(&lvlupStatsValuesText)})
    completeChain(*r);
  // The running punch is completed first, so the new one starts from the card's resting scale and
  // not from a size in mid-swing.
  const eng::Ref<eng::Object> card(object());
  eng::Tween::complete(card);
  eng::Tween::punchScale(card, glm::vec3(0.2f), 0.2f, 10, 1);
  if (auto* l = levelText.get()) {
    const eng::Ref<eng::Object> label(l->object());
    eng::Tween::complete(label);
    eng::Tween::punchScale(label, glm::vec3(0.8f), 0.2f, 10, 1).setDelay(0.2f);
  }
  if (auto* fx = lvlUpFX.get()) {
    fx->object().setActive(true);
    fx->play();
    fx->burst(24);
  }
  fadeOutAndBack(nameText);
  if (xpBarCanvas) {
    const eng::Ref<eng::UIGroup> group = xpBarCanvas;
    eng::UITween::groupAlpha(group, 0, 0.075f).onComplete([group] { eng::UITween::groupAlpha(group, 1, 0.15f).setDelay(1.475f); });
  }
  fadeOverlay();
  if (auto* hint = overlayUnlockText.get()) hint->setText("");
  // Reads the level after the level-up, so the columns are built for the new level.
  const menu::StatColumns stats = menu::LevelUpStats(*data, save.GetMinionLevel(data->Class));
  if (auto* l = lvlupStatsLabelsText.get()) l->setText(stats.labels);
  if (auto* l = lvlupStatsArrowsText.get()) l->setText(stats.arrows);
  if (auto* l = lvlupStatsValuesText.get()) l->setText(stats.values);
  EventManager* events = R::get ? R::get->eventManager.get() : nullptr;
  if (events && events->onCharacterUpgraded.hasListeners()) events->onCharacterUpgraded.invoke();
  Init(data);
  // The squad strip has its own card for this class, which needs its own refresh; CardFor may give
  // null, and then there is nothing to update.
  MainMenuSquad* squad = mainMenu ? mainMenu->squad.get() : nullptr;
  if (SquadComposition* top = squad ? squad->topSquad.get() : nullptr)
    if (MainMenuSquadCard* card = top->CardFor(data->Class)) card->Init(data->Class);
}

}  // namespace game
