/*
 * Runs the squad page and its replace mode. Init throws the unit cards away and makes them again
 * from the template, sorting the classes into the usable and the locked grid, then refreshes the
 * squad above them. OnMinionPrepareToReplace hides both grids, floats a copy of the chosen card
 * and sets the squad cards swaying; EndReplace undoes this and rebuilds the page through Init. The
 * two share the selected card, the floating copy and the close button's resting height, which has
 * to be read before the button first slides away from it.
 */
#include "game/menu/main_menu_squad.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/random.h"
#include "engine/window/window.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/dice_details_ui.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_button_tab.h"
#include "game/menu/main_menu_minion_card.h"
#include "game/menu/squad_composition.h"
#include "game/ui/button_purchase.h"
#include "game/ui/notification.h"

namespace game {

namespace {

// World heights written for the 2436-unit reference canvas, in this screen's pixels.
float referenceY(float y) { return y * static_cast<float>(eng::Screen::height()) / 2436.0f; }

// Destroys the cards by their component, so the grid's title, which has none, survives a rebuild.
// The grid's own object is skipped.
void destroyCards(eng::UIGridLayout* grid) {
  if (!grid) return;
  for (auto& card : grid->object().getComponentsInChildren<MainMenuMinionCard>())
    if (card && &card->object() != &grid->object()) eng::destroy(card->object());
}

}  // namespace

void MainMenuSquad::onWake() {
  if (auto* grid = unlockMinionsMenuItemsCont.get()) minionContInitialY = eng::uiRect(grid->object()).anchoredPosition().y;
}

// The close button's resting world y, read once the canvas has been laid out.
void MainMenuSquad::captureCloseRest() {
  eng::UIRect* close = closeReplacingButtonRTransform.get();
  // One reading serves for good: replace mode can start again while the button is still sliding
  // back, and a second reading would then store a height part-way.
  if (closeRestTaken_ || !close) return;
  closeRestTaken_ = true;
  close->syncTree();
  closeReplacementBtnInitialY = close->transform().position().y;
}

void MainMenuSquad::SetupNotifs() {
  // The tab's badge gets no check and no actions of its own; Init hangs the cards' badges under it
  // afterwards.
  if (MainMenuButtonTab* tab = GetButtonTab())
    if (auto* badge = tab->notif.get()) badge->Setup(nullptr, std::vector<ActionType>{});
}

void MainMenuSquad::Init() {
  SetupNotifs();
  if (auto* hint = selectUnitToReplaceText.get()) hint->object().setActive(false);
  allMinionsCards.clear();
  destroyCards(unlockMinionsMenuItemsCont.get());
  destroyCards(lockMinionsMenuItemsCont.get());
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  MainMenuMinionCard* tpl = availableMinionCardTemplate.get();
  bool anyLocked = false;
  Notification* tabBadge = nullptr;
  if (MainMenuButtonTab* tab = GetButtonTab()) tabBadge = tab->notif.get();
  if (gs && tpl) {
    for (const MinionClassData* d : gs->AvailableMinions) {
      if (!d) continue;
      // Either condition is enough: a class whose league is not reached but whose saved level is 1
      // still goes to the usable grid. Without league settings the level alone decides.
      const bool usable = (gs->leagueSettings && gs->leagueSettings->IsMinionUnlocked(d->Class)) ||
                          SaveManager::get->GetMinionLevel(d->Class) != 0;
      eng::UIGridLayout* grid = usable ? unlockMinionsMenuItemsCont.get() : lockMinionsMenuItemsCont.get();
      if (!grid) continue;
      anyLocked = anyLocked || !usable;
      MainMenuMinionCard& card = eng::instantiate(*tpl, &grid->object());
      card.object().setName(enumName(d->Class));
      card.object().setActive(true);
      card.Init(d);
      allMinionsCards.emplace_back(&card);
      if (tabBadge && card.notification) tabBadge->SetNewChildNotif(*card.notification);
    }
  }
  // The title hangs under the grid, so with no locked class the heading disappears too.
  if (auto* grid = lockMinionsMenuItemsCont.get()) grid->object().setActive(anyLocked);
  if (auto* top = topSquad.get()) top->Init();
}

eng::Routine MainMenuSquad::FinishInitRoutine() {
  co_await eng::wait::nextFrame;
  if (auto* grid = lockMinionsMenuItemsCont.get()) eng::Layout::rebuildNow(eng::uiRect(grid->object()));
  if (auto* grid = unlockMinionsMenuItemsCont.get()) {
    eng::Layout::rebuildNow(eng::uiRect(grid->object()));
    // The parent stacks the grids, so it is laid out last, from their new heights.
    if (eng::Object* parent = grid->object().parent()) eng::Layout::rebuildNow(eng::uiRect(*parent));
  }
}

void MainMenuSquad::OnUpgradeNotEnoughCurrency() {
  if (auto* shell = mainMenu.get()) shell->ShowInfoMessage("Not enough currency");
}

MainMenuMinionCard* MainMenuSquad::CardFor(const MinionClassData* data) const {
  // Matches by address, so `data` must be the very object the card was given, not an equal copy.
  for (const auto& c : allMinionsCards)
    if (auto* card = c.get(); card && card->data == data) return card;
  return nullptr;
}

void MainMenuSquad::OnMinionPrepareToReplace(const MinionClassData* minion) {
  MainMenuMinionCard* source = CardFor(minion);
  // A class without a card, null included, ends here before anything on the page has changed.
  if (IsReplacingUnits || !source) return;
  captureCloseRest();
  IsReplacingUnits = true;
  eng::UIRect* close = closeReplacingButtonRTransform.get();
  if (close) close->object().setActive(true);
  cardSelected = source;
  if (auto* g = unlockMinionsMenuItemsCont.get()) g->object().setActive(false);
  if (auto* g = lockMinionsMenuItemsCont.get()) g->object().setActive(false);
  // Heights are scaled to the screen: on one 1218 pixels high, 400 becomes 200.
  if (close) eng::Tween::moveY(eng::Ref<eng::Object>(close->object()), referenceY(400), 0.3f);
  eng::Object* gridParent = unlockMinionsMenuItemsCont ? unlockMinionsMenuItemsCont->object().parent() : nullptr;
  // Two levels above the grid, so that the column holding the grids neither hides the copy nor
  // lays it out.
  eng::Object* copyParent = gridParent && gridParent->parent() ? gridParent->parent() : gridParent;
  MainMenuMinionCard& copy = eng::instantiate(*source, copyParent);
  copy.object().setName("fakeCardTransform");
  copy.Init(minion);
  eng::UIRect& rect = eng::uiRect(copy.object());
  const eng::UIRect& from = eng::uiRect(source->object());
  // With both anchors on one point the size delta is the whole size; a 250 by 390 card then
  // appears as 300 by 468 at scale 1.2.
  rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.setSizeDelta(from.size());
  copy.transform().setPosition({static_cast<float>(eng::Screen::width() / 2), referenceY(1100), 0});
  rect.setScale(1.2f);
  if (copy.upgradeButton) copy.upgradeButton->object().setActive(false);
  fakeCardTransform = rect;
  if (auto* hint = selectUnitToReplaceText.get()) hint->object().setActive(true);
  if (SquadComposition* top = topSquad.get()) {
    eng::Random& random = eng::Random::global();
    for (auto& c : top->unitsInSquadCards) {
      MainMenuSquadCard* card = c.get();
      if (!card) continue;
      eng::UIRect& r = eng::uiRect(card->object());
      // A random starting angle and delay keep the cards from swaying in step. The loop has no end
      // of its own, so EndReplace has to kill it.
      r.setZRotation(random.range(-1.0f, 1.0f));
      eng::Tween::rotateAround(eng::Ref<eng::Object>(card->object()), {0, 0, 1}, 2, 0.2f)
          .setEase(eng::Ease::InOutSine)
          .setLoops(-1, eng::LoopType::Yoyo)
          .setDelay(random.range(0.0f, 0.2f));
    }
  }
}

void MainMenuSquad::EndReplace() {
  cardSelected = nullptr;
  IsReplacingUnits = false;
  if (SquadComposition* top = topSquad.get())
    for (auto& c : top->unitsInSquadCards)
      if (MainMenuSquadCard* card = c.get()) {
        // Killed before the angle is reset, or the running tween would turn the card away from
        // zero again.
        eng::Tween::kill(eng::Ref<eng::Object>(card->object()));
        eng::uiRect(card->object()).setZRotation(0);
      }
  if (auto* close = closeReplacingButtonRTransform.get())
    eng::Tween::moveY(eng::Ref<eng::Object>(close->object()), closeReplacementBtnInitialY, 0.2f);
  if (auto* g = unlockMinionsMenuItemsCont.get()) g->object().setActive(true);
  if (auto* g = lockMinionsMenuItemsCont.get()) g->object().setActive(true);
  // Comes after both grids are switched on, because Init hides the locked one again when it holds
  // no card.
  Init();
  if (eng::UIRect* copy = fakeCardTransform.get()) {
    // The callback keeps its own reference: the field is cleared below and may point to the next
    // copy before this one has left the screen.
    const eng::Ref<eng::Object> obj(copy->object());
    eng::Tween::moveY(obj, referenceY(-300), 0.3f).setEase(eng::Ease::OutCubic).onComplete([obj] {
      if (auto* o = obj.get()) eng::destroy(*o);
    });
  }
  fakeCardTransform = nullptr;
}

void MainMenuDiceUnlockedCartel::Init(const DiceCustomizationData* dice) {
  // Missing data leaves the card and the icon as they were. A die whose class is not found still
  // fills the card, but the icon keeps its earlier sprite.
  if (!dice || !R::get || !R::get->GS) return;
  const MinionClassData* c = R::get->GS->GetMinionClass(dice->minionType);
  if (auto* card = diceDetailsUI.get()) {
    card->Init(dice, c);
    card->SetLock(false);
  }
  if (auto* icon = characterIcon.get())
    if (c) icon->setSprite(c->ClassIcon);
}

}  // namespace game
