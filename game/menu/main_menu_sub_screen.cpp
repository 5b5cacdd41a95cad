/*
 * Builds a sub-screen in two steps, so that a derived screen can take the bare panel from
 * BuildPanel and add its own component, as the tabbed sub-screen does, where Build adds the base
 * one.
 */
#include "game/menu/main_menu_sub_screen.h"

#include "engine/ui/ui.h"
#include "game/menu/menu_layout.h"
#include "game/ui/kit_build.h"

namespace game {

eng::Object& MainMenuSubScreen::BuildPanel(eng::Object& parent, const std::string& name) {
  eng::Object& root = menu::Fill(parent, name);
  eng::UIImage& background = menu::Picture(root, "background", "", {0.5f, 0.5f}, {0, 0}, {0, 0},
                                           {0.07f, 0.09f, 0.2f, 0.96f});
  eng::uiRect(background.object()).stretch();
  background.raycastTarget = true;
  return root;
}

MainMenuSubScreen& MainMenuSubScreen::Build(eng::Object& parent, const std::string& name) {
  return BuildPanel(parent, name).addComponent<MainMenuSubScreen>();
}

}  // namespace game
