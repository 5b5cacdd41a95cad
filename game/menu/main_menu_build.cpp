// The menu as the menu scene builds it: the shell, the pager with its three pages, the tab bar,
// the sub-screens, the unit popup and the cover.

#include "engine/ui/ui.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_button_tab.h"
#include "game/menu/main_menu_horizontal_scroll.h"
#include "game/menu/main_menu_leagues.h"
#include "game/menu/main_menu_map.h"
#include "game/menu/main_menu_new_league_screen.h"
#include "game/menu/main_menu_squad.h"
#include "game/menu/main_menu_sub_screen.h"
#include "game/menu/main_menu_subscreen_with_tabs.h"
#include "game/menu/main_menu_tab.h"
#include "game/menu/main_menu_tab_bar.h"
#include "game/menu/menu_art.h"
#include "game/menu/menu_layout.h"
#include "game/menu/unit_tooltip_popup.h"
#include "game/ui/button_cool.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/info_message.h"
#include "game/ui/kit_build.h"
#include "game/ui/kit_look.h"
#include "game/ui/menu_top.h"
#include "game/ui/notification.h"

namespace game {

namespace {

// Other sizes follow from this: the pager's bottom inset is 250 - 30 = 220, and the tab buttons
// are 250 - 20 = 230 high.
constexpr float kTabBarHeight = 250;

// Builds a masked view holding one wide content rect, and puts the pager on the view itself. The
// pages are not made here: Build adds them to the content afterwards, and the pager's Init lays
// them out.
MainMenuHorizontalScroll& buildPager(eng::Object& root, const eng::Ref<MainMenu>& shell) {
  // Between the scene's top bar and the tab bar.
  eng::Object& view = kit::Fill(root, "horizontalScroll", {0, kTabBarHeight - 30, 0, DefaultMenuTopDef().height});
  eng::uiRect(view).setPivot({0, 0.5f});
  view.addComponent<eng::UIHitArea>();
  // Clips the pages beside the current one at the view's edges without drawing a graphic of its
  // own.
  view.addComponent<eng::UIMask>().showGraphic = false;
  auto& scroll = view.addComponent<eng::UIScrollView>();
  scroll.horizontal = true;
  scroll.vertical = false;
  // Without inertia the content does not coast after a release, so the pager's own slide to the
  // chosen page has no leftover motion to fight.
  scroll.inertia = false;
  eng::Object& content = eng::Object::create("scrollableContent", &view);
  eng::UIRect& cr = eng::uiRect(content);
  // Anchored and pivoted at the left edge and stretched in height, so x = 0 shows page 0, and with
  // pages 1125 wide x = -2250 shows page 2.
  cr.setAnchors({0, 0}, {0, 1});
  cr.setPivot({0, 0.5f});
  // A starting width of 3375 for three pages; the pager's Init replaces it with the real page
  // width times the number of pages found.
  cr.setSizeDelta({3 * 1125, 0});
  scroll.content = cr;
  auto& pager = view.addComponent<MainMenuHorizontalScroll>();
  pager.scrollableContent = cr;
  pager.scrollView = scroll;
  pager.baseCanvas = eng::Ref<eng::Object>(root);
  // When false, the pager's Init disables the scroll view and page changes jump instead of
  // sliding.
  pager.scrollActive = true;
  pager.mainMenu = shell;
  return pager;
}

MainMenuTabBar& buildTabBar(eng::Object& root, const eng::Ref<MainMenu>& shell) {
  eng::Object& barObject = eng::Object::create("tabBar", &root);
  eng::UIRect& br = eng::uiRect(barObject);
  br.setAnchors({0, 0}, {1, 0});
  br.setPivot({0.5f, 0});
  br.setSizeDelta({0, kTabBarHeight});
  // The panel takes presses that fall between the buttons, so they do not reach what lies behind
  // the bar.
  kit::Panel(barObject, {0.12f, 0.16f, 0.30f, 1}, 0).object().getComponent<eng::UIImage>()->raycastTarget = true;
  auto& bar = barObject.addComponent<MainMenuTabBar>();
  bar.mainMenu = shell;
  // Created before the buttons, so it is drawn behind them.
  eng::Object& hl = menu::Place(barObject, "highlighter", {0, 0.5f}, {0, 0}, {500, kTabBarHeight - 20});
  eng::uiRect(hl).setPivot({0.5f, 0.5f});
  kit::Panel(hl, {0.32f, 0.50f, 0.90f, 1}, 34).object().getComponent<eng::UIImage>()->raycastTarget = false;
  bar.highlighter = eng::uiRect(hl);
  // The order must be that in which Build adds the pages, because a tab opens the page whose index
  // equals its ID: squad 0, map 1, leagues 2.
  const std::pair<MainMenuTabType, const char*> tabs[] = {
      {MainMenuTabType::Squad, "Squad"}, {MainMenuTabType::Main, "Battle"}, {MainMenuTabType::Leagues, "Leagues"}};
  for (const auto& [type, label] : tabs) {
    // The width of 375 is a third of 1125 and only provisional: the tab's Init sets the real share
    // but keeps the height of 230.
    ButtonCool& button = ButtonCool::Build(barObject, {.name = enumName(type), .label = label,
                                                     .iconSprite = menu::TabIconSprite(type), .anchor = {0, 0.5f},
                                                     .size = {375, kTabBarHeight - 20}, .fontSize = 44, .badge = true});
    // The enabled face is fully transparent and the disabled one faint, so the highlighter behind
    // the button stays visible.
    if (auto* on = button.enabledCont.get()) on->setAlpha(0);
    if (auto* off = button.disabledCont.get()) off->setAlpha(0.25f);
    eng::Object& root2 = button.object();
    auto& tab = root2.addComponent<MainMenuButtonTab>();
    tab.buttonCool = button;
    tab.mainMenu = shell;
    // One container for icon, name, padlock and badge, so the tab can lift and scale them together
    // by moving a single rect.
    eng::Object& cont = menu::Place(root2, "iconNameCont", {0.5f, 0.5f}, {0, -10}, {260, 200});
    tab.iconNameCont = eng::uiRect(cont);
    // Icon above, name below, inside the lifting container.
    if (auto* icon = button.icon.get()) {
      icon->object().setParent(&cont);
      eng::UIRect& ir = eng::uiRect(icon->object());
      ir.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      ir.setAnchoredPosition({0, 20});
      ir.setSizeDelta({120, 120});
    }
    if (auto* text = button.text.get()) {
      text->object().setParent(&cont);
      eng::UIRect& tr = eng::uiRect(text->object());
      tr.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      tr.setAnchoredPosition({0, -62});
      tr.setSizeDelta({300, 50});
      text->setFontSize(34);
    }
    // Has the same anchors and offset as the icon, so the padlock sits centred on it.
    if (auto* padlock = button.padlock.get()) {
      padlock->object().setParent(&cont);
      eng::UIRect& pr = eng::uiRect(padlock->object());
      pr.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      pr.setAnchoredPosition({0, 20});
      pr.setSizeDelta({100, 100});
    }
    if (auto* badge = button.notif.get()) {
      badge->object().setParent(&cont);
      eng::UIRect& nr = eng::uiRect(badge->object());
      nr.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      // The icon is 120 wide and centred at (0, 20), so its top right corner is at (60, 80) and
      // the badge sits close to it.
      nr.setAnchoredPosition({62, 72});
    }
    // The press goes to the tab rather than straight to the pager, so a locked tab can ignore it.
    button.callback.addPersistent(eng::Ref<MainMenuButtonTab>(&tab), &MainMenuButtonTab::OnClick);
  }
  return bar;
}

}  // namespace

// Creation order is also drawing order, with later children of the root on top. Each part receives
// the shell's reference while most of the shell's fields are still empty, so a part can keep it
// while building but should read those fields only from Init onwards.
MainMenu& MainMenu::Build(eng::Object& canvas) {
  // Comes before the parts are built, since the tab buttons name their icon sprites at creation.
  if (eng::UI* ui = eng::UI::current()) menu::EnsureMenuArt(*ui);
  eng::Object& root = eng::Object::create("MainMenu", &canvas);
  eng::uiRect(root).stretch();
  auto& shell = root.addComponent<MainMenu>();
  const eng::Ref<MainMenu> ref(&shell);
  shell.canvasScaler = canvas.getComponent<eng::UIScaler>();
  MainMenuHorizontalScroll& pager = buildPager(root, ref);
  shell.horizontalScroll = pager;
  eng::Object& content = pager.scrollableContent->object();
  shell.squad = MainMenuSquad::Build(content, ref);
  menu::ShapeAsPage(shell.squad->object());
  shell.map = eng::Ref<MainMenuTab>(&MainMenuMap::Build(content, ref));
  // Has to exist before the leagues page, whose Build takes it as a parameter, and therefore
  // starts out below the tab bar.
  eng::Object& screens = menu::Fill(root, "leagueScreens");
  MainMenuLeagues& leaguesPage = MainMenuLeagues::Build(content, screens, ref);
  shell.leagues = eng::Ref<MainMenuTab>(&leaguesPage);
  // The shell keeps the screen only as a LeagueAnnouncer, so main_menu.cpp needs nothing of the
  // concrete class.
  shell.newLeagueScreen = eng::Ref<LeagueAnnouncer>(leaguesPage.newLeagueScreen.get());
  shell.tabBar = buildTabBar(root, ref);
  // Lifts the league screens above the tab bar: with the pager, this object and the bar under the
  // root, the size of 3 gives index 2. What is added afterwards still lands on top.
  screens.setSiblingIndex(static_cast<int>(root.children().size()) - 1);
  // Two overlay sub-screens over the pages, hidden until something shows them: one of three tab
  // pages, one plain.
  shell.subScreen1 = &MainMenuSubscreenWithTabs::Build(
      root, SubscreenWithTabsDef{.name = "subScreen1", .buttonsTop = DefaultMenuTopDef().height + 40});
  shell.subScreen2 = &MainMenuSubScreen::Build(root, "subScreen2");
  // Built after the sub-screens so that it covers them; the info message comes last and lies over
  // both.
  shell.unitPopup = UnitTooltipPopup::Build(root, ref);
  shell.infoMessage = InfoMessage::Build(root);
  return shell;
}

}  // namespace game
