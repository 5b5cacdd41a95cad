#include "game/scenes/template_builders.h"

#include "game/battle/battle_assets.h"

namespace game::scenes {

std::shared_ptr<eng::Material> material(const std::string& name, glm::vec4 color) {
  if (auto existing = FindMaterial(name)) return existing;
  auto m = eng::Material::create(name);
  m->baseColor = color;
  RegisterMaterial(name, m);
  return m;
}

eng::Object& child(eng::Object& parent, const std::string& name, glm::vec3 localPosition, glm::vec3 localEuler,
                   glm::vec3 localScale) {
  eng::Object& o = eng::Object::create(name, &parent);
  o.transform().setLocalPosition(localPosition);
  o.transform().setLocalEulerAngles(localEuler);
  o.transform().setLocalScale(localScale);
  return o;
}

eng::MeshRenderer& addMesh(eng::Object& o, std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> mat) {
  auto& r = o.addComponent<eng::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.setSharedMaterial(std::move(mat));
  return r;
}

}  // namespace game::scenes
