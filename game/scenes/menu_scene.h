#pragma once
// The menu scene "MainMenu", built in code: the registry, the camera, the menu's screens (the
// shell with its pages, tab bar and popups), the top bar with the currency counters and the
// settings button, the settings popup and the loading cover.

namespace game::scenes {

// Makes buildMainMenuScene and the registry's menu start-up point here.
void installMenuScene();

void buildMenuScene();

}  // namespace game::scenes
