/*
 * Plays the celebration for reaching a league as one timed routine. ShowAfterOverlayHidden
 * activates the screen but keeps it transparent until the menu's loading screen is gone, then
 * hands over to Show; calling Show directly skips that wait. ShowRoutine fills the bar under the
 * previous league's icon, swaps in the new one, and pops up the title, the unlocked shards and the
 * continue button. The league travels in newLeague, which the routine reads again after its
 * pauses.
 */
#include "game/menu/main_menu_new_league_screen.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_tween.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/ui/better_fill_bar.h"
#include "game/ui/button_cool.h"
#include "game/ui/loading_screen.h"

namespace game {

void MainMenuNewLeagueScreen::ShowAfterOverlayHidden(const LeagueData* league) {
  newLeague = league;
  object().setActive(true);
  startRoutine(WaitForCover());
}

eng::Routine MainMenuNewLeagueScreen::WaitForCover() {
  // The object has to be active while it waits, so it is made invisible by alpha; ShowRoutine
  // fades the group back to 1.
  if (auto* g = canvasGroup.get()) g->setAlpha(0);
  // From the next frame on, while the menu's cover shows.
  do co_await eng::wait::nextFrame;
  while (mainMenu && mainMenu->loadingScreen && mainMenu->loadingScreen->visible());
  Show(newLeague);
}

void MainMenuNewLeagueScreen::Show(const LeagueData* league) {
  newLeague = league;
  startRoutine(ShowRoutine());
}

void MainMenuNewLeagueScreen::Hide(bool /*instant*/) { object().setActive(false); }

eng::Routine MainMenuNewLeagueScreen::ShowRoutine() {
  object().setActive(true);
  if (canvasGroup) eng::UITween::groupAlpha(canvasGroup, 1, 0.5f);
  const LeagueSettings* leagues = R::get && R::get->GS ? R::get->GS->leagueSettings : nullptr;
  const int i = leagues && newLeague ? leagues->indexOfLeague(newLeague) : 0;
  // The first league has none before it, so its own icon stands in and the later swap changes
  // nothing visible.
  const LeagueData* previous = leagues && i > 0 ? leagues->leagues[i - 1] : newLeague;
  if (auto* img = newLeagueTrophy.get()) img->setSprite(previous ? previous->icon : std::string());
  for (eng::Object* o : {congratsCont.get(), titleCont.get(), rewardCont.get(),
                         buttonContinue ? &buttonContinue->object() : nullptr}) {
    if (!o) continue;
    // Scaled to 0 before activation, so that none of these parts is seen at full size before its
    // own entrance.
    o->transform().setLocalScale(glm::vec3(0));
    o->setActive(true);
  }
  if (auto* o = unlockedCont.get()) o->setActive(false);
  if (auto* bar = completionBar.get()) {
    // An earlier run ends with the bar shrunk to 0, so its scale is restored here. The starting
    // fill of 0.75 is fixed and not taken from the trophies.
    bar->object().transform().setLocalScale(glm::vec3(1));
    bar->SetBarFill(0.75f);
  }
  co_await eng::wait::seconds(0.4);
  // Widgets are fetched again after each pause instead of being held across it, since they may
  // have gone in the meantime.
  if (auto* bar = completionBar.get()) bar->TweenBarToFill(1, 0.3f, 0);
  co_await eng::wait::seconds(0.5);
  if (completionBar)
    eng::Tween::scale(eng::Ref<eng::Object>(&completionBar->object()), 0.f, 0.5f).setEase(eng::Ease::InBack);
  if (auto* l = titleText.get()) l->setText("Welcome to the " + (newLeague ? newLeague->fullName : std::string()) + " league!");
  if (auto* img = newLeagueTrophy.get()) {
    img->setSprite(newLeague ? newLeague->icon : std::string());
    eng::Tween::punchScale(eng::Ref<eng::Object>(&img->object()), glm::vec3(0.2f), 0.2f, 10, 1);
  }
  co_await eng::wait::seconds(0.5);
  if (congratsCont) eng::Tween::scale(congratsCont, 1.f, 0.25f).setEase(eng::Ease::OutBack);
  if (titleCont) eng::Tween::scale(titleCont, 1.f, 0.25f).setEase(eng::Ease::OutBack).setDelay(0.2f);
  if (auto* o = rewardCont.get()) o->transform().setLocalScale(glm::vec3(1));
  eng::Object* rows = unlockedCont.get();
  eng::Object* first = unlockedLineTemplate.get();
  if (newLeague && rows && first && !newLeague->minionShardsUnlocked.empty()) {
    rows->setActive(true);
    const GameSettings* gs = R::get ? R::get->GS : nullptr;
    for (size_t k = 0; k < newLeague->minionShardsUnlocked.size(); ++k) {
      const MinionClass c = newLeague->minionShardsUnlocked[k];
      // The template itself serves as the first row and the others are copies of it, so a league
      // with one unlocked class creates no objects.
      eng::Object& row = k == 0 ? *first : eng::instantiate(*first, rows);
      row.setName("unlockedLine" + std::to_string(k));
      eng::Ref<eng::Object> shard = row.child("unlockedHeroShard");
      if (auto* img = shard ? shard->getComponent<eng::UIImage>().get() : nullptr)
        img->setSprite(EconomyManager::GetCurrency(EconomyManager::GetCurrencyTypeForClass(c)).icon);
      const MinionClassData* data = gs ? gs->GetMinionClass(c) : nullptr;
      eng::Ref<eng::Object> line = row.child("unlockedText");
      if (auto* l = line ? line->getComponent<eng::UILabel>().get() : nullptr)
        l->setText("You can now get shard for " + (data ? data->Name : enumName(c)));
      row.transform().setLocalScale(glm::vec3(0));
      // Rows follow each other by 0.1 s: the first starts after 0.4 s, the third after 0.6 s. The
      // button below starts at 0.8 s whatever the number of rows, so it comes last only with up to
      // four.
      eng::Tween::scale(eng::Ref<eng::Object>(&row), 1.f, 0.25f).setEase(eng::Ease::OutBack).setDelay(0.4f + 0.1f * static_cast<float>(k));
    }
  }
  if (buttonContinue)
    eng::Tween::scale(eng::Ref<eng::Object>(&buttonContinue->object()), 1.f, 0.25f).setEase(eng::Ease::OutBack).setDelay(0.8f);
}

}  // namespace game
