#pragma once
// The menu scene "MainMenu", built in code: the registry, the camera, the menu's screens (the
// shell with its pages, tab bar and popups), the top bar with the currency counters and the
// settings button, the settings popup and the loading cover.

namespace game::scenes {

// The one place that sets the menu scene's hooks: buildMainMenuScene, R::initMainMenu and
// ButtonCool::showInfoMessage (through installMainMenu), GameManager::matchmakingOverlayShown
// (through installMatchmakingOverlay), R::menuBank and MenuTop::menuSettings.
void installMenuScene();

void buildMenuScene();

}  // namespace game::scenes
