#pragma once
// The look shared by the kit's widgets: its colours, the drawn panel (a rounded rectangle with a
// vertical gradient and soft shadows) and the widgets' labels. The kit's sprites are in kit_art.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace eng {
class Object;
class UIImage;
class UILabel;
}  // namespace eng

namespace game {

class GradientUIBackground;

namespace kit {

inline constexpr glm::vec4 kGreen{0.30f, 0.78f, 0.32f, 1};
inline constexpr glm::vec4 kBlue{0.25f, 0.55f, 0.95f, 1};
inline constexpr glm::vec4 kOrange{1.0f, 0.62f, 0.16f, 1};
inline constexpr glm::vec4 kGold{1.0f, 0.80f, 0.25f, 1};
inline constexpr glm::vec4 kRed{0.92f, 0.26f, 0.24f, 1};
inline constexpr glm::vec4 kGrey{0.55f, 0.57f, 0.62f, 1};
inline constexpr glm::vec4 kPanel{0.22f, 0.32f, 0.55f, 1};
inline constexpr glm::vec4 kTrack{0.08f, 0.08f, 0.12f, 0.85f};
inline constexpr glm::vec4 kDim{0.02f, 0.03f, 0.08f, 1};
inline constexpr glm::vec4 kWhite{1, 1, 1, 1};

// Makes `object` a drawn panel: a white rounded image coloured by a vertical gradient, an outer
// drop shadow and two inset shadows (a light top edge, a dark bottom edge), all set from `color`
// by the GradientUIBackground it returns.
GradientUIBackground& Panel(eng::Object& object, glm::vec4 color, float cornerRadius);

// A centred label named `name` filling `parent` within `insets` (left, bottom, right, top), taking
// no taps, with a dark drop shadow `shadow` units deep (0: none). Inactive while `text` is empty
// when `hideEmpty`.
eng::UILabel& Label(eng::Object& parent, const std::string& name, const std::string& text, float size,
                    glm::vec4 insets = glm::vec4(0), float shadow = 4, bool hideEmpty = false);

// A dark halo around a label's glyphs, so it reads over any colour, as a count over a bar's fill
// and its empty track. `width` is in canvas units.
void TextHalo(eng::Object& label, float width = 3);

}  // namespace kit
}  // namespace game
