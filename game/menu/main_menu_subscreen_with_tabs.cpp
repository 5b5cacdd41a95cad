/*
 * Runs a sub-screen whose pages are switched by a row of buttons. Build makes pages and buttons in
 * pairs, Init hands each tab its button and index, and from then on the two lists are matched by
 * index alone. Taps arrive through the button's OnClick at ShowTab, which closes the tabs and
 * opens the chosen one.
 */
#include "game/menu/main_menu_subscreen_with_tabs.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "game/menu/main_menu_sub_screen_tab.h"
#include "game/menu/main_menu_sub_screen_tab_button.h"
#include "game/menu/menu_layout.h"
#include "game/ui/button_cool.h"
#include "game/ui/kit_look.h"
#include "game/ui/notification.h"

namespace game {

void MainMenuSubscreenWithTabs::Init() {
  Hide();
  if (tabButtons.size() < tabs.size())
    eng::log::warning(object().name() + ": " + std::to_string(tabs.size() - tabButtons.size()) +
                      " tab(s) without a button");
  for (size_t i = 0; i < tabs.size(); ++i)
    if (MainMenuSubScreenTab* tab = tabs[i].get())
      tab->Init(*this, i < tabButtons.size() ? tabButtons[i].get() : nullptr, static_cast<int>(i));
  Refresh();
  // Opens the first page directly, without going through its button, so a lock on that button does
  // not stop it. The sub-screen itself stays hidden until Show.
  ShowTab(0, false);
}

void MainMenuSubscreenWithTabs::Refresh() {
  for (auto& tab : tabs)
    if (MainMenuSubScreenTab* t = tab.get()) t->Refresh();
}

void MainMenuSubscreenWithTabs::Show() {
  object().setActive(true);
  ShowTab(currentTab, true);
}

void MainMenuSubscreenWithTabs::ShowTab(int tabIndex, bool simulateClick, bool /*instant*/) {
  // Every tab is closed first, the current one included, so at most one page is open afterwards
  // and showing the same tab twice is harmless.
  for (auto& tab : tabs)
    if (MainMenuSubScreenTab* t = tab.get()) t->Hide(true);
  currentTab = tabIndex;
  const bool hasTab = tabIndex >= 0 && static_cast<size_t>(tabIndex) < tabs.size();
  if (simulateClick) {
    // The click re-enters here through the button's OnClick, unless the button is locked.
    const bool hasButton = tabIndex >= 0 && static_cast<size_t>(tabIndex) < tabButtons.size();
    MainMenuSubScreenTabButton* button = hasButton ? tabButtons[static_cast<size_t>(tabIndex)].get() : nullptr;
    ButtonCool* cool = button ? button->buttonCool.get() : nullptr;
    // With tab 2 current, Show lands here, the click runs OnClick, and that calls ShowTab(2,
    // false), which opens the page. A tab without a button opens nothing this way.
    if (eng::UIButton* target = cool ? cool->button.get() : nullptr) target->onClick.invoke();
    return;
  }
  if (!hasTab) {
    eng::log::warning(object().name() + ": no tab " + std::to_string(tabIndex) + " to show");
    return;
  }
  if (MainMenuSubScreenTab* tab = tabs[static_cast<size_t>(tabIndex)].get()) tab->Show(true);
}

void MainMenuSubscreenWithTabs::SetChildNotifs(Notification& parentNotif) {
  eng::log::info("SETUP NOTIFS SUBSCREEN TABS");
  // Stops at the shorter list, so a tab without a button, or a button without a tab, adds no
  // badge.
  for (size_t i = 0; i < tabs.size() && i < tabButtons.size(); ++i) {
    MainMenuSubScreenTabButton* button = tabButtons[i].get();
    ButtonCool* cool = button ? button->buttonCool.get() : nullptr;
    if (Notification* badge = cool ? cool->notif.get() : nullptr) parentNotif.SetNewChildNotif(*badge);
  }
}

MainMenuSubscreenWithTabs& MainMenuSubscreenWithTabs::Build(eng::Object& parent, const SubscreenWithTabsDef& def) {
  eng::Object& root = BuildPanel(parent, def.name);
  auto& screen = root.addComponent<MainMenuSubscreenWithTabs>();
  // A negative count is taken as no tabs, giving an empty row.
  const int count = std::max(def.tabCount, 0);
  // The pages fill the panel under the row of buttons; the buttons share the row evenly.
  const float pagesTop = def.buttonsTop + def.buttonSize.y + 30;
  eng::Object& pages = menu::Fill(root, "tabs", {40, 40, 40, pagesTop});
  // Three buttons 300 wide make a row of 3 x 320 = 960, with centres at 160, 480 and 800 and a
  // margin of 10 at both ends.
  eng::Object& row = menu::Place(root, "tabButtons", {0.5f, 1}, {0, -def.buttonsTop},
                                 {static_cast<float>(count) * (def.buttonSize.x + 20), def.buttonSize.y});
  for (int i = 0; i < count; ++i) {
    // Listing an index twice changes nothing, and one outside the tab range matches no tab.
    const bool locked = std::find(def.forceLockedTabs.begin(), def.forceLockedTabs.end(), i) != def.forceLockedTabs.end();
    eng::Object& page = menu::Fill(pages, "tab" + std::to_string(i));
    eng::UIImage& pageBackground =
        menu::Picture(page, "background", "", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.16f, 0.22f, 0.42f, 1}, 36);
    eng::uiRect(pageBackground.object()).stretch();
    auto& tab = page.addComponent<MainMenuSubScreenTab>();
    tab.forceLock = locked;

    ButtonCool& cool = ButtonCool::Build(
        row, ButtonCoolDef{.name = "tabButton" + std::to_string(i), .anchor = {0, 0.5f},
                           .position = {10 + def.buttonSize.x / 2 + static_cast<float>(i) * (def.buttonSize.x + 20), 0},
                           .size = def.buttonSize, .color = kit::kWhite, .badge = true});
    auto& button = cool.object().addComponent<MainMenuSubScreenTabButton>();
    button.buttonCool = cool;
    // Set on both: the tab's flag makes it record `isLocked`, the button's makes it lock itself in
    // its own Init.
    button.forceLock = locked;
    cool.callback.addPersistent(eng::Ref<MainMenuSubScreenTabButton>(&button), &MainMenuSubScreenTabButton::OnClick);
    tab.tabButton = button;
    // Both lists grow in the same pass, which gives a page and its button the same index.
    screen.tabs.emplace_back(&tab);
    screen.tabButtons.emplace_back(&button);
  }
  return screen;
}

}  // namespace game
