/*
 * Runs the search for a match as one coroutine, up to the fade over the loaded battle. Show starts
 * AnimLoading, which fills the player's card, stores the opponent's details in
 * ReloadSceneSettings, loads the scene and then fills the opponent's card from the enemy hand
 * found there. The overlay persists across the scene change, so after the load the routine reads
 * the registry and its settings again. Hide fades the overlay and slides both cards out, and its
 * end is what turns Shown false.
 */
#include "game/menu/matchmaking_overlay.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_tween.h"
#include "engine/util/random.h"
#include "engine/util/text_format.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/hand.h"
#include "game/battle/screens/tuto_hand_tap.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/foundation/u.h"

namespace game {

// ---- cards ----

void MainmenuMatchmakingPlayerItem::onWake() {
  rectTransform = object().getComponent<eng::UIRect>();
  // The resting place is recorded at wake, before an animation has moved the card; Init and both
  // slides return to it.
  if (auto* r = rectTransform.get()) originalAnchorPos = glm::vec3(r->anchoredPosition(), 0);
}

void MainmenuMatchmakingPlayerItem::Init(const PlayerInfo* info) {
  if (auto* r = rectTransform.get()) {
    // Tweens end before the position is set, since one still running would move the card again.
    // The second call finishes those on the object itself, such as the punch of its scale.
    eng::Tween::complete(rectTransform);
    eng::Tween::complete(eng::Ref<eng::Object>(&object()));
    r->setAnchoredPosition(glm::vec2(originalAnchorPos));
  }
  if (!info) {
    if (auto* o = emptyCont.get()) o->setActive(true);
    return;
  }
  if (auto* o = emptyCont.get()) o->setActive(false);
  if (auto* l = playerName.get()) l->setText(info->name);
}

void MainmenuMatchmakingPlayerItem::FillContent(const std::vector<std::string>& portraits,
                                                const std::vector<std::string>& rarityIcons,
                                                const std::vector<int>& levels, const LeagueData* league,
                                                int trophies) {
  // Each list is bounded on its own, so a short one blanks just its own part of a slot: with four
  // portraits and no levels, the pictures show and the level texts are empty.
  for (size_t i = 0; i < 4; ++i) {
    const bool hasClass = i < portraits.size();
    if (i < minionsIcons.size())
      if (auto* img = minionsIcons[i].get()) {
        img->setSprite(hasClass ? portraits[i] : std::string());
        img->object().setActive(hasClass);
      }
    if (i < dicesIcons.size())
      if (auto* img = dicesIcons[i].get()) {
        img->setSprite(i < rarityIcons.size() ? rarityIcons[i] : std::string());
        img->object().setActive(i < rarityIcons.size());
      }
    if (i < minionsLevels.size())
      if (auto* l = minionsLevels[i].get()) l->setText(i < levels.size() ? eng::formatInt(levels[i]) : std::string());
  }
  if (portraits.size() < 4 || rarityIcons.size() < 4 || levels.size() < 4)
    eng::log::error("matchmaking card: fewer than four squad entries to show");
  if (auto* img = leagueIcon.get()) img->setSprite(league ? league->icon : std::string());
  if (auto* l = leagueTrophiesCount.get()) l->setText(eng::formatInt(trophies));
}

// The sign of x tells the side: a card 1045 wide resting at x 40 belongs to the left and goes to
// -1045, one resting at -40 goes to 1045. Zero counts as the right side.
float MainmenuMatchmakingPlayerItem::offScreenX(float fromX) const {
  const float width = rectTransform ? rectTransform->width() : 0;
  return fromX > 0 ? -width : width;
}

void MainmenuMatchmakingPlayerItem::DoShowAnim(float duration) {
  eng::UIRect* r = rectTransform.get();
  if (!r) return;
  r->setAnchoredPosition({offScreenX(originalAnchorPos.x), originalAnchorPos.y});
  eng::UITween::anchoredPosition(rectTransform, glm::vec2(originalAnchorPos), duration).setEase(eng::Ease::OutBack);
}

void MainmenuMatchmakingPlayerItem::DoHideAnim(float duration) {
  eng::UIRect* r = rectTransform.get();
  if (!r) return;
  const glm::vec2 end{offScreenX(r->anchoredPosition().x), originalAnchorPos.y};
  eng::UITween::anchoredPosition(rectTransform, end, duration).setEase(eng::Ease::InBack);
}

// ---- overlay ----

void MatchmakingOverlay::onWake() {
  // A later copy leaves before it can become persistent or replace Instance.
  if (MatchmakingOverlay* first = Instance.get(); first && first != this) {
    eng::destroy(object());
    return;
  }
  Instance = eng::Ref<MatchmakingOverlay>(this);
  eng::makePersistent(object());
  object().setActive(false);
}

void MatchmakingOverlay::onDestroy() {
  // A destroyed duplicate must not clear the reference to the overlay that stays.
  if (Instance.get() == this) Instance = {};
}

bool MatchmakingOverlay::Shown() {
  MatchmakingOverlay* overlay = Instance.get();
  return overlay && overlay->object().activeInHierarchy();
}

void MatchmakingOverlay::Show(bool /*instant*/) {
  // The routine is tested as well as the object, because an instant Hide switches the object off
  // without stopping the routine.
  if (object().activeSelf() || loading_.running()) return;
  object().setActive(true);
  startRoutine(AnimLoading(), &loading_);
}

void MatchmakingOverlay::Hide(bool instant, float delay) {
  if (instant) {
    object().setActive(false);
    return;
  }
  // The fade ends after this call has returned, so the callback looks the overlay up through a
  // reference and does nothing if it has gone by then.
  const eng::Ref<MatchmakingOverlay> self(this);
  if (canvasGroup)
    eng::UITween::groupAlpha(canvasGroup, 0, 0.5f)
        .setEase(eng::Ease::InQuad)
        .setDelay(delay)
        .onComplete([self] {
          if (auto* o = self.get()) o->object().setActive(false);
        });
  else
    object().setActive(false);
  // The delay holds back the fade alone; the cards start to leave at once.
  for (auto* card : {playerItem.get(), opponentItem.get()})
    if (card) card->DoHideAnim(1);
}

PlayerInfo MatchmakingOverlay::GetPlayerInfo() const { return PlayerInfo(SaveManager::get->GetPlayerName()); }

PlayerInfo MatchmakingOverlay::GetOpponentInfo() const {
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  if (!gs || gs->fakePseudos.empty()) {
    eng::log::error("matchmaking: no fake opponent names; using \"Opponent\"");
    return PlayerInfo("Opponent");
  }
  const int n = static_cast<int>(gs->fakePseudos.size());
  return PlayerInfo(gs->fakePseudos[static_cast<size_t>(eng::Random::global().range(0, n))]);
}

namespace {

// The first four distinct dice of a set, in first-seen order.
std::vector<const DiceCustomizationData*> firstDistinct(const std::vector<const DiceCustomizationData*>& dice) {
  std::vector<const DiceCustomizationData*> out;
  for (const auto* d : dice) {
    // Dice are compared by pointer, so two separate entries with equal contents count as
    // different. A, A, B, null, C, A, D, E gives A, B, C, D.
    if (!d || std::find(out.begin(), out.end(), d) != out.end()) continue;
    out.push_back(d);
    if (out.size() == 4) break;
  }
  return out;
}

}  // namespace

eng::Routine MatchmakingOverlay::AnimLoading() {
  SaveManager& save = *SaveManager::get;
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  const LeagueSettings* leagues = gs ? gs->leagueSettings : nullptr;
  // The overlay is reused for later matches, and the last run left the background at 0.7 alpha.
  if (auto* g = backgroundGroup.get()) g->setAlpha(1);
  if (auto* img = background.get()) U::SetAlpha(*img, 1);
  MainmenuMatchmakingPlayerItem* opponent = opponentItem.get();
  if (opponent)
    if (auto* o = opponent->filledCont.get()) o->setActive(false);

  // The player's card.
  const LeagueData* league = leagues ? leagues->GetCurrentLeague() : nullptr;
  if (MainmenuMatchmakingPlayerItem* player = playerItem.get()) {
    std::vector<std::string> portraits, icons;
    std::vector<int> levels;
    const std::vector<MinionClass> squad = save.GetMinionsInUse();
    for (size_t i = 0; i < squad.size() && i < 4; ++i) {
      const MinionClassData* data = gs ? gs->GetMinionClass(squad[i]) : nullptr;
      portraits.push_back(data ? data->MenuSprite : std::string());
      const DiceCustomizationData* die = save.GetDiceInUseForClass(squad[i]);
      icons.push_back(die && gs ? gs->GetDiceIconForRarity(die->rarity) : std::string());
      levels.push_back(save.GetMinionLevel(squad[i]));
    }
    // The card shows progress within the league: 130 trophies in a league that starts at 100 show
    // as 30. A negative count is raised to 0 before the threshold is taken off.
    player->FillContent(portraits, icons, levels, league,
                        std::max(0, save.GetTrophiesCount()) - (league ? league->trophyThreshold : 0));
  }
  if (canvasGroup) {
    canvasGroup->setAlpha(0);
    eng::UITween::groupAlpha(canvasGroup, 1, 0.25f).setEase(eng::Ease::InQuad);
  }
  if (auto* o = lookingForOpponentCont.get()) o->setActive(true);
  const PlayerInfo me = GetPlayerInfo();
  if (auto* player = playerItem.get()) player->Init(&me);

  const bool tutoSeen = save.GetTutoSeen(TutorialScreen::FirstGameplayTutoName);
  // Stored outside the overlay before the load starts, so it is in place when the new scene comes
  // up; the opponent's card reads it back afterwards.
  ReloadSceneSettings::opponentInfo = std::make_shared<PlayerInfo>(tutoSeen ? GetOpponentInfo() : PlayerInfo("Tutorial"));
  if (opponent) opponent->Init(nullptr);
  for (auto* card : {playerItem.get(), opponent})
    if (card) card->DoShowAnim(0.5f);
  if (tutoSeen) co_await eng::wait::seconds(0.75);

  // The next league's threshold bounds the opponent's trophies (the last league's own threshold
  // in the last league); read before the menu's registry goes.
  int opponentTrophyBound = 0;
  if (leagues && league) {
    const int i = leagues->indexOfLeague(league);
    // The test keeps the index inside the list. With thresholds 0, 100 and 300, the middle league
    // gives 300 and the last one gives its own 300.
    const bool last = i + 1 >= static_cast<int>(leagues->leagues.size());
    opponentTrophyBound = last ? league->trophyThreshold : leagues->leagues[i + 1]->trophyThreshold;
  }

  sceneLoading = eng::loadSceneAsync("Game");
  // On failure the overlay goes away at once, without a fade, and the player is back on the menu.
  if (!sceneLoading.valid()) {
    eng::log::error("matchmaking: the scene \"Game\" cannot be loaded");
    Hide(true, 0);
    co_return;
  }
  const float minLoadingTime = 0.5f;
  float elapsed = 0;
  // Waits for both conditions: a fast load still takes half a second, and a slow one is waited for
  // however long it takes.
  while (elapsed < minLoadingTime || !sceneLoading.isDone()) {
    elapsed += eng::Time::delta();
    co_await eng::wait::nextFrame;
  }

  if (background) eng::UITween::alpha(background, 0.7f, 0.2f);
  if (auto* o = lookingForOpponentCont.get()) o->setActive(false);
  // The raw pointer dates from before the waits, so the card is fetched again through its
  // reference.
  opponent = opponentItem.get();
  if (opponent) {
    if (auto* o = opponent->filledCont.get()) o->setActive(false);
    opponent->Init(ReloadSceneSettings::opponentInfo.get());
    std::vector<std::string> portraits, icons;
    Field* field = CurrentField();
    Side* enemy = field ? field->EnemySide.get() : nullptr;
    HandDeck* hand = enemy ? enemy->Hand.get() : nullptr;
    // Read again because the registry used at the start belonged to the menu scene.
    const GameSettings* battleSettings = R::get ? R::get->GS : nullptr;
    if (battleSettings && battleSettings->leagueSettings) league = battleSettings->leagueSettings->GetCurrentLeague();
    // One die gives both the portrait and the icon of a slot, so the two lists stay in step. Fewer
    // than four distinct dice leave slots blank and log an error in FillContent.
    if (hand && battleSettings)
      for (const auto* die : firstDistinct(hand->possibleDices)) {
        const MinionClassData* data = battleSettings->GetMinionClass(die->minionType);
        portraits.push_back(data ? data->MenuSprite : std::string());
        icons.push_back(battleSettings->GetDiceIconForRarity(die->rarity));
      }
    const std::vector<int> levels =
        ReloadSceneSettings::opponentInfo ? ReloadSceneSettings::opponentInfo->minionsLevel : std::vector<int>{};
    opponent->FillContent(portraits, icons, levels, league, eng::Random::global().range(0, opponentTrophyBound));
    // Init has already hidden the searching look if there was opponent info; this covers the case
    // without it.
    if (auto* o = opponent->emptyCont.get()) o->setActive(false);
    if (auto* o = opponent->filledCont.get()) o->setActive(true);
    eng::Tween::punchScale(eng::Ref<eng::Object>(&opponent->object()), glm::vec3(0.1f), 0.2f, 0, 0);
  }
  co_await eng::wait::seconds(3);
  // The fade waits 0.5 s and takes 0.5 s, while the cards take 1 s to leave, so both finish
  // together one second from here.
  Hide(false, 0.5f);
}

// The battle asks through this function pointer, so its code needs no knowledge of the overlay
// class.
void installMatchmakingOverlay() { GameManager::matchmakingOverlayShown = &MatchmakingOverlay::Shown; }

}  // namespace game
