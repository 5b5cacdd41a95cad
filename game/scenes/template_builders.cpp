/*
 * Gives the template builders materials shared by name, posed child objects, mesh renderers and
 * particle templates. particleTemplate turns a compact effect definition into a particle system on
 * a new template, as either a steady stream or a single burst.
 */
#include "game/scenes/template_builders.h"

#include "engine/ui/ui.h"
#include "game/battle/battle_assets.h"

namespace game::scenes {

std::shared_ptr<eng::Material> material(const std::string& name, glm::vec4 color) {
  // A name already registered wins, so `color` counts just on the call that creates the material.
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

eng::Object& particleTemplate(const std::string& name, const ParticleEffectDef& def) {
  eng::Object& root = eng::Templates::create(name);
  auto& ps = root.addComponent<eng::ParticleSystem>();
  ps.looping = def.looping;
  ps.duration = def.looping ? 1.f : 0.2f;
  // The definition gives the upper bound: a lifetime of 0.5 spreads the dots over 0.3 to 0.5
  // seconds.
  ps.startLifetime = eng::FloatRange(def.lifetime * 0.6f, def.lifetime);
  ps.startSpeed = eng::FloatRange(def.speed * 0.5f, def.speed);
  ps.startSize = eng::FloatRange(def.size * 0.6f, def.size);
  ps.startColor = eng::ColorRange(def.color, def.colorTo);
  ps.shape = eng::EmitShape::Sphere;
  ps.radius = def.radius;
  ps.gravityModifier = def.gravity;
  ps.simulationSpace = eng::SimulationSpace::World;
  ps.colorOverLifetime = eng::ColorGradient::fade(glm::vec4(1), glm::vec4(1, 1, 1, 0));
  if (def.looping) {
    ps.rateOverTime = eng::FloatRange(static_cast<float>(def.count));
  } else {
    // The stream is set to zero so that the dots come from the burst alone.
    ps.rateOverTime = eng::FloatRange(0.f);
    eng::ParticleBurst b;
    b.count = eng::FloatRange(static_cast<float>(def.count));
    ps.bursts.push_back(b);
    ps.destroyWhenFinished = true;
  }
  // The dot is looked up now, so the UI must be current before the template is built; otherwise
  // the system keeps its default sprite and blend.
  if (eng::UI* ui = eng::UI::current())
    if (const auto* dot = ui->sprite("battle_soft_dot")) {
      ps.setSprite(ui->atlas(), *dot);
      ps.blend = eng::BlendMode::Premultiplied;
    }
  return root;
}

}  // namespace game::scenes
