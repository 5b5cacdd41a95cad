/*
 * Starts the built menu through a hook and then passes requests on to its parts. installMainMenu
 * fills the registry's start-up function, which finds the shell, stores it in the registry and
 * only then calls Init, so parts can already reach the shell from there. Init sets the page width
 * before the pager lays out its pages, then lets the league index and the save decide the opening
 * page. A coroutine makes the actual move later, under the cover.
 */
#include "game/menu/main_menu.h"

#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/main_menu_horizontal_scroll.h"
#include "game/menu/main_menu_squad.h"
#include "game/menu/main_menu_sub_screen.h"
#include "game/menu/main_menu_tab.h"
#include "game/menu/main_menu_tab_bar.h"
#include "game/menu/menu_rules.h"
#include "game/menu/unit_tooltip_popup.h"
#include "game/ui/bank.h"
#include "game/ui/button_cool.h"
#include "game/ui/info_message.h"
#include "game/ui/league_art.h"
#include "game/ui/loading_screen.h"
#include "game/ui/menu_top.h"
#include "game/ui/popup_settings.h"

namespace game {

void MainMenu::Init() {
  if (eng::UI* ui = eng::UI::current())
    if (R::get && R::get->GS && R::get->GS->leagueSettings) EnsureLeagueArt(*ui, *R::get->GS->leagueSettings);
  // Has to come before the pager's Init, which reads ratioWidth to size the pages and would
  // otherwise use the default of 1125.
  ratioWidth = menu::PageWidth(eng::Screen::width(), eng::Screen::height());
  if (auto* pager = horizontalScroll.get()) pager->Init();
  if (auto* bar = tabBar.get()) bar->Init();
  if (MenuTop* top = menuTop.get())
    if (Bank* bank = top->bank.get()) bank->Init();
  if (auto* page = map.get()) page->Init();
  if (auto* page = squad.get()) page->Init();
  if (auto* page = leagues.get()) page->Init();
  if (auto* popup = unitPopup.get()) popup->Init();
  if (auto* popup = settings.get()) popup->Init();
  if (auto* message = infoMessage.get()) message->Init();
  if (auto* s = subScreen1.get()) s->Init();
  if (auto* s = subScreen2.get()) s->Init();

  const LeagueSettings* leaguesRules = R::get && R::get->GS ? R::get->GS->leagueSettings : nullptr;
  // Without league settings the player counts as being in league 0.
  const int current = leaguesRules ? leaguesRules->GetCurrentLeagueIndex() : 0;
  SaveManager& save = *SaveManager::get;
  const menu::OpeningPage opening = menu::ChooseOpeningPage(current, save.GetHighestLeaguePopupShown());
  if (opening.announceLeague) {
    // The next start hands this value to ChooseOpeningPage, which can then tell that the league
    // has been announced.
    save.SetHighestLeaguePopupShown(current);
    if (auto* screen = newLeagueScreen.get()) screen->ShowAfterOverlayHidden(leaguesRules->GetCurrentLeague());
  }
  // The page value doubles as the pager's index. The move comes only after the wait, so the tab
  // update below still draws the pager's present page.
  startRoutine(AnimTempLoading(static_cast<int>(opening.page)));
  if (auto* bar = tabBar.get()) bar->UpdateStatusInstant();
  isInit = true;
}

eng::Routine MainMenu::AnimTempLoading(int ID) {
  if (auto* cover = loadingScreen.get()) cover->Show(true);
  co_await eng::wait::seconds(0.6);
  // The jump comes before the cover is lifted, so it is not seen. It does nothing when the page is
  // already current or its tab is locked, and the cover goes away either way.
  if (auto* pager = horizontalScroll.get()) pager->ScrollToScreenInstant(ID);
  if (auto* cover = loadingScreen.get()) cover->Hide(false, 0);
}

void MainMenu::ShowInfoMessage(const std::string& text) {
  if (auto* message = infoMessage.get()) message->Show(text);
}

void MainMenu::ShowSettings() {
  if (auto* popup = settings.get()) popup->Show();
}

void MainMenu::ResetAllPanels() {
  if (auto* pager = horizontalScroll.get()) pager->ResetAllTabs();
}

void MainMenu::DemoTestNotification() {
  EventManager* events = R::get ? R::get->eventManager.get() : nullptr;
  // Only raises the event; no character is changed, so listeners find the same data as before.
  if (events && events->onCharacterUpgraded.hasListeners()) events->onCharacterUpgraded.invoke();
}

void MainMenu::DemoTestButton() { eng::log::info("Test Button Click"); }

void MainMenu::DemoUnlockButtons() {
  if (auto* b = demoButtonLocked.get()) b->Unlock();
  if (auto* b = demoButtonLocked2.get()) b->Unlock();
}

void MainMenu::DemoPlayConfetti() {
  if (auto* fx = confettiFX.get()) fx->setActive(true);
}

void installMainMenu() {
  // The shell is looked up at each call, so a message sent while the registry has none is dropped.
  ButtonCool::showInfoMessage = [](R& r, const std::string& message) {
    if (MainMenu* shell = r.mainMenu.get()) shell->ShowInfoMessage(message);
  };
  R::initMainMenu = [](R& r) {
    auto root = eng::findByName("MainMenu");
    // The name must match the object MainMenu::Build creates. A missing object or component stops
    // the start-up with an exception.
    if (!root) throw eng::MissingReference("no object named \"MainMenu\"");
    r.mainMenu = root->getComponent<MainMenu>();
    if (!r.mainMenu) throw eng::MissingReference("no MainMenu on \"MainMenu\"");
    r.mainMenu->Init();
  };
}

}  // namespace game
