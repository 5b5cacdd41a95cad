/*
 * Plays the reveal of newly unlocked dice as two coroutines joined by one tap. Show filters the
 * claimed rewards down to dice, builds a card per die at zero scale and starts Entrance, which
 * brings in the gift. The tap starts Opening, which scales the cards up and fades in the buttons.
 * dicesUnlocked and dicePreviews are filled together, and opened_ lets a showing open only once.
 */
#include "game/menu/main_menu_league_rewards_screen.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_tween.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/foundation/u.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_horizontal_scroll.h"
#include "game/menu/menu_layout.h"
#include "game/menu/unit_tooltip_popup.h"
#include "game/ui/button_cool.h"
#include "game/ui/class_icons.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_look.h"

namespace game {

// The background starts at alpha 0 so that the first showing can fade it up to baseBgAlpha.
void MainMenuLeagueRewardsScreen::Init() {
  baseBgAlpha = baseAlphaBackground;
  if (auto* img = background.get()) U::SetAlpha(*img, 0);
  Hide(true);
}

// Keeps the rewards' dice pointers without owning them, so the dice data must outlive the showing.
// Soft rewards and dice entries without data are dropped, and the list may end up empty.
void MainMenuLeagueRewardsScreen::Show(const std::vector<LeagueSubReward>& rewards) {
  object().setActive(true);
  dicesUnlocked.clear();
  for (const auto& r : rewards)
    if (r.isDice && r.diceReward) dicesUnlocked.push_back(r.diceReward);
  if (auto* l = softGainedText.get()) l->object().setActive(false);
  // The cards of an earlier showing go, so a second showing lists only its own dice.
  for (auto& o : dicePreviews)
    if (o) eng::destroy(*o);
  dicePreviews.clear();
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  if (eng::UIRect* parent = dicePreviewParent.get())
    for (size_t i = 0; i < dicesUnlocked.size(); ++i) {
      const DiceCustomizationData* die = dicesUnlocked[i];
      eng::Object& card = menu::Place(parent->object(), "diceUnlocked" + std::to_string(i), {0.5f, 0.5f}, {0, 0}, {230, 300});
      kit::Panel(card, {0.20f, 0.28f, 0.52f, 1}, 28).object().getComponent<eng::UIImage>()->raycastTarget = false;
      menu::Picture(card, "diceIcon", gs ? gs->GetDiceIconForRarity(die->rarity) : "", {0.5f, 1}, {0, -20}, {150, 150});
      menu::Picture(card, "diceUnitIcon", ClassIconSprite(die->minionType), {0.5f, 0}, {0, 20}, {90, 90});
      // The cards exist from the start but stay at scale 0 until Opening grows them.
      card.transform().setLocalScale(glm::vec3(0));
      dicePreviews.emplace_back(&card);
    }
  // Cleared before Entrance so that the tap works again in a repeat showing.
  opened_ = false;
  startRoutine(Entrance());
}

void MainMenuLeagueRewardsScreen::Hide(bool /*instant*/) { object().setActive(false); }

void MainMenuLeagueRewardsScreen::ShowBackground(bool instant) {
  if (!background) return;
  if (instant) U::SetAlpha(*background, baseBgAlpha);
  else eng::UITween::alpha(background, baseBgAlpha, 0.2f).setEase(eng::Ease::OutQuad);
}

eng::Routine MainMenuLeagueRewardsScreen::Entrance() {
  if (auto* g = buttonsParent.get()) {
    g->object().setActive(true);
    g->setAlpha(0);
  }
  ShowBackground(false);
  if (auto* o = giftCont.get()) o->transform().setLocalScale(glm::vec3(0));
  // Opening hid the gift and OnClickGift switched off its tap area, so both are restored for a
  // repeat showing.
  if (auto* img = gift.get()) img->object().setActive(true);
  if (auto* img = giftButton.get()) img->raycastTarget = true;
  if (auto* o = titleCont.get()) o->setActive(false);
  co_await eng::wait::seconds(0.2);
  if (giftCont) eng::Tween::scale(giftCont, 1.f, 0.4f).setEase(eng::Ease::OutBack);
  // Endless pulse, given an id so that Opening can stop it by name.
  if (gift)
    eng::Tween::punchScale(eng::Ref<eng::Object>(&gift->object()), glm::vec3(0.25f), 0.8f, 1, 1)
        .setLoops(-1, eng::LoopType::Restart)
        .setId("LootChestPulse");
  co_await eng::wait::seconds(0.2);
  if (auto* o = titleCont.get()) o->setActive(true);
}

void MainMenuLeagueRewardsScreen::OnClickGift() {
  if (opened_) return;
  opened_ = true;
  if (auto* img = giftButton.get()) img->raycastTarget = false;
  startRoutine(Opening());
}

eng::Routine MainMenuLeagueRewardsScreen::Opening() {
  eng::Tween::kill("LootChestPulse");
  if (auto* img = gift.get()) img->object().setActive(false);
  if (giftCont) eng::Tween::punchScale(giftCont, glm::vec3(0.2f), 0.6f, 1, 1);
  co_await eng::wait::seconds(0.3);
  if (auto* l = softGainedText.get()) l->object().setActive(false);
  // Cards pop up 0.1 s apart: with three dice the last starts 0.2 s after the first and reaches
  // full size at 0.45 s, 0.1 s after the buttons begin to fade in.
  for (size_t i = 0; i < dicePreviews.size(); ++i)
    if (dicePreviews[i])
      eng::Tween::scale(dicePreviews[i], 1.f, 0.25f).setEase(eng::Ease::OutBack).setDelay(0.1f * static_cast<float>(i));
  co_await eng::wait::seconds(0.35);
  if (auto* b = buttonEquipDice.get()) b->object().setActive(!dicesUnlocked.empty());
  if (buttonsParent) eng::UITween::groupAlpha(buttonsParent, 1, 0.3f);
}

void MainMenuLeagueRewardsScreen::ClickButtonContinue() { Hide(false); }

void MainMenuLeagueRewardsScreen::OnClickEquip() {
  if (dicesUnlocked.empty()) return Hide(false);
  // With several dice, the last in claim order is equipped. The choice is saved before the pager
  // and popup are touched, so it stands even when the shell is gone.
  const DiceCustomizationData* die = dicesUnlocked.back();
  SaveManager& save = *SaveManager::get;
  save.SetDiceInUse(*die);
  save.SaveProgression();
  MainMenu* shell = mainMenu.get();
  if (auto* pager = shell ? shell->horizontalScroll.get() : nullptr) pager->ScrollToScreen(0);
  if (auto* popup = shell ? shell->unitPopup.get() : nullptr) {
    popup->InitForClass(R::get && R::get->GS ? R::get->GS->GetMinionClass(die->minionType) : nullptr);
    popup->ShowDiceDetails();
  }
  Hide(false);
}

}  // namespace game
