#pragma once
// The root of the battle scene's screens: it holds the start overlay, the
// battle HUD, the top bar, the result popup, the pause button's popup, the
// loading cover and the loot screen, and sets them up when the scene starts.

#include "engine/core/core.h"

namespace game {

class LoadingScreen;
class LootScreen;
class MenuIngame;
class MenuStart;
class MenuTop;
class PopupBase;
class PopupWinLose;

class UIManager : public eng::Component {
 public:
  eng::Ref<MenuStart> menuStart;
  eng::Ref<MenuIngame> menuIngame;
  eng::Ref<MenuTop> menuTop;
  eng::Ref<PopupWinLose> menuWinLoose;
  eng::Ref<PopupBase> menuSurrender;
  eng::Ref<LoadingScreen> loadingScreen;
  eng::Ref<LootScreen> lootScreen;
  bool isInit = false;
  bool onStart = false;

  // Once, from the registry's start-up after the match flow: sets up the start overlay, the top
  // bar and the HUD, then the result popup and the pause button's popup, then the loot screen;
  // shows the start overlay and the top bar and hides the HUD.
  void Init();
  // A UI element that takes hits lies under the pointer.
  bool IsMouseOverUI() const;
};

}  // namespace game
