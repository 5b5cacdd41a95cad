/*
 * Installs the menu's hooks and builds its scene: registry object, camera, canvas, then the shell
 * with its top bar, settings popup and loading cover. The hooks find the top bar and settings
 * through the registry's mainMenu at each call, so they hold no pointers of their own between
 * scenes.
 */
#include "game/scenes/menu_scene.h"

#include "engine/gfx/gfx.h"
#include "engine/ui/ui.h"
#include "game/foundation/registry.h"
#include "game/menu/main_menu.h"
#include "game/menu/matchmaking_overlay.h"
#include "game/scenes/scenes.h"
#include "game/ui/bank.h"
#include "game/ui/kit_build.h"
#include "game/ui/loading_screen.h"
#include "game/ui/menu_top.h"
#include "game/ui/popup_settings.h"

namespace game::scenes {

namespace {

MainMenu* shellOf(R& r) { return r.mainMenu.get(); }

}  // namespace

void installMenuScene() {
  buildMainMenuScene = &buildMenuScene;
  installMainMenu();
  installMatchmakingOverlay();
  // Every step from shell to top bar to bank may be empty, and the result is then null, so callers
  // must allow for a menu without a bank.
  R::menuBank = [](R& r) -> CurrencyDisplay* {
    MainMenu* shell = shellOf(r);
    MenuTop* top = shell ? shell->menuTop.get() : nullptr;
    return top ? top->bank.get() : nullptr;
  };
  MenuTop::menuSettings = [](R& r) -> PopupSettings* {
    MainMenu* shell = shellOf(r);
    return shell ? shell->settings.get() : nullptr;
  };
}

void buildMenuScene() {
  eng::Object& root = buildRegistryObject(Mode::Menu);
  R& registry = *root.getComponent<R>();
  eng::Object& cameraObject = *root.child("Main Camera");
  cameraObject.setTag("MainCamera");
  auto& camera = cameraObject.addComponent<eng::Camera>();
  camera.backgroundColor = glm::vec4(0.2f, 0.3f, 0.55f, 1);

  eng::Object& canvas = kit::OverlayCanvas("Canvas", kit::kScreensOrder);
  eng::Object& backdrop = kit::Fill(canvas, "Backdrop");
  auto& back = backdrop.addComponent<eng::UIImage>();
  back.raycastTarget = false;
  backdrop.addComponent<eng::UIGradient>().setGradient(
      eng::UIColorGradient::twoColors({0.16f, 0.22f, 0.45f, 1}, {0.32f, 0.5f, 0.85f, 1}));

  MainMenu& shell = MainMenu::Build(canvas);
  // Stored on the shell because the menuBank hook looks for the top bar there; the settings popup
  // is stored for menuSettings likewise.
  shell.menuTop = BuildMenuTop(registry);
  shell.settings = BuildPopupSettings(canvas, registry);
  LoadingScreenDef cover;
  cover.startsVisible = true;
  shell.loadingScreen = BuildLoadingScreen(cover);
  MatchmakingOverlay::Build();
}

}  // namespace game::scenes
