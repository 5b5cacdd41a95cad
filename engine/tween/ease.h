#pragma once
// Easing functions: each maps [0, 1] onto a progress value, with 0 -> 0 and 1 -> 1 exactly.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace eng {

enum class Ease : std::uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  Flash,
};

// The ease of every tween that names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for raw progress t. Inputs outside [0, 1] are clamped; the
// result may leave [0, 1] in between (elastic, back).
float applyEase(Ease ease, float t);

// Every ease, in declaration order.
std::span<const Ease> allEases();

// The enumerator's name ("OutQuad"), and back; nullopt for an unknown name.
std::string_view easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace eng
