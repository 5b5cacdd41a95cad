#pragma once
// The leagues page: the trophy road, one card per league with a cartel per sub-reward inside it,
// a bar up to the player's trophies, and the claim-all that pays what was reached and not yet
// claimed. It also holds the league reward screen and the promotion screen.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/foundation/league_settings.h"
#include "game/menu/main_menu_tab.h"

namespace eng {
class UIImage;
class UILabel;
class UIRect;
}  // namespace eng

namespace game {

class ButtonCool;
class MainMenuLeagueRewardsScreen;
class MainMenuNewLeagueScreen;
class MainMenuLeagues;
class Notification;
class ScrollRectEx;

// One league of the road with the sub-rewards that fall inside it.
struct LeagueRoadStop {
  const LeagueData* league = nullptr;
  std::vector<LeagueSubReward> rewards;
};
// The road for a trophy count: the built-in sub-rewards, then generated soft ones every step,
// up to max(trophies, next threshold) + 10 steps; leagues past the road's end get no stop.
std::vector<LeagueRoadStop> BuildLeagueRoad(const LeagueSettings& settings, int trophies);
// A claim never lowers the redeemed count, so nothing is paid twice and no die locks again.
inline int RedeemedAfterClaim(int redeemed, int trophies) { return redeemed > trophies ? redeemed : trophies; }

class MainMenuLeagueOneRewardElement : public eng::Component {
 public:
  LeagueSubReward reward{0, 0};
  eng::Ref<eng::Object> softCont;
  eng::Ref<eng::Object> diceCont;
  eng::Ref<eng::UIImage> diceIcon;
  eng::Ref<eng::UIImage> diceUnitIcon;
  eng::Ref<eng::UILabel> diceText;
  eng::Ref<eng::UILabel> softText;
  eng::Ref<eng::UILabel> tresholdText;
  eng::Ref<eng::UIImage> check;
  eng::Ref<Notification> notif;
  eng::Ref<eng::Object> tweenCont;
  eng::Ref<MainMenuLeagues> page;
  bool collected = false;
  bool collectable = false;

  void Init(const LeagueSubReward& subReward);
  void Refresh();
  void OnClickReward();
  bool NotifActive() const { return collectable; }
};

class MainMenuLeagueElement : public eng::Component {
 public:
  eng::Ref<eng::UIImage> icon;
  eng::Ref<eng::UILabel> title;
  eng::Ref<eng::UILabel> thresholdText;
  eng::Ref<eng::UILabel> unlocksShardsText;
  eng::Ref<eng::Object> rewardsParent;
  std::vector<eng::Ref<MainMenuLeagueOneRewardElement>> rewardCartels;
  const LeagueData* data = nullptr;
  eng::Ref<eng::UILabel> lastUnlocked;
  int lastUnlockedTreshold = 0;
  eng::Ref<eng::UILabel> firstLocked;
  int firstLockedTreshold = -1;

  void Init(const LeagueData* league, const std::vector<LeagueSubReward>& subRewards, bool isTraining);
  bool Refresh();
  std::vector<LeagueSubReward> GetCollectableRewards() const;
};

class MainMenuLeagues : public MainMenuTab {
 public:
  eng::Ref<eng::UIRect> completionBarFill;
  eng::Ref<eng::UIRect> leaguesParent;
  eng::Ref<eng::UIRect> topGradient;
  eng::Ref<MainMenuLeagueRewardsScreen> rewardsScreen;
  eng::Ref<MainMenuNewLeagueScreen> newLeagueScreen;
  std::vector<eng::Ref<MainMenuLeagueElement>> leagueCartels;
  eng::Ref<ScrollRectEx> scrollRect;
  eng::Ref<ButtonCool> getRewardsButton;

  // The page "Leagues" under the pager's content, with its two screens under `screens`.
  static MainMenuLeagues& Build(eng::Object& content, eng::Object& screens, const eng::Ref<MainMenu>& shell);

  // A league card (with one cartel) under leaguesParent, and a further cartel of a card.
  MainMenuLeagueElement& BuildCard();
  MainMenuLeagueOneRewardElement& BuildCartel(eng::Object& parent);

  void Init() override;
  void SetupNotifs() override;
  void Refresh();
  void OnClickGetRewardButton();
  void ShowRewards(const std::vector<LeagueSubReward>& rewards);

 private:
  eng::Routine RefreshAfterLayout();
};

}  // namespace game
