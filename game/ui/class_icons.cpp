/*
 * Maps a minion class to a lower-case sprite name and to an emoji, and fills the atlas from those
 * two mappings; a sprite already present under that name is kept.
 */
#include "game/ui/class_icons.h"

#include <cctype>

#include "engine/ui/ui.h"

namespace game {

std::string ClassIconSprite(MinionClass c) {
  std::string s = "class_" + enumName(c);
  // tolower needs a value in the unsigned char range; a negative char would be undefined
  // behaviour.
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

char32_t ClassIconEmoji(MinionClass c) {
  switch (c) {
    case MinionClass::Soldier: return U'\u2694';
    case MinionClass::Archer: return U'\U0001F3F9';
    case MinionClass::Tank: return U'\U0001F6E1';
    case MinionClass::Mage: return U'\U0001F9D9';
    case MinionClass::Gobelin: return U'\U0001F47A';
    case MinionClass::Breaker: return U'\U0001F528';
    case MinionClass::Demonic: return U'\U0001F608';
    case MinionClass::Healer: return U'\U0001F49A';
    case MinionClass::None: break;
  }
  return U'\u2753';
}

void EnsureClassIcons(eng::UI& ui) {
  // Counting from 1 leaves out the enum's value 0.
  for (int i = 1; i < enumCount<MinionClass>(); ++i) {
    const auto c = static_cast<MinionClass>(i);
    if (!ui.sprite(ClassIconSprite(c))) ui.addEmojiSprite(ClassIconSprite(c), ClassIconEmoji(c), 96);
  }
}

}  // namespace game
