/*
 * Runs the screens around a match and passes the player's taps on to the game manager or the main
 * menu. A missing registry, UI or label is skipped rather than treated as an error. The loot
 * screen credits its rewards as it opens; the result popup changes the trophies as it opens but
 * pays the soft currency when it is left. Both count real seconds since opening before they accept
 * a tap.
 */
#include "game/battle/battle_screens.h"

#include <algorithm>

#include "engine/analytics/analytics.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_info.h"
#include "game/battle/round_timer.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/saturating.h"
#include "game/foundation/save_manager.h"
#include "game/ui/floating_text_manager.h"

namespace game {

namespace {

// Null when the registry, the settings or the league settings are not there, so callers need a
// fallback. The lookup is made afresh on each call, which lets the result popup ask before and
// after the trophies change.
const LeagueData* currentLeague() {
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  return gs && gs->leagueSettings ? gs->leagueSettings->GetCurrentLeague() : nullptr;
}

}  // namespace

void ShowFloatingText(const std::string& text, FloatingTextType type, glm::vec3 worldPos, float totalDuration) {
  UIManager* ui = R::get ? R::get->ui.get() : nullptr;
  MenuIngame* hud = ui ? ui->menuIngame.get() : nullptr;
  FloatingTextManager* texts = hud ? hud->floatingTextManager.get() : nullptr;
  if (texts) texts->ShowFloatingText(worldPos, text, type, 0, 0, totalDuration);
}

// --- TutoHandTap ---------------------------------------------------------------------------------

void TutoHandTap::placeCircle(glm::vec2 screenPoint) {
  auto* circle = aimCircle.get();
  if (!circle) return;
  // Scales screen pixels to a layout 2436 units high: on a screen 1218 pixels high the factor is
  // 2, so the point (300, 400) becomes (600, 800). Without a current UI the pixels are used
  // unchanged.
  const float scale = eng::UI::current() ? 2436.0f / static_cast<float>(eng::Screen::height()) : 1;
  circle->setAnchoredPosition(screenPoint * scale);
}

void TutoHandTap::Show(glm::vec2 positionToHighlight) {
  WaitForDiceDrop = true;
  if (auto* t = tutoTxt2.get()) t->object().setActive(false);
  if (auto* t = tutoTxt1.get()) t->object().setActive(true);
  // The width is halved as an integer, so 1125 gives 562. The target stays in screen pixels, the
  // unit of the pointer; placeCircle does the scaling.
  target_ = glm::vec2(static_cast<float>(eng::Screen::width() / 2), 0.45f * static_cast<float>(eng::Screen::height()));
  baseHandPos = glm::vec3(positionToHighlight, 0);
  object().setActive(true);
  if (auto* group = canvasGroup.get()) group->setAlpha(1);
  placeCircle(positionToHighlight);
}

void TutoHandTap::MoveCutoutToDestination() {
  if (auto* t = tutoTxt1.get()) t->object().setActive(false);
  if (auto* t = tutoTxt2.get()) t->object().setActive(true);
  placeCircle(target_);
}

void TutoHandTap::ShowHandLifting() {
  if (auto* h = hand.get()) h->object().setActive(false);
}

void TutoHandTap::ResetCutoutDestination() {
  if (auto* t = tutoTxt2.get()) t->object().setActive(false);
  if (auto* t = tutoTxt1.get()) t->object().setActive(true);
  placeCircle(glm::vec2(baseHandPos));
}

void TutoHandTap::ResetHandLifting() {
  if (auto* h = hand.get()) h->object().setActive(true);
}

void TutoHandTap::EndTutorial() {
  SaveManager::get->SetTutoSeen(TutorialScreen::FirstGameplayTutoName);
  object().setActive(false);
  UIManager* ui = R::get ? R::get->ui.get() : nullptr;
  if (ui && ui->menuStart) ui->menuStart->object().setActive(false);
}

// --- MenuStart -----------------------------------------------------------------------------------

void MenuStart::ShowThenHideRoundTitle() { startRoutine(RoundTitleRoutine()); }

eng::Routine MenuStart::RoundTitleRoutine() { co_await eng::wait::seconds(2.5); }

void MenuStart::ClickButtonStart() {
  if (GameManager* gm = CurrentGame()) gm->StartGame();
}

// --- MenuIngame ----------------------------------------------------------------------------------

void MenuIngame::Init() {
  if (auto* label = PlayerPseudo.get()) {
    // With rich text off, markup characters in a player's name show as typed instead of styling
    // the label.
    label->setRichText(false);
    label->setText(SaveManager::get->GetPlayerName());
  }
  if (auto* label = EnemyPseudo.get()) {
    label->setRichText(false);
    Field* field = CurrentField();
    label->setText(field && field->opponentInfo ? field->opponentInfo->name : std::string());
  }
  if (auto* timer = roundTimer.get()) timer->Init();
  if (auto* texts = floatingTextManager.get()) texts->Init();
  if (auto* image = TrophyImage.get())
    if (const LeagueData* league = currentLeague()) image->setSprite(league->icon);
}

void MenuIngame::AddDebugRect(const std::string& name, ScreenRect rect, glm::vec4 color) {
  eng::Object& obj = eng::Object::create(name, &object());
  auto& r = obj.addComponent<eng::UIRect>();
  // A zero pivot and zero anchors make the rect's x and y the position of its corner, not of its
  // centre.
  r.setPivot({0, 0});
  r.setAnchors({0, 0}, {0, 0});
  r.setSizeDelta({rect.width, rect.height});
  r.setAnchoredPosition({rect.x, rect.y});
  auto& image = obj.addComponent<eng::UIImage>();
  image.setColor(color);
  image.raycastTarget = false;
}

// --- LootScreen ----------------------------------------------------------------------------------

void LootScreen::Show(const std::vector<CurrencyWithAmount>& rewards_) {
  rewards = rewards_;
  object().setActive(true);
  shownFor_ = 0;
  std::string text = "Victory!";
  // The rewards are credited here, not on the tap, so a second call would credit them again. They
  // are saved once, after the loop. Without an economy manager nothing is credited and the title
  // stays "Victory!".
  if (EconomyManager* economy = R::get ? R::get->economyManager.get() : nullptr) {
    for (const auto& reward : rewards) {
      economy->AddCurrency(reward.type, reward.amount, PlacementTransaction::LootScreen);
      text += "\n+" + std::to_string(reward.amount) + " " + EconomyManager::GetCurrency(reward.type).fullName;
    }
    economy->SaveAllCurrencyValues();
  }
  if (auto* label = titleText.get()) label->setText(text);
}

void LootScreen::onUpdate() {
  // Real time keeps the one-second wait the same whatever the time scale. The wait keeps a tap
  // still meant for the match from closing the screen at once.
  shownFor_ += eng::Time::realDelta();
  if (shownFor_ > 1.0f && eng::Input::pointerDown()) ClickButtonContinue();
}

void LootScreen::ClickButtonContinue() {
  object().setActive(false);
  if (GameManager* gm = CurrentGame()) gm->ContinueAfterLootScreen();
}

// --- PopupWinLose --------------------------------------------------------------------------------

void PopupWinLose::ShowWithRewards(bool playerWon, const std::vector<std::optional<bool>>&, bool instantBackground,
                                   float globalDelay) {
  eng::Time::setTimeScale(1);
  playerWon_ = playerWon;
  leaving_ = false;
  shownFor_ = 0;
  const LeagueData* league = currentLeague();
  baseReward = league ? league->softReward : 0;
  playerTrophiesReward = league ? (playerWon ? league->trophiesPerWin : league->trophiesPerDefeat) : 0;
  SaveManager& save = *SaveManager::get;
  // The count cannot drop below 0: 5 trophies and a change of -8 give -3, which is stored as 0.
  save.SetTrophiesCount(std::max(0, SaturatingAdd(save.GetTrophiesCount(), playerTrophiesReward)));
  // Read again after the count is stored, so that the report names the league the player stands in
  // now.
  const LeagueData* reached = currentLeague();
  eng::Analytics::instance().gameFinished(playerWon, save.GetTrophiesCount(), reached ? reached->fullName : "");
  Show(false, instantBackground, 0, globalDelay);
  if (auto* label = resultText.get()) {
    std::string text = playerWon ? "Victory!" : "Defeat";
    // Zero and gains get their plus sign here, losses bring their own minus: 30 shows as "+30", -8
    // as "-8".
    text += "\n" + std::string(playerTrophiesReward >= 0 ? "+" : "") + std::to_string(playerTrophiesReward) +
            " trophies\nTap to collect " + std::to_string(baseReward);
    label->setText(text);
  }
}

void PopupWinLose::onUpdate() {
  shownFor_ += eng::Time::realDelta();
  if (!leaving_ && shownFor_ > 1.0f && eng::Input::pointerDown()) ClickButtonContinue();
}

void PopupWinLose::ClickButtonContinue() {
  // The flag lets the soft reward be paid once per showing, even if the button and the tap in
  // onUpdate both get here.
  if (leaving_) return;
  leaving_ = true;
  if (EconomyManager* economy = R::get ? R::get->economyManager.get() : nullptr) {
    economy->AddCurrency(CurrencyType::Soft, baseReward, PlacementTransaction::WinLose);
    economy->SaveAllCurrencyValues();
  }
  ReloadSceneSettings::clickedHomeAfterPlayingLevel = true;
  if (R::get) R::get->LoadMainMenu();
}

}  // namespace game
