#pragma once
// The kit's images, made once per run into the UI atlas: the currency icons and their inline
// glyphs, the gift (whole, and as lid and box to open), the rays and ornaments behind rewards,
// the trophy, the logo, and the settings and pause symbols. Colour emoji where the font has one, drawn by code otherwise, so every sprite exists
// even without the emoji font.

#include <string>
#include <vector>

#include "engine/text/bitmap.h"
#include "game/foundation/economy_data.h"

namespace eng {
class UI;
}

namespace game::kit {

namespace sprites {
inline constexpr const char* kLogo = "ui_logo";
inline constexpr const char* kGear = "ui_gear";
inline constexpr const char* kPause = "ui_pause";
inline constexpr const char* kGift = "ui_gift";
inline constexpr const char* kGiftLid = "ui_gift_lid";  // the gift's lid and bow
inline constexpr const char* kGiftBox = "ui_gift_box";  // the gift below its lid
inline constexpr const char* kRays = "ui_rays";
inline constexpr const char* kSparkle = "ui_sparkle";
inline constexpr const char* kStar = "ui_star";
inline constexpr const char* kTrophy = "ui_trophy";
inline constexpr const char* kKnob = "ui_knob";   // a white disc with a soft rim
inline constexpr const char* kPadlock = "ui_padlock";  // a locked button
inline constexpr const char* kRV = "ui_rv";            // a purchase paid without currency
}  // namespace sprites

// The trophy: the emoji, or a golden star without the emoji font. League icons are made from it.
eng::Bitmap TrophyImage(eng::UI& ui);
// Adds every kit sprite the atlas does not hold yet.
void EnsureKitSprites(eng::UI& ui);
// Adds the icon of each currency row under its `icon` name and under its inline glyph name
// (`currencySpriteAtlasSpriteName`), where the atlas does not hold them yet.
void EnsureCurrencySprites(eng::UI& ui, const std::vector<Currency>& currencies);

}  // namespace game::kit
