/*
 * Builds the battle's templates in code: hit effects, life bars, one unit per entry of kLooks, and
 * a player and an enemy version of each shot. Each builder first checks whether its template name
 * is taken and leaves an existing template as it is. Units and shots look up their effects by name
 * while they are being built, so the effects have to be registered first. A unit's mesh, collider,
 * agent height, side disc and life-bar height all derive from the one radius in its kLooks entry.
 */
#include "game/scenes/unit_templates.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/gfx/gfx.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/battle/battle_assets.h"
#include "game/battle/minion.h"
#include "game/battle/minion_animator.h"
#include "game/battle/screens/billboards.h"
#include "game/battle/minion_projectile.h"
#include "game/battle/obstacle_agent.h"
#include "game/foundation/haptic_manager.h"
#include "game/scenes/battle_scene.h"
#include "game/scenes/template_builders.h"
#include "game/ui/better_fill_bar.h"

namespace game::scenes {

namespace {

// The canvas is laid out in these units and scaled back by 1/100: the 0.9 by 0.16 bar becomes a 90
// by 16 rectangle that is again 0.9 wide in the world.
constexpr float kCanvasUnits = 100;  // canvas units per world unit on the units' life-bar canvas
const glm::vec2 kLifebarSize{0.9f, 0.16f};

// A flat sprite lying on the ground, `diameter` across.
eng::SpriteRenderer& groundSprite(eng::Object& parent, const std::string& name, const std::string& sprite,
                                  float diameter, glm::vec4 color) {
  // Turned 90 degrees about x to lie flat, and lifted 0.02 so that it does not flicker against
  // ground at the unit's feet.
  eng::Object& o = child(parent, name, glm::vec3(0, 0.02f, 0), glm::vec3(90, 0, 0));
  auto& s = o.addComponent<eng::SpriteRenderer>();
  // The sprite has to be set before the sizing below, which reads its pixel height.
  SetSprite(s, sprite);
  // Scales by height: a sprite 120 pixels high with a diameter of 0.6 gets 200 pixels per unit.
  // With no sprite, or one of zero height, the renderer keeps its own value.
  if (const auto* a = s.sprite(); a && a->size.y > 0) s.pixelsPerUnit = static_cast<float>(a->size.y) / diameter;
  s.color = color;
  return s;
}


// --- effects ------------------------------------------------------------------------------------

void burst(const std::string& name, glm::vec4 color, int count, float speed, float size, float lifetime,
           float gravity = 0.3f) {
  if (eng::Templates::find(name)) return;
  // Dots start between the given colour and one halfway to white; for FX/FireballHit that runs
  // from (1, 0.45, 0.15) to (1, 0.725, 0.575).
  particleTemplate(name, {.color = color, .colorTo = glm::mix(color, glm::vec4(1), 0.5f), .count = count,
                          .speed = speed, .size = size, .lifetime = lifetime, .radius = 0.15f, .gravity = gravity});
}

// These names are the keys that addFX looks up, so a renamed effect must be renamed where it is
// used too. A negative last argument reverses gravity and lets the dots rise, as with fire and
// healing.
void buildEffects() {
  burst("FX/SlashHit", {0.9f, 0.9f, 1.0f, 1}, 10, 2.5f, 0.16f, 0.35f);
  burst("FX/ScratchHit", {0.7f, 0.95f, 0.3f, 1}, 8, 2.0f, 0.14f, 0.3f);
  burst("FX/SlamHit", {0.75f, 0.7f, 0.6f, 1}, 16, 2.0f, 0.22f, 0.5f, 0.6f);
  burst("FX/SmashHit", {0.95f, 0.65f, 0.3f, 1}, 18, 3.0f, 0.22f, 0.45f, 0.6f);
  burst("FX/ArrowHit", {0.85f, 0.75f, 0.5f, 1}, 8, 1.8f, 0.12f, 0.3f);
  burst("FX/FireballHit", {1.0f, 0.45f, 0.15f, 1}, 26, 2.5f, 0.3f, 0.5f, -0.1f);
  burst("FX/HealBurst", {0.45f, 1.0f, 0.55f, 1}, 14, 1.2f, 0.2f, 0.7f, -0.3f);
  burst("FX/HolyHit", {1.0f, 0.95f, 0.6f, 1}, 12, 2.0f, 0.18f, 0.45f, -0.1f);
  burst("FX/DemonBurst", {0.75f, 0.15f, 0.3f, 1}, 30, 3.0f, 0.26f, 0.5f, 0.0f);
  burst("FX/UnitDestroy", {1.0f, 1.0f, 1.0f, 1}, 20, 2.5f, 0.22f, 0.5f, 0.2f);
}

// --- life bars ----------------------------------------------------------------------------------

void buildLifebar(const std::string& name, glm::vec4 fillColor) {
  if (eng::Templates::find(name)) return;
  eng::Object& bar = eng::Templates::create(name);
  // The bar fills whatever rectangle it is placed under, while the size given to Build matches the
  // units' canvas.
  bar.addComponent<eng::UIRect>().stretch();
  BetterFillBar::Build(bar, FillBarDef{.width = kLifebarSize.x * kCanvasUnits,
                                       .height = kLifebarSize.y * kCanvasUnits,
                                       .fillColor = fillColor});
}

// --- units --------------------------------------------------------------------------------------

struct UnitLook {
  MinionClass cls;
  const char* name;
  glm::vec4 color;
  // In world units. The body is four radii tall, so the Soldier's 0.25 gives a unit 1 high and 0.5
  // wide.
  float radius;
};

// buildUnit runs once per entry. The name ends up in the template name and in both material names,
// so it must be unique here.
const UnitLook kLooks[] = {
    {MinionClass::Soldier, "Soldier", {0.62f, 0.66f, 0.74f, 1}, 0.25f},
    {MinionClass::Archer, "Archer", {0.36f, 0.62f, 0.30f, 1}, 0.22f},
    {MinionClass::Tank, "Tank", {0.45f, 0.45f, 0.50f, 1}, 0.34f},
    {MinionClass::Mage, "Mage", {0.52f, 0.36f, 0.78f, 1}, 0.24f},
    {MinionClass::Gobelin, "Gobelin", {0.55f, 0.72f, 0.22f, 1}, 0.18f},
    {MinionClass::Breaker, "Breaker", {0.72f, 0.48f, 0.26f, 1}, 0.30f},
    {MinionClass::Demonic, "Demonic", {0.70f, 0.18f, 0.22f, 1}, 0.27f},
    {MinionClass::Healer, "Healer", {0.92f, 0.92f, 0.86f, 1}, 0.22f},
};

// Each class its own silhouette, standing on the origin and facing +z.
std::shared_ptr<eng::Mesh> unitMesh(MinionClass cls, float r) {
  eng::MeshBuilder b;
  // The same height as the collider in buildUnit. Parts are placed by their centres, so a body
  // 0.8h tall sits at 0.4h to have its base on the ground.
  const float h = 4 * r;
  using eng::composeTransform;
  using eng::Mesh;
  switch (cls) {
    case MinionClass::Tank:  // a wide block with a tower shield
      b.add(*Mesh::roundedBox(glm::vec3(2 * r, 0.8f * h, 1.6f * r), 0.06f), composeTransform({0, 0.4f * h, 0}));
      b.add(*Mesh::sphere(0.55f * r), composeTransform({0, 0.9f * h, 0}));
      // The shield's centre is 0.95r forward and it is 0.2r thick, so it starts at 0.85r, just
      // clear of the block's front face at 0.8r.
      b.add(*Mesh::roundedBox(glm::vec3(1.8f * r, 0.7f * h, 0.2f * r), 0.04f), composeTransform({0, 0.4f * h, 0.95f * r}));
      break;
    case MinionClass::Mage:  // a robe, a head and a pointed hat
      b.add(*Mesh::cone(r, 0.8f * h), composeTransform({0, 0.4f * h, 0}));
      b.add(*Mesh::sphere(0.45f * r), composeTransform({0, 0.85f * h, 0}));
      // The hat spans 0.875h to 1.325h: it overlaps the head and rises above the top of the
      // collider.
      b.add(*Mesh::cone(0.55f * r, 0.45f * h), composeTransform({0, 1.1f * h, 0}));
      b.add(*Mesh::cylinder(0.06f * r, 0.9f * h), composeTransform({0.9f * r, 0.45f * h, 0.3f * r}));
      break;
    case MinionClass::Archer:  // slim, hooded, a bow at its side
      b.add(*Mesh::capsule(0.7f * r, 0.75f * h), composeTransform({0, 0.375f * h, 0}));
      b.add(*Mesh::cone(0.55f * r, 0.35f * h), composeTransform({0, 0.9f * h, 0}));
      b.add(*Mesh::box(glm::vec3(0.1f * r, 0.8f * h, 0.1f * r)), composeTransform({0.8f * r, 0.5f * h, 0.3f * r}, {25, 0, 0}));
      break;
    case MinionClass::Gobelin:  // a small ball with long ears
      // Body and ears are sized from r instead of h, which makes this class squat: the ball
      // reaches up to just 2r.
      b.add(*Mesh::sphere(r), composeTransform({0, r, 0}));
      // The ears are mirror images, tilted 60 degrees outwards, so position and angle change sign
      // together.
      b.add(*Mesh::cone(0.25f * r, 0.8f * r), composeTransform({0.8f * r, 1.5f * r, 0}, {0, 0, -60}));
      b.add(*Mesh::cone(0.25f * r, 0.8f * r), composeTransform({-0.8f * r, 1.5f * r, 0}, {0, 0, 60}));
      b.add(*Mesh::box(glm::vec3(0.12f * r, 0.12f * r, 1.1f * r)), composeTransform({0.7f * r, 0.8f * r, 0.6f * r}));
      break;
    case MinionClass::Breaker:  // a stocky body and a big hammer
      b.add(*Mesh::roundedBox(glm::vec3(1.6f * r, 0.7f * h, 1.4f * r), 0.05f), composeTransform({0, 0.35f * h, 0}));
      b.add(*Mesh::sphere(0.5f * r), composeTransform({0, 0.8f * h, 0}));
      b.add(*Mesh::cylinder(0.08f * r, 0.9f * h), composeTransform({r, 0.55f * h, 0.2f * r}));
      b.add(*Mesh::box(glm::vec3(0.9f * r, 0.5f * r, 0.5f * r)), composeTransform({r, h, 0.2f * r}));
      break;
    case MinionClass::Demonic:  // a horned capsule
      b.add(*Mesh::capsule(r, h * 0.8f), composeTransform({0, 0.4f * h, 0}));
      b.add(*Mesh::cone(0.22f * r, 0.9f * r), composeTransform({0.55f * r, 0.85f * h, 0}, {0, 0, -20}));
      b.add(*Mesh::cone(0.22f * r, 0.9f * r), composeTransform({-0.55f * r, 0.85f * h, 0}, {0, 0, 20}));
      break;
    case MinionClass::Healer:  // a robe with a cross on the chest
      b.add(*Mesh::capsule(0.8f * r, 0.8f * h), composeTransform({0, 0.4f * h, 0}));
      // Two bars cross at one centre on the robe's surface, 0.8r forward, so half of their 0.28r
      // depth stands out from the chest.
      b.add(*Mesh::box(glm::vec3(0.9f * r, 0.28f * r, 0.28f * r)), composeTransform({0, 0.55f * h, 0.8f * r}));
      b.add(*Mesh::box(glm::vec3(0.28f * r, 0.9f * r, 0.28f * r)), composeTransform({0, 0.55f * h, 0.8f * r}));
      break;
    // Also the shape for a class without a case of its own.
    default:  // Soldier: helmet and sword
      b.add(*Mesh::capsule(0.8f * r, 0.75f * h), composeTransform({0, 0.375f * h, 0}));
      b.add(*Mesh::sphere(0.5f * r), composeTransform({0, 0.85f * h, 0}));
      b.add(*Mesh::box(glm::vec3(0.15f * r, 0.15f * r, 1.6f * r)), composeTransform({0.75f * r, 0.45f * h, 0.5f * r}));
      break;
  }
  // The class value in the name keeps the mesh names distinct.
  return b.build(std::string("Unit") + std::to_string(static_cast<int>(cls)));
}

// The template is looked up once, here, so it must already be registered. An empty name leaves
// fxTemplate unset.
FX& addFX(eng::Object& parent, const std::string& name, const std::string& templateName) {
  eng::Object& o = child(parent, name);
  auto& fx = o.addComponent<FX>();
  if (!templateName.empty()) fx.fxTemplate = eng::Templates::find(templateName);
  return fx;
}

// The root carries the physics, agent and Minion components; the model, ground sprites, effects
// and canvas hang below it as children. MinionRefHolder collects references to these parts, so a
// part added or replaced here has to be assigned there as well.
void buildUnit(const UnitLook& look) {
  const std::string name = std::string("Minion/") + look.name;
  if (eng::Templates::find(name)) return;
  const float r = look.radius;
  eng::Object& root = eng::Templates::create(name);
  root.setTag("Minion");
  auto& minion = root.addComponent<Minion>();
  auto& holder = root.addComponent<MinionRefHolder>();
  minion.refHolder = &holder;
  auto& body = root.addComponent<eng::Rigidbody>();
  body.mass = 1;
  // Rotation about x and z is frozen so that collisions cannot topple the unit; it can still turn
  // about y.
  body.freezeRotation = glm::bvec3(true, false, true);
  holder.Rb = &body;
  auto& capsule = root.addComponent<eng::CapsuleCollider>();
  // Height 4r around a centre at 2r puts the capsule's bottom at the origin. For the Soldier that
  // is a span from 0 to 1.
  capsule.radius = r;
  capsule.height = 4 * r;
  capsule.center = glm::vec3(0, 2 * r, 0);
  auto& nav = root.addComponent<eng::NavAgent>();
  nav.height = 4 * r;
  nav.stoppingDistance = 0.1f;
  // The agent starts switched off, so a unit does not steer through it until other code enables
  // it.
  nav.setEnabled(false);
  holder.agent = &root.addComponent<ObstacleAgent>();

  // This object sits between root and model, so moving or tilting it changes the look without
  // disturbing the rigidbody and collider on the root.
  eng::Object& animated = child(root, "Animator");
  holder.minionAnimator = &animated.addComponent<MinionAnimator>();
  eng::Object& model = child(animated, "Model");
  holder.meshRenderer =
      &addMesh(model, unitMesh(look.cls, r), material(std::string("Unit") + look.name, look.color));
  // The enemy colour goes 45% of the way to red: the Soldier's (0.62, 0.66, 0.74) becomes about
  // (0.72, 0.45, 0.50). It is just stored here; the renderer starts with the plain material.
  holder.factionMaterial =
      material(std::string("UnitEnemy") + look.name, glm::mix(look.color, glm::vec4(0.85f, 0.2f, 0.2f, 1), 0.45f));

  // At 2.4r across, the disc shows a rim of 0.2r around the body.
  holder.factionCircle = &groundSprite(root, "FactionCircle", "battle_disc", 2.4f * r, glm::vec4(1));
  // Both rings are built 1 unit across, so a uniform scale of 6 makes a ring 6 units wide. They
  // start hidden.
  holder.radiusDetectionVisualisation = &groundSprite(root, "DetectionRadius", "battle_ring", 1, glm::vec4(1, 1, 0, 0.35f));
  holder.rangeVisualisation = &groundSprite(root, "Range", "battle_ring", 1, glm::vec4(1, 0, 0, 0.35f));
  holder.radiusDetectionVisualisation->object().setActive(false);
  holder.rangeVisualisation->object().setActive(false);

  // No effect is chosen at this point: fxTemplate stays unset on the hit slot, while the destroy
  // slot gets its template at once.
  holder.hitFX = &addFX(root, "HitFX", "");
  minion.destroyFX = &addFX(root, "DestroyFX", "FX/UnitDestroy");

  eng::Object& ui = child(root, "UI", glm::vec3(0), glm::vec3(0), glm::vec3(1 / kCanvasUnits));
  auto& canvas = ui.addComponent<eng::UICanvas>();
  canvas.mode = eng::CanvasMode::World;
  ui.addComponent<eng::UIRect>().setSizeDelta(kLifebarSize * kCanvasUnits);
  // Placed after the rect, which takes the pose it finds as its own.
  ui.transform().setLocalPosition(glm::vec3(0, 4 * r + 0.3f, 0));
  ui.addComponent<MinionBillboard>();
  // The canvas is handed over without a bar; the bars are separate templates, one for each side.
  holder.UICanvas = ui;
}

// --- shots --------------------------------------------------------------------------------------

// A null mesh: the shot's model draws nothing of its own.
template <class P>
P& buildShot(const std::string& name, std::shared_ptr<eng::Mesh> mesh, glm::vec4 color, const std::string& hitFX) {
  // There is no check for an existing template here, so callers test the name first.
  eng::Object& root = eng::Templates::create(name);
  auto& shot = root.addComponent<P>();
  auto& body = root.addComponent<eng::Rigidbody>();
  body.useGravity = false;
  body.mass = 0.1f;
  // Continuous collision detection keeps a small, fast shot from passing through a target between
  // two physics steps.
  body.continuous = true;
  shot.rb = &body;
  auto& sphere = root.addComponent<eng::SphereCollider>();
  sphere.radius = 0.15f;
  // As a trigger the shot detects contact without pushing what it touches.
  sphere.isTrigger = true;
  root.setLayer(eng::Layers::index("Projectiles"));
  eng::Object& model = child(root, "Model");
  // The child does not rely on inheriting the root's layer, so it is set here too.
  model.setLayer(root.layer());
  if (mesh) addMesh(model, std::move(mesh), material(name, color));
  if (!hitFX.empty()) shot.hitFX = &addFX(root, "HitFX", hitFX);
  return shot;
}

// Template names join kind and side, as in Projectile/ArrowPlayer and Projectile/ArrowEnemy, and
// the same string names the material of a shot that has its own mesh.
void buildShots() {
  struct Side {
    const char* name;
    glm::vec4 tint;
  };
  // Most kinds blend this tint into a base colour. The player's arrow takes 30% of it: (0.8, 0.7,
  // 0.5) becomes about (0.74, 0.75, 0.65).
  const Side sides[] = {{"Player", {0.6f, 0.85f, 1, 1}}, {"Enemy", {1, 0.6f, 0.5f, 1}}};
  // Both sides' shots of a kind share the mesh, so they draw together.
  const auto arrow = eng::Mesh::box(glm::vec3(0.05f, 0.05f, 0.4f));
  const auto towerArrow = eng::Mesh::box(glm::vec3(0.06f, 0.06f, 0.45f));
  const auto holy = eng::Mesh::sphere(0.12f, 12, 8);
  const auto fireballGlow = eng::Mesh::sphere(0.18f, 16, 10);
  for (const Side& side : sides) {
    const std::string s = side.name;
    if (!eng::Templates::find("Projectile/Arrow" + s))
      buildShot<MinionProjectile>("Projectile/Arrow" + s, arrow,
                                  glm::mix(glm::vec4(0.8f, 0.7f, 0.5f, 1), side.tint, 0.3f), "FX/ArrowHit");
    // Tower arrows use the side's tint undiluted, which sets them apart from the units' arrows.
    if (!eng::Templates::find("Projectile/TowerArrow" + s))
      buildShot<MinionProjectile>("Projectile/TowerArrow" + s, towerArrow, side.tint, "FX/ArrowHit");
    if (!eng::Templates::find("Projectile/Holy" + s))
      buildShot<MinionProjectile>("Projectile/Holy" + s, holy,
                                  glm::mix(glm::vec4(1, 0.95f, 0.6f, 1), side.tint, 0.25f), "FX/HolyHit");
    if (!eng::Templates::find("Projectile/Fireball" + s)) {
      // The glow, shown from the throw on, wraps the fireball whole: it is all that draws.
      auto& fireball = buildShot<MageProjectile>("Projectile/Fireball" + s, nullptr, glm::vec4(1, 0.5f, 0.2f, 1),
                                                 "FX/FireballHit");
      eng::Object& visuals = child(fireball.object(), "Visuals");
      addMesh(visuals, fireballGlow,
              material("Fireball" + s, glm::mix(glm::vec4(1, 0.45f, 0.1f, 1), side.tint, 0.2f)));
      visuals.setActive(false);
      // Gives the projectile the handle it needs to show the hidden glow later.
      fireball.visuals = visuals;
    }
  }
}

}  // namespace

// Effects come first because units and shots resolve theirs by name during building; built later,
// they would leave those references empty. Life bars are not looked up by the other builders here,
// so their place in the order is free.
void buildUnitTemplates() {
  buildEffects();
  buildLifebar("Lifebar/Player", glm::vec4(0.35f, 0.8f, 1.0f, 1));
  buildLifebar("Lifebar/Enemy", glm::vec4(1.0f, 0.35f, 0.3f, 1));
  for (const UnitLook& look : kLooks) buildUnit(look);
  buildShots();
}

}  // namespace game::scenes
