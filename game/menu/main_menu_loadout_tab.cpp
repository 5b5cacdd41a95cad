/*
 * Builds a tab header together with its content panel and switches the pair between a bright shown
 * state, a faded hidden one and a locked one. After Build, Show and Hide change the panel's
 * activity and the alphas of the background and name, while Lock works on the activity of name and
 * padlock and on the button, so showing a locked tab does not bring its name back. Init is the one
 * place that reads forceLock, so the flag has to be set between Build and Init.
 */
#include "game/menu/main_menu_loadout_tab.h"

#include "engine/ui/ui.h"
#include "game/menu/menu_layout.h"
#include "game/ui/kit_art.h"
#include "game/ui/kit_look.h"

namespace game {

void MainMenuLoadoutTab::Init() {
  if (forceLock) Lock();
}

void MainMenuLoadoutTab::Lock() {
  if (auto* t = textName.get()) t->object().setActive(false);
  if (auto* p = padlock.get()) p->object().setActive(true);
  if (auto* b = tabBtn.get()) b->interactable = false;
}

void MainMenuLoadoutTab::Show() {
  if (auto* c = cont.get()) c->setActive(true);
  if (auto* b = background.get()) b->setAlpha(1);
  if (auto* t = textName.get()) t->setAlpha(1);
}

void MainMenuLoadoutTab::Hide() {
  if (auto* c = cont.get()) c->setActive(false);
  if (auto* b = background.get()) b->setAlpha(0.3f);
  if (auto* t = textName.get()) t->setAlpha(0.1f);
}

void MainMenuLoadoutTab::SetNotification(bool active) {
  if (auto* n = notification.get()) n->object().setActive(active);
}

MainMenuLoadoutTab& MainMenuLoadoutTab::Build(eng::Object& parent, eng::Object& contParent, const LoadoutTabDef& def) {
  eng::Object& root = menu::Place(parent, def.name, {0.5f, 0.5f}, {0, 0}, {def.width, def.height});
  root.addComponent<eng::UIHitArea>();
  auto& tab = root.addComponent<MainMenuLoadoutTab>();
  tab.tabBtn = &root.addComponent<eng::UIButton>();
  tab.background = &menu::Picture(root, "background", "", {0.5f, 0.5f}, {0, 0}, {def.width, def.height}, kit::kPanel, 30);
  tab.textName = &menu::Text(root, "textName", {0.5f, 0.5f}, {0, 0}, {def.width - 40, def.height - 30},
                             menu::TextDef{.text = def.label, .size = 48});
  // Padlock and badge start inactive, so a fresh tab looks unlocked with nothing to report. At the
  // default height of 140 the padlock measures 84 a side.
  tab.padlock = &menu::Picture(root, "padlock", kit::sprites::kPadlock, {0.5f, 0.5f}, {0, 0},
                               {def.height * 0.6f, def.height * 0.6f});
  tab.padlock->object().setActive(false);
  tab.notification = &menu::Picture(root, "notification", "", {1, 1}, {-12, -12}, {40, 40}, kit::kRed, 20);
  tab.notification->object().setActive(false);
  eng::Object& content = menu::Fill(contParent, def.name + "Cont");
  tab.cont = &content;
  return tab;
}

}  // namespace game
