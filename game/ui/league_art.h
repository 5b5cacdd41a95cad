#pragma once
// The leagues' images, made once per run in the UI atlas from the colour emoji font: a badge per
// league icon and a landscape per arena preview, under the sprite names the league data gives.
// The menu and the battle both show them.

namespace eng {
class UI;
}

namespace game {

struct LeagueSettings;

// Adds the icon and arena sprites of every league that are not in the atlas yet.
void EnsureLeagueArt(eng::UI& ui, const LeagueSettings& leagues);

}  // namespace game
