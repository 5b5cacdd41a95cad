/*
 * Draws a tab in its wide or narrow state and turns its press into a page change. OnClick alters
 * no look: it asks the pager, which updates currentID before telling the bar to redraw. Init must
 * run before any drawing, because it sets the rect, both sizes and the resting position that draw
 * works from, and ID must be set before Init.
 */
#include "game/menu/main_menu_button_tab.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_horizontal_scroll.h"
#include "game/menu/main_menu_tab_bar.h"
#include "game/menu/menu_rules.h"
#include "game/ui/button_cool.h"
#include "game/ui/notification.h"

namespace game {

namespace {

// A part already in the container is left alone, which keeps its place among its siblings.
void moveInto(eng::Object* part, eng::UIRect* cont) {
  if (part && cont && part->parent() != &cont->object()) part->setParent(&cont->object());
}

}  // namespace

int MainMenuButtonTab::numTabs() const {
  MainMenuTabBar* bar = mainMenu ? mainMenu->tabBar.get() : nullptr;
  return bar ? bar->NumTabs() : 3;
}

int MainMenuButtonTab::currentPage() const {
  MainMenuHorizontalScroll* pager = mainMenu ? mainMenu->horizontalScroll.get() : nullptr;
  return pager ? pager->currentID : 0;
}

void MainMenuButtonTab::Init(float tabWidth) {
  rectTransform = eng::uiRect(object());
  if (ButtonCool* button = buttonCool.get()) {
    // The tab shares the button's own label, icon and badge rather than having copies.
    tabName = button->text;
    icon = button->icon;
    notif = button->notif;
    if (auto* l = tabName.get()) moveInto(&l->object(), iconNameCont.get());
    if (auto* i = icon.get()) moveInto(&i->object(), iconNameCont.get());
    if (auto* n = notif.get()) moveInto(&n->object(), iconNameCont.get());
    if (auto* p = button->padlock.get()) moveInto(&p->object(), iconNameCont.get());
  }
  // Must be read while the container is at rest. From y = -10 a highlight lifts it to 50; if Init
  // ran again then, 50 would become the base and the next lift would go to 110.
  if (auto* cont = iconNameCont.get()) baseIconNamePos = cont->anchoredPosition();
  eng::UIRect& r = *rectTransform;
  const float height = r.height();
  r.setSizeDelta({tabWidth, height});
  // Centre of an even share: with a width of 375, tab 1 stands at 187.5 + 375 = 562.5. This is
  // only the starting layout, as draw later sets the unequal widths and their positions.
  r.setAnchoredPositionX(tabWidth / 2 + static_cast<float>(ID) * tabWidth);
  const menu::TabSizes sizes = menu::TabWidths(tabWidth, numTabs());
  highlightSize = {sizes.highlight, height};
  lowlightSize = {sizes.lowlight, height};
  if (auto* n = notif.get()) n->Init();
}

void MainMenuButtonTab::OnClick() {
  // A tab without a button counts as unlocked.
  if (IsLocked()) return;
  if (MainMenuHorizontalScroll* pager = mainMenu ? mainMenu->horizontalScroll.get() : nullptr)
    pager->ScrollToScreen(ID);
}

// Passes its own ID as the current page, so the result does not depend on the pager.
float MainMenuButtonTab::currentX() const {
  return menu::TabCentreX(ID, ID, {highlightSize.x, lowlightSize.x});
}

// Where a narrow tab stands depends on which tab is the wide one, so currentID must already hold
// the new page when this is called.
float MainMenuButtonTab::otherX() const {
  return menu::TabCentreX(ID, currentPage(), {highlightSize.x, lowlightSize.x});
}

void MainMenuButtonTab::draw(bool current, bool instant) {
  const glm::vec2 size = current ? highlightSize : lowlightSize;
  const float x = current ? currentX() : otherX();
  const float scale = current ? 1.35f : 1.0f;
  const float y = baseIconNamePos.y + (current ? 60.0f : 0.0f);
  // Applies only to the lift and scale of the icon container: 0.5 s going up, 0.3 s coming down.
  // Width and position take 0.3 s in both directions.
  const float t = current ? 0.5f : 0.3f;
  if (instant) {
    rectTransform->setSizeDelta(size);
    rectTransform->setAnchoredPositionX(x);
    if (auto* cont = iconNameCont.get()) {
      cont->setScale(scale);
      cont->setAnchoredPositionY(y);
    }
  } else {
    eng::UITween::sizeDelta(rectTransform, size, 0.3f).setEase(eng::Ease::OutQuad);
    eng::UITween::anchoredPositionX(rectTransform, x, 0.3f).setEase(eng::Ease::OutQuad);
    if (auto* cont = iconNameCont.get()) {
      eng::Tween::scale(eng::Ref<eng::Object>(cont->object()), scale, t).setEase(eng::Ease::OutQuad);
      eng::UITween::anchoredPositionY(iconNameCont, y, t).setEase(eng::Ease::OutQuad);
    }
  }
  // Only the current tab shows its name; the others are left with the icon.
  if (auto* name = tabName.get()) name->object().setActive(current);
  if (auto* button = buttonCool.get()) button->behavior = ButtonCoolBehavior::None;
}

void MainMenuButtonTab::Highlight() { draw(true, false); }
void MainMenuButtonTab::HighlightInstant() { draw(true, true); }
void MainMenuButtonTab::Lowlight() { draw(false, false); }
void MainMenuButtonTab::LowlightInstant() { draw(false, true); }

void MainMenuButtonTab::Lock() {
  if (auto* b = buttonCool.get()) b->Lock();
}

void MainMenuButtonTab::LockWithMessage(const std::string& text) {
  if (auto* b = buttonCool.get()) b->LockWithMessage(text);
}

bool MainMenuButtonTab::IsLocked() const {
  const ButtonCool* b = buttonCool.get();
  return b && b->locked;
}

void MainMenuButtonTab::Unlock() {
  if (auto* b = buttonCool.get()) b->Unlock();
  if (auto* n = notif.get()) n->ForceShowUntilClickedOn();
}

void MainMenuButtonTab::SetNotificationChild(Notification& child) {
  if (auto* n = notif.get()) n->SetNewChildNotif(child);
}

}  // namespace game
