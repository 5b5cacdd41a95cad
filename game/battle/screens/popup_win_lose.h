#pragma once
// The result popup that closes every match with a fallen tower: a row per
// player (name, league, trophy change, round marks; the winner's row grows,
// the loser's shrinks), the league's trophy bar, and Collect, which pays the
// league's soft reward once and leaves for the menu 2 s later or at the next press.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/battle/screens/result_rules.h"
#include "game/ui/popup_base.h"

namespace eng {
class UIImage;
class UILabel;
class UIRect;
class UIShine;
}  // namespace eng

namespace game {

class ButtonCool;
class FillingBarWithText;
class R;
class UIAnimation;
struct LeagueData;

// One round's mark on a result row.
class RoundIndicator : public eng::Component {
 public:
  eng::Ref<eng::UIImage> victoryImage;
  eng::Ref<eng::UIImage> defeatImage;
  eng::Ref<UIAnimation> victoryAnimation;
  eng::Ref<eng::UIShine> shine;
  bool Used = false;

  // Empty: both marks off; true: the victory mark; false: the defeat mark.
  void SetRoundResult(std::optional<bool> hasWon);
  void PlayShine();
  void TestStart();
};

// One player's row.
class FinalResultsPlayerUI : public eng::Component {
 public:
  eng::Ref<eng::UIRect> tweenable;
  eng::Ref<eng::UILabel> playerName;
  eng::Ref<eng::UILabel> playerLeague;
  eng::Ref<eng::UILabel> playerGains;
  eng::Ref<eng::UIImage> panelLeagueIcon;
  eng::Ref<eng::UIImage> gainsLeagueIcon;
  std::vector<eng::Ref<RoundIndicator>> roundsIndicator;

  // The name shown literally, the league, the change ("+5", "-3", "0") and the played rounds' marks.
  void Init(const std::string& pseudo, const LeagueData& currentLeague,
            const std::vector<std::optional<bool>>& roundsStatuses, int trophiesGained);
  // The loser's marks play no victory animation or shine.
  void DisableTweens();
};

class PopupWinLose : public PopupBase {
 public:
  using PopupBase::Hide;

  int currentRewardValue = 0;
  int baseReward = 0;
  int computedReward = 0;
  eng::Ref<ButtonCool> collectRewardsButton;
  eng::Ref<FinalResultsPlayerUI> playerResults;
  eng::Ref<FinalResultsPlayerUI> enemyResults;
  eng::Ref<FillingBarWithText> fillingBarWithText;
  int playerTrophiesReward = 0;
  eng::Ref<R> registry;  // the battle's registry: the save, the currency core, the top bar, the cover

  // Fills the rows and the bar, applies and saves the trophy change, reports the match and opens.
  void ShowWithRewards(bool playerWon, const std::vector<std::optional<bool>>& roundsStatuses,
                       bool instantBackground, float globalDelay);
  // Collect: pays the league's soft reward, once.
  void OnClickOnCollect();
  void GetSmallReward();
  void GetMultipliedReward();
  eng::Routine PlayCurrencyAnimAndGoBackToMenu(int reward, eng::Ref<eng::UIRect> from, bool smallReward);
  // Saves the balances and loads the menu.
  virtual void ClickButtonContinue();
  // Deactivates the popup.
  void Hide();
  bool collected() const { return collected_; }
  const MatchResult& lastResult() const { return result_; }

  static PopupWinLose& Build(eng::Object& canvas, R& registry);

 private:
  void collect(int amount);
  bool collected_ = false;
  bool leaving_ = false;
  MatchResult result_;
};

}  // namespace game
