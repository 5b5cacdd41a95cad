/*
 * Loads the shared game content once and uses it to register and build scenes. registerScenes
 * loads the content first, then installs the hooks and registers the three scenes by index. The
 * builders take their settings from content(), and buildRegistryObject gives a scene its registry,
 * economy, events, haptics and sound.
 */
#include "game/scenes/scenes.h"

#include <cstdlib>
#include <memory>

#include "engine/gfx/graphics.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/cheats/cheats_menu.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/foundation/sound_manager.h"
#include "game/scenes/battle_scene.h"
#include "game/scenes/menu_scene.h"
#include "game/ui/kit_art.h"
#include "game/ui/loading_screen.h"

namespace game::scenes {

std::string contentDir() {
  // A variable that is set but empty counts as unset, so the default directory is used.
  if (const char* dir = std::getenv("DICE_CONTENT_DIR"); dir && *dir) return dir;
  return DICE_DEFAULT_CONTENT_DIR;
}

const Content& content() {
  static std::unique_ptr<Content> loaded;
  if (!loaded) {
    auto c = Content::load(contentDir());
    const auto problems = c->validate();
    if (!problems.empty()) throw ContentError::check(contentDir(), problems.front());
    // Layer names and which layers collide, shared by every scene.
    const std::string projectFile = contentDir() + "/../project.json";
    if (const auto layers = eng::Layers::loadProjectFile(projectFile); !layers.ok)
      throw ContentError(projectFile, "", layers.error);
    // Stored only after validation and the layer file have passed. If either throws, loaded stays
    // null and the next call tries again from the start.
    loaded = std::move(c);
  }
  return *loaded;
}

eng::Object& buildRegistryObject(Mode mode) {
  const Content& c = content();
  eng::Object& root = eng::Object::create("Registry");
  eng::Object::create("Main Camera", &root);  // the scene builder adds and sets up its camera
  auto& r = root.addComponent<R>();
  r.mode = mode;
  r.GS = c.gameSettings();
  r.colors = c.colorScheme();
  root.addComponent<EconomyManager>().GlobalConfig = c.economyConfig();
  // The sprites are set up only where a UI is current; without one the registry is still built.
  if (eng::UI* ui = eng::UI::current()) {
    kit::EnsureKitSprites(*ui);
    kit::EnsureCurrencySprites(*ui, c.economyConfig()->currenciesSetup);
  }
  root.addComponent<HapticManager>();
  root.addComponent<EventManager>();
  eng::Object& sound = eng::Object::create("SoundManager", &root);
  sound.addComponent<SoundManager>().setTable(*c.soundTable());
  return root;
}

void buildLoadingScene() {
  const Content& c = content();
  eng::Object& saves = eng::Object::create("SaveManager");
  auto& json = saves.addComponent<SaveJSON>();
  auto& manager = saves.addComponent<SaveManager>();
  manager.GS = c.gameSettings();
  manager.saveJSON = &json;
  LoadingScreenDef cover;
  cover.bootsGame = true;
  cover.startsVisible = true;
  // Looked up by name while the scene is being built, by which time registerScenes has registered
  // MainMenu.
  cover.autoLoadSceneID = eng::sceneIndex("MainMenu");
  BuildLoadingScreen(cover);
  // The first scene holds the run's cheats menu, kept across every later scene.
  eng::Graphics* graphics = eng::Graphics::current();
  CheatsMenu::Build(c.gameSettings(), manager, graphics ? graphics->debugUi() : nullptr);
}

bool registerScenes(std::string& error) {
  try {
    // Loading here turns a ContentError into a message and false before any hook or scene is set.
    // Other exception types pass through to the caller.
    content();
  } catch (const ContentError& e) {
    error = e.what();
    return false;
  }
  installBattleScene();
  installMenuScene();
  installCheatsMenu();
  eng::registerScene(0, "Loading", buildLoadingScene);
  eng::registerScene(1, "MainMenu", [] {
    // The hook is read when the scene is built, not when it is registered; if it is empty, the
    // scene holds just the registry object.
    if (buildMainMenuScene) buildMainMenuScene();
    else buildRegistryObject(Mode::Menu);
  });
  eng::registerScene(2, "Game", [] {
    if (buildGameScene) buildGameScene();
    else buildRegistryObject(Mode::Game);
  });
  return true;
}

}  // namespace game::scenes
