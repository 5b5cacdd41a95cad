#pragma once
// Small helpers the template builders share: named materials, posed children and meshes.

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

}  // namespace game::scenes
