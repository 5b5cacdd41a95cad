/*
 * Turns the league settings and the player's trophy count into a scrolling road of cards and pays
 * out what was reached. Init builds the stops, creates a card for each and, once layout has
 * settled, runs Refresh. There each card refreshes its cartels and reports its last reached and
 * first locked labels, and the page sizes the bar and scrolls from those labels' positions. A
 * claim gathers the collectable cartels, raises the redeemed count, pays and refreshes again.
 */
#include "game/menu/main_menu_leagues.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/text_format.h"
#include "engine/window/window.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_button_tab.h"
#include "game/menu/main_menu_league_rewards_screen.h"
#include "game/menu/main_menu_new_league_screen.h"
#include "game/ui/bank.h"
#include "game/ui/button_cool.h"
#include "game/ui/class_icons.h"
#include "game/ui/menu_top.h"
#include "game/ui/notification.h"
#include "game/ui/scroll_rect_ex.h"

namespace game {

// Walks the leagues in threshold order with one running trophy position, t, that carries over from
// league to league. Example without built-in rewards: leagues at 0, 500 and 1000, a step of 100
// and 250 trophies give maxShown = 500 + 1000 = 1500. The first stop gets 100 to 400, the second
// 500 to 900, the third 1000 to 1500.
std::vector<LeagueRoadStop> BuildLeagueRoad(const LeagueSettings& settings, int trophies) {
  std::vector<const LeagueData*> sorted;
  for (const auto* l : settings.leagues)
    if (l) sorted.push_back(l);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const LeagueData* a, const LeagueData* b) { return a->trophyThreshold < b->trophyThreshold; });
  std::vector<LeagueRoadStop> road;
  // The code below indexes sorted by size - 1, so an empty list has to leave here.
  if (sorted.empty()) return road;
  const int step = settings.subrewardEveryXTrophy;
  // A step of 0 or less would never move t forward, and the loop that generates rewards would not
  // end.
  if (step <= 0) {
    eng::log::error("league road: subrewardEveryXTrophy must be above 0");
    return road;
  }
  std::vector<LeagueSubReward> builtIn = settings.GetAllSubrewards();
  const int t0 = std::max(0, trophies);
  const int current = settings.indexOfLeague(settings.GetLeagueForTrophyCount(t0));
  // In the last league there is no next one, so the index stays on the last entry.
  const int nextIndex = std::min(current + 1, static_cast<int>(sorted.size()) - 1);
  const long long maxShown = std::max<long long>(t0, sorted[nextIndex]->trophyThreshold) + 10LL * step;
  eng::log::info("Max trophy shown: " + std::to_string(maxShown));
  long long t = 0;
  size_t nextBuiltIn = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    const LeagueData* next = i + 1 < sorted.size() ? sorted[i + 1] : nullptr;
    LeagueRoadStop stop{sorted[i], {}};
    while (nextBuiltIn < builtIn.size()) {
      const LeagueSubReward& r = builtIn[nextBuiltIn];
      // A reward exactly on the next league's threshold belongs to that next league. The end of
      // the road is tested on t before the push, so the last built-in reward may lie beyond
      // maxShown.
      if ((next && r.threshold >= next->trophyThreshold) || t >= maxShown) break;
      stop.rewards.push_back(r);
      t = r.threshold;
      ++nextBuiltIn;
    }
    // Generated rewards start only when the built-in ones have run out, and they count on from the
    // last built-in threshold.
    if (nextBuiltIn >= builtIn.size())
      while (t < maxShown) {
        // Leaves t unchanged, so the next league's first generated reward is this same t + step.
        if (next && t + step >= next->trophyThreshold) break;
        t += step;
        stop.rewards.emplace_back(static_cast<int>(t), settings.softSubReward);
      }
    road.push_back(std::move(stop));
    if (t >= maxShown) break;
  }
  return road;
}

// ---- a cartel ----

