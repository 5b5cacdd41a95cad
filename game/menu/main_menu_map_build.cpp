// The home page as the menu scene builds it: the league and its arena, the progress row, the
// squad preview and the two buttons.

#include "engine/ui/ui.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_map.h"
#include "game/menu/menu_layout.h"
#include "game/menu/squad_composition.h"
#include "game/ui/better_fill_bar.h"
#include "game/ui/button_cool.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_look.h"

namespace game {

// Creates the page and its component first, then the widgets, keeping in map the ones that
// SetupInstant and the squad refresh fill later; until then they show placeholder texts and empty
// sprites. The blocks stand at fixed offsets, -20, -130, -920 and -1110 from the top and 380 and
// 160 from the bottom, so changing the height of one means moving its neighbours by hand.
MainMenuMap& MainMenuMap::Build(eng::Object& content, const eng::Ref<MainMenu>& shell) {
  eng::Object& page = menu::Page(content, "Main");
  auto& map = page.addComponent<MainMenuMap>();
  map.type = MainMenuTabType::Main;
  map.mainMenu = shell;
  const eng::Ref<MainMenuMap> self(&map);

  map.currentLeagueText = menu::Text(page, "currentLeagueText", {0.5f, 1}, {0, -20}, {1000, 90}, {.text = "League", .size = 72});
  eng::Object& arena = menu::Place(page, "arena", {0.5f, 1}, {0, -130}, {900, 640});
  // The panel is only a backdrop, so it is taken out of hit testing and does not catch touches
  // itself.
  kit::Panel(arena, {0.10f, 0.14f, 0.28f, 0.6f}, 48).object().getComponent<eng::UIImage>()->raycastTarget = false;
  map.currentLeagueArenaImage = menu::Picture(arena, "currentLeagueArenaImage", "", {0.5f, 0.5f}, {0, 30}, {560, 560});
  map.currentLeagueImage = menu::Picture(arena, "currentLeagueImage", "", {0.5f, 0}, {0, -90}, {230, 230});

  eng::Object& row = menu::Place(page, "progression", {0.5f, 1}, {0, -920}, {1000, 150});
  // The centred 640 bar leaves (1000 - 640) / 2 = 180 at each end of the row, room for the trophy
  // (110) on the left and the next league's picture (140) on the right.
  eng::Object& bar = menu::Place(row, "progressionBar", {0.5f, 0.5f}, {0, 0}, {640, 70});
  // The fill repeats the 640 by 70 of its holder; the two sizes are given separately and have to
  // change together.
  auto& fill = BetterFillBar::Build(bar, FillBarDef{.width = 640, .height = 70, .fillColor = kit::kGold});
  map.progressionBar = fill;
  eng::UILabel& count = menu::Text(bar, "progressionText", {0.5f, 0.5f}, {0, 0}, {620, 70}, {.text = "0", .size = 46});
  kit::TextHalo(count.object());  // reads over the fill and the track alike
  map.progressionText = count;
  map.nextLeagueImage = menu::Picture(row, "nextLeagueImage", "", {1, 0.5f}, {-30, 0}, {140, 140});
  menu::Picture(row, "trophy", "tab_leagues", {0, 0.5f}, {40, 0}, {110, 110});

  map.menuMapSquadComp = SquadComposition::Build(page,
                                                 {.name = "menuMapSquadComp", .top = -1110, .width = 1020, .spacing = 20,
                                                  .card = {.size = {235, 300}, .portraitTop = -14, .portraitSize = 130,
                                                           .nameTop = -150, .nameSize = {226, 46}, .nameFontSize = 36,
                                                           .levelSize = 64, .levelFontSize = 34, .dieWithFaces = false}},
                                                 shell);

  ButtonCool& squadButton = ButtonCool::Build(page, {.name = "squadButton", .label = "Squad", .anchor = {0.5f, 0},
                                                    .position = {0, 380}, .size = {420, 130}, .color = kit::kBlue,
                                                    .fontSize = 52});
  // The click goes to the page component through self, and ClickSquad then finds the pager through
  // map.mainMenu, which was set above.
  squadButton.callback.addPersistent(self, &MainMenuMap::ClickSquad);
  ButtonCool& play = ButtonCool::Build(page, {.name = "playButton", .label = "Play", .anchor = {0.5f, 0},
                                             .position = {0, 160}, .size = {620, 190}, .fontSize = 84,
                                             .hapticForce = HapticForce::Medium});
  play.callback.addPersistent(self, &MainMenuMap::ClickPlayButton);
  return map;
}

}  // namespace game
