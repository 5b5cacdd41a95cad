// The home page as the menu scene builds it: the league and its arena, the progress row, the
// squad preview and the two buttons.

#include "engine/ui/ui.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_map.h"
#include "game/menu/menu_layout.h"
#include "game/menu/squad_composition.h"
#include "game/ui/better_fill_bar.h"
#include "game/ui/button_base.h"
#include "game/ui/button_cool.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_look.h"

namespace game {

namespace {

constexpr glm::vec2 kPreviewCard{235, 300};
constexpr glm::vec4 kCardColor{0.30f, 0.42f, 0.70f, 1};
constexpr glm::vec4 kGold{1.0f, 0.80f, 0.25f, 1};

MainMenuSquadCard& previewCard(eng::Object& parent, int slot, const eng::Ref<MainMenu>& shell) {
  eng::Object& root = eng::Object::create("slot" + std::to_string(slot), &parent);
  eng::uiRect(root).setSizeDelta(kPreviewCard);
  root.addComponent<eng::UIHitArea>();
  auto& tap = root.addComponent<eng::UIButton>();
  auto& base = root.addComponent<ButtonBase>();
  base.button = tap;
  tap.onClick.addPersistent(eng::Ref<ButtonBase>(&base), &ButtonBase::ClickFeedback);
  tap.onClick.addPersistent(eng::Ref<ButtonBase>(&base), &ButtonBase::OnClick);
  auto& card = root.addComponent<MainMenuSquadCard>();
  card.mainMenu = shell;
  card.itemButton = base;
  base.callback.addPersistent(eng::Ref<MainMenuSquadCard>(&card), &MainMenuSquadCard::OnMinionCardClicked);
  eng::Object& back = menu::Fill(root, "enabledGradient");
  kit::Panel(back, kCardColor, 28).object().getComponent<eng::UIImage>()->raycastTarget = false;
  card.enabledGradient = back;
  card.portrait = menu::Picture(root, "portrait", "", {0.5f, 1}, {0, -14}, {130, 130});
  card.nameText = menu::Text(root, "nameText", {0.5f, 1}, {0, -150}, {226, 46}, {.text = "Unit", .size = 36});
  eng::Object& level = menu::Place(root, "level", {0, 1}, {8, -8}, {64, 64});
  kit::Panel(level, kGold, 32).object().getComponent<eng::UIImage>()->raycastTarget = false;
  card.levelText = menu::Text(menu::Fill(level, "levelText"), {.text = "1", .size = 34, .color = {0.25f, 0.15f, 0.05f, 1}, .shadow = false});
  card.diceImage = menu::Picture(root, "diceImage", "", {0.5f, 0}, {0, 14}, {90, 90});
  return card;
}

}  // namespace

MainMenuMap& MainMenuMap::Build(eng::Object& content, const eng::Ref<MainMenu>& shell) {
  eng::Object& page = eng::Object::create("Main", &content);
  eng::UIRect& r = eng::uiRect(page);
  r.setAnchors({0, 0}, {0, 1});
  r.setPivot({0, 0.5f});
  r.setSizeDelta({1125, 0});
  page.addComponent<eng::UIHitArea>();  // a drag anywhere on the page reaches the pager
  auto& map = page.addComponent<MainMenuMap>();
  map.type = MainMenuTabType::Main;
  map.mainMenu = shell;
  const eng::Ref<MainMenuMap> self(&map);

  map.currentLeagueText = menu::Text(page, "currentLeagueText", {0.5f, 1}, {0, -20}, {1000, 90}, {.text = "League", .size = 72});
  eng::Object& arena = menu::Place(page, "arena", {0.5f, 1}, {0, -130}, {900, 640});
  kit::Panel(arena, {0.10f, 0.14f, 0.28f, 0.6f}, 48).object().getComponent<eng::UIImage>()->raycastTarget = false;
  map.currentLeagueArenaImage = menu::Picture(arena, "currentLeagueArenaImage", "", {0.5f, 0.5f}, {0, 30}, {560, 560});
  map.currentLeagueImage = menu::Picture(arena, "currentLeagueImage", "", {0.5f, 0}, {0, -90}, {230, 230});

  eng::Object& row = menu::Place(page, "progression", {0.5f, 1}, {0, -920}, {1000, 150});
  eng::Object& bar = menu::Place(row, "progressionBar", {0.5f, 0.5f}, {0, 0}, {640, 70});
  auto& fill = BetterFillBar::Build(bar, FillBarDef{.width = 640, .height = 70, .fillColor = kGold});
  map.progressionBar = fill;
  map.progressionText = menu::Text(bar, "progressionText", {0.5f, 0.5f}, {0, 0}, {620, 70}, {.text = "0", .size = 46});
  map.nextLeagueImage = menu::Picture(row, "nextLeagueImage", "", {1, 0.5f}, {-30, 0}, {140, 140});
  menu::Picture(row, "trophy", "tab_leagues", {0, 0.5f}, {40, 0}, {110, 110});

  eng::Object& squadRow = menu::Place(page, "menuMapSquadComp", {0.5f, 1}, {0, -1110}, {1020, kPreviewCard.y});
  auto& layout = squadRow.addComponent<eng::UIHorizontalLayout>();
  layout.spacing = 20;
  layout.childAlignment = eng::ChildAlignment::MiddleCenter;
  layout.forceExpandWidth = false;
  layout.forceExpandHeight = false;
  auto& composition = squadRow.addComponent<SquadComposition>();
  for (int i = 0; i < 4; ++i) composition.unitsInSquadCards.emplace_back(&previewCard(squadRow, i, shell));
  map.menuMapSquadComp = composition;

  ButtonCool& squadButton = ButtonCool::Build(page, {.name = "squadButton", .label = "Squad", .anchor = {0.5f, 0},
                                                    .position = {0, 380}, .size = {420, 130}, .color = kit::kBlue,
                                                    .fontSize = 52});
  squadButton.callback.addPersistent(self, &MainMenuMap::ClickSquad);
  ButtonCool& play = ButtonCool::Build(page, {.name = "playButton", .label = "Play", .anchor = {0.5f, 0},
                                             .position = {0, 160}, .size = {620, 190}, .fontSize = 84,
                                             .hapticForce = HapticForce::Medium});
  play.callback.addPersistent(self, &MainMenuMap::ClickPlayButton);
  return map;
}

}  // namespace game