void MainMenuLeagueOneRewardElement::Init(const LeagueSubReward& subReward) {
  // The cartel keeps its own copy, since Refresh and the claim read the threshold and amount
  // later.
  reward = subReward;
  if (auto* l = tresholdText.get()) l->setText(eng::formatInt(reward.threshold));
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  // The dice look needs both the flag and the dice data; anything else is drawn as a soft reward.
  if (reward.isDice && reward.diceReward) {
    if (auto* o = diceCont.get()) o->setActive(true);
    if (auto* o = softCont.get()) o->setActive(false);
    if (auto* l = diceText.get()) l->setText("New dice unlocked!");
    if (auto* img = diceIcon.get()) img->setSprite(gs ? gs->GetDiceIconForRarity(reward.diceReward->rarity) : "");
    if (auto* img = diceUnitIcon.get()) img->setSprite(ClassIconSprite(reward.diceReward->minionType));
  } else {
    if (auto* o = diceCont.get()) o->setActive(false);
    if (auto* o = softCont.get()) o->setActive(true);
    if (auto* l = softText.get())
      l->setText(eng::formatInt(reward.softAmount) + "<sprite name=" +
                 EconomyManager::GetCurrency(CurrencyType::Soft).currencySpriteAtlasSpriteName + ">");
  }
  if (auto* n = notif.get()) {
    // The callback holds a Ref and tests it, because Init of the page destroys the cards while the
    // tab's notification may live on.
    const eng::Ref<MainMenuLeagueOneRewardElement> self(this);
    n->Setup([self] { return self && self->NotifActive(); }, std::nullopt);
    MainMenuLeagues* leagues = page.get();
    MainMenuButtonTab* tab = leagues ? leagues->GetButtonTab() : nullptr;
    if (tab && tab->buttonCool && tab->buttonCool->notif) tab->buttonCool->notif->SetNewChildNotif(*n);
  }
}

// Derives both flags from the saved counts. With 200 redeemed and 350 trophies, the cartel at 200
// is collected, the one at 300 is collectable and the one at 400 is neither.
void MainMenuLeagueOneRewardElement::Refresh() {
  SaveManager& save = *SaveManager::get;
  collected = save.GetRedeemedTrophiesCount() >= reward.threshold;
  collectable = save.GetTrophiesCount() >= reward.threshold && !collected;
  if (eng::Object* pulse = tweenCont.get()) {
    // Refresh runs repeatedly, so the old pulse is stopped and the scale reset first; otherwise
    // pulses would pile up or start from a half-grown size.
    eng::Tween::kill(tweenCont);
    pulse->transform().setLocalScale(glm::vec3(1));
    if (collectable)
      eng::Tween::scale(tweenCont, 1.05f, 1).setEase(eng::Ease::InOutSine).setLoops(-1, eng::LoopType::Yoyo);
  }
  if (auto* img = check.get()) img->object().setActive(collected);
  // Comes last because the notification's condition reads collectable.
  if (auto* n = notif.get()) n->Refresh();
}

void MainMenuLeagueOneRewardElement::OnClickReward() {
  if (collected) return;
  // A tap on one cartel claims everything collectable on the page, not just this reward.
  if (auto* leagues = page.get()) leagues->OnClickGetRewardButton();
}

// ---- a league card ----

void MainMenuLeagueElement::Init(const LeagueData* league, const std::vector<LeagueSubReward>& subRewards,
                                 bool isTraining) {
  data = league;
  if (!league) return;
  if (auto* img = icon.get()) img->setSprite(league->icon);
  if (auto* l = title.get()) l->setText(league->fullName);
  if (auto* l = thresholdText.get()) {
    l->setText(eng::formatInt(league->trophyThreshold));
    l->object().setActive(!isTraining);
  }
  // The card has no link to the page itself and borrows it from its first cartel, which BuildCard
  // always adds. Without that cartel the list could not grow.
  MainMenuLeagues* page = rewardCartels.empty() || !rewardCartels[0] ? nullptr : rewardCartels[0]->page.get();
  while (rewardCartels.size() < subRewards.size() && page && rewardsParent)
    rewardCartels.emplace_back(&page->BuildCartel(*rewardsParent));
  for (size_t i = 0; i < rewardCartels.size(); ++i) {
    MainMenuLeagueOneRewardElement* cartel = rewardCartels[i].get();
    if (!cartel) continue;
    // Surplus cartels are hidden, not destroyed. They keep their old reward, so later loops must
    // skip inactive ones.
    cartel->object().setActive(i < subRewards.size());
    if (i < subRewards.size()) cartel->Init(subRewards[i]);
  }
  if (auto* l = unlocksShardsText.get()) {
    std::string text = "Unlocks ";
    for (MinionClass c : league->minionShardsUnlocked)
      text += "<sprite name=" +
              EconomyManager::GetCurrency(EconomyManager::GetCurrencyTypeForClass(c)).currencySpriteAtlasSpriteName + ">";
    l->setText(text);
    l->object().setActive(!league->minionShardsUnlocked.empty());
  }
  eng::Layout::rebuildNow(eng::uiRect(object()));
}

