#pragma once
// The units' templates made by code: one per class (body, agent, animated model,
// side ring, life-bar canvas and effects), the shots of units and towers, the
// hit effects and the life bars.

namespace game::scenes {

// Creates every missing unit, shot, hit-effect and life-bar template.
void buildUnitTemplates();

}  // namespace game::scenes
