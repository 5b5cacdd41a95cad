#pragma once
// Small stateless helpers shared by every subsystem: spawn layouts, random
// splits of a total, canvas positions, colours and list operations.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/core.h"
#include "engine/gfx/camera.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect.h"

namespace game {

class U {
 public:
  // `count` points of a sunflower spiral on the horizontal plane around center.
  static std::vector<glm::vec3> Sunflower(glm::vec3 center, int count, float radius, float minDistance);
  // `num` points evenly spaced on a horizontal circle, the first at startAngle degrees from +z.
  static std::vector<glm::vec3> GetPositionsOnCircle(int num, glm::vec3 center, float radius, float startAngle);
  // Splits a total into nbOfOccurences random shares that sum to it.
  static std::vector<int> DistributeTotal(int totalToDistribute, int nbOfOccurences, float percentVariation);

  // Canvas units per screen pixel: reference height over screen height when
  // the scaler matches height (m >= 0.5), else reference width over screen width.
  static float GetScreenHeightRatio(glm::vec2 referenceResolution, float matchWidthOrHeight, glm::vec2 screenSize);
  // The same for a scaler and the current screen size.
  static float GetScreenHeightRatio(const eng::UIScaler& canvasScaler);
  // The camera's screen point of a world position, on the canvas.
  static glm::vec2 WorldToUIPos(glm::vec3 worldPos, const eng::Camera& camera, const eng::UIScaler& canvasScaler);
  // The element's world x and y times GetScreenHeightRatio, its layout written to the log.
  static glm::vec2 GetScreenPosOfUIElement(const eng::UIRect& rectTransform, const eng::UIScaler& canvasScaler);
  // A screen point (pixels from the bottom-left corner) on the canvas.
  static glm::vec2 WorldToUIPos(glm::vec2 screenPoint, glm::vec2 referenceResolution, float matchWidthOrHeight,
                                glm::vec2 screenSize);

  // The root and every descendant, inactive ones included, take the layer.
  static void SetLayerAllChildren(eng::Object& root, int layer);
  // "RRGGBBAA", upper case, each channel rounded to the nearest byte.
  static std::string ColorToHex(glm::vec4 color);
  static glm::vec4 WithAlpha(glm::vec4 c, float alpha) { return {c.r, c.g, c.b, alpha}; }
  // Anything with color() and setColor(): images, sprite renderers, 3D texts.
  template <class T> static T& SetAlpha(T& target, float alpha) {
    target.setColor(WithAlpha(target.color(), alpha));
    return target;
  }
  template <class T> static float GetAlpha(const T& target) { return target.color().a; }
  // Destroys every direct child of the container and gives the caller a new empty list.
  template <class T> static void ClearStuffInAList(std::vector<T>& list, eng::Object& container) {
    const std::vector<eng::Object*> children = container.children();
    for (eng::Object* c : children) eng::destroy(*c);
    list = std::vector<T>();
  }

  static float AngleSigned(glm::vec3 a, glm::vec3 b);
  // Colour from "RRGGBB" or "RRGGBBAA" (with or without "#" / "0x"); false on malformed text.
  static bool HexToColor(const std::string& hex, glm::vec4& out);
  // Text to integer; false on malformed text.
  static bool ToInt(const std::string& value, int& out);
  static int RandomSign();
  static int RealModulo(float val, float val2);
  // "mm:ss:hh" (75.5 s gives "01:15:50").
  static std::string TimeToString(float time);
  static std::vector<glm::vec3> CreatePointsAroundCenter(glm::vec3 center, float maxDistance, int amount, glm::vec3 axis);
  // A sphere cast of radius maxRadius starting maxRadius behind origin, keeping
  // the hits within coneAngle degrees of the direction.
  static std::vector<eng::RayHit> ConeCastAll(glm::vec3 origin, float maxRadius, glm::vec3 direction, float maxDistance,
                                              float coneAngle, eng::LayerMask mask);
  // Viewport point inside (-0.05, 1.05) x (-0.1, 1).
  static bool CheckIfPosIsOnScreen(glm::vec2 viewportPoint);
  // The same for a world point seen by the camera.
  static bool CheckIfPosIsOnScreen(glm::vec3 pos, const eng::Camera& camera) {
    return CheckIfPosIsOnScreen(glm::vec2(camera.worldToViewportPoint(pos)));
  }
  // How many of four screen points lie in the screen rectangle shrunk by the margins.
  static int CountCornersVisibleFrom(const glm::vec2 (&corners)[4], glm::vec4 margins, glm::vec2 screenSize);
  static bool IsRectTransformFullyVisible(const glm::vec2 (&corners)[4], glm::vec4 margins, glm::vec2 screenSize) {
    return CountCornersVisibleFrom(corners, margins, screenSize) == 4;
  }
  static bool IsRectTransformVisible(const glm::vec2 (&corners)[4], glm::vec4 margins, glm::vec2 screenSize) {
    return CountCornersVisibleFrom(corners, margins, screenSize) > 0;
  }
  // The same for the world corners of a rectangle and the current screen size.
  static int CountCornersVisibleFrom(const eng::UIRect& rectTransform, glm::vec4 margins);
  static bool IsRectTransformFullyVisible(const eng::UIRect& rectTransform, glm::vec4 margins) {
    return CountCornersVisibleFrom(rectTransform, margins) == 4;
  }
  static bool IsRectTransformVisible(const eng::UIRect& rectTransform, glm::vec4 margins) {
    return CountCornersVisibleFrom(rectTransform, margins) > 0;
  }
  template <class T> static void RandomizeList(std::vector<T>& list) {
    if (list.size() < 2) return;
    for (int i = 0; i < static_cast<int>(list.size()) - 1; ++i)
      std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(randomIndex(i, static_cast<int>(list.size())))]);
  }
  // The components ordered by their object's sibling index.
  template <class T> static void ReorderList(std::vector<eng::Ref<T>>& list) {
    std::vector<eng::Ref<T>> out = list;
    std::stable_sort(out.begin(), out.end(), [](const eng::Ref<T>& a, const eng::Ref<T>& b) {
      return a->object().siblingIndex() < b->object().siblingIndex();
    });
    list = std::move(out);
  }

 private:
  static int randomIndex(int a, int b);
};

}  // namespace game
