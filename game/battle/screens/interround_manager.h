#pragma once
// The between-rounds panel: both players' names and statuses, a countdown, and
// each side declaring itself ready (the player by a tap, the computer opponent
// after a random wait) before the next round is set up. Nothing in a one-round
// match opens it.

#include <functional>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class UIGroup;
class UIImage;
class UILabel;
}  // namespace eng

namespace game {

class CountdownText;

class InterroundManager : public eng::Component {
 public:
  eng::Ref<eng::UILabel> playerPseudo;
  eng::Ref<eng::UILabel> enemyPseudo;
  eng::Ref<eng::UILabel> playerStatus;
  eng::Ref<eng::UILabel> enemyStatus;
  eng::Ref<eng::UIImage> playerIconBackground;
  eng::Ref<eng::UIImage> enemyIconBackground;
  eng::Ref<eng::UIImage> playerLeagueIcon;
  eng::Ref<eng::UIImage> enemyLeagueIcon;
  eng::Ref<CountdownText> countdownText;
  eng::Ref<eng::UILabel> tapWhenYouAreReadyText;
  eng::Ref<eng::UIGroup> canvasGroup;
  bool playerIsReady = false;
  bool enemyIsReady = false;
  bool hiding = false;

  void Init();
  void InitText();
  void ShowAndStartCooldown();
  void StartCountDown();
  void SetPlayerReady();
  void ShowReady(Faction faction);
  eng::Routine WaitForOpponent();

  void onUpdate() override;
  void onDestroy() override;

 private:
  bool readyShown_[2] = {false, false};  // "Ready!" already shown for the player, the enemy
};

}  // namespace game