// Refreshes the cartels in use and records two labels for the page's bar: the last one reached and
// the first one still locked. This relies on the header and then the cartels being visited in
// rising threshold order.
bool MainMenuLeagueElement::Refresh() {
  const int trophies = SaveManager::get->GetTrophiesCount();
  bool claimable = false;
  auto mark = [&](eng::UILabel* label, int threshold) {
    if (!label) return;
    if (trophies >= threshold) {
      lastUnlocked = eng::Ref<eng::UILabel>(label);
      lastUnlockedTreshold = threshold;
    } else if (firstLockedTreshold == -1) {
      firstLocked = eng::Ref<eng::UILabel>(label);
      firstLockedTreshold = threshold;
    }
  };
  if (data) mark(thresholdText.get(), data->trophyThreshold);
  for (const auto& ref : rewardCartels) {
    MainMenuLeagueOneRewardElement* cartel = ref.get();
    // Only the cartels in use mark the road.
    if (!cartel || !cartel->object().activeSelf()) continue;
    cartel->Refresh();
    claimable = claimable || (cartel->collectable && !cartel->collected);
    mark(cartel->tresholdText.get(), cartel->reward.threshold);
  }
  return claimable;
}

// Reads the flags left by the latest Refresh rather than the saved counts.
std::vector<LeagueSubReward> MainMenuLeagueElement::GetCollectableRewards() const {
  std::vector<LeagueSubReward> out;
  for (const auto& ref : rewardCartels)
    if (const auto* cartel = ref.get(); cartel && cartel->object().activeSelf() && cartel->collectable && !cartel->collected)
      out.push_back(cartel->reward);
  return out;
}

// ---- the page ----

void MainMenuLeagues::SetupNotifs() {
  MainMenuButtonTab* tab = GetButtonTab();
  if (tab && tab->buttonCool && tab->buttonCool->notif) tab->buttonCool->notif->Setup(nullptr, std::nullopt);
}

void MainMenuLeagues::Init() {
  // The tab's notification is set up before the cards exist, because each cartel's Init attaches
  // its own as a child.
  SetupNotifs();
  if (auto* screen = rewardsScreen.get()) screen->Init();
  if (auto* screen = newLeagueScreen.get()) screen->object().setActive(false);
  for (auto& card : leagueCartels)
    if (card) eng::destroy(card->object());
  leagueCartels.clear();
  const LeagueSettings* settings = R::get && R::get->GS ? R::get->GS->leagueSettings : nullptr;
  if (!settings) return;
  const std::vector<LeagueRoadStop> road = BuildLeagueRoad(*settings, SaveManager::get->GetTrophiesCount());
  for (size_t i = 0; i < road.size(); ++i) {
    MainMenuLeagueElement& card = BuildCard();
    card.object().setActive(true);
    leagueCartels.emplace_back(&card);
    // The first stop counts as the training league, whose threshold label is hidden.
    card.Init(road[i].league, road[i].rewards, i == 0);
  }
  // The new cards were appended behind the gradient, so it is moved back to the end of the
  // children.
  if (auto* g = topGradient.get()) g->object().setSiblingIndex(static_cast<int>(g->object().parent()->children().size()) - 1);
  startRoutine(RefreshAfterLayout());
}

eng::Routine MainMenuLeagues::RefreshAfterLayout() {
  // Refresh measures world positions, which mean nothing until the new cards have been laid out.
  co_await eng::wait::seconds(0.1);
  if (auto* r = leaguesParent.get()) eng::Layout::rebuildNow(*r);
  Refresh();
  if (auto* r = leaguesParent.get()) eng::Layout::rebuildNow(*r);
}

