#include "game/scenes/menu_scene.h"

#include "engine/gfx/gfx.h"
#include "engine/ui/ui.h"
#include "game/foundation/registry.h"
#include "game/menu/main_menu.h"
#include "game/scenes/scenes.h"

namespace game::scenes {

void installMenuScene() {
  buildMainMenuScene = &buildMenuScene;
  installMainMenu();
}

void buildMenuScene() {
  eng::Object& root = buildRegistryObject(Mode::Menu);
  eng::Object& cameraObject = *root.child("Main Camera");
  cameraObject.setTag("MainCamera");
  auto& camera = cameraObject.addComponent<eng::Camera>();
  camera.backgroundColor = glm::vec4(0.2f, 0.3f, 0.55f, 1);

  eng::Object& canvas = eng::Object::create("Canvas");
  canvas.addComponent<eng::UICanvas>();
  canvas.addComponent<eng::UIScaler>();
  eng::Object& backdrop = eng::Object::create("Backdrop", &canvas);
  eng::uiRect(backdrop).stretch();
  auto& back = backdrop.addComponent<eng::UIImage>();
  back.raycastTarget = false;
  backdrop.addComponent<eng::UIGradient>().setGradient(
      eng::UIColorGradient::twoColors({0.16f, 0.22f, 0.45f, 1}, {0.32f, 0.5f, 0.85f, 1}));
  MainMenu::Build(canvas);
}

}  // namespace game::scenes
