/*
 * Evaluates easing curves and maps them to and from their names. applyEase pins both ends and
 * passes only progress strictly between 0 and 1 to evaluate, which picks the formula; the curves
 * lean on that, since some miss 0 or 1 slightly and the circular ones have no real value outside
 * the range. One constexpr table of names feeds the list of all eases and both name lookups.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kElasticPeriod = 0.3f;
// Makes InBack and OutBack leave the range by about 10%; OutBack peaks near 1.1 at t = 0.58.
constexpr float kBack = 1.70158f;
// InOutBack halves its curve, so the larger constant brings the overshoot back to about 10%.
constexpr float kBackInOut = kBack * 1.525f;

float powi(float x, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

float inPow(float t, int n) { return powi(t, n); }
float outPow(float t, int n) { return 1.0f - powi(1.0f - t, n); }
// Two half-size curves that meet at 0.5. With n = 2, t = 0.75 gives 1 - 0.5 * 0.25 = 0.875.
float inOutPow(float t, int n) {
  return t < 0.5f ? 0.5f * powi(2.0f * t, n) : 1.0f - 0.5f * powi(2.0f - 2.0f * t, n);
}

// s is a quarter period, so the sine is -1 at t = 1 and the result lands on 1. At t = 0 about
// -0.0005 is left, which applyEase replaces with 0.
float inElastic(float t) {
  const float s = kElasticPeriod / 4.0f;
  return -std::exp2(10.0f * (t - 1.0f)) * std::sin((t - 1.0f - s) * (2.0f * kPi) / kElasticPeriod);
}
float outElastic(float t) {
  const float s = kElasticPeriod / 4.0f;
  return std::exp2(-10.0f * t) * std::sin((t - s) * (2.0f * kPi) / kElasticPeriod) + 1.0f;
}

// Four parabolas of equal curvature. n is d squared, so the first reaches 1 at t = 1/d; each later
// one is centred on its own low point (0.75, 0.9375, 0.984375) and touches 1 at both edges.
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine: return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(kPi * t));
    case Ease::InQuad: return inPow(t, 2);
    case Ease::OutQuad: return outPow(t, 2);
    case Ease::InOutQuad: return inOutPow(t, 2);
    case Ease::InCubic: return inPow(t, 3);
    case Ease::OutCubic: return outPow(t, 3);
    case Ease::InOutCubic: return inOutPow(t, 3);
    case Ease::InQuart: return inPow(t, 4);
    case Ease::OutQuart: return outPow(t, 4);
    case Ease::InOutQuart: return inOutPow(t, 4);
    case Ease::InQuint: return inPow(t, 5);
    case Ease::OutQuint: return outPow(t, 5);
    case Ease::InOutQuint: return inOutPow(t, 5);
    case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc: {
      const float u = 2.0f * t;
      return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - u * u))
                      : 0.5f * (std::sqrt(1.0f - (u - 2.0f) * (u - 2.0f)) + 1.0f);
    }
    case Ease::InElastic: return inElastic(t);
    case Ease::OutElastic: return outElastic(t);
    case Ease::InOutElastic:
      return t < 0.5f ? 0.5f * inElastic(2.0f * t) : 0.5f * (outElastic(2.0f * t - 1.0f) + 1.0f);
    // Negative until t = kBack / (kBack + 1), about 0.63: the pull back before the move.
    case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
    }
    case Ease::InOutBack: {
      const float u = 2.0f * t;
      if (t < 0.5f) return 0.5f * (u * u * ((kBackInOut + 1.0f) * u - kBackInOut));
      const float v = u - 2.0f;
      return 0.5f * (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f);
    }
    // Mirrors OutBounce in time and value; InOutBounce runs the two at double speed and half
    // height.
    case Ease::InBounce: return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.0f - outBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + outBounce(2.0f * t - 1.0f));
    case Ease::Flash: return t < 0.5f ? 0.0f : 1.0f;
  }
  // Reached only by a value that is no enumerator; it is treated as linear.
  return t;
}

struct NamedEase {
  Ease ease;
  std::string_view name;
};

// Each enumerator needs an entry, in declaration order, because allEases returns this order. One
// left out would be named Linear and could not be found by name.
constexpr std::array kNames{
    NamedEase{Ease::Linear, "Linear"},
    NamedEase{Ease::InSine, "InSine"},         NamedEase{Ease::OutSine, "OutSine"},
    NamedEase{Ease::InOutSine, "InOutSine"},   NamedEase{Ease::InQuad, "InQuad"},
    NamedEase{Ease::OutQuad, "OutQuad"},       NamedEase{Ease::InOutQuad, "InOutQuad"},
    NamedEase{Ease::InCubic, "InCubic"},       NamedEase{Ease::OutCubic, "OutCubic"},
    NamedEase{Ease::InOutCubic, "InOutCubic"}, NamedEase{Ease::InQuart, "InQuart"},
    NamedEase{Ease::OutQuart, "OutQuart"},     NamedEase{Ease::InOutQuart, "InOutQuart"},
    NamedEase{Ease::InQuint, "InQuint"},       NamedEase{Ease::OutQuint, "OutQuint"},
    NamedEase{Ease::InOutQuint, "InOutQuint"}, NamedEase{Ease::InExpo, "InExpo"},
    NamedEase{Ease::OutExpo, "OutExpo"},       NamedEase{Ease::InOutExpo, "InOutExpo"},
    NamedEase{Ease::InCirc, "InCirc"},         NamedEase{Ease::OutCirc, "OutCirc"},
    NamedEase{Ease::InOutCirc, "InOutCirc"},   NamedEase{Ease::InElastic, "InElastic"},
    NamedEase{Ease::OutElastic, "OutElastic"}, NamedEase{Ease::InOutElastic, "InOutElastic"},
    NamedEase{Ease::InBack, "InBack"},         NamedEase{Ease::OutBack, "OutBack"},
    NamedEase{Ease::InOutBack, "InOutBack"},   NamedEase{Ease::InBounce, "InBounce"},
    NamedEase{Ease::OutBounce, "OutBounce"},   NamedEase{Ease::InOutBounce, "InOutBounce"},
    NamedEase{Ease::Flash, "Flash"},
};

constexpr std::array<Ease, kNames.size()> makeAll() {
  std::array<Ease, kNames.size()> all{};
  for (std::size_t i = 0; i < kNames.size(); ++i) all[i] = kNames[i].ease;
  return all;
}
constexpr auto kAll = makeAll();

}  // namespace

// The negated test also catches NaN, for which every ordered comparison is false, and returns 0
// for it.
float applyEase(Ease ease, float t) {
  // Pin the endpoints so that no formula's rounding can miss them.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return evaluate(ease, t);
}

std::span<const Ease> allEases() { return kAll; }

std::string_view easeName(Ease ease) {
  for (const auto& n : kNames)
    if (n.ease == ease) return n.name;
  return "Linear";
}

// The match is exact and case-sensitive: "outquad" gives nullopt.
std::optional<Ease> easeFromName(std::string_view name) {
  for (const auto& n : kNames)
    if (n.name == name) return n.ease;
  return std::nullopt;
}

}  // namespace eng
