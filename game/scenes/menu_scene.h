#pragma once
// The menu scene "MainMenu", built in code: the registry, the camera and the menu's screens.

namespace game::scenes {

// Makes buildMainMenuScene and the registry's menu start-up point here.
void installMenuScene();

void buildMenuScene();

}  // namespace game::scenes
