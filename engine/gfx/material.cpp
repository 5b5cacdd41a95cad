/*
 * Creates named materials and copies them; a clone has its own fields but points at the same
 * texture object.
 */
#include "engine/gfx/material.h"

namespace eng {

std::shared_ptr<Material> Material::create(std::string name, glm::vec4 color) {
  auto m = std::make_shared<Material>();
  m->name = std::move(name);
  m->color = color;
  return m;
}

std::shared_ptr<Material> Material::clone() const {
  auto m = std::make_shared<Material>(*this);
  m->name = name + " (Instance)";
  return m;
}

}  // namespace eng
