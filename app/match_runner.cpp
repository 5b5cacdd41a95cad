/*
 * Plays matches unattended by injecting pointer events and watching scene names and game objects.
 * onLateEngine runs a state machine from boot through menu, loading, countdown, battle and grants,
 * then back to the menu or to the end of the run, and handles one state per call. onFrameBegin
 * sends what was put off to a later frame: the lift of a tap and the next step of the bot's throw.
 * Waits and time limits are in game time, measured from lastTap_, stateTime_ or startTime_.
 */
#include "app/match_runner.h"

#include <algorithm>
#include <cstdio>

#include "engine/gfx/gfx.h"
#include "engine/input/input.h"
#include "engine/ui/tap_target.h"
#include "engine/util/text_format.h"
#include "game/battle/aim_math.h"
#include "game/battle/screens/loot_screen.h"
#include "game/battle/screens/popup_win_lose.h"
#include "game/battle/screens/tuto_hand_tap.h"
#include "game/battle/controller.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/hand.h"
#include "game/battle/minion.h"
#include "game/battle/round_timer.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/main_menu.h"
#include "game/scenes/scenes.h"
#include "game/ui/ui_manager.h"

namespace app {

namespace {

constexpr int kDragFrames = 6;

// Prefers the camera held by the controls and falls back to the main one when there are no
// controls or they hold none.
eng::Camera* camera() {
  game::Controller* controls = game::CurrentControls();
  if (controls)
    if (auto* c = controls->mainCamera.get()) return c;
  return eng::Camera::main();
}

}  // namespace

std::string MatchReport::json() const {
  return "{\"seed\":" + std::to_string(seed) + ",\"winner\":\"" + winner + "\",\"length\":" + eng::formatReal(length) +
         ",\"overtime\":" + (overtime ? "true" : "false") + ",\"peakMinions\":" + std::to_string(peakMinions) + ",\"trophies\":" + std::to_string(trophies) +
         ",\"soft\":" + std::to_string(soft) + "}";
}

// The default report is flushed at once, since stdout into a pipe or file is buffered and a reader
// would otherwise see the lines late.
MatchRunner::MatchRunner(int matches, std::uint64_t seed, bool autoplay)
    : matches_(std::max(1, matches)), seed_(seed), autoplay_(autoplay) {
  onReport = [](const MatchReport& r) {
    std::fputs((r.json() + "\n").c_str(), stdout);
    std::fflush(stdout);
  };
}

int MatchRunner::liveMinions() {
  game::Field* field = game::CurrentField();
  if (!field) return 0;
  int n = 0;
  for (const auto* list : {&field->PlayerMinions, &field->EnemyMinions})
    for (const auto& m : *list)
      if (m && !m->isDying) ++n;
  return n;
}

void MatchRunner::startMatch() {
  // done_ counts finished matches, so a base seed of 100 gives 100, 101, 102 for the first three.
  matchSeed_ = seed_ + static_cast<std::uint64_t>(done_);
  eng::Random::seedGlobal(matchSeed_);
  // Played in a set league, every match starts from the same progress, so its seed alone replays it.
  if (game::SaveManager* save = game::SaveManager::get; save && league > 0) {
    save->SetWinsInARow(0);
    StartInLeague(*save);
  }
  eng::Time::setTimeScale(1);
  state_ = State::Menu;
  stateTime_ = eng::Time::time();
  peak_ = 0;
  throwStep_ = 0;
}

// One tap at a time: while a lift is pending, a new press is refused. The point is kept so the
// lift lands where the press did even if the element has moved. lastTap_ changes only on success
// and paces the callers.
bool MatchRunner::tapByName(const char* name) {
  eng::Input* input = eng::Input::current();
  if (!input || releasePending_) return false;
  const eng::UITapTarget target = eng::locateTapTarget(name);
  if (!target) return false;
  input->inject(eng::Input::PointerAction::Down, target.point);
  tapAt_ = target.point;
  releasePending_ = true;
  lastTap_ = eng::Time::time();
  return true;
}

// league counts from 1, so 3 reads leagues[2]. A number past the end, or content without league
// settings, logs an error and sets league to 0, so later matches skip this step and go by the
// saved trophies.
void MatchRunner::StartInLeague(game::SaveManager& save) {
  const game::GameSettings* gs = game::scenes::content().gameSettings();
  const game::LeagueSettings* leagues = gs ? gs->leagueSettings : nullptr;
  if (!leagues || league > static_cast<int>(leagues->leagues.size())) {
    eng::log::error("No league " + std::to_string(league) + " to play in");
    league = 0;
    return;
  }
  save.SetTrophiesCount(leagues->leagues[static_cast<size_t>(league - 1)]->trophyThreshold);
}

// Fills in what is known when the battle ends; reportLoop adds trophies and soft later. done_ goes
// up before onMatchEnded runs, so matchesDone() already includes this match there.
void MatchRunner::finishMatch(const std::string& winner) {
  MatchReport r;
  r.seed = matchSeed_;
  r.winner = winner;
  r.length = eng::Time::time() - startTime_;
  if (auto timer = eng::findFirst<game::RoundTimer>(eng::IncludeInactive::Yes)) r.overtime = timer->enteredOvertime;
  r.peakMinions = peak_;
  ++done_;
  if (onMatchEnded) onMatchEnded(r);
  pending_ = r;
  // A match given up at the time limit has no grants: straight back to the menu.
  if (winner == "None") eng::loadScene("MainMenu");
  state_ = State::Ending;
  stateTime_ = eng::Time::time();
}

namespace {

bool menuReady() {
  return eng::activeScene().name == "MainMenu" && game::R::get && game::R::get->mainMenu &&
         game::R::get->mainMenu->isInit;
}

}  // namespace

// Leaving the Game scene is the sign that the end screens are through, and then the menu must also
// be initialised. Inside the Game scene a call makes at most one tap, and a successful tap starts
// the pause again.
bool MatchRunner::grantsDone() {
  if (eng::activeScene().name != "Game") return menuReady();  // the result popup went back to the menu
  if (eng::Time::time() - lastTap_ < screenPause) return false;
  // The end-of-match screens in the order they come, each tapped by name once it can be.
  for (const char* name : {"giftButton", "buttonContinue", "collectRewardsButton"})
    if (tapByName(name)) break;
  return false;
}

void MatchRunner::reportLoop() {
  if (game::SaveManager* save = game::SaveManager::get) {
    pending_.trophies = save->GetTrophiesCount();
    pending_.soft = save->GetCurrencyValue("Soft");
  }
  if (onReport) onReport(pending_);
}

void MatchRunner::nextMatchOrQuit() {
  if (done_ >= matches_) {
    // Set before the quit request, so further calls of onLateEngine do nothing while the run winds
    // down.
    state_ = State::Finished;
    if (eng::Engine* e = eng::Engine::current()) e->requestQuit();
  } else {
    startMatch();
  }
}

void MatchRunner::onLateEngine() {
  switch (state_) {
    case State::Boot:
      if (game::SaveManager* save = game::SaveManager::get) {
        save->SetTutoSeen(game::TutorialScreen::FirstGameplayTutoName);
        startMatch();
      }
      break;
    case State::Menu:
      // A new player's first start goes straight to the battle; the loops start from the menu.
      if (eng::activeScene().name == "Game" && !leftBattle_) {
        // Keeps a scene that stays "Game" for another frame from asking for the menu again.
        leftBattle_ = true;
        eng::loadScene("MainMenu");
      }
      // lastTap_ starts at -1e9, so the first tap need not wait. After a tap on one of the other
      // two names, Play is tried again once 0.6 game seconds have passed.
      if (menuReady() && eng::Time::time() - lastTap_ > 0.6) {
        // A promotion is acknowledged, and the home page brought back, before Play.
        if (tapByName("playButton")) {
          state_ = State::Loading;
          stateTime_ = eng::Time::time();
        } else if (!tapByName("MainMenuNewLeagueScreen/buttonContinue")) {
          tapByName("tabBar/Main");
        }
      } else if (eng::Time::time() - stateTime_ > grantsTimeLimit) {
        eng::log::error("Match runner: the menu's Play could not be tapped");
        state_ = State::Finished;
        if (eng::Engine* e = eng::Engine::current()) e->requestQuit();
      }
      break;
    case State::Loading:
      if (eng::activeScene().name == "Game" && game::CurrentGame()) {
        state_ = State::Countdown;
      } else {
        // The background load takes as many frames as the machine needs; the battle is built
        // from the match's seed whatever the menu drew meanwhile.
        eng::Random::seedGlobal(matchSeed_);
      }
      break;
    case State::Countdown:
      if (game::MatchIsOn()) {
        state_ = State::Playing;
        // Taken when the match turns on, so the countdown is not part of the reported length.
        startTime_ = eng::Time::time();
      }
      break;
    case State::Playing: {
      peak_ = std::max(peak_, liveMinions());
      game::GameManager* gm = game::CurrentGame();
      if (!game::MatchIsOn()) {
        // The last round decides. A status without a value counts as lost, and a match that ended
        // with no rounds on record is reported as "None".
        const bool won = gm && !gm->roundsStatuses.empty() && gm->roundsStatuses.back().value_or(false);
        finishMatch(gm && !gm->roundsStatuses.empty() ? (won ? "Player" : "Enemy") : "None");
      } else if (eng::Time::time() - startTime_ > matchTimeLimit) {
        finishMatch("None");
      }
      break;
    }
    case State::Ending:
      if (grantsDone()) {
        reportLoop();
        nextMatchOrQuit();
      } else if (eng::Time::time() - stateTime_ > grantsTimeLimit) {
        // The state stays Ending with a fresh time limit: once the menu is ready, grantsDone
        // returns true and the match is still reported.
        eng::log::error("Match runner: the grants of the match did not finish in time");
        eng::loadScene("MainMenu");
        stateTime_ = eng::Time::time();
      }
      break;
    case State::Finished:
      break;
  }
}

void MatchRunner::onFrameBegin() {
  if (releasePending_) {
    if (eng::Input* input = eng::Input::current()) input->inject(eng::Input::PointerAction::Up, tapAt_);
    releasePending_ = false;
  }
  if (autoplay_ && state_ == State::Playing) driveBot();
}

// Makes one step per call: a press, kDragFrames moves and a release, eight calls in all. If the
// controls switch off midway, throwStep_ keeps its place and the throw goes on when they are back.
void MatchRunner::driveBot() {
  eng::Input* input = eng::Input::current();
  game::Controller* controls = game::CurrentControls();
  game::Field* field = game::CurrentField();
  eng::Camera* cam = camera();
  if (!input || !controls || !field || !cam || !controls->isOn) return;
  if (throwStep_ == 0) {
    game::HandDeck* hand = field->PlayerSide && field->PlayerSide->Hand ? field->PlayerSide->Hand.get() : nullptr;
    if (!hand) return;
    game::HandDice* ready = nullptr;
    for (const auto& slot : hand->DicesInHand)
      if (slot && slot->DiceReady() && slot->Data) {
        ready = slot.get();
        break;
      }
    if (!ready) return;
    eng::Random& random = eng::Random::global();
    const glm::vec3 slot = ready->transform().position();
    pressAt_ = glm::vec2(cam->worldToScreenPoint(slot));
    // The pointer that the controller's aiming mode turns into the chosen point.
    auto pointerFor = [&](glm::vec3 point) {
      if (controls->useSlingshotAim && point.z > slot.z) return game::SlingshotPointerFor(pressAt_, slot, point);
      return glm::vec2(cam->worldToScreenPoint(point));
    };
    glm::vec2 aim{0};
    // Points inside the controller's cancel rectangle are drawn again, up to 20 tries; after that
    // the last one is used as it stands.
    for (int attempt = 0; attempt < 20; ++attempt) {
      const float x = random.range(game::kAimMinX, game::kAimMaxX);
      const float z = random.range(game::kAimMinZ, game::kAimMaxZ);
      aim = pointerFor(glm::vec3(x, game::kAimPlaneHeight, z));
      if (!controls->cancelAimingRect.Contains(aim)) break;
    }
    releaseAt_ = aim;
    input->inject(eng::Input::PointerAction::Down, pressAt_);
    throwStep_ = 1;
    return;
  }
  if (throwStep_ <= kDragFrames) {
    // Step 1 gives 1/6, step 3 gives 0.5 and step 6 gives 1, so the pointer is already on the
    // release point a frame before it lifts. The cast avoids integer division, which would give 0
    // until the last step.
    const float t = static_cast<float>(throwStep_) / kDragFrames;
    input->inject(eng::Input::PointerAction::Move, glm::mix(pressAt_, releaseAt_, t));
    ++throwStep_;
    return;
  }
  input->inject(eng::Input::PointerAction::Up, releaseAt_);
  throwStep_ = 0;
}

}  // namespace app
