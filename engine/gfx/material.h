#pragma once
// Materials: what a mesh renderer draws with.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/gfx/texture.h"

namespace eng {

// How a draw mixes with what is behind it. Anything but Opaque is drawn in the transparent pass.
enum class BlendMode {
  Opaque,
  Alpha,          // straight alpha
  Premultiplied,  // colour already multiplied by alpha (colour emoji)
  Additive,
};

class Material {
 public:
  static std::shared_ptr<Material> create(std::string name = "Material", glm::vec4 color = glm::vec4(1.f));
  // A copy named "<name> (Instance)".
  std::shared_ptr<Material> clone() const;

  std::string name;
  // The model's own colour (RGBA), as authored.
  glm::vec4 baseColor{1.f};
  // A tint multiplied over baseColor and the texture: white shows the model as made. Not
  // clamped: values above 1 show over-bright, saturating toward white.
  glm::vec4 color{1.f};
  std::shared_ptr<Texture> texture;  // null: white
  bool lit = true;
  BlendMode blend = BlendMode::Opaque;

  bool transparent() const { return blend != BlendMode::Opaque; }
  // The colour a draw uses: baseColor tinted by color.
  glm::vec4 drawColor() const { return baseColor * color; }
};

}  // namespace eng
