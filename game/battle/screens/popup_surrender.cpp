/*
 * Lets the player give up a running round at the price of a defeat's trophies. Show and Surrender
 * both insist that the round is still under way. Surrender then freezes the game, applies the
 * league's trophy change, stops the controls and raises a card with the loss, while a routine on
 * the registry waits briefly and loads the menu.
 */
#include "game/battle/screens/popup_surrender.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/battle/controller.h"
#include "game/battle/game_manager.h"
#include "game/battle/screens/result_rules.h"
#include "game/battle/screens/screen_art.h"
#include "game/battle/screens/screen_parts.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/ui/button_cool.h"
#include "game/ui/kit_art.h"
#include "game/ui/popup_ref_holder.h"

namespace game {

using namespace screens;

namespace {

// Runs on the registry, which lives as long as the scene, so the menu loads
// whatever happens to the popup meanwhile.
eng::Routine GoToMenuRoutine(eng::Ref<R> registry) {
  // Surrender has set the time scale to 0, so this wait has to count real time.
  co_await eng::wait::realSeconds(0.8);
  // The registry is looked up again after the wait, as it may have gone meanwhile.
  if (R* r = registry.get()) {
    r->LoadMainMenu();
    // Restored only after the load is requested, so the match stays frozen through the wait.
    r->RestoreTimeScale();
  }
}

// True also guarantees that the registry and its game exist, which lets Surrender use the registry
// without another null check.
bool roundUnderWay(const R* registry) {
  const GameManager* gm = registry ? registry->game.get() : nullptr;
  return gm && !gm->RoundEnded();
}

}  // namespace

// The arguments are ignored: the popup opens with the same fixed settings each time, and not at
// all once the round has ended.
void PopupSurrender::Show(bool, bool, float, float) {
  if (!roundUnderWay(registry.get())) return;
  object().setActive(true);
  PopupBase::Show(false, false, 0, 0);
}

void PopupSurrender::SetPause() { eng::Time::setTimeScale(0); }

void PopupSurrender::ResumeGame() { Hide(false); }

void PopupSurrender::Surrender() {
  R* r = registry.get();
  // The round may have ended since the popup opened, so it is checked again. The flag lets only
  // the first tap through; a second would apply the trophy change twice.
  if (surrendered_ || !roundUnderWay(r)) return;
  surrendered_ = true;
  eng::Time::setTimeScale(0);
  const LeagueSettings* leagues = r->GS ? r->GS->leagueSettings : nullptr;
  const LeagueData* league = leagues ? leagues->GetCurrentLeague() : nullptr;
  if (league) {
    if (auto* icon = trophyType.get()) icon->setSprite(league->icon);
    // The card shows the same league value that is applied to the save on the next line. With no
    // league, both are skipped.
    if (auto* text = lostTrophiesText.get()) text->setText(FormatTrophyChange(league->trophiesPerDefeat));
    SaveManager::get->ApplyTrophyChange(league->trophiesPerDefeat);
  }
  if (GameManager* gm = r->game.get())
    if (Controller* controls = gm->controls.get()) controls->Stop();
  if (auto* card = lostTrophiesCartel.get()) {
    card->object().setActive(true);
    card->setAlpha(1);
    eng::Ref<eng::Object> cardObject(&card->object());
    // The card climbs 100 units from where it stands, for example from y 500 to 600, in real time
    // because the game is frozen.
    eng::Tween::moveY(cardObject, card->transform().position().y + 100, 1.4f).setIgnoreTimeScale();
  }
  r->startRoutine(GoToMenuRoutine(r));
}

PopupSurrender& PopupSurrender::Build(eng::Object& canvas, R& registry) {
  EnsureBattleScreenArt();
  auto& popup = PopupBase::Build<PopupSurrender>(
      canvas, PopupDef{.name = "PopupSurrender", .title = "Surrender?", .size = {940, 1000},
                       .closingType = PopupCloseType::Fade});
  popup.registry = &registry;
  eng::Object& cont = popup.refHolder->cont->object();
  const eng::Ref<PopupSurrender> self(&popup);
  Label(cont, "surrenderText", "Give up this match? It counts as a defeat.", 56, {0.5f, 0.5f}, {0, 190}, {820, 200});

  eng::UIRect& card = Rect(cont, "lostTrophiesCartel", {0.5f, 0.5f}, {0, 30}, {420, 130});
  auto& cardGroup = card.object().addComponent<eng::UIGroup>();
  popup.lostTrophiesCartel = &cardGroup;
  // The trophy sprite is a default that Surrender replaces with the current league's icon.
  popup.trophyType = &Image(card.object(), "trophyType", kit::sprites::kTrophy, {0, 0.5f}, {80, 0}, {110, 110});
  popup.lostTrophiesText = &Label(card.object(), "lostTrophiesText", "", 72, {0.5f, 0.5f}, {50, 0}, {280, 120},
                                  glm::vec4(1, 0.45f, 0.4f, 1));
  // Hidden until Surrender turns it on, so no loss is shown while the player is still deciding.
  card.object().setActive(false);

  auto& give = ButtonCool::Build(cont, ButtonCoolDef{.name = "Surrender", .label = "Surrender", .position = {0, -170},
                                                     .size = {600, 170}, .color = kit::kRed, .ignoreTimeScale = true});
  give.callback.addPersistent(self, &PopupSurrender::Surrender);
  auto& resume = ButtonCool::Build(cont, ButtonCoolDef{.name = "ResumeGame", .label = "Resume", .position = {0, -370},
                                                       .size = {600, 170}, .ignoreTimeScale = true});
  resume.callback.addPersistent(self, &PopupSurrender::ResumeGame);
  return popup;
}

}  // namespace game
