#pragma once
// The battle scene "Game" as the game builds it, on a headless engine with a
// fresh save in a temporary folder, and a few ways to drive it.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/analytics/analytics.h"
#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/input/input.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/storage/files.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/random.h"
#include "engine/window/window.h"
#include "game/battle/battle_actor.h"
#include "game/battle/screens/loot_screen.h"
#include "game/ui/ui_manager.h"
#include "game/battle/screens/menu_ingame.h"
#include "game/battle/screens/menu_start.h"
#include "game/battle/screens/popup_win_lose.h"
#include "game/battle/screens/tuto_hand_tap.h"
#include "game/battle/controller.h"
#include "game/battle/enemy_controls.h"
#include "game/battle/field.h"
#include "game/battle/field_dice.h"
#include "game/battle/game_manager.h"
#include "game/battle/hand.h"
#include "game/battle/minion.h"
#include "game/battle/player_info.h"
#include "game/battle/round_timer.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/scenes/scenes.h"
#include "tests/support/flow.h"

namespace game::test {

class BattleFixture : public ::testing::Test {
 protected:
  // Builds the battle; with `tutorialSeen` the match is a normal one, else the first-match tutorial.
  void StartBattle(bool tutorialSeen) {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("dice_battle_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    eng::files::setPersistentDataPath(dir_.string());
    eng::Random::seedGlobal(7);
    eng::Screen::setSize(540, 1169);
    eng::EngineOptions options;
    options.headless = true;
    engine_ = std::make_unique<eng::Engine>(options);
    input_ = &engine_->addService<eng::Input>();
    eng::TweenService::install(*engine_);
    engine_->addService<eng::AnalyticsService>();
    eng::PhysicsService::install(*engine_);
    eng::NavigationService::install(*engine_);
    engine_->addService<eng::UI>();
    std::string error;
    ASSERT_TRUE(scenes::registerScenes(error)) << error;
    eng::loadScene(0);
    engine_->tick();
    ASSERT_NE(SaveManager::get, nullptr);
    if (tutorialSeen) SaveManager::get->SetTutoSeen(TutorialScreen::FirstGameplayTutoName);
    eng::loadScene(2);
    engine_->tickUntil([] { return CurrentField() != nullptr; }, 10);
    ASSERT_NE(CurrentField(), nullptr);
  }

  void TearDown() override {
    engine_.reset();
    ReloadSceneSettings::opponentInfo.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) engine_->tick();
  }
  // Runs until the countdown has started the match.
  void RunToMatchStart() {
    engine_->tickUntil([] { return MatchIsOn(); }, 600);
    ASSERT_TRUE(MatchIsOn());
  }
  // Runs until the countdown's label has faded away (the debug keys wait for it).
  void RunPastCountdownLabel() {
    engine_->tickUntil([] { return !ui().menuStart->countdownText->LabelActiveAndEnabled(); }, 600);
  }

  // Holds the computer opponent idle, so only the test's own dice are on the arena.
  static void QuietOpponent() {
    if (EnemyControls* enemy = CurrentControls()->EnemyControls.get()) {
      enemy->StopPlaying = true;
      enemy->Stop();
    }
  }

  static Field& field() { return *CurrentField(); }
  static Controller& controls() { return *CurrentControls(); }
  static GameManager& game() { return *CurrentGame(); }
  static UIManager& ui() { return *R::get->ui; }
  static Tower& tower(Faction f) { return *field().GetAlliedTower(f); }
  static HandDice& playerSlot(int i) { return *field().PlayerSide->Hand->DicesInHand[static_cast<size_t>(i)]; }

  // The screen point of a world position, in pixels from the bottom-left.
  static glm::vec2 ScreenOf(glm::vec3 world) { return glm::vec2(eng::Camera::main()->worldToScreenPoint(world)); }

  // One pointer transition, then one frame.
  void Pointer(eng::Input::PointerAction action, glm::vec2 pixels) {
    input_->inject(action, pixels);
    engine_->tick();
  }
  // A press on a slot's die, then one frame.
  void Pick(HandDice& slot) { Pointer(eng::Input::PointerAction::Down, ScreenOf(slot.transform().position())); }
  // A tap on the object of this name path through the real input path; fails when it cannot be tapped.
  void Tap(const std::string& name) { ASSERT_TRUE(flow::tap(*engine_, name)); }
  // Steps until the object of this name path can be tapped (at most `seconds`).
  void WaitFor(const std::string& name, double seconds = 30) {
    ASSERT_TRUE(flow::waitTappable(*engine_, name, seconds));
  }
  void Key(eng::Key key) {
    input_->injectKey(key, true);
    engine_->tick();
    input_->injectKey(key, false);
    engine_->tick();
  }

  std::unique_ptr<eng::Engine> engine_;
  eng::Input* input_ = nullptr;
  std::filesystem::path dir_;
};

}  // namespace game::test
