#pragma once
// Small helpers the kit's builders share: an overlay canvas with the game's scaler, a placed
// rectangle, a label, an image.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/core.h"

namespace eng {
class UIImage;
class UILabel;
}

namespace game::kit {

// Sort orders of the overlay canvases of a scene: the scene's screens, the top bar, the flying
// currency and the loading cover, bottom to top.
inline constexpr int kScreensOrder = 0;
inline constexpr int kTopBarOrder = 10;
inline constexpr int kCurrencyFXOrder = 60;
inline constexpr int kCoverOrder = 100;

// A new root of the scene: a screen-overlay canvas laid out for 1125 x 2436, matching height.
eng::Object& OverlayCanvas(const std::string& name, int sortOrder);
// A child rectangle anchored at `anchor` (pivot at its centre), at `position`, of `size`.
eng::Object& Place(eng::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                   glm::vec2 size);
// A child rectangle filling its parent (less the insets: left, bottom, right, top).
eng::Object& Fill(eng::Object& parent, const std::string& name, glm::vec4 insets = glm::vec4(0));
// Gives `object` a label centred in its rectangle, taking no taps.
eng::UILabel& CentredLabel(eng::Object& object, const std::string& text, float size);
// A centred, single-line label that takes no taps.
eng::UILabel& Text(eng::Object& parent, const std::string& name, const std::string& text, float size,
                   glm::vec2 anchor, glm::vec2 position, glm::vec2 box, glm::vec4 color = glm::vec4(1));
// An image that takes no taps.
eng::UIImage& Picture(eng::Object& parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size);

}  // namespace game::kit
