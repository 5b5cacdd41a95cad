#pragma once
// The home page: the current league with its arena, the trophy progress toward the next league,
// a preview of the squad, a button to the squad page and Play, which opens the matchmaking overlay.

#include <string>

#include "engine/core/core.h"
#include "game/menu/main_menu_tab.h"

namespace eng {
class UIImage;
class UILabel;
}  // namespace eng

namespace game {

class BetterFillBar;
class SquadComposition;
struct LeagueSettings;

// What the league display shows for a trophy count.
struct LeagueProgress {
  bool lastLeague = false;
  std::string text;      // "T" in the last league, else "T/next"
  float fill = 0;        // progress through the current band, 0..1
};
// The band is [current threshold, next threshold); a band of no width draws a full bar.
LeagueProgress ComputeLeagueProgress(const LeagueSettings& leagues, int trophies);

class MainMenuMap : public MainMenuTab {
 public:
  eng::Ref<BetterFillBar> progressionBar;
  eng::Ref<eng::UILabel> progressionText;
  eng::Ref<eng::UIImage> nextLeagueImage;
  eng::Ref<eng::UIImage> currentLeagueImage;
  eng::Ref<eng::UIImage> currentLeagueArenaImage;
  eng::Ref<eng::UILabel> currentLeagueText;
  eng::Ref<SquadComposition> menuMapSquadComp;

  // The page "Main" under the pager's content.
  static MainMenuMap& Build(eng::Object& content, const eng::Ref<MainMenu>& shell);

  void Init() override;
  void SetupNotifs() override;
  void SetupInstant();
  void ClickSquad();
  // Opens the matchmaking overlay once; later presses are ignored.
  void ClickPlayButton();
  void RefreshSquadInfo();

 private:
  void onSquadChanged();
  bool playPressed_ = false;
};

}  // namespace game
