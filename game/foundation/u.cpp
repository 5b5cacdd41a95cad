/*
 * Turns plain values into positions, shares, colours and text, keeping no state of its own between
 * calls. The random helpers draw from the one global generator, and the overloads that take engine
 * objects gather the screen size and reference values, then leave the shared arithmetic to the
 * plain-value versions. The two text parsers report failure by returning false and leave `out`
 * untouched.
 */
#include "game/foundation/u.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/util/random.h"
#include "engine/window/window.h"
#include "engine/core/log.h"
#include "game/foundation/saturating.h"

namespace game {

// The square root spreads the points evenly over the disc's area instead of crowding the centre,
// and the half step keeps them off both centre and rim: for 4 points and radius 2 the first lies
// at 0.71 and the last at 1.87. A count of 0 gives an empty list without reaching the division.
std::vector<glm::vec3> U::Sunflower(glm::vec3 center, int count, float radius, float) {
  std::vector<glm::vec3> out;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) + 0.5f;
    const float angle = t * 10.166408f;
    const float distance = std::sqrt(t / static_cast<float>(count)) * radius;
    out.emplace_back(center.x + distance * std::cos(angle), center.y, center.z + distance * std::sin(angle));
  }
  return out;
}

std::vector<glm::vec3> U::GetPositionsOnCircle(int num, glm::vec3 center, float radius, float startAngle) {
  std::vector<glm::vec3> out;
  for (int i = 0; i < num; ++i) {
    const float theta = glm::radians(360.0f / static_cast<float>(num) * static_cast<float>(i) + startAngle);
    out.push_back(center + glm::vec3(std::sin(theta), 0, std::cos(theta)) * radius);
  }
  return out;
}

int U::randomIndex(int a, int b) { return eng::Random::global().range(a, b); }

std::vector<int> U::DistributeTotal(int totalToDistribute, int nbOfOccurences, float percentVariation) {
  if (nbOfOccurences <= 0) return {0};
  const int avg = totalToDistribute / nbOfOccurences;
  // 100 over 4 with a variation of 0.2 gives avg 25 and d 5: three shares fall between 20 and 30,
  // and the last one takes the rest, anywhere from 10 to 40.
  const int d = SaturatingToInt(static_cast<double>(avg) * percentVariation);
  const int low = std::max(1, avg - d);
  const int high = SaturatingAdd(avg, d);
  std::vector<int> out;
  long long remaining = totalToDistribute;
  for (int i = 0; i < nbOfOccurences - 1; ++i) {
    const int share = eng::Random::global().range(low, high + 1);
    out.push_back(share);
    remaining -= share;
  }
  out.push_back(static_cast<int>(remaining));
  return out;
}

float U::GetScreenHeightRatio(glm::vec2 referenceResolution, float m, glm::vec2 screenSize) {
  if (m != 0.0f && m != 1.0f)
    eng::log::warning("Canvas scaler matchWidthOrHeight value isnt 1 or 0, worldToUIPos will not work properly");
  // No blending between the axes: an m of 0.5 or more counts as height. A reference height of 1920
  // on a 2560 pixel screen gives 0.75, and a screen size of 0 falls back to 1 to avoid the
  // division.
  if (m >= 0.5f) return screenSize.y > 0 ? referenceResolution.y / screenSize.y : 1.0f;
  return screenSize.x > 0 ? referenceResolution.x / screenSize.x : 1.0f;
}

glm::vec2 U::WorldToUIPos(glm::vec2 screenPoint, glm::vec2 referenceResolution, float m, glm::vec2 screenSize) {
  return screenPoint * GetScreenHeightRatio(referenceResolution, m, screenSize);
}

float U::GetScreenHeightRatio(const eng::UIScaler& s) {
  return GetScreenHeightRatio(s.referenceResolution, s.match,
                              {static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())});
}

glm::vec2 U::WorldToUIPos(glm::vec3 worldPos, const eng::Camera& camera, const eng::UIScaler& canvasScaler) {
  const glm::vec3 p = camera.worldToScreenPoint(worldPos);
  return glm::vec2(p.x, p.y) * GetScreenHeightRatio(canvasScaler);
}

glm::vec2 U::GetScreenPosOfUIElement(const eng::UIRect& rect, const eng::UIScaler& canvasScaler) {
  const float ratio = GetScreenHeightRatio(canvasScaler);
  const auto canvas = canvasScaler.getComponent<eng::UICanvas>();
  if (canvas && canvas->mode != eng::CanvasMode::ScreenOverlay)
    eng::log::warning("Canvas isnt in screen space overlay, results might be wrong");
  const auto v2 = [](glm::vec2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; };
  const glm::vec3 world = rect.transform().position();
  eng::log::info("pivot " + v2(rect.pivot()) + ", size " + v2(rect.size()) + ", anchors " + v2(rect.anchorMin()) + " " +
                 v2(rect.anchorMax()) + ", position " + v2(glm::vec2(world)) + ", screen height " +
                 std::to_string(eng::Screen::height()) + ", ratio " + std::to_string(ratio));
  return glm::vec2(world.x, world.y) * ratio;
}

void U::SetLayerAllChildren(eng::Object& root, int layer) {
  root.setLayer(layer);
  for (eng::Object* c : root.children()) SetLayerAllChildren(*c, layer);
}

std::string U::ColorToHex(glm::vec4 color) {
  const auto byte = [](float v) {
    // Clamped before the cast because converting a negative float to unsigned is undefined. 0.5
    // becomes 127.5, rounds to 128 and prints as 80.
    const float c = std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f);
    return static_cast<unsigned>(c);
  };
  char buf[9];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
  return buf;
}

