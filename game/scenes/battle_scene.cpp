#include "game/scenes/battle_scene.h"

#include <string>

#include <glm/geometric.hpp>

#include "engine/gfx/gfx.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "game/battle/battle_screens.h"
#include "game/battle/controller.h"
#include "game/battle/game_manager.h"
#include "game/battle/round_timer.h"
#include "game/foundation/registry.h"
#include "game/scenes/scenes.h"
#include "game/ui/floating_text.h"
#include "game/ui/kit_look.h"
#include "game/ui/loading_screen.h"
#include "game/ui/ui_manager.h"

namespace game::scenes {

namespace {

// --- registry start-up steps of the battle scene ----------------------------------------------

void bindGame(R& r) {
  r.game = r.getComponent<GameManager>();
  r.ui = eng::findFirst<UIManager>(eng::IncludeInactive::Yes);
  if (auto* ui = r.ui.get()) ui->object().setActive(true);
}

void initGame(R& r) { r.game->Init(); }

void initUI(R& r) { r.ui->Init(); }

// --- scenery ------------------------------------------------------------------------------------

eng::MeshRenderer& addMesh(eng::Object& o, std::shared_ptr<eng::Mesh> mesh, glm::vec4 color) {
  auto& r = o.addComponent<eng::MeshRenderer>();
  r.mesh = std::move(mesh);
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
  struct Look { const char* name; glm::vec4 ground, a, b; };
  const Look looks[] = {{"Level/Forest", {0.28f, 0.45f, 0.24f, 1}, {0.2f, 0.5f, 0.25f, 1}, {0.45f, 0.32f, 0.2f, 1}},
                        {"Level/Hills", {0.5f, 0.55f, 0.3f, 1}, {0.55f, 0.5f, 0.45f, 1}, {0.35f, 0.55f, 0.3f, 1}},
                        {"Level/Dusk", {0.25f, 0.25f, 0.35f, 1}, {0.45f, 0.4f, 0.7f, 1}, {0.3f, 0.3f, 0.4f, 1}}};
  int index = 0;
  for (const auto& look : looks) {
    if (eng::Templates::find(look.name)) continue;
    eng::Object& root = eng::Templates::create(look.name);
    root.addComponent<Level>().musicName = look.name;
    eng::Object& ground = place(root, "Ground", {0, -0.03f, 0});
    addMesh(ground, eng::Mesh::plane(60, 80), look.ground);
    for (int i = 0; i < 18; ++i) {
      const float side = i % 2 == 0 ? -1.f : 1.f;
      const float x = side * (7.5f + static_cast<float>((i * 37 + index * 11) % 7));
      const float z = -13.f + static_cast<float>(i) * 2.1f;
      eng::Object& prop = place(root, "Prop" + std::to_string(i), {x, 0, z}, {0, static_cast<float>(i * 41), 0});
      if ((i + index) % 3 == 0) {
        addMesh(prop, eng::Mesh::roundedBox(glm::vec3(1.4f, 0.9f, 1.1f), 0.3f), look.b)
            .object().transform().setLocalPosition({x, 0.4f, z});
      } else {
        eng::Object& trunk = place(prop, "Trunk", {0, 0.5f, 0});
        addMesh(trunk, eng::Mesh::cylinder(0.18f, 1.0f), glm::vec4(0.4f, 0.28f, 0.18f, 1));
        eng::Object& crown = place(prop, "Crown", {0, 1.7f, 0});
        addMesh(crown, eng::Mesh::cone(0.9f, 2.0f), look.a);
      }
    }
    ++index;
  }
}

// --- screens ------------------------------------------------------------------------------------

eng::UIRect& uiObject(eng::Object& parent, const std::string& name, eng::Object** out = nullptr) {
  eng::Object& o = eng::Object::create(name, &parent);
  if (out) *out = &o;
  return o.addComponent<eng::UIRect>();
}

eng::UILabel& label(eng::Object& parent, const std::string& name, const std::string& text, float size,
                    glm::vec2 anchor, glm::vec2 position, glm::vec2 box, glm::vec4 color = glm::vec4(1)) {
  eng::Object* o = nullptr;
  auto& rect = uiObject(parent, name, &o);
  rect.setAnchors(anchor, anchor);
  rect.setAnchoredPosition(position);
  rect.setSizeDelta(box);
  auto& l = o->addComponent<eng::UILabel>();
  l.setText(text);
  l.setFontSize(size);
  l.setAlignment(eng::TextAlign::Center);
  l.setVerticalAlignment(eng::TextVAlign::Middle);
  l.setColor(color);
  l.raycastTarget = false;
  return l;
}

eng::UIImage& panel(eng::Object& parent, const std::string& name, glm::vec4 color) {
  eng::Object* o = nullptr;
  uiObject(parent, name, &o).stretch();
  auto& image = o->addComponent<eng::UIImage>();
  image.setColor(color);
  image.raycastTarget = false;
  return image;
}

eng::Object& fullScreen(eng::Object& parent, const std::string& name) {
  eng::Object* o = nullptr;
  uiObject(parent, name, &o).stretch();
  return *o;
}

void buildFloatingTextTemplate() {
  if (eng::Templates::find("UI/FloatingText")) return;
  eng::Object& root = eng::Templates::create("UI/FloatingText");
  auto& rect = root.addComponent<eng::UIRect>();
  rect.setAnchors({0, 0}, {0, 0});
  rect.setSizeDelta({420, 160});
  auto& text = root.addComponent<FloatingText>();
  struct Style { const char* name; glm::vec4 color; float size; };
  const Style styles[] = {{"Normal", {1, 1, 1, 1}, 64},
                          {"Bad", {1, 0.35f, 0.3f, 1}, 64},
                          {"Coin", {1, 0.85f, 0.2f, 1}, 64},
                          {"Heal", {0.4f, 1, 0.45f, 1}, 64},
                          {"BadLuck", {1, 0.6f, 0.15f, 1}, 72}};
  eng::Ref<eng::UILabel>* slots[] = {&text.textNormal, &text.textBad, &text.textCoin, &text.textHeal, &text.textBadLuck};
  for (int i = 0; i < 5; ++i) {
    eng::Object* o = nullptr;
    uiObject(root, styles[i].name, &o).stretch();
    auto& l = o->addComponent<eng::UILabel>();
    l.setFontSize(styles[i].size);
    l.setAlignment(eng::TextAlign::Center);
    l.setVerticalAlignment(eng::TextVAlign::Middle);
    l.setColor(styles[i].color);
    l.raycastTarget = false;
    *slots[i] = &l;
  }
}

MenuStart& buildStartOverlay(eng::Object& canvas) {
  eng::Object& root = fullScreen(canvas, "MenuStart");
  auto& start = root.addComponent<MenuStart>();
  eng::Object& vignette = fullScreen(root, "Vignette");
  auto& vignetteImage = vignette.addComponent<eng::UIImage>();
  vignetteImage.setColor(glm::vec4(0, 0, 0, 0.35f));
  vignetteImage.raycastTarget = false;
  start.countdownVignette = &vignette.addComponent<eng::UIGroup>();

  auto& countdownLabel = label(root, "Countdown", "", 260, {0.5f, 0.5f}, {0, 150}, {900, 400});
  auto& countdown = countdownLabel.object().addComponent<CountdownText>();
  countdown.countdownText = &countdownLabel;
  countdown.Strings = {"3", "2", "1"};
  countdown.OnCountdownEnd.addPersistent(eng::Ref<MenuStart>(&start), &MenuStart::ClickButtonStart);
  start.countdownText = &countdown;

  eng::Object& hint = fullScreen(root, "TutoHand");
  auto& hand = hint.addComponent<TutoHandTap>();
  hand.canvasGroup = &hint.addComponent<eng::UIGroup>();
  eng::Object* circle = nullptr;
  auto& circleRect = uiObject(hint, "AimCircle", &circle);
  circleRect.setAnchors({0, 0}, {0, 0});
  circleRect.setSizeDelta({260, 260});
  auto& circleImage = circle->addComponent<eng::UIImage>();
  circleImage.setSprite("battle_ring");
  circleImage.setColor(glm::vec4(1, 1, 1, 0.9f));
  circleImage.raycastTarget = false;
  hand.aimCircle = &circleRect;
  eng::Object* handObject = nullptr;
  auto& handRect = uiObject(*circle, "Hand", &handObject);
  handRect.setAnchoredPosition({60, -90});
  handRect.setSizeDelta({150, 150});
  auto& handImage = handObject->addComponent<eng::UIImage>();
  handImage.setSprite("battle_hand");
  handImage.raycastTarget = false;
  hand.hand = &handRect;
  hand.tutoTxt1 = &label(hint, "Text1", "Drag the ready die", 80, {0.5f, 0.5f}, {0, 520}, {1000, 160});
  hand.tutoTxt2 = &label(hint, "Text2", "Release it in the circle", 80, {0.5f, 0.5f}, {0, 520}, {1000, 160});
  hint.setActive(false);
  start.tutoHand = &hand;
  return start;
}

MenuIngame& buildHud(eng::Object& canvas) {
  eng::Object& root = fullScreen(canvas, "MenuIngame");
  auto& hud = root.addComponent<MenuIngame>();

  auto& timerLabel = label(root, "RoundTimer", "03:00", 110, {0.5f, 1}, {0, -150}, {600, 150});
  auto& timer = timerLabel.object().addComponent<RoundTimer>();
  timer.timerText = &timerLabel;
  hud.roundTimer = &timer;

  eng::Object& banner = fullScreen(root, "SuddenDeath");
  timer.suddenDeathPanel = &banner.addComponent<eng::UIGroup>();
  eng::Object* band = nullptr;
  auto& bandRect = uiObject(banner, "Band", &band);
  bandRect.setAnchors({0, 0.5f}, {1, 0.5f});
  bandRect.setSizeDelta({0, 420});
  bandRect.setAnchoredPosition({0, 250});
  auto& bandImage = band->addComponent<eng::UIImage>();
  bandImage.setColor(glm::vec4(0.45f, 0.05f, 0.05f, 0.85f));
  bandImage.raycastTarget = false;
  timer.suddenDeathTitle = &label(banner, "Title", "SUDDEN DEATH", 130, {0.5f, 0.5f}, {0, 300}, {1100, 180},
                                  glm::vec4(1, 0.85f, 0.3f, 1));
  timer.suddenDeathDescription = &label(banner, "Description", "", 60, {0.5f, 0.5f}, {0, 170}, {1100, 120});
  timer.suddenDeathDescription->setAlpha(0);  // fades in after the title has slid in

  eng::Object& perma = fullScreen(root, "SuddenDeathPerma");
  timer.suddenDeathPermaPanelParent = &perma.addComponent<eng::UIGroup>();
  label(perma, "Overtime", "OVERTIME", 54, {0.5f, 1}, {0, -250}, {600, 80}, glm::vec4(1, 0.45f, 0.3f, 1));

  hud.EnemyPseudo = &label(root, "EnemyPseudo", "", 56, {0.5f, 1}, {0, -60}, {1000, 90}, glm::vec4(1, 0.7f, 0.7f, 1));
  hud.PlayerPseudo = &label(root, "PlayerPseudo", "", 56, {0.5f, 0}, {0, 70}, {1000, 90}, glm::vec4(0.7f, 0.85f, 1, 1));
  eng::Object* trophy = nullptr;
  auto& trophyRect = uiObject(root, "Trophy", &trophy);
  trophyRect.setAnchors({0, 1}, {0, 1});
  trophyRect.setAnchoredPosition({110, -110});
  trophyRect.setSizeDelta({130, 130});
  hud.TrophyImage = &trophy->addComponent<eng::UIImage>();
  hud.TrophyImage->raycastTarget = false;
  hud.TrophyImage->setColor(glm::vec4(1, 1, 1, 0));

  eng::Object& texts = fullScreen(root, "FloatingTexts");
  auto& manager = texts.addComponent<FloatingTextManager>();
  manager.templateFloatingText = eng::Templates::find("UI/FloatingText");
  hud.floatingTextManager = &manager;
  return hud;
}

LootScreen& buildLootScreen(eng::Object& canvas) {
  eng::Object& root = fullScreen(canvas, "LootScreen");
  auto& loot = root.addComponent<LootScreen>();
  panel(root, "Background", glm::vec4(0.05f, 0.05f, 0.1f, 0.9f));
  loot.titleText = &label(root, "Title", "", 90, {0.5f, 0.5f}, {0, 200}, {1100, 900}, glm::vec4(1, 0.9f, 0.5f, 1));
  return loot;
}

PopupWinLose& buildResultPopup(eng::Object& canvas) {
  auto& popup = PopupBase::Build<PopupWinLose>(
      canvas, PopupDef{.name = "PopupWinLose", .size = {980, 1000}, .closingType = PopupCloseType::Fade});
  popup.resultText = popup.refHolder->contentText;
  popup.resultText->setFontSize(90);
  popup.resultText->object().setActive(true);
  return popup;
}

void buildScreens() {
  if (eng::UI* ui = eng::UI::current()) kit::RegisterSprites(*ui);
  buildFloatingTextTemplate();
  eng::Object& canvasObject = eng::Object::create("Canvas");
  canvasObject.addComponent<eng::UIRect>();
  auto& canvas = canvasObject.addComponent<eng::UICanvas>();
  canvas.mode = eng::CanvasMode::ScreenOverlay;
  auto& scaler = canvasObject.addComponent<eng::UIScaler>();
  scaler.referenceResolution = {1125, 2436};
  scaler.match = 1;
  auto& ui = canvasObject.addComponent<UIManager>();
  ui.menuStart = &buildStartOverlay(canvasObject);
  MenuIngame& hud = buildHud(canvasObject);
  hud.canvasScaler = &scaler;
  ui.menuIngame = &hud;
  ui.lootScreen = &buildLootScreen(canvasObject);
  ui.menuWinLoose = &buildResultPopup(canvasObject);
  // Set up (and shown) by the registry's start-up.
  canvasObject.setActive(false);
}

// The boot cover of the loading scene.
void addBootCover(eng::Object& root) {
  eng::Object& canvasObject = eng::Object::create("LoadingCanvas", &root);
  canvasObject.addComponent<eng::UIRect>();
  canvasObject.addComponent<eng::UICanvas>().sortOrder = 100;
  canvasObject.addComponent<eng::UIScaler>();
  eng::Object& cover = fullScreen(canvasObject, "LoadingScreen");
  auto& image = cover.addComponent<eng::UIImage>();
  image.setColor(glm::vec4(0.1f, 0.12f, 0.2f, 1));
  auto& loading = cover.addComponent<LoadingScreen>();
  loading.canvasGroup = &cover.addComponent<eng::UIGroup>();
  loading.shouldAutoLoadScene = true;
  loading.autoLoadSceneID = 1;
  label(cover, "Title", "Dice Battle", 150, {0.5f, 0.5f}, {0, 100}, {1100, 260});
}

}  // namespace

glm::vec3 battleCameraPosition() { return {0, 17.5f, -18.5f}; }
glm::vec3 battleCameraTarget() { return {0, 0, -1.5f}; }

void installBattleScene() {
  if (!addLoadingScreen) addLoadingScreen = &addBootCover;
  buildGameScene = &buildBattleScene;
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
  cameraObject.transform().setPosition(battleCameraPosition());
  cameraObject.transform().lookAt(battleCameraTarget());
  auto& camera = cameraObject.addComponent<eng::Camera>();
  camera.fieldOfView = 52;
  camera.backgroundColor = glm::vec4(0.55f, 0.75f, 0.95f, 1);

  eng::Object& light = eng::Object::create("Light", &root);
  light.transform().lookAlong(glm::normalize(glm::vec3(0.35f, -1, 0.45f)));
  light.addComponent<eng::Light>().shadowStrength = 0.6f;
  eng::RenderSettings::setAmbientLight(glm::vec3(0.45f, 0.47f, 0.52f));
  eng::RenderSettings::setShadowDistance(45);

  auto& game = root.addComponent<GameManager>();
  eng::Object& controlsObject = eng::Object::create("Controls", &root);
  game.controls = &controlsObject.addComponent<Controller>();
  // Tuned so a throw lands close to where it was aimed (about 0.75 s of flight).
  game.controls->throwingForce = 6.5f;
  game.controls->throwingForceFromBelow = 2600;
  // The cancel zone is the band just above the hand, as tall a share of the
  // screen as on the phone the defaults were made for (2796 pixels tall).
  const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
  game.controls->cancelAimingRect = {0, h * 280 / 2796, w, h * 260 / 2796};
  eng::Object& winFX = eng::Object::create("WinFX", &root);
  winFX.transform().setPosition({0, 2, -6});
  winFX.setActive(false);
  game.winFX = winFX;

  eng::Object& levels = eng::Object::create("LevelManager");
  auto& levelManager = levels.addComponent<LevelManager>();
  for (const char* name : {"Level/Forest", "Level/Hills", "Level/Dusk"})
    if (auto level = eng::Templates::find(name)) levelManager.levels.push_back(level.get());

  buildScreens();
}

}  // namespace game::scenes