void MainMenuLeagues::Refresh() {
  if (leagueCartels.empty() || !leagueCartels[0]) return;
  // Starting point for a player who has reached no marker: the first card's label, counted as 0.
  eng::Ref<eng::UILabel> lastMarker = leagueCartels[0]->thresholdText;
  int lastThreshold = 0;
  eng::Ref<MainMenuLeagueElement> lastCard = leagueCartels[0];
  eng::Ref<eng::UILabel> firstMarker;
  int firstThreshold = -1;
  bool claimable = false;
  for (const auto& ref : leagueCartels) {
    MainMenuLeagueElement* card = ref.get();
    if (!card) continue;
    // The call stands left of the || so that every card is refreshed even after one has reported a
    // claim.
    claimable = card->Refresh() || claimable;
    if (card->lastUnlocked) {
      lastMarker = card->lastUnlocked;
      lastThreshold = card->lastUnlockedTreshold;
      lastCard = ref;
    }
    if (!firstMarker && card->firstLocked) {
      firstMarker = card->firstLocked;
      firstThreshold = card->firstLockedTreshold;
    }
  }
  const int trophies = SaveManager::get->GetTrophiesCount();
  // Pixels per canvas unit (the canvas matches on height).
  const float referenceHeight = 2436;
  // World positions are in pixels; dividing by s gives canvas units. On a screen 1218 high s is
  // 0.5, so 100 pixels are 200 units.
  const float s = static_cast<float>(eng::Screen::height()) / referenceHeight;
  auto worldY = [](const eng::Object& o) { return o.transform().position().y; };
  if (auto* bar = completionBarFill.get(); bar && lastMarker && s > 0) {
    const float yLast = worldY(lastMarker->object());
    const float yFirst = firstMarker ? worldY(firstMarker->object()) : yLast;
    const double span = static_cast<double>(firstThreshold) - lastThreshold;
    // Share of the way from the last reached label to the first locked one: 350 trophies between
    // 300 and 400 give 0.5, and the bar ends midway between the two labels. With nothing locked it
    // ends at the last reached label.
    const float f = firstMarker && span > 0
                        ? static_cast<float>(std::clamp((trophies - lastThreshold) / span, 0.0, 1.0))
                        : 1.f;
    const float yBar = worldY(bar->object());
    bar->setSizeDelta({bar->sizeDelta().x, std::abs(yLast + f * (yFirst - yLast) - yBar) / s});
  }
  if (auto* r = leaguesParent.get()) eng::Layout::rebuildNow(*r);
  if (auto* view = scrollRect.get(); view && lastCard && lastCard->thresholdText && lastMarker && s > 0) {
    // The last reached marker comes to the middle of the view.
    const float bottom = eng::uiRect(lastCard->object()).worldBounds().min.y;
    const float d = bottom - worldY(lastMarker->object());
    eng::log::info("Diff: " + std::to_string(d));
    view->BringChildIntoViewVertically(eng::uiRect(lastCard->object()), d / s, false, 0.3f);
  }
  if (auto* button = getRewardsButton.get()) button->object().setActive(claimable);
}

void MainMenuLeagues::OnClickGetRewardButton() {
  std::vector<LeagueSubReward> claimed;
  for (const auto& ref : leagueCartels)
    if (auto* card = ref.get()) {
      auto part = card->GetCollectableRewards();
      claimed.insert(claimed.end(), part.begin(), part.end());
    }
  long long soft = 0;
  bool anyDice = false;
  // Dice entries add no soft currency; their amount is ignored.
  for (const auto& r : claimed) {
    if (r.isDice) anyDice = true;
    else soft += r.softAmount;
  }
  SaveManager& save = *SaveManager::get;
  // The redeemed count is written first: a claim interrupted after it pays nothing twice.
  save.SetRedeemedTrophiesCount(RedeemedAfterClaim(save.GetRedeemedTrophiesCount(), save.GetTrophiesCount()));
  if (soft > 0) {
    // The sum is kept in 64 bits and capped at the largest int before it is handed on.
    const int amount = static_cast<int>(std::min<long long>(soft, 2147483647LL));
    MainMenu* shell = mainMenu.get();
    MenuTop* top = shell ? shell->menuTop.get() : nullptr;
    // One route or the other takes the amount, never both, so it is not credited through two
    // paths.
    if (Bank* bank = top ? top->bank.get() : nullptr)
      bank->ShowCurrencyFX(CurrencyType::Soft, glm::vec3(0), amount, false, PlacementTransaction::LeaguesReward, false, 1);
    else if (R::get && R::get->economyManager)
      R::get->economyManager->AddCurrency(CurrencyType::Soft, amount, PlacementTransaction::LeaguesReward);
  }
  // The screen receives the whole claim and picks out the dice itself.
  if (anyDice) ShowRewards(claimed);
  // Runs after the redeemed count has changed, so the claimed cartels turn to collected and a
  // second press finds nothing to gather.
  Refresh();
}

void MainMenuLeagues::ShowRewards(const std::vector<LeagueSubReward>& rewards) {
  if (auto* screen = rewardsScreen.get()) screen->Show(rewards);
}

}  // namespace game
