#pragma once
// The matchmaking overlay: covers the screen from the home page's Play to the start of the match.
// It shows the player's card and a search, makes up an opponent, loads "Game" in the background,
// fills the opponent's card from the battle the new scene has built, holds it and fades away.
// The battle's countdown waits until it has gone. One overlay lives for the whole run.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/core.h"
#include "game/battle/player_info.h"

namespace eng {
class UIGroup;
class UIImage;
class UILabel;
class UIRect;
}  // namespace eng

namespace game {

struct LeagueData;

class MainmenuMatchmakingPlayerItem : public eng::Component {
 public:
  eng::Ref<eng::UILabel> playerName;
  eng::Ref<eng::UIImage> leagueIcon;
  eng::Ref<eng::UILabel> leagueTrophiesCount;
  eng::Ref<eng::Object> emptyCont;
  eng::Ref<eng::Object> filledCont;
  std::vector<eng::Ref<eng::UIImage>> minionsIcons;
  std::vector<eng::Ref<eng::UIImage>> dicesIcons;
  std::vector<eng::Ref<eng::UILabel>> minionsLevels;
  eng::Ref<eng::UIRect> rectTransform;
  glm::vec3 originalAnchorPos{0};

  void onWake() override;
  // Back at rest with its tweens completed; none shows the searching look.
  void Init(const PlayerInfo* info);
  // Fills the slots that have entries and blanks the rest.
  void FillContent(const std::vector<std::string>& portraits, const std::vector<std::string>& rarityIcons,
                   const std::vector<int>& levels, const LeagueData* league, int trophies);
  void DoShowAnim(float duration);
  void DoHideAnim(float duration);

 private:
  float offScreenX(float fromX) const;
};

class MatchmakingOverlay : public eng::Component {
 public:
  static inline eng::Ref<MatchmakingOverlay> Instance;
  eng::Ref<eng::UIGroup> canvasGroup;
  eng::Ref<eng::UIGroup> backgroundGroup;
  eng::Ref<eng::UIImage> background;
  eng::Ref<MainmenuMatchmakingPlayerItem> playerItem;
  eng::Ref<MainmenuMatchmakingPlayerItem> opponentItem;
  eng::Ref<eng::Object> lookingForOpponentCont;
  eng::LoadOp sceneLoading;

  // A root of the scene with its own canvas above every screen; the first copy of a run keeps
  // itself, later ones destroy themselves.
  static MatchmakingOverlay& Build();

  void onWake() override;
  void onDestroy() override;
  // Starts the sequence; ignored while the overlay is already up.
  void Show(bool instant);
  void Hide(bool instant, float delay);
  PlayerInfo GetPlayerInfo() const;
  PlayerInfo GetOpponentInfo() const;
  float LoadingProgress() const { return sceneLoading.progress(); }
  // True while the overlay is on screen (the battle's countdown waits for false).
  static bool Shown();

 private:
  eng::Routine AnimLoading();
  eng::RoutineHandle loading_;
};

// Makes the battle wait for the overlay.
void installMatchmakingOverlay();

}  // namespace game
