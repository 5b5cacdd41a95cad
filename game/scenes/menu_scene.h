#pragma once
// The menu scene "MainMenu", built in code: the registry, the camera, the scene's screens with
// the top bar (the currency counters and the settings button) and the loading cover.

namespace game::scenes {

// Makes buildMainMenuScene and the registry's menu start-up point here.
void installMenuScene();

void buildMenuScene();

}  // namespace game::scenes
