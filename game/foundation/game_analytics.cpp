/*
 * Turns battle starts, battle ends and upgrades into named events, each sent by a single report
 * call on the service passed in, with no state kept here.
 */
#include "game/foundation/game_analytics.h"

#include <string>

namespace game::analytics {

void GameStarted(eng::Analytics& sdk, std::string_view leagueName) {
  // A string_view does not own its characters, so the event gets its own string.
  sdk.report("gameStarted", {{"leagueName", std::string(leagueName)}});
}

void GameFinished(eng::Analytics& sdk, bool won, int trophyCount, std::string_view leagueName) {
  sdk.report("gameFinished", {{"won", won}, {"trophyCount", trophyCount}, {"leagueName", std::string(leagueName)}});
}

void Upgrade(eng::Analytics& sdk, std::string_view category, std::string_view className, int newLevel) {
  sdk.report("upgrade",
             {{"category", std::string(category)}, {"className", std::string(className)}, {"newLevel", newLevel}});
}

}  // namespace game::analytics
