// The squad page as the menu scene builds it: the squad, the two grids, the unit card template,
// the replace-mode hint and close button.

#include "engine/ui/ui.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_minion_card.h"
#include "game/menu/main_menu_squad.h"
#include "game/menu/menu_art.h"
#include "game/menu/menu_layout.h"
#include "game/menu/squad_composition.h"
#include "game/ui/better_fill_bar.h"
#include "game/ui/button_base.h"
#include "game/ui/button_cool.h"
#include "game/ui/button_purchase.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_build.h"
#include "game/ui/kit_look.h"
#include "game/ui/notification.h"

namespace game {

namespace {

// Shared by the card template and the grid cells; the offsets inside the card are written for this
// size, so a change here means going through them as well.
constexpr glm::vec2 kUnitCard{250, 390};

// Puts together the one card that Init and replace mode copy from. Parts are stored in the card's
// fields as they are made, and they hang under `root`, so that a single instantiate takes the
// whole card.
MainMenuMinionCard& buildUnitCardTemplate(eng::Object& parent, const eng::Ref<MainMenu>& shell) {
  eng::Object& root = menu::Place(parent, "availableMinionCardTemplate", {0.5f, 0.5f}, {0, 0}, kUnitCard);
  root.setActive(false);
  // The whole card is the tap area, which is why the bar, the overlay and the particles below turn
  // their raycasts off: a tap on them has to reach this button.
  ButtonBase& tap = ButtonBase::BuildOn(root);
  auto& card = root.addComponent<MainMenuMinionCard>();
  card.mainMenu = shell;
  card.itemButton = tap;
  card.BuildBackgrounds(root, true);
  // The frame is 12 larger than the card both ways, 262 by 402, so it stands out 6 on each side.
  eng::UIImage& outline = menu::Picture(root, "outline", menu::kCardFrameSprite, {0.5f, 0.5f}, {0, 0}, kUnitCard + 12.0f);
  // Sliced, with the aspect left free, so that the frame takes the card's proportions without
  // stretching its corners.
  outline.setType(eng::ImageType::Sliced);
  outline.setPreserveAspect(false);
  card.outline = outline;
  card.portrait = menu::Picture(root, "portrait", "", {0.5f, 1}, {0, -24}, {150, 150});
  card.classIcon = menu::Picture(root, "classIcon", "", {0, 1}, {12, -12}, {58, 58});
  // The in-squad check sits below the corner's "!" badge (64 across, centred 14 in from the corner).
  card.checkmark = menu::Picture(root, "checkmark", menu::kCheckSprite, {1, 1}, {-14, -54}, {50, 50}, {0.45f, 0.95f, 0.40f, 1});
  card.GreyOutWhenLocked(*card.portrait);
  card.GreyOutWhenLocked(*card.classIcon);
  card.nameText = menu::Text(root, "nameText", {0.5f, 1}, {0, -180}, {240, 52}, {.text = "Unit", .size = 40});
  card.levelText = menu::LevelBadge(root, {0, 1}, {10, -118}, 70, 38);
  eng::Object& bar = menu::Place(root, "xpBar", {0.5f, 1}, {0, -240}, {214, 30});
  bar.addComponent<eng::UIImage>().setCornerRadius(15);
  bar.getComponent<eng::UIImage>()->setColor(kit::kTrack);
  bar.getComponent<eng::UIImage>()->raycastTarget = false;
  eng::Object& fill = eng::Object::create("barFill", &bar);
  eng::UIRect& fr = eng::uiRect(fill);
  // Anchored to the track's left edge over its full height, with the pivot on the same edge, so a
  // change of width moves only the right end. The 214 equals the track's width, a full bar; the 0
  // adds nothing to the track's height.
  fr.setAnchors({0, 0}, {0, 1});
  fr.setPivot({0, 0.5f});
  fr.setSizeDelta({214, 0});
  auto& fi = fill.addComponent<eng::UIImage>();
  fi.setColor({0.55f, 0.85f, 1.0f, 1});
  fi.setCornerRadius(15);
  fi.raycastTarget = false;
  auto& xp = bar.addComponent<BetterFillBar>();
  xp.barFill = fr;
  card.xpBar = xp;
  card.xpBarCanvas = bar.addComponent<eng::UIGroup>();
  ButtonPurchase& upgrade = ButtonPurchase::Build(
      root, {.button = {.name = "upgradeButton", .label = " 35", .anchor = {0.5f, 0}, .position = {0, 62},
                        .size = {238, 100}, .color = kit::kGreen, .fontSize = 30}});
  upgrade.object().setActive(false);  // shown once Init has set its price
  card.upgradeButton = upgrade;
  card.notification = Notification::Build(root);
  eng::Object& overlay = kit::Fill(root, "panelOverlay");
  auto& oi = overlay.addComponent<eng::UIImage>();
  oi.setColor({0.04f, 0.05f, 0.10f, 1});
  oi.setCornerRadius(28);
  oi.raycastTarget = false;
  card.panelOverlay = oi;
  const menu::TextDef col{.size = 32, .align = eng::TextAlign::Left};
  // Labels, arrows and values are three texts of the same height and font size, so their lines
  // stay level as long as all three hold the same number of lines.
  card.lvlupStatsLabelsText = menu::Text(overlay, "lvlupStatsLabelsText", {0, 0.5f}, {14, 0}, {120, 260}, col);
  card.lvlupStatsArrowsText = menu::Text(overlay, "lvlupStatsArrowsText", {0.5f, 0.5f}, {20, 0}, {40, 260}, {.size = 32});
  card.lvlupStatsValuesText =
      menu::Text(overlay, "lvlupStatsValuesText", {1, 0.5f}, {-10, 0}, {80, 260}, {.size = 32, .color = kit::kGold, .align = eng::TextAlign::Right});
  eng::UILabel& hint = menu::Text(overlay, "overlayUnlockText", {0.5f, 0.5f}, {0, 0}, {230, 300}, {.size = 36});
  // The text is wrapped to the label's 230 width, which keeps a long sentence inside the 250 wide
  // card.
  hint.setWrap(true);
  card.overlayUnlockText = hint;
  eng::Object& fx = menu::Place(root, "lvlUpFX", {0.5f, 0.5f}, {0, 40}, {10, 10});
  auto& emitter = fx.addComponent<eng::UIParticleEmitter>();
  emitter.sprite = menu::kStarSprite;
  emitter.size = {26, 44};
  emitter.speed = {250, 600};
  emitter.lifetime = {0.5f, 0.8f};
  emitter.setColor(kit::kGold);
  emitter.raycastTarget = false;
  card.lvlUpFX = emitter;
  return card;
}

// Makes a titled grid that spans its parent's width and grows downwards from its top edge. The
// height set here is one row to start with; the content fitter replaces it with what the rows
// need.
eng::UIGridLayout& buildGrid(eng::Object& parent, const std::string& name, const std::string& title) {
  eng::Object& o = eng::Object::create(name, &parent);
  eng::UIRect& r = eng::uiRect(o);
  r.setAnchors({0, 1}, {1, 1});
  r.setPivot({0.5f, 1});
  r.setSizeDelta({0, kUnitCard.y});
  auto& grid = o.addComponent<eng::UIGridLayout>();
  grid.cellSize = kUnitCard;
  grid.spacing = {18, 22};
  grid.constraint = eng::UIGridLayout::Constraint::FixedColumnCount;
  // Four columns take 4 x 250 + 3 x 18 = 1054 across. Nine cards make three rows, 3 x 390 + 2 x 22
  // = 1214 high.
  grid.constraintCount = 4;
  grid.childAlignment = eng::ChildAlignment::UpperCenter;
  auto& fit = o.addComponent<eng::UIContentFitter>();
  fit.verticalFit = eng::UIContentFitter::Fit::PreferredSize;
  eng::UILabel& t = menu::Text(o, "title", {0.5f, 1}, {0, 70}, {900, 64}, {.text = title, .size = 50});
  // The title is a child of the grid but must not count as a cell, or it would push the first card
  // along. It sits above the grid's top edge instead.
  t.object().addComponent<eng::UILayoutElement>().ignoreLayout = true;
  return grid;
}

}  // namespace

// Creates the objects and links them without filling the page: the cards appear when Init runs.
MainMenuSquad& MainMenuSquad::Build(eng::Object& content, const eng::Ref<MainMenu>& shell) {
  eng::Object& page = eng::Object::create("Squad", &content);
  auto& squad = page.addComponent<MainMenuSquad>();
  squad.type = MainMenuTabType::Squad;
  squad.mainMenu = shell;
  menu::Text(page, "squadTitle", {0.5f, 1}, {0, -14}, {900, 70}, {.text = "Your squad", .size = 56});
  squad.topSquad = SquadComposition::Build(page, {}, shell);
  eng::UILabel& hint = menu::Text(page, "selectUnitToReplaceText", {0.5f, 1}, {0, -450}, {1000, 80},
                                  {.text = "Tap the squad card to replace", .size = 46, .color = kit::kGold});
  hint.object().setActive(false);
  squad.selectUnitToReplaceText = hint;
  eng::Object& collection = eng::Object::create("collection", &page);
  eng::UIRect& cr = eng::uiRect(collection);
  cr.setAnchors({0, 1}, {1, 1});
  cr.setPivot({0.5f, 1});
  cr.setSizeDelta({0, 1400});
  cr.setAnchoredPosition({0, -560});
  auto& column = collection.addComponent<eng::UIVerticalLayout>();
  // The gap has to hold the title of the grid below, which is placed 70 above that grid's top.
  column.spacing = 110;
  // The grids keep the heights their fitters give them and do not share out the column's 1400; the
  // column sets their widths.
  column.forceExpandHeight = false;
  column.controlChildWidth = true;
  // The column stacks its children in the order they are made, so the usable units come above the
  // locked ones.
  squad.unlockMinionsMenuItemsCont = buildGrid(collection, "unlockMinionsMenuItemsCont", "Units");
  squad.lockMinionsMenuItemsCont = buildGrid(collection, "lockMinionsMenuItemsCont", "Locked");
  // Rests 400 below the page's bottom edge. That height is what replace mode records and
  // EndReplace slides back to, so the button can stay active afterwards without being seen.
  ButtonCool& close = ButtonCool::Build(page, {.name = "closeReplacingButtonRTransform", .label = "Cancel",
                                              .anchor = {0.5f, 0}, .position = {0, -400}, .size = {420, 130},
                                              .color = kit::kRed});
  close.callback.addPersistent(eng::Ref<MainMenuSquad>(&squad), &MainMenuSquad::EndReplace);
  close.object().setActive(false);
  squad.closeReplacingButtonRTransform = eng::uiRect(close.object());
  eng::Object& templates = eng::Object::create("templates", &page);
  templates.setActive(false);
  // Init makes no cards while this is unset, so it has to be in place before the first Init.
  squad.availableMinionCardTemplate = buildUnitCardTemplate(templates, shell);
  squad.availableMinionCardTemplate->object().setActive(true);  // active under the inactive holder
  return squad;
}

}  // namespace game
