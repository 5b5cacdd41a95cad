#pragma once
// The artwork of the battle's screens, added to the UI atlas once: emoji of the
// colour font for the hand and the round marks, and shapes drawn by code for the
// highlight circle and the ornaments. The gift, the rays and the trophy are the kit's
// (`kit::sprites`); the league icons are the leagues' (`EnsureLeagueArt`).

namespace game {

inline constexpr const char* kSpriteOrnament = "screen_ornament";
inline constexpr const char* kSpriteUnlocked = "screen_unlocked";
inline constexpr const char* kSpriteHand = "screen_hand";
inline constexpr const char* kSpriteHighlight = "screen_highlight";
inline constexpr const char* kSpriteRoundVictory = "screen_round_victory";
inline constexpr const char* kSpriteRoundDefeat = "screen_round_defeat";
inline constexpr const char* kSpriteRoundEmpty = "screen_round_empty";

// Adds every sprite above, and the kit's, when missing. Safe to call again.
void EnsureBattleScreenArt();

}  // namespace game
