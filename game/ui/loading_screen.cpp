/*
 * Fades a full-screen cover in and out and, when set to load automatically, starts the next scene.
 * onWake waits for the analytics event, then BootRoutine picks the scene and stores the load
 * operation that LoadingProgress reads.
 */
#include "game/ui/loading_screen.h"

#include <cstdio>

#include "engine/analytics/analytics.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/random.h"
#include "game/foundation/save_manager.h"

namespace game {

namespace {

eng::TweenHandle fade(const eng::Ref<eng::UIGroup>& group, float alpha, float seconds) {
  return eng::Tween::to<float>(
             group, [group] { return group->alpha(); }, [group](const float& a) { group->setAlpha(a); }, alpha,
             seconds)
      .setEase(eng::Ease::InQuad);
}

constexpr const char* kFirstGameplayTuto = "FirstGameplayTuto";

}  // namespace

void LoadingScreen::Show(bool instant) {
  object().setActive(true);
  if (!canvasGroup) return;
  if (instant) {
    canvasGroup->setAlpha(1);
  } else {
    canvasGroup->setAlpha(0);
    fade(canvasGroup, 1, 0.2f);
  }
}

void LoadingScreen::Hide(bool, float delay) {
  eng::Ref<LoadingScreen> self(this);
  if (!canvasGroup) {
    object().setActive(false);
    return;
  }
  // The object stays active until the fade ends, or the cover would vanish at once. The reference
  // is checked because the cover may be destroyed in the meantime.
  fade(canvasGroup, 0, 0.25f).setDelay(delay).onComplete([self] {
    if (self) self->object().setActive(false);
  });
}

bool LoadingScreen::visible() const {
  return object().activeInHierarchy() && canvasGroup && canvasGroup->alpha() > 0;
}

void LoadingScreen::onWake() {
  if (!shouldAutoLoadScene) return;
  eng::Ref<LoadingScreen> self(this);
  eng::Analytics::instance().onInitialised([self](bool, bool) {
    if (self) self->StartLoading();
  });
}

void LoadingScreen::StartLoading() { startRoutine(BootRoutine()); }

eng::Routine LoadingScreen::BootRoutine() {
  co_await eng::wait::seconds(0.25);
  SaveManager* save = SaveManager::get;
  // An unseen tutorial overrides the configured scene; without a save manager the configured one
  // is kept.
  if (save && !save->GetTutoSeen(kFirstGameplayTuto)) {
    autoLoadSceneID = 2;
    // Only the default name gets a number, padded to four digits: 42 gives "Player0042". A name
    // already changed is left alone.
    if (save->GetPlayerName() == "Player") {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%04d", eng::Random::global().range(0, 10000));
      save->SetPlayerName(std::string("Player") + digits);
    }
  }
  sceneLoading = eng::loadSceneAsync(autoLoadSceneID);
}

}  // namespace game
