/*
 * Covers the screen during scene changes and, when flagged to, boots the game. BuildLoadingScreen
 * makes the canvas, the cover and its component; Show and Hide then drive the group's alpha and
 * the object's active state. For a boot, onWake waits for the analytics callback, StartLoading
 * lets one call through, and BootRoutine picks the scene index and starts the asynchronous load
 * that LoadingProgress reads.
 */
#include "game/ui/loading_screen.h"

#include <cstdio>

#include "engine/analytics/analytics.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/random.h"
#include "game/foundation/save_manager.h"
#include "game/ui/kit_art.h"
#include "game/ui/kit_build.h"

namespace game {

namespace {

eng::TweenHandle fade(const eng::Ref<eng::UIGroup>& group, float alpha, float seconds) {
  return eng::UITween::groupAlpha(group, alpha, seconds).setEase(eng::Ease::InQuad);
}

}  // namespace

void LoadingScreen::Show(bool instant) {
  object().setActive(true);
  if (!canvasGroup) return;
  // Stops a fade still running on the group; a pending Hide would otherwise pull the alpha down
  // and deactivate the cover just shown.
  eng::Tween::kill(canvasGroup);
  if (instant) {
    canvasGroup->setAlpha(1);
  } else {
    canvasGroup->setAlpha(0);
    fade(canvasGroup, 1, 0.2f);
  }
}

void LoadingScreen::Hide(bool, float delay) {
  // With no group there is nothing to fade, so the cover goes at once and the delay is ignored.
  if (!canvasGroup) {
    object().setActive(false);
    return;
  }
  // The callback runs after the delay and the fade, when the cover may already be gone, so it
  // tests this reference first.
  eng::Ref<LoadingScreen> self(this);
  fade(canvasGroup, 0, 0.25f).setDelay(delay).onComplete([self] {
    if (self) self->object().setActive(false);
  });
}

bool LoadingScreen::visible() const {
  return object().activeInHierarchy() && canvasGroup && canvasGroup->alpha() > 0;
}

std::string LoadingScreen::DefaultPlayerName(int number) {
  char digits[16];
  // Pads but never shortens: 42 gives "Player0042".
  std::snprintf(digits, sizeof digits, "%04d", number);
  return std::string("Player") + digits;
}

void LoadingScreen::onWake() {
  if (!shouldAutoLoadScene) return;
  eng::Ref<LoadingScreen> self(this);
  eng::Analytics::get().onInitialised([self](bool, bool) {
    if (self) self->StartLoading();
  });
}

void LoadingScreen::StartLoading() {
  if (bootStarted_) return;
  bootStarted_ = true;
  startRoutine(BootRoutine());
}

eng::Routine LoadingScreen::BootRoutine() {
  co_await eng::wait::seconds(0.25);
  SaveManager* save = SaveManager::get;
  // A missing save manager is logged but does not stop the boot; the configured scene is still
  // loaded.
  if (!save) {
    eng::log::error("LoadingScreen: no SaveManager in the loading scene", this);
  } else if (!save->GetTutoSeen(kFirstGameplayTuto)) {
    // A new player's destination replaces the configured index before the load below reads it.
    autoLoadSceneID = kGameSceneIndex;
    // Only the name "Player" is replaced, so any other name stays.
    if (save->GetPlayerName() == "Player")
      save->SetPlayerName(DefaultPlayerName(eng::Random::global().range(0, 10000)));
  }
  sceneLoading = eng::loadSceneAsync(autoLoadSceneID);
}

LoadingScreenDef DefaultLoadingScreenDef() { return {}; }

LoadingScreen& BuildLoadingScreen(const LoadingScreenDef& def) {
  if (eng::UI* ui = eng::UI::current()) kit::EnsureKitSprites(*ui);
  eng::Object& canvas = kit::OverlayCanvas(def.name + "Canvas", def.sortOrder);
  eng::Object& cover = eng::Object::create(def.name, &canvas);
  eng::uiRect(cover).stretch();
  auto& image = cover.addComponent<eng::UIImage>();
  image.setColor(def.color);
  image.raycastTarget = true;  // the cover takes every tap while it is visible
  auto& gradient = cover.addComponent<eng::UIGradient>();
  gradient.setGradient(eng::UIColorGradient::twoColors({0.7f, 0.75f, 0.85f, 1}, {1.25f, 1.2f, 1.15f, 1}));
  auto& loading = cover.addComponent<LoadingScreen>();
  loading.canvasGroup = &cover.addComponent<eng::UIGroup>();
  // onWake reads this flag to decide whether to boot, so it has to be set before the component
  // wakes.
  loading.shouldAutoLoadScene = def.bootsGame;
  loading.autoLoadSceneID = def.autoLoadSceneID;

  eng::Object& dice = kit::Place(cover, "Logo", {0.5f, 0.5f}, {0, 330}, {360, 360});
  auto& logo = dice.addComponent<eng::UIImage>();
  logo.setSprite(kit::sprites::kLogo);
  logo.setPreserveAspect(true);
  logo.raycastTarget = false;
  kit::Text(cover, "Title", "Dice Battle", 150, {0.5f, 0.5f}, {0, 20}, {1100, 220}).object()
      .addComponent<eng::UISoftShadow>().setDistance(8);
  kit::Text(cover, "Loading", "Loading...", 64, {0.5f, 0}, {0, 260}, {900, 120}, {1, 1, 1, 0.8f});
  // Deactivates the finished cover with all its children; Show activates it again.
  if (!def.startsVisible) cover.setActive(false);
  return loading;
}

}  // namespace game
