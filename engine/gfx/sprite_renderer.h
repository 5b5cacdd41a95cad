#pragma once
// Sprites and lines in the world, drawn in the transparent pass.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/text/sprite_atlas.h"

namespace eng {

// A sprite on its object's xy plane, facing -z. Its size in world units is the sprite's
// pixel size / pixelsPerUnit, times the object's scale.
class SpriteRenderer : public Component {
 public:
  // A sprite of an atlas (premultiplied), or a whole texture (straight alpha).
  void setSprite(const SpriteAtlas& atlas, const AtlasSprite& sprite);
  // False (and no sprite) when the atlas has no such name.
  bool setSprite(const SpriteAtlas& atlas, std::string_view name);
  void setTexture(std::shared_ptr<Texture> texture);
  void clearSprite();
  bool hasSprite() const { return sprite_.has_value() || texture_ != nullptr; }
  const AtlasSprite* sprite() const { return sprite_ ? &*sprite_ : nullptr; }
  const SpriteAtlas* atlas() const { return atlas_; }

  glm::vec4 color{1.f};
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;
  float pixelsPerUnit = 100.f;
  glm::vec2 pivot{0.5f, 0.5f};  // (0, 0) bottom left, (1, 1) top right

  // Size in local units.
  glm::vec2 size() const;
  // The texture drawn (the atlas's), or null without a sprite.
  const Texture* texture() const;
  BlendMode blend() const { return atlas_ ? BlendMode::Premultiplied : BlendMode::Alpha; }
  // Texture coordinates of the bottom-left and top-right corners (v = 0 is the top row).
  glm::vec4 uvRect() const;
  // Alpha 0..1 at a position in the sprite, (0, 0) bottom left to (1, 1) top right.
  float alphaAt(glm::vec2 local01) const;
  // Local position of a point of the sprite, (0, 0) bottom left to (1, 1) top right.
  glm::vec3 localPoint(glm::vec2 local01) const;

  // Hands this frame's quad to the renderer; nothing without a sprite.
  void submit(Renderer& renderer);

  static const std::vector<SpriteRenderer*>& all();
  void onEnable() override;
  void onDisable() override;

 private:
  const SpriteAtlas* atlas_ = nullptr;
  std::optional<AtlasSprite> sprite_;
  std::shared_ptr<Texture> texture_;
  // The world quad of the last submit and what it was built from; kept while they stay. A
  // copy builds its own (it sits on another transform).
  struct Quad {
    Quad() = default;
    Quad(const Quad&) {}
    Quad& operator=(const Quad&) {
      valid = false;
      return *this;
    }
    bool valid = false;
    uint32_t pose = 0;
    glm::vec2 size{0.f};
    glm::vec2 pivot{0.f};
    glm::vec4 uv{0.f};
    glm::vec4 color{0.f};
    KeptTriangles triangles;
  } quad_;
};

// A strip through points, turned to face the camera. Width and colour run from start to end
// along its length.
class LineRenderer : public Component {
 public:
  std::vector<glm::vec3> positions;
  bool useWorldSpace = true;  // false: positions are in the object's local space
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  glm::vec4 startColor{1.f};
  glm::vec4 endColor{1.f};
  std::shared_ptr<Texture> texture;
  BlendMode blend = BlendMode::Alpha;
  int sortingOrder = 0;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // New points start at the origin.
  void setPositionCount(int count) { positions.resize(count > 0 ? count : 0, glm::vec3(0.f)); }
  // Ignored outside 0..positionCount()-1.
  void setPosition(int index, const glm::vec3& p);
  glm::vec3 getPosition(int index) const;
  void setWidth(float width) { startWidth = endWidth = width; }

  static const std::vector<LineRenderer*>& all();
  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng
