#pragma once
// The root of the battle scene's screens: it holds the start overlay, the
// battle HUD, the top bar, the result popup, the pause button's popup, the
// loading cover and the loot screen, and sets them up when the scene starts.

#include "engine/core/core.h"

namespace game {

class LootScreen;
class MenuIngame;
class MenuStart;
class PopupBase;
class PopupWinLose;

class UIManager : public eng::Component {
 public:
  eng::Ref<MenuStart> menuStart;
  eng::Ref<MenuIngame> menuIngame;
  eng::Ref<eng::Component> menuTop;  // the top bar, once it exists
  eng::Ref<PopupWinLose> menuWinLoose;
  eng::Ref<PopupBase> menuSurrender;
  eng::Ref<eng::Component> loadingScreen;
  eng::Ref<LootScreen> lootScreen;
  bool isInit = false;
  bool onStart = false;

  void Init();
  // A UI element lies under the pointer.
  bool IsMouseOverUI() const;
};

}  // namespace game
