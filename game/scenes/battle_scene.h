#pragma once
// The battle scene "Game", built in code, and the templates it draws from:
// an arena per league, a die model per rarity, the thrown die, a unit per
// class and the towers' shots.

#include "engine/core/core.h"

namespace game::scenes {

// Measures the battle's templates and scene share: a die's width, the height of the hands'
// slots, and the flight time of the aim preview's arc (which a thrown die flies).
inline constexpr float kDieSize = 0.5f;
inline constexpr float kSlotHeight = 0.6f;
inline constexpr float kHandDieScale = 1.8f;  // a die in the hand, against one on the arena
inline constexpr float kAimPreviewFlightTime = 1.3f;

// The one place that sets the battle scene's hooks: buildGameScene, R::battleBank,
// R::bindGameScene, R::initGameManager and R::initUIManager.
void installBattleScene();

// The scene: the registry with its managers, the camera and the light, the
// level manager with the scenery, and the battle's screens.
void buildBattleScene();

// Puts the battle's templates into the dormant library (once per run).
void buildBattleTemplates();

// Where the battle's camera stands and looks (behind the player's tower).
glm::vec3 battleCameraPosition();
glm::vec3 battleCameraTarget();

}  // namespace game::scenes
