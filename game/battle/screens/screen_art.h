#pragma once
// The artwork of the battle's screens, added to the UI atlas once: emoji of the
// colour font for the objects (gift, hand, trophies, round marks) and shapes
// drawn by code for the light around them (rays, highlight circle, ornaments).

namespace game {

inline constexpr const char* kSpriteGift = "screen_gift";
inline constexpr const char* kSpriteGiftLid = "screen_gift_lid";
inline constexpr const char* kSpriteGiftBox = "screen_gift_box";
inline constexpr const char* kSpriteRays = "screen_rays";
inline constexpr const char* kSpriteOrnament = "screen_ornament";
inline constexpr const char* kSpriteUnlocked = "screen_unlocked";
inline constexpr const char* kSpriteHand = "screen_hand";
inline constexpr const char* kSpriteHighlight = "screen_highlight";
inline constexpr const char* kSpriteRoundVictory = "screen_round_victory";
inline constexpr const char* kSpriteRoundDefeat = "screen_round_defeat";
inline constexpr const char* kSpriteRoundEmpty = "screen_round_empty";
inline constexpr const char* kSpriteTrophy = "screen_trophy";

struct LeagueSettings;

// Adds every sprite above when missing. Safe to call again.
void EnsureBattleScreenArt();
// Adds each league's trophy icon (its `icon` name: the trophy tinted in the
// league's colour) when missing.
void EnsureLeagueIcons(const LeagueSettings& leagues);

}  // namespace game
