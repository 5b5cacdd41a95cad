#pragma once
// Small helpers the template builders share: named materials, posed children, meshes and
// particle effects.

#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"

namespace game::scenes {

// The material registered under `name`, created on first use with `color` as the model's own
// colour and a white tint.
std::shared_ptr<eng::Material> material(const std::string& name, glm::vec4 color);

// A child of `parent` at the given local pose (Euler degrees).
eng::Object& child(eng::Object& parent, const std::string& name, glm::vec3 localPosition = glm::vec3(0),
                   glm::vec3 localEuler = glm::vec3(0), glm::vec3 localScale = glm::vec3(1));

// A mesh renderer on `o` drawing `mesh` with the shared material `mat`.
eng::MeshRenderer& addMesh(eng::Object& o, std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> mat);

// A particle effect of soft dots: `count` of them in one burst, the effect destroyed once they
// have gone, or `count` a second for as long as it plays when `looping`. Sizes in world units,
// times in seconds.
struct ParticleEffectDef {
  glm::vec4 color{1};
  glm::vec4 colorTo{1};  // each dot's start colour lies between `color` and this
  int count = 10;
  float speed = 2;
  float size = 0.2f;
  float lifetime = 0.5f;
  float radius = 0.2f;  // of the sphere they start in
  float gravity = 0.3f;
  bool looping = false;
};
// The effect registered as the template `name`.
eng::Object& particleTemplate(const std::string& name, const ParticleEffectDef& def);

}  // namespace game::scenes
