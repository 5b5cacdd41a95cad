/*
 * Starts up a scene's services and keeps the player's level counters. R::onWake restores the time
 * scale, loads the saved counters, starts the shared managers and then runs the start-up steps of
 * the menu or the battle, so a SaveManager must already exist. The level methods move the
 * counters, and most store them through saveCounters. LevelManager::Init places the scenery that
 * matches the registry's current level.
 */
#include "game/foundation/registry.h"

#include "game/foundation/economy_manager.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/saturating.h"
#include "game/foundation/save_manager.h"
#include "game/foundation/sound_manager.h"

namespace game {

namespace {

// Plain % keeps the sign of a, which would be a bad index; here -1 with n = 5 gives 4. Callers
// make sure n is above 0.
int positiveModulo(int a, int n) { return ((a % n) + n) % n; }

SaveManager& saves() {
  if (!SaveManager::get) throw eng::MissingReference("no SaveManager: the loading scene must come first");
  return *SaveManager::get;
}

template <class T> T& need(eng::Ref<T> ref, const char* what) {
  if (!ref) throw eng::MissingReference(what);
  return *ref;
}

}  // namespace

int R::levelsCount() const {
  // The SaveManager's settings take precedence over the registry's own. Throwing on an empty list
  // keeps zero out of the modulo in the callers.
  const GameSettings* gs = SaveManager::get && SaveManager::get->GS ? SaveManager::get->GS : GS;
  const int n = gs ? gs->GetLevelsCount() : 0;
  if (n <= 0) throw std::logic_error("GameSettings has no levels");
  return n;
}

void R::onWake() {
  // The first live registry keeps the pointer, and onDestroy clears it only for that one.
  if (!get) get = this;
  if (auto* engine = eng::Engine::current()) engine->setTargetFrameRate(60);
  // A scale forced by the cheats lasts for the scene it was set in: each scene starts at 1.
  RestoreTimeScale();
  SaveManager& s = saves();
  // The counters must be loaded before LevelManager::Init below, which chooses the scenery by
  // currentLevel.
  s.LoadLevelInfoSafely(currentLevel, currentLevelGlobal, gameLoop, maxLevelGlobal);
  hasMusic = s.CheckIfHasMusic();
  hasSFX = s.CheckIfHasSFX();
  const auto cameraObject = object().child("Main Camera");
  if (!cameraObject) throw eng::MissingReference("the registry has no child \"Main Camera\"");
  mainCamera = cameraObject->getComponent<eng::Camera>();
  economyManager = getComponent<EconomyManager>();
  need(economyManager, "no EconomyManager beside the registry").Init();
  haptics = getComponent<HapticManager>();
  need(haptics, "no HapticManager beside the registry").Init();
  eventManager = getComponent<EventManager>();
  need(getComponentInChildren<SoundManager>(eng::IncludeInactive::Yes), "no SoundManager under the registry").Init();
  if (mode == Mode::Menu) {
    if (!initMainMenu) throw eng::MissingReference("no main menu start-up");
    initMainMenu(*this);
  } else if (mode == Mode::Game) {
    // The hooks are checked together before any of them runs, so a missing one stops the battle
    // start-up before it begins.
    if (!bindGameScene || !initGameManager || !initUIManager) throw eng::MissingReference("no battle start-up");
    bindGameScene(*this);
    auto lm = eng::findByName("LevelManager");
    if (!lm) throw eng::MissingReference("no object named \"LevelManager\"");
    levelManager = lm->getComponent<LevelManager>();
    need(levelManager, "no LevelManager on \"LevelManager\"").Init();
    initGameManager(*this);
    initUIManager(*this);
    need(eng::Ref<R>(get), "no registry").economyManager->ResetCurrency(CurrencyType::Ingame);
  }
  // Cleared last, so the start-up steps above can still read the flag. The level data, opponent
  // and chosen dice are not touched.
  ReloadSceneSettings::Clear();
}

void R::onDestroy() {
  if (get == this) get = nullptr;
}

void R::RestoreTimeScale() {
  // The value -1 means that no scale is forced, and the game runs at 1.
  const int scale = cheatForceTimeScale == -1 ? 1 : cheatForceTimeScale;
  eng::Time::setTimeScale(static_cast<float>(scale));
  eng::log::info("Setting timescale to:" + std::to_string(scale));
}

void R::LoadMainMenu() {
  RestoreTimeScale();
  eng::loadScene("MainMenu");
}

void R::CompleteCurrentLevel() {
  currentLevel = SaturatingAdd(currentLevel, 1);
  currentLevelGlobal = SaturatingAdd(currentLevelGlobal, 1);
  // With ten levels and all three counters at 9, the level becomes 10 and a new record, then wraps
  // to 1 while gameLoop gains one. The global counter stays at 10.
  if (currentLevel > maxLevelGlobal) {
    maxLevelGlobal = currentLevel;
    if (currentLevel >= levelsCount()) {
      currentLevel = 1;
      gameLoop = SaturatingAdd(gameLoop, 1);
    }
  }
  // Keeps the record at or above the global counter, which SetCurrentLevelGlobal uses as its upper
  // limit.
  if (currentLevelGlobal > maxLevelGlobal) maxLevelGlobal = currentLevelGlobal;
  saveCounters();
}

void R::saveCounters() { saves().SetLevelValues(currentLevel, currentLevelGlobal, gameLoop, maxLevelGlobal); }

void R::LoadLevelScene(const std::string& sceneName, bool) { startRoutine(LoadLevelSceneRoutine(sceneName)); }

// The name is taken by value because the routine can outlive the caller's string, such as the
// temporary made from "Game".
eng::Routine R::LoadLevelSceneRoutine(std::string sceneName) {
  eng::LoadOp op = eng::loadSceneAsync(sceneName);
  while (!op.isDone()) co_await eng::wait::nextFrame;
}

void R::LoadNextLevel() {
  // Stored before the load, since this static record outlives the scene. It is null when
  // currentLevel is outside the list.
  ReloadSceneSettings::currentLevelData = GetNextLevelData();
  startRoutine(LoadLevelSceneRoutine("Game"));
}

const LevelData* R::GetNextLevelData() const {
  if (!GS || currentLevel < 0 || currentLevel >= GS->GetLevelsCount()) return nullptr;
  return GS->levels[static_cast<size_t>(currentLevel)];
}

// Unlike the other setters this does not save. With ten levels and a record of 30, 23 selects
// level 3; a value above the record is cut to it first.
void R::SetCurrentLevelGlobal(int value) {
  currentLevelGlobal = std::min(value, maxLevelGlobal);
  currentLevel = positiveModulo(currentLevelGlobal, levelsCount());
}

void R::SetToPreviousLevel() {
  currentLevelGlobal = SaturatingAdd(currentLevelGlobal, -1);
  // Index 0 steps back to the last level: with ten levels, 0 becomes 9.
  currentLevel = (currentLevel == 0 ? levelsCount() : currentLevel) - 1;
  saveCounters();
}

void R::SetToNextLevel() {
  currentLevelGlobal = SaturatingAdd(currentLevelGlobal, 1);
  currentLevel += 1;
  // The step past the last index returns to 0, while the global counter keeps rising.
  if (currentLevel == levelsCount()) currentLevel = 0;
  saveCounters();
}

void R::SetCurrentLevelToMaxLevel() {
  currentLevelGlobal = maxLevelGlobal;
  currentLevel = positiveModulo(currentLevelGlobal, levelsCount());
  saveCounters();
}

void LevelManager::Init() {
  // Scenery already placed under this object wins: the first child is used and no template is
  // instantiated.
  if (!object().children().empty()) {
    level = object().children().front()->getComponent<Level>();
    return;
  }
  if (levels.empty()) throw std::logic_error("LevelManager has no levels");
  const int current = R::get ? R::get->currentLevel : 0;
  const int n = static_cast<int>(levels.size());
  // The level wraps around this list's own length, so a short list repeats: with three templates,
  // level 7 uses index 1.
  const eng::Object* source = levels[static_cast<size_t>(positiveModulo(current, n))];
  if (!source) throw eng::MissingReference("LevelManager level template missing");
  eng::Object& inst = eng::instantiate(*source, &object(), eng::AtWorld(glm::vec3(0), glm::quat(1, 0, 0, 0)));
  inst.transform().setLocalScale(glm::vec3(1));
  level = inst.getComponent<Level>();
}

}  // namespace game
