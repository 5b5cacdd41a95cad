// The battle's templates, made of simple shapes: an arena per league, a die
// model per rarity, the thrown die, a unit per class, the towers' shots and
// the effects they show.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/gfx.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/text/text.h"
#include "engine/ui/ui.h"
#include "game/battle/battle_actor.h"
#include "game/battle/battle_assets.h"
#include "game/battle/controller.h"
#include "game/battle/dice_visual.h"
#include "game/battle/effect_zone.h"
#include "game/battle/enemy_controls.h"
#include "game/battle/field.h"
#include "game/battle/field_dice.h"
#include "game/battle/hand.h"
#include "game/battle/minion.h"
#include "game/battle/minion_projectile.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/u.h"
#include "game/scenes/battle_scene.h"
#include "game/scenes/template_builders.h"
#include "game/scenes/scenes.h"
#include "game/scenes/unit_templates.h"
#include "game/ui/better_fill_bar.h"
#include "game/ui/class_icons.h"

namespace game::scenes {

namespace {

// The end walls reach out to z = 10.5, so a hand at 11.2 lies outside the playing area, while the
// towers at 8 stand inside it.
constexpr float kHandZ = 11.2f;  // distance of each hand from the middle line
constexpr float kTowerZ = 8.0f;

// The side's colour of the game's colour scheme.
glm::vec4 sideColor(Faction f) {
  // Without a colour scheme in the content, a fixed blue and red keep the two sides apart.
  const ColorScheme* colors = content().colorScheme();
  if (!colors) return f == Faction::Player ? glm::vec4(0.24f, 0.55f, 1, 1) : glm::vec4(1, 0.3f, 0.3f, 1);
  return f == Faction::Player ? colors->playerMinionsColor : colors->enemyMinionsColor;
}

// --- small builders -----------------------------------------------------------------------------


eng::Font* uiFont() { return eng::UI::current() ? &eng::UI::current()->font() : nullptr; }

// The font and the sprite atlas come from the current UI. When there is none, both pointers are
// null and the label is still added.
eng::WorldText& addWorldText(eng::Object& o, const std::string& text, float size, glm::vec4 color) {
  auto& t = o.addComponent<eng::WorldText>();
  t.text = text;
  t.font = uiFont();
  t.sprites = eng::UI::current() ? &eng::UI::current()->atlas() : nullptr;
  t.fontSize = size;
  t.color = color;
  t.richText = false;
  return t;
}

eng::SpriteRenderer& addSprite(eng::Object& o, const std::string& sprite, float height, glm::vec4 color) {
  auto& s = o.addComponent<eng::SpriteRenderer>();
  SetSprite(s, sprite);
  // Scale follows from the wanted world height: a sprite 96 pixels tall shown 0.45 units high gets
  // about 213 pixels per unit. When no sprite is found, the renderer keeps its default scale,
  // which also avoids a division by zero.
  if (const auto* a = s.sprite(); a && a->size.y > 0) s.pixelsPerUnit = static_cast<float>(a->size.y) / height;
  s.color = color;
  return s;
}

// Pitch of the battle camera, so world labels and bars face it.
float cameraPitch() {
  // Looking down makes d.y negative, so it is negated to give a positive pitch: a camera 10 units
  // above and 10 units behind its target yields 45 degrees. The horizontal part is taken as a
  // length, so a camera turned sideways would still give only its pitch.
  const glm::vec3 d = battleCameraTarget() - battleCameraPosition();
  return glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
}

// A world-space bar facing the camera, `size` in world units.
BetterFillBar& worldBar(eng::Object& parent, const std::string& name, glm::vec3 localPosition, glm::vec2 size,
                        glm::vec4 fillColor) {
  constexpr float kUnits = 100;  // canvas units per world unit
  eng::Object& bar = child(parent, name, localPosition, glm::vec3(cameraPitch(), 0, 0), glm::vec3(1 / kUnits));
  auto& canvas = bar.addComponent<eng::UICanvas>();
  canvas.mode = eng::CanvasMode::World;
  auto& rect = bar.addComponent<eng::UIRect>();
  rect.setSizeDelta(size * kUnits);
  // The rect places its object in the plane of its parent.
  rect.setAnchoredPosition({localPosition.x, localPosition.y});
  return BetterFillBar::Build(bar, FillBarDef{.width = size.x * kUnits, .height = size.y * kUnits, .fillColor = fillColor});
}

// A particle effect template of soft dots, white at their brightest; a looping one drifts up.
eng::Object& burstTemplate(const std::string& name, glm::vec4 color, int count, float speed, float size,
                           float lifetime, bool looping) {
  return particleTemplate(name, {.color = color, .count = count, .speed = speed, .size = size, .lifetime = lifetime,
                                 .gravity = looping ? -0.05f : 0.3f, .looping = looping});
}

FX& addFX(eng::Object& parent, const std::string& name, const std::string& templateName) {
  eng::Object& o = child(parent, name);
  auto& fx = o.addComponent<FX>();
  // The effect is resolved by name once, at this moment, so its template has to be built before
  // the object that refers to it.
  fx.fxTemplate = eng::Templates::find(templateName);
  return fx;
}

// --- sprites ------------------------------------------------------------------------------------

void ensureSprites() {
  eng::UI* ui = eng::UI::current();
  if (!ui) return;
  EnsureClassIcons(*ui);
  if (!ui->sprite("battle_ring")) ui->addSprite("battle_ring", eng::art::ring(128, 14), glm::vec4(0));
  if (!ui->sprite("battle_disc")) ui->addSprite("battle_disc", eng::art::circle(128), glm::vec4(0));
  if (!ui->sprite("battle_soft_dot")) ui->addSprite("battle_soft_dot", eng::art::softDot(64), glm::vec4(0));
  if (!ui->sprite("battle_cancel")) ui->addEmojiSprite("battle_cancel", U'\u274C', 96);
  if (!ui->sprite("battle_hand")) ui->addEmojiSprite("battle_hand", U'\U0001F446', 128);
  if (!ui->sprite("zone_multiplier")) ui->addEmojiSprite("zone_multiplier", U'\u2728', 96);
  if (!ui->sprite("zone_destroy")) ui->addEmojiSprite("zone_destroy", U'\U0001F4A5', 96);
}

// --- dice ---------------------------------------------------------------------------------------

// The outward direction of face i of a model, in the order of the die data's faces.
glm::vec3 faceNormal(int i) {
  // Opposite faces sit next to each other: 0 and 1 are top and bottom, 2 and 3 the x sides, 4 and
  // 5 the z sides. The index is not checked, so it must be 0 to 5.
  static const glm::vec3 normals[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  return normals[i];
}

// The up direction of a face's icon and number in the model: the face reads upright, seen
// from behind the player's hand, whenever a hand's rest pose turns it to the top.
glm::vec3 faceUp(glm::vec3 normal) {
  for (const glm::vec3& pose : kHandDiceRestPoses) {
    const glm::quat q = eng::Transform::fromEuler(pose);
    if (glm::dot(q * normal, glm::vec3(0, 1, 0)) > 0.99f) return glm::inverse(q) * glm::vec3(0, 0, 1);
  }
  return std::abs(normal.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
}

void buildDiceModel(const std::string& templateName, std::shared_ptr<eng::Material> body) {
  eng::Object& root = eng::Templates::create(templateName);
  auto& visual = root.addComponent<DiceVisual>();
  auto& mesh = addMesh(root, eng::Mesh::roundedBox(glm::vec3(kDieSize), 0.09f, 4), body);
  visual.diceMesh = &mesh;
  visual.playerSideMaterial = FindMaterial("DicePlayerSide");
  visual.enemySideMaterial = FindMaterial("DiceEnemySide");
  auto& box = root.addComponent<eng::BoxCollider>();
  box.size = glm::vec3(kDieSize);
  box.material.friction = 0.8f;
  auto plate = eng::Mesh::quad(kDieSize * 0.8f, kDieSize * 0.8f);
  auto plateMat = material("DiceFacePlate", glm::vec4(1, 1, 1, 1));
  for (int i = 0; i < 6; ++i) {
    const glm::vec3 n = faceNormal(i);
    eng::Object& face = child(root, "Face" + std::to_string(i), n * (kDieSize * 0.5f + 0.004f));
    face.transform().lookAlong(-n, faceUp(n));
    auto& model = face.addComponent<FaceModel>();
    model.PlaneColor = &addMesh(face, plate, plateMat);
    eng::Object& icon = child(face, "Icon", glm::vec3(0, 0.06f, -0.002f));
    model.DiceFaceSprite = &addSprite(icon, "", 0.2f, glm::vec4(1));
    eng::Object& value = child(face, "Value", glm::vec3(0, -0.115f, -0.002f));
    model.SideText = &addWorldText(value, "", 0.15f, glm::vec4(0.1f, 0.1f, 0.14f, 1));
    visual.DiceFaces.push_back({&model, 0});
  }
  U::SetLayerAllChildren(root, eng::Layers::index("HandDice"));
}

// The side materials come first because buildDiceModel looks them up by name. Mixing in a quarter
// of white lifts a channel of 0.24 to 0.43.
void buildDice() {
  // Common dice wear their side's colour, a little lighter.
  material("DicePlayerSide", glm::mix(sideColor(Faction::Player), glm::vec4(1), 0.25f));
  material("DiceEnemySide", glm::mix(sideColor(Faction::Enemy), glm::vec4(1), 0.25f));
  // The returned pointers are dropped on purpose: calling material() registers the two greys,
  // which can then be found by name.
  material("DiceUnavailableLight", glm::vec4(0.55f, 0.56f, 0.6f, 1));
  material("DiceUnavailableFaceDark", glm::vec4(0.3f, 0.3f, 0.33f, 1));
  struct Rarity { const char* name; glm::vec4 color; };
  const Rarity rarities[] = {{"Common", {0.9f, 0.9f, 0.9f, 1}},
                             {"Uncommon", {0.35f, 0.8f, 0.4f, 1}},
                             {"Rare", {0.3f, 0.55f, 0.95f, 1}},
                             {"Epic", {0.7f, 0.4f, 0.95f, 1}},
                             {"Legendary", {1.0f, 0.78f, 0.2f, 1}}};
  for (const auto& r : rarities)
    buildDiceModel(std::string("DiceVisual/") + r.name, material(std::string("Dice") + r.name, r.color));

  burstTemplate("FX/DicePop", glm::vec4(1, 1, 0.8f, 1), 24, 3.5f, 0.25f, 0.5f, false);
  // The thrown die has a body but no mesh or collider of its own; those belong to the DiceVisual
  // templates. FX/DicePop is built just before, as addFX resolves it at once.
  eng::Object& thrown = eng::Templates::create("FieldDice");
  auto& dice = thrown.addComponent<FieldDice>();
  auto& body = thrown.addComponent<eng::Rigidbody>();
  body.mass = 1;
  // Continuous collision keeps a fast, small die from passing through a wall between two physics
  // steps.
  body.continuous = true;
  body.angularDamping = 0.3f;
  dice.Rb = &body;
  dice.depopFX = &addFX(thrown, "DepopFX", "FX/DicePop");
}

// --- effect zones -------------------------------------------------------------------------------

// A zone: a flat disc on the ground with the kind's icon and label, and a
// trigger the thrown dice report to.
void buildZoneTemplate() {
  eng::Object& root = eng::Templates::create("EffectZone");
  root.setLayer(eng::Layers::index("Zones"));
  auto& zone = root.addComponent<EffectZone>();
  auto& trigger = root.addComponent<eng::SphereCollider>();
  trigger.radius = 1.2f;
  trigger.isTrigger = true;
  eng::Object& circle = child(root, "Circle", glm::vec3(0, 0.01f, 0), glm::vec3(90, 0, 0));
  zone.zoneCircle = &addSprite(circle, "battle_disc", 2.4f, glm::vec4(1, 1, 1, 0.45f));
  eng::Object& ring = child(root, "Ring", glm::vec3(0, 0.02f, 0), glm::vec3(90, 0, 0));
  addSprite(ring, "battle_ring", 2.4f, glm::vec4(1, 1, 1, 0.8f));
  eng::Object& icon = child(root, "Icon", glm::vec3(0, 0.6f, 0.1f), glm::vec3(cameraPitch(), 0, 0));
  zone.zoneIcon = &addSprite(icon, "zone_multiplier", 0.8f, glm::vec4(1));
  eng::Object& text = child(root, "Text", glm::vec3(0, 0.25f, -0.75f), glm::vec3(cameraPitch(), 0, 0));
  zone.optionalText = &addWorldText(text, "", 0.45f, glm::vec4(1));
  zone.effectOnDiceFX = &addFX(root, "UseFX", "");
}

// --- the arena ----------------------------------------------------------------------------------

struct ArenaLook {
  const char* name;
  glm::vec4 ground;
  glm::vec4 lane;
  glm::vec4 border;
  glm::vec2 opponentRest;  // shortest and longest rest of the computer opponent after a throw, in seconds
};

eng::Object& buildTower(eng::Object& side, Faction faction, glm::vec4 color) {
  const float z = faction == Faction::Player ? -kTowerZ : kTowerZ;
  eng::Object& root = child(side, "Tower", glm::vec3(0, 0, z));
  auto& tower = root.addComponent<Tower>();
  tower.data.name = "TowerData";
  // Enough hit points for a match against a fair opponent to last a minute or two.
  tower.data.StartHP = 250;
  tower.data.TowerArrowAlly = "Projectile/TowerArrowPlayer";
  tower.data.TowerArrowEnemy = "Projectile/TowerArrowEnemy";
  root.addComponent<eng::NavSource>().walkable = false;
  // A die in flight (still on the hand's layer) passes its own tower; once down it meets it.
  root.setLayer(eng::Layers::index("Towers"));
  auto& collider = root.addComponent<eng::CapsuleCollider>();
  collider.radius = 0.75f;
  collider.height = 2.6f;
  collider.center = glm::vec3(0, 1.3f, 0);
  eng::Object& model = child(root, "Model");
  // Both towers share one mesh, so they draw in one instanced call.
  static const std::shared_ptr<eng::Mesh> towerBody = [] {
    eng::MeshBuilder b;
    b.add(*eng::Mesh::cylinder(0.85f, 0.25f, 32), eng::composeTransform({0, 0.125f, 0}));
    b.add(*eng::Mesh::cylinder(0.65f, 1.6f, 32), eng::composeTransform({0, 1.05f, 0}));
    b.add(*eng::Mesh::cylinder(0.8f, 0.3f, 32), eng::composeTransform({0, 1.95f, 0}));
    b.add(*eng::Mesh::cone(0.9f, 0.9f, 32), eng::composeTransform({0, 2.55f, 0}));
    return b.build("Tower");
  }();
  // The body sits below the punched part, so the flash's restart leaves the punch running.
  tower.towerMesh = &addMesh(child(model, "Body"), towerBody, material(std::string("Tower") + (faction == Faction::Player ? "Player" : "Enemy"), color));
  tower.tower = model;
  tower.towerTop = child(root, "Top", glm::vec3(0, 3.0f, 0));
  tower.hpFillBar = &worldBar(root, "HpBar", glm::vec3(0, 3.45f, 0), glm::vec2(1.8f, 0.24f), color);
  eng::Object& hp = child(root, "HpText", glm::vec3(0, 3.9f, 0), glm::vec3(cameraPitch(), 0, 0));
  tower.hpTxt = &addWorldText(hp, "", 0.42f, glm::vec4(1));
  tower.winFX = &addFX(root, "WinFX", "FX/TowerWin");
  tower.overtimeFX = &addFX(root, "OvertimeFX", "FX/Overtime");
  tower.destroyFX = &addFX(root, "DestroyFX", "FX/TowerDestroy");
  return root;
}

HandDeck& buildHand(eng::Object& side, Faction faction, glm::vec4 color) {
  const float z = faction == Faction::Player ? -kHandZ : kHandZ;
  eng::Object& root = child(side, "Hand", glm::vec3(0, 0, z));
  auto& hand = root.addComponent<HandDeck>();
  hand.faction = faction;
  eng::Object& bg = child(root, "Background", glm::vec3(0, 0.03f, 0), glm::vec3(90, 0, 0));
  auto& bgSprite = bg.addComponent<eng::SpriteRenderer>();
  SetSprite(bgSprite, "battle_disc");
  bgSprite.color = glm::vec4(color.r * 0.4f, color.g * 0.4f, color.b * 0.4f, 0.35f);
  bg.transform().setLocalScale(glm::vec3(7.6f, 1.9f, 1) / std::max(0.01f, bgSprite.hasSprite() ? bgSprite.size().y : 1.f));
  hand.handBackgrounds.emplace_back(&bgSprite);
  for (int i = 0; i < 4; ++i) {
    const float x = -2.7f + 1.8f * static_cast<float>(i);
    eng::Object& slotObject = child(root, "Slot" + std::to_string(i), glm::vec3(faction == Faction::Player ? x : -x, kSlotHeight, 0));
    // The die in the hand shows large, so it and its face icons read on a phone; the slot's
    // other parts keep their world sizes.
    slotObject.transform().setLocalScale(glm::vec3(kHandDieScale));
    const float unscale = 1 / kHandDieScale;
    auto& slot = slotObject.addComponent<HandDice>();
    slot.Faction = faction;
    slot.CorrespondingCooldownBar = &worldBar(slotObject, "CooldownBar", glm::vec3(0, -0.5f, -0.55f) * unscale,
                                              glm::vec2(1.2f, 0.14f), glm::vec4(1, 0.85f, 0.3f, 1));
    eng::Transform& bar = slot.CorrespondingCooldownBar->object().transform();
    bar.setLocalScale(bar.localScale() * unscale);
    eng::Object& cancel = child(slotObject, "CancelIcon", glm::vec3(0, 0.85f, 0) * unscale, glm::vec3(cameraPitch(), 0, 0),
                                glm::vec3(unscale));
    slot.cancelAimSprite = &addSprite(cancel, "battle_cancel", 0.6f, glm::vec4(1, 1, 1, 0));
    slot.cancelAimSpriteInitiaColor = glm::vec4(1, 1, 1, 0.95f);
    cancel.setActive(false);
    hand.DicesInHand.emplace_back(&slot);
  }
  return hand;
}

AimVisualisation& buildAim(eng::Object& side, Tower& tower) {
  eng::Object& root = child(side, "Aim");
  auto& aim = root.addComponent<AimVisualisation>();
  aim.controlledTower = &tower;
  aim.pointerHeight = kAimPreviewFlightTime;
  auto& line = root.addComponent<eng::LineRenderer>();
  line.setWidth(0.09f);
  line.sortingOrder = 5;
  aim.lineRenderer = &line;
  eng::Object& target = child(root, "AimTarget", glm::vec3(0), glm::vec3(90, 0, 0));
  aim.AimTarget = target;
  aim.aimSpriteRenderer = &addSprite(target, "battle_ring", 0.9f, glm::vec4(1));
  aim.throwAvailableSprite = "battle_ring";
  aim.throwUnavailableSprite = "battle_disc";
  return aim;
}

void buildWall(eng::Object& parent, const std::string& name, glm::vec3 center, glm::vec3 size,
               std::shared_ptr<eng::Material> mat) {
  eng::Object& wall = child(parent, name, center);
  auto& box = wall.addComponent<eng::BoxCollider>();
  // Collider and mesh get the same size, so dice bounce where the wall is seen. The wall is also a
  // non-walkable source for navigation.
  box.size = size;
  addMesh(wall, eng::Mesh::roundedBox(size, 0.08f), std::move(mat));
  wall.setLayer(eng::Layers::index("Borders"));
  wall.addComponent<eng::NavSource>().walkable = false;
}

void buildArena(const ArenaLook& look) {
  eng::Object& root = eng::Templates::create(std::string("Arena/") + look.name);
  auto& field = root.addComponent<Field>();
  root.addComponent<eng::NavSurface>();
  auto& zones = root.addComponent<ZoneManager>();
  zones.zonesParent = child(root, "Zones");
  zones.zoneTemplate = eng::Templates::find("EffectZone")->getComponent<EffectZone>();
  field.zoneManager = &zones;
  field.dicesParent = child(root, "Dices");
  field.projectilesParent = child(root, "Projectiles");
  field.fieldDiceTemplate = eng::Templates::find("FieldDice")->getComponent<FieldDice>();

  // Ground on the Ground layer, with a lane down the middle and the middle line.
  eng::Object& ground = child(root, "Ground");
  ground.setLayer(eng::Layers::index("Ground"));
  ground.addComponent<eng::NavSource>().walkable = true;
  auto& floor = ground.addComponent<eng::PlaneCollider>();
  floor.size = glm::vec2(10, 20);
  floor.material.friction = 0.8f;
  addMesh(ground, eng::Mesh::plane(10, 20), material(std::string("Ground") + look.name, look.ground));
  eng::Object& lane = child(ground, "Lane", glm::vec3(0, 0.005f, 0));
  addMesh(lane, eng::Mesh::plane(3, 20), material(std::string("Lane") + look.name, look.lane));
  eng::Object& middle = child(ground, "MiddleLine", glm::vec3(0, 0.01f, 0));
  addMesh(middle, eng::Mesh::plane(10, 0.12f), material("MiddleLine", glm::vec4(1, 1, 1, 0.8f)));
  for (Faction f : {Faction::Player, Faction::Enemy}) {
    eng::Object& half = child(ground, f == Faction::Player ? "PlayerHalf" : "EnemyHalf",
                              glm::vec3(0, 0.004f, f == Faction::Player ? -5.f : 5.f));
    const glm::vec4 tint = f == Faction::Player ? glm::vec4(0.3f, 0.5f, 1, 1) : glm::vec4(1, 0.35f, 0.3f, 1);
    addMesh(half, eng::Mesh::plane(10, 10), material(std::string("Half") + look.name + (f == Faction::Player ? "P" : "E"),
                                                      glm::mix(look.ground, tint, 0.12f)));
  }

  // Borders around the playing area; the ends are low so a throw from the hand clears them.
  eng::Object& borders = child(root, "Borders");
  auto wallMat = material(std::string("Border") + look.name, look.border);
  buildWall(borders, "Left", {-5.25f, 0.3f, 0}, {0.5f, 1.0f, 20.5f}, wallMat);
  buildWall(borders, "Right", {5.25f, 0.3f, 0}, {0.5f, 1.0f, 20.5f}, wallMat);
  buildWall(borders, "Near", {0, 0.1f, -10.25f}, {11, 0.6f, 0.5f}, wallMat);
  buildWall(borders, "Far", {0, 0.1f, 10.25f}, {11, 0.6f, 0.5f}, wallMat);
  // The ground and the borders never move: each draws as one mesh (the ground's marks on its layer).
  U::SetLayerAllChildren(ground, ground.layer());
  eng::combineStatic(ground);
  eng::combineStatic(borders);

  // Both sides: tower, hand and aim display, told apart by the colour scheme.
  const glm::vec4 playerColor = sideColor(Faction::Player), enemyColor = sideColor(Faction::Enemy);
  for (Faction f : {Faction::Player, Faction::Enemy}) {
    eng::Object& sideObject = child(root, f == Faction::Player ? "PlayerSide" : "EnemySide");
    auto& side = sideObject.addComponent<Side>();
    side.Faction = f;
    const glm::vec4 color = f == Faction::Player ? playerColor : enemyColor;
    Tower& tower = *buildTower(sideObject, f, color).getComponent<Tower>();
    side.Tower = &tower;
    side.Hand = &buildHand(sideObject, f, color);
    side.AimVisualisation = &buildAim(sideObject, tower);
    (f == Faction::Player ? field.PlayerSide : field.EnemySide) = &side;
  }

  eng::Object& enemy = child(root, "EnemyControls");
  auto& controls = enemy.addComponent<EnemyControls>();
  controls.enemyHand = field.EnemySide->Hand;
  controls.controlledTower = field.EnemySide->Tower;
  controls.minWaitTimeBeforePlayDice = look.opponentRest.x;
  controls.maxWaitTimeBeforePlayDice = look.opponentRest.y;
}

}  // namespace

void buildBattleTemplates() {
  if (eng::Templates::find("FieldDice")) return;
  ensureSprites();
  burstTemplate("FX/TowerWin", glm::vec4(1, 0.9f, 0.3f, 1), 60, 5, 0.35f, 1.2f, false);
  burstTemplate("FX/TowerDestroy", glm::vec4(0.9f, 0.5f, 0.3f, 1), 80, 6, 0.5f, 1.0f, false);
  burstTemplate("FX/Overtime", glm::vec4(1, 0.3f, 0.1f, 1), 14, 1.5f, 0.3f, 1.0f, true);
  burstTemplate("FX/ZoneMultiplier", glm::vec4(1, 0.92f, 0.2f, 1), 40, 4, 0.3f, 0.8f, false);
  burstTemplate("FX/ZoneDestroy", glm::vec4(0.6f, 0.2f, 0.9f, 1), 40, 4, 0.3f, 0.8f, false);
  buildZoneTemplate();
  buildDice();
  buildUnitTemplates();
  const ArenaLook arenas[] = {
      // The opponent rests less in the arenas of later leagues (with their leagues'
      // difficultyMultiplier, the game's difficulty curve).
      {"Meadow", {0.42f, 0.66f, 0.32f, 1}, {0.55f, 0.72f, 0.4f, 1}, {0.55f, 0.45f, 0.35f, 1}, {0.5f, 1.5f}},
      {"Canyon", {0.78f, 0.55f, 0.35f, 1}, {0.85f, 0.64f, 0.44f, 1}, {0.55f, 0.35f, 0.25f, 1}, {0.3f, 0.9f}},
      {"Glacier", {0.78f, 0.88f, 0.95f, 1}, {0.88f, 0.94f, 1.0f, 1}, {0.55f, 0.65f, 0.8f, 1}, {0.1f, 0.4f}},
      {"Volcano", {0.35f, 0.27f, 0.27f, 1}, {0.45f, 0.33f, 0.3f, 1}, {0.2f, 0.15f, 0.15f, 1}, {0.1f, 0.3f}},
  };
  for (const auto& a : arenas) buildArena(a);
}

}  // namespace game::scenes
