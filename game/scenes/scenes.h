#pragma once
// The game's scenes: Loading (build index 0), MainMenu (1) and Game (2), each
// built in code, and the content they read.

#include <string>

#include "engine/core/core.h"
#include "game/foundation/content.h"
#include "game/foundation/enums.h"

namespace game::scenes {

// Where the content's data folder is: $DICE_CONTENT_DIR, else the source tree's content/data.
std::string contentDir();
// The game's content, loaded on first use; throws ContentError on bad content.
const Content& content();
// Loads the content and registers the scenes; false (with the error text)
// when the content is bad, in which case the game must not start.
bool registerScenes(std::string& error);

// The registry object of a scene: R, EconomyManager, HapticManager and
// EventManager, a child "Main Camera" (the builder adds its eng::Camera) and a
// child carrying the SoundManager.
eng::Object& buildRegistryObject(Mode mode);

// Scene builders, set by installMenuScene and installBattleScene, which
// registerScenes calls.
inline void (*buildMainMenuScene)() = nullptr;
inline void (*buildGameScene)() = nullptr;

// The loading scene: the SaveManager, the cheats menu and the boot cover, which loads the
// menu scene, or the battle scene for a new player.
void buildLoadingScene();

}  // namespace game::scenes
