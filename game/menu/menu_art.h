#pragma once
// The menu's images, made once per run in the UI atlas: tab icons, class portraits, the rarity
// icons of dice, card frames, stars and the check mark. Portraits and icons come from the colour emoji
// font; the dice, frames and stars are drawn by code. The padlock is the kit's.

#include <string>

#include <glm/vec4.hpp>

#include "game/foundation/enums.h"

namespace eng {
class UI;
}

namespace game::menu {

// Adds every menu sprite that is not in the atlas yet.
void EnsureMenuArt(eng::UI& ui);

// Sprite names.
std::string TabIconSprite(MainMenuTabType type);
inline constexpr const char* kCardFrameSprite = "menu_card_frame";
inline constexpr const char* kStarSprite = "menu_star";
inline constexpr const char* kCheckSprite = "menu_check";
// The accent colour of a rarity (frames, separators).
glm::vec4 RarityColor(DiceRarity rarity);
// The accent colour of a class (card backgrounds).
glm::vec4 ClassColor(MinionClass c);

}  // namespace game::menu