float U::AngleSigned(glm::vec3 a, glm::vec3 b) {
  const glm::vec3 c = glm::cross(a, b);
  return std::atan2(-glm::dot(c, c), glm::dot(a, b)) * 57.29578f;
}

bool U::HexToColor(const std::string& hexIn, glm::vec4& out) {
  std::string hex;
  for (size_t i = 0; i < hexIn.size(); ++i) {
    if (hexIn[i] == '#') continue;
    if (hexIn[i] == '0' && i + 1 < hexIn.size() && hexIn[i + 1] == 'x') { ++i; continue; }
    hex += hexIn[i];
  }
  if (hex.size() != 6 && hex.size() != 8) return false;
  // Alpha stays 255 when only six digits are given, so FF8000 becomes opaque (1, 0.502, 0, 1).
  unsigned bytes[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    char* end = nullptr;
    const std::string pair = hex.substr(i * 2, 2);
    bytes[i] = static_cast<unsigned>(std::strtoul(pair.c_str(), &end, 16));
    if (end != pair.c_str() + 2) return false;
  }
  out = glm::vec4(bytes[0], bytes[1], bytes[2], bytes[3]) / 255.0f;
  return true;
}

bool U::ToInt(const std::string& value, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(value.c_str(), &end, 10);
  // strtol turns empty text into 0, hence the separate check. ERANGE catches overflow where long
  // is as narrow as int, the limits where it is wider; *end rejects trailing text such as 12a.
  if (value.empty() || *end != '\0' || errno == ERANGE || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    return false;
  out = static_cast<int>(v);
  return true;
}

// Draws from -1, 0 and 1 and repeats on 0, which leaves both signs equally likely.
int U::RandomSign() {
  int v = 0;
  while (v == 0) v = eng::Random::global().range(-1, 2);
  return v;
}

// Floored, so negative values wrap upwards: -1 with 5 gives 4, where fmod would give -1.
int U::RealModulo(float val, float val2) {
  return SaturatingToInt(std::nearbyint(val - std::floor(val / val2) * val2));
}

std::string U::TimeToString(float time) {
  // Minutes are not carried into hours: 3600 gives 60:00:00.
  const int minutes = SaturatingToInt(time / 60);
  const int seconds = SaturatingToInt(time) % 60;
  const int hundredths = SaturatingToInt((time - std::floor(time)) * 100);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", minutes, seconds, hundredths);
  return buf;
}

std::vector<glm::vec3> U::CreatePointsAroundCenter(glm::vec3 center, float maxDistance, int amount, glm::vec3) {
  std::vector<glm::vec3> out;
  // One point would divide by amount - 1 = 0 below. Otherwise the first point sits on the centre
  // and the last at maxDistance: 5 points within 4 lie at 0, 2, 2.83, 3.46 and 4.
  if (amount == 1) return {center};
  for (int i = 0; i < amount; ++i) {
    const float angle = static_cast<float>(i) * 10.166194f;
    const float distance = std::sqrt(static_cast<float>(i) / static_cast<float>(amount - 1)) * maxDistance;
    out.push_back(center + glm::vec3(1, 0, 0) * (std::cos(angle) * distance) + glm::vec3(0, 0, 1) * (std::sin(angle) * distance));
  }
  return out;
}

std::vector<eng::RayHit> U::ConeCastAll(glm::vec3 origin, float maxRadius, glm::vec3 direction, float maxDistance,
                                        float coneAngle, eng::LayerMask mask) {
  std::vector<eng::RayHit> kept;
  if (glm::length(direction) <= 0) return kept;
  const glm::vec3 dir = glm::normalize(direction);
  // Starting a radius back puts the front of the sphere at origin, from where it advances
  // maxDistance.
  for (const auto& hit : eng::Physics::sphereCastAll(origin - dir * maxRadius, maxRadius, dir, maxDistance, mask)) {
    const glm::vec3 to = hit.point - origin;
    const float len = glm::length(to);
    // Rounding can push the dot product just past 1, where acos gives NaN. A hit at origin itself
    // counts as angle 0.
    const float angle = len > 0 ? glm::degrees(std::acos(std::clamp(glm::dot(to / len, dir), -1.0f, 1.0f))) : 0.0f;
    // Measured from the axis, so a coneAngle of 30 keeps a cone 60 degrees wide.
    if (angle < coneAngle) kept.push_back(hit);
  }
  return kept;
}

bool U::CheckIfPosIsOnScreen(glm::vec2 p) { return p.x > -0.05f && p.x < 1.05f && p.y > -0.1f && p.y < 1.0f; }

int U::CountCornersVisibleFrom(const glm::vec2 (&corners)[4], glm::vec4 margins, glm::vec2 screenSize) {
  const float x0 = margins.x, y0 = margins.y;
  const float w = screenSize.x - margins.z, h = screenSize.y - margins.w;
  int n = 0;
  for (const auto& c : corners)
    if (c.x >= x0 && c.x < x0 + w && c.y >= y0 && c.y < y0 + h) ++n;
  return n;
}

int U::CountCornersVisibleFrom(const eng::UIRect& rect, glm::vec4 margins) {
  // The corners are compared with screen pixels as they are, with no camera projection, and z is
  // dropped.
  const auto world = rect.worldCorners();
  const glm::vec2 corners[4] = {glm::vec2(world[0]), glm::vec2(world[1]), glm::vec2(world[2]), glm::vec2(world[3])};
  return CountCornersVisibleFrom(
      corners, margins, {static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())});
}

}  // namespace game
