#include "game/scenes/menu_scene.h"

#include "engine/gfx/gfx.h"
#include "engine/ui/ui.h"
#include "game/foundation/registry.h"
#include "game/scenes/scenes.h"
#include "game/ui/bank.h"
#include "game/ui/kit_build.h"
#include "game/ui/loading_screen.h"
#include "game/ui/menu_top.h"
#include "game/ui/popup_settings.h"

namespace game::scenes {

namespace {

// The parts of the menu scene its start-up reaches, set by the builder.
struct MenuParts {
  eng::Ref<MenuTop> menuTop;
  eng::Ref<LoadingScreen> loadingScreen;
  eng::Ref<PopupSettings> settings;
};
MenuParts& parts() {
  static MenuParts p;
  return p;
}

void initMenu(R&) {
  MenuParts& p = parts();
  if (p.menuTop && p.menuTop->bank) p.menuTop->bank->Init();
  if (p.settings) p.settings->Init();
  if (p.loadingScreen) p.loadingScreen->Hide(false, 0);
}

}  // namespace

void installMenuScene() {
  buildMainMenuScene = &buildMenuScene;
  R::initMainMenu = &initMenu;
  R::menuBank = [](R&) -> CurrencyDisplay* {
    MenuTop* top = parts().menuTop.get();
    return top ? top->bank.get() : nullptr;
  };
  MenuTop::menuSettings = [](R&) { return parts().settings.get(); };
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

  MenuParts& p = parts();
  p = MenuParts{};
  p.menuTop = &BuildMenuTop(registry);
  p.settings = &BuildPopupSettings(canvas, registry);
  LoadingScreenDef cover;
  cover.startsVisible = true;
  p.loadingScreen = &BuildLoadingScreen(cover);
}

}  // namespace game::scenes
