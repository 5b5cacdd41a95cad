/*
 * Builds the battle scene in code and supplies the steps that start it. Installing stores function
 * pointers and creates nothing; the objects appear when buildBattleScene runs, templates and
 * sceneries first, then the registry object with camera, light and managers, then the level
 * manager, and last the screens. The canvas is left switched off, and bindGame later finds it,
 * stores it in the registry and switches it on. The two init steps use what bindGame stored, so it
 * has to run before them.
 */
#include "game/scenes/battle_scene.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/gfx/gfx.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "game/battle/screens/loot_screen.h"
#include "game/battle/screens/menu_ingame.h"
#include "game/battle/screens/menu_start.h"
#include "game/battle/screens/popup_pause.h"
#include "game/battle/screens/popup_surrender.h"
#include "game/battle/screens/popup_win_lose.h"
#include "game/battle/controller.h"
#include "game/battle/game_manager.h"
#include "game/battle/round_timer.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/registry.h"
#include "game/scenes/scenes.h"
#include "game/ui/bank.h"
#include "game/ui/loading_screen.h"
#include "game/ui/menu_top.h"
#include "game/ui/ui_manager.h"

namespace game::scenes {

namespace {

// --- registry start-up steps of the battle scene ----------------------------------------------

void bindGame(R& r) {
  // Looks on the registry's own object, which is where buildBattleScene adds the GameManager.
  r.game = r.getComponent<GameManager>();
  // The search must include inactive objects, because buildScreens leaves the canvas that carries
  // the UIManager switched off.
  r.ui = eng::findFirst<UIManager>(eng::IncludeInactive::Yes);
  if (auto* ui = r.ui.get()) ui->object().setActive(true);
}

void initGame(R& r) { r.game->Init(); }

void initUI(R& r) {
  r.ui->Init();
  // The surrender popup waits, set up and hidden, beside the pause popup that holds the pause button's slot.
  if (auto surrender = eng::findFirst<PopupSurrender>(eng::IncludeInactive::Yes)) surrender->Init();
}

// --- scenery ------------------------------------------------------------------------------------

eng::MeshRenderer& addMesh(eng::Object& o, std::shared_ptr<eng::Mesh> mesh, glm::vec4 color) {
  auto& r = o.addComponent<eng::MeshRenderer>();
  r.mesh = std::move(mesh);
  // Makes a new material on each call, named after the object, while the mesh may be shared
  // between callers.
  r.setSharedMaterial(eng::Material::create(o.name(), color));
  return r;
}

eng::Object& place(eng::Object& parent, const std::string& name, glm::vec3 p, glm::vec3 euler = glm::vec3(0)) {
  eng::Object& o = eng::Object::create(name, &parent);
  o.transform().setLocalPosition(p);
  o.transform().setLocalEulerAngles(euler);
  return o;
}

// Three sceneries around the arena: a wide ground with trees, rocks or crystals.
void buildSceneries() {
  // Here a colours the tree crowns and b the rocks; the trunks are the same brown in all three
  // sceneries.
  struct Look { const char* name; glm::vec4 ground, a, b; };
  const Look looks[] = {{"Level/Forest", {0.28f, 0.45f, 0.24f, 1}, {0.2f, 0.5f, 0.25f, 1}, {0.45f, 0.32f, 0.2f, 1}},
                        {"Level/Hills", {0.5f, 0.55f, 0.3f, 1}, {0.55f, 0.5f, 0.45f, 1}, {0.35f, 0.55f, 0.3f, 1}},
                        {"Level/Dusk", {0.25f, 0.25f, 0.35f, 1}, {0.45f, 0.4f, 0.7f, 1}, {0.3f, 0.3f, 0.4f, 1}}};
  const auto rock = eng::Mesh::roundedBox(glm::vec3(1.4f, 0.9f, 1.1f), 0.3f);
  const auto trunkMesh = eng::Mesh::cylinder(0.18f, 1.0f);
  const auto crownMesh = eng::Mesh::cone(0.9f, 2.0f);
  int index = 0;
  for (const auto& look : looks) {
    // Templates outlive a scene build, so a second build keeps those it finds instead of creating
    // them again.
    if (eng::Templates::find(look.name)) continue;
    eng::Object& root = eng::Templates::create(look.name);
    root.addComponent<Level>().musicName = look.name;
    // Slightly below zero, so the arena's own ground at height 0 covers it without flicker.
    eng::Object& ground = place(root, "Ground", {0, -0.03f, 0});
    // Wide enough to reach past the edges of the view at any window shape.
    addMesh(ground, eng::Mesh::plane(600, 600), look.ground);
    for (int i = 0; i < 18; ++i) {
      // Sides alternate and the remainder spreads x from 7.5 to 13.5, outside the arena's borders,
      // which end at 5.5. It is fixed arithmetic, so the layout repeats on every run. For i = 5
      // and index = 1: (185 + 11) % 7 = 0, so x = 7.5 and z = -2.5, and (5 + 1) % 3 = 0 makes it a
      // rock.
      const float side = i % 2 == 0 ? -1.f : 1.f;
      const float x = side * (7.5f + static_cast<float>((i * 37 + index * 11) % 7));
      const float z = -13.f + static_cast<float>(i) * 2.1f;
      eng::Object& prop = place(root, "Prop" + std::to_string(i), {x, 0, z}, {0, static_cast<float>(i * 41), 0});
      if ((i + index) % 3 == 0) {
        // The rock is the prop itself, so its whole position is set again to lift it. It is 0.9
        // high and centred at 0.4, which sinks it 0.05 into the ground.
        addMesh(prop, rock, look.b)
            .object().transform().setLocalPosition({x, 0.4f, z});
      } else {
        // The trunk stands from 0 to 1 and the crown from 0.7 to 2.7, overlapping so that no gap
        // shows.
        eng::Object& trunk = place(prop, "Trunk", {0, 0.5f, 0});
        addMesh(trunk, trunkMesh, glm::vec4(0.4f, 0.28f, 0.18f, 1));
        eng::Object& crown = place(prop, "Crown", {0, 1.7f, 0});
        addMesh(crown, crownMesh, look.a);
      }
    }
    // Nothing of the scenery moves: it draws as one mesh.
    eng::combineStatic(root);
    ++index;
  }
}

// --- screens ------------------------------------------------------------------------------------

void buildScreens(R& registry) {
  eng::Object& canvasObject = eng::Object::create("Canvas");
  canvasObject.addComponent<eng::UIRect>();
  auto& canvas = canvasObject.addComponent<eng::UICanvas>();
  canvas.mode = eng::CanvasMode::ScreenOverlay;
  auto& scaler = canvasObject.addComponent<eng::UIScaler>();
  scaler.referenceResolution = {1125, 2436};
  scaler.match = 1;
  auto& ui = canvasObject.addComponent<UIManager>();
  ui.menuStart = &MenuStart::Build(canvasObject);
  MenuIngame& hud = MenuIngame::Build(canvasObject);
  hud.canvasScaler = &scaler;
  ui.menuIngame = &hud;
  // Reads the settings through the registry, so GS must be set before the screens are built.
  ui.lootScreen = &LootScreen::Build(canvasObject, registry, registry.GS->MaxDifferentTypesOfShardsOnWin);
  ui.menuWinLoose = &PopupWinLose::Build(canvasObject, registry);
  ui.menuSurrender = &PopupPause::Build(canvasObject, registry);
  // The UIManager gets no pointer to this popup, as its menuSurrender slot holds the pause popup;
  // initUI finds it by type instead.
  PopupSurrender::Build(canvasObject, registry);
  MenuTopDef top;
  top.button = MenuTopDef::Button::Pause;
  ui.menuTop = &BuildMenuTop(registry, top);
  ui.loadingScreen = &BuildLoadingScreen();
  // Set up (and shown) by the registry's start-up.
  canvasObject.setActive(false);
}

}  // namespace

// The battle templates take the tilt of their labels and bars from these two points: 17.5 down
// over 17 forward is about 46 degrees. They are built once, so a camera moved at run time would
// not turn them.
glm::vec3 battleCameraPosition() { return {0, 17.5f, -18.5f}; }
glm::vec3 battleCameraTarget() { return {0, 0, -1.5f}; }

void installBattleScene() {
  buildGameScene = &buildBattleScene;
  // Looks the bank up at each call, so it follows the current UI, and gives null while there is no
  // UI or top menu.
  R::battleBank = [](R& r) -> CurrencyDisplay* {
    UIManager* ui = r.ui.get();
    return ui && ui->menuTop ? ui->menuTop->bank.get() : nullptr;
  };
  R::bindGameScene = &bindGame;
  R::initGameManager = &initGame;
  R::initUIManager = &initUI;
}

void buildBattleScene() {
  buildBattleTemplates();
  buildSceneries();

  eng::Object& root = buildRegistryObject(Mode::Game);
  eng::Object& cameraObject = *root.child("Main Camera");
  cameraObject.setTag("MainCamera");
  // The position comes before lookAt, which works out the direction from where the camera stands.
  cameraObject.transform().setPosition(battleCameraPosition());
  cameraObject.transform().lookAt(battleCameraTarget());
  auto& camera = cameraObject.addComponent<eng::Camera>();
  camera.fieldOfView = 52;
  camera.backgroundColor = glm::vec4(0.55f, 0.75f, 0.95f, 1);

  eng::Object& light = eng::Object::create("Light", &root);
  light.transform().lookAlong(glm::normalize(glm::vec3(0.35f, -1, 0.45f)));
  light.addComponent<eng::Light>().shadowStrength = 0.6f;
  eng::RenderSettings::setAmbientLight(glm::vec3(0.45f, 0.47f, 0.52f));
  // Reaches past the arena's far border, which is about 34 from the camera.
  eng::RenderSettings::setShadowDistance(45);

  auto& game = root.addComponent<GameManager>();
  eng::Object& controlsObject = eng::Object::create("Controls", &root);
  game.controls = &controlsObject.addComponent<Controller>();
  // A thrown die flies the previewed arc, from its slot down to the ground.
  const GameSettings* gs = content().gameSettings();
  // The drop is measured at the die's centre: 0.6 - 0.5 / 2 = 0.35 from slot to rest. Gravity's y
  // is negative, hence the abs, and without settings the multiplier falls back to 2.
  const ThrowForces forces =
      ThrowForcesAlongPreview(kAimPreviewFlightTime, kSlotHeight - kDieSize / 2, gs ? gs->startDiceGravityMultiplier : 2,
                              std::abs(eng::Physics::gravity().y), eng::Time::fixedDelta());
  game.controls->throwingForce = forces.throwingForce;
  game.controls->throwingForceFromBelow = forces.throwingForceFromBelow;
  // The cancel zone is the band just above the hand, as tall a share of the
  // screen as on the phone the defaults were made for (2796 pixels tall).
  const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
  // At 2796 pixels tall the band runs from 280 to 540; at 1398 it runs from 140 to 270.
  game.controls->cancelAimingRect = {0, h * 280 / 2796, w, h * 260 / 2796};
  eng::Object& winFX = eng::Object::create("WinFX", &root);
  winFX.transform().setPosition({0, 2, -6});
  winFX.setActive(false);
  game.winFX = winFX;

  eng::Object& levels = eng::Object::create("LevelManager");
  auto& levelManager = levels.addComponent<LevelManager>();
  // Relies on buildSceneries having run above; a name not in the library is skipped.
  for (const char* name : {"Level/Forest", "Level/Hills", "Level/Dusk"})
    if (auto level = eng::Templates::find(name)) levelManager.levels.push_back(level.get());

  buildScreens(*root.getComponent<R>());
}

}  // namespace game::scenes
