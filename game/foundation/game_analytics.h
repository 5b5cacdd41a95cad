#pragma once
// The game's analytics events, reported through the engine's analytics service.

#include <string_view>

#include "engine/analytics/analytics.h"

namespace game::analytics {

// A battle began in the player's league.
void GameStarted(eng::Analytics& sdk, std::string_view leagueName);
// A battle ended; the trophies and league are the player's after its reward.
void GameFinished(eng::Analytics& sdk, bool won, int trophyCount, std::string_view leagueName);
// Something of `category` ("Minion", ...) named `className` rose to `newLevel`.
void Upgrade(eng::Analytics& sdk, std::string_view category, std::string_view className, int newLevel);

}  // namespace game::analytics
