#pragma once
// The look shared by the kit's widgets: its colours, the sprites it draws from the colour emoji
// font, and the drawn panel (a rounded rectangle with a vertical gradient and soft shadows).

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace eng {
class Object;
class UI;
class UIImage;
}  // namespace eng

namespace game {

class GradientUIBackground;

namespace kit {

inline constexpr glm::vec4 kGreen{0.30f, 0.78f, 0.32f, 1};
inline constexpr glm::vec4 kBlue{0.25f, 0.55f, 0.95f, 1};
inline constexpr glm::vec4 kOrange{1.0f, 0.62f, 0.16f, 1};
inline constexpr glm::vec4 kRed{0.92f, 0.26f, 0.24f, 1};
inline constexpr glm::vec4 kGrey{0.55f, 0.57f, 0.62f, 1};
inline constexpr glm::vec4 kPanel{0.22f, 0.32f, 0.55f, 1};
inline constexpr glm::vec4 kTrack{0.08f, 0.08f, 0.12f, 0.85f};
inline constexpr glm::vec4 kDim{0.02f, 0.03f, 0.08f, 1};
inline constexpr glm::vec4 kWhite{1, 1, 1, 1};

// Sprite names of the kit.
inline constexpr const char* kPadlock = "kit_padlock";

// Adds the kit's sprites (padlock, the currencies' rich-text glyphs) once; a no-op headless
// without the emoji font.
void RegisterSprites(eng::UI& ui);

// Makes `object` a drawn panel: a white rounded image coloured by a vertical gradient, an outer
// drop shadow and two inset shadows (a light top edge, a dark bottom edge), all set from `color`
// by the GradientUIBackground it returns.
GradientUIBackground& Panel(eng::Object& object, glm::vec4 color, float cornerRadius);

}  // namespace kit
}  // namespace game
