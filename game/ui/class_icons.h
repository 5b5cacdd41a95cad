#pragma once
// The icon of each minion class ("class_<name>" in the UI atlas), shared by the battle and the
// menu: a colour emoji per class.

#include <string>

#include "game/foundation/enums.h"

namespace eng {
class UI;
}

namespace game {

// The sprite name of a class's icon: "class_soldier".
std::string ClassIconSprite(MinionClass c);
// The emoji the icon is made from.
char32_t ClassIconEmoji(MinionClass c);
// Adds the icons that are not in the atlas yet.
void EnsureClassIcons(eng::UI& ui);

}  // namespace game
