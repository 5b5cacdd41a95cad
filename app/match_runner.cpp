#include "app/match_runner.h"

#include <algorithm>
#include <cstdio>

#include "engine/gfx/gfx.h"
#include "engine/input/input.h"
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
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/scenes/scenes.h"
#include "game/ui/ui_manager.h"

namespace app {

namespace {

constexpr int kDragFrames = 6;

eng::Camera* camera() {
  game::Controller* controls = game::CurrentControls();
  if (controls)
    if (auto* c = controls->mainCamera.get()) return c;
  return eng::Camera::main();
}

}  // namespace

std::string MatchReport::json() const {
  return "{\"seed\":" + std::to_string(seed) + ",\"winner\":\"" + winner + "\",\"length\":" + eng::formatReal(length) +
         ",\"overtime\":" + (overtime ? "true" : "false") + ",\"peakMinions\":" + std::to_string(peakMinions) + "}";
}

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
  matchSeed_ = seed_ + static_cast<std::uint64_t>(done_);
  eng::Random::seedGlobal(matchSeed_);
  // Every match starts from the same progress, so its seed alone replays it.
  if (game::SaveManager* save = game::SaveManager::get) {
    save->SetTutoSeen(game::TutorialScreen::FirstGameplayTutoName);
    save->SetWinsInARow(0);
    if (league > 0) StartInLeague(*save);
  }
  eng::Time::setTimeScale(1);
  eng::loadScene("Game");
  state_ = State::Loading;
  stateTime_ = eng::Time::time();
  peak_ = 0;
  throwStep_ = 0;
}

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

void MatchRunner::finishMatch(const std::string& winner) {
  MatchReport r;
  r.seed = matchSeed_;
  r.winner = winner;
  r.length = eng::Time::time() - startTime_;
  if (auto timer = eng::findFirst<game::RoundTimer>(eng::IncludeInactive::Yes)) r.overtime = timer->enteredOvertime;
  r.peakMinions = peak_;
  ++done_;
  if (onReport) onReport(r);
  // A match given up at the time limit has no grants to wait for.
  if (winner == "None") return nextMatchOrQuit();
  state_ = State::Ending;
  stateTime_ = eng::Time::time();
  screen_ = nullptr;
}

bool MatchRunner::grantsDone() {
  if (eng::activeScene().name != "Game") return true;  // the result popup went back to the menu
  game::UIManager* ui = game::R::get ? game::R::get->ui.get() : nullptr;
  if (!ui) return false;
  game::LootScreen* loot = ui->lootScreen.get();
  game::PopupWinLose* result = ui->menuWinLoose.get();
  const void* shown = loot && loot->object().activeInHierarchy()       ? static_cast<const void*>(loot)
                      : result && result->object().activeInHierarchy() ? static_cast<const void*>(result)
                                                                        : nullptr;
  if (shown != screen_) {
    screen_ = shown;
    screenSince_ = eng::Time::time();
    return false;
  }
  if (!shown || eng::Time::time() - screenSince_ < screenPause) return false;
  if (shown == loot) loot->ClickButtonContinue();
  else result->OnClickOnCollect();
  return false;
}

void MatchRunner::nextMatchOrQuit() {
  if (done_ >= matches_) {
    state_ = State::Finished;
    if (eng::Engine* e = eng::Engine::current()) e->requestQuit();
  } else {
    startMatch();
  }
}

void MatchRunner::onLateEngine() {
  switch (state_) {
    case State::Boot:
      if (game::SaveManager::get) startMatch();
      break;
    case State::Loading:
      if (eng::activeScene().name == "Game" && game::CurrentGame()) state_ = State::Countdown;
      break;
    case State::Countdown:
      if (game::MatchIsOn()) {
        state_ = State::Playing;
        startTime_ = eng::Time::time();
      }
      break;
    case State::Playing: {
      peak_ = std::max(peak_, liveMinions());
      game::GameManager* gm = game::CurrentGame();
      if (!game::MatchIsOn()) {
        const bool won = gm && !gm->roundsStatuses.empty() && gm->roundsStatuses.back().value_or(false);
        finishMatch(gm && !gm->roundsStatuses.empty() ? (won ? "Player" : "Enemy") : "None");
      } else if (eng::Time::time() - startTime_ > matchTimeLimit) {
        finishMatch("None");
      }
      break;
    }
    case State::Ending:
      if (grantsDone()) {
        nextMatchOrQuit();
      } else if (eng::Time::time() - stateTime_ > grantsTimeLimit) {
        eng::log::error("Match runner: the grants of the match did not finish in time");
        nextMatchOrQuit();
      }
      break;
    case State::Finished:
      break;
  }
}

void MatchRunner::onFrameBegin() {
  if (autoplay_ && state_ == State::Playing) driveBot();
}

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
    const float t = static_cast<float>(throwStep_) / kDragFrames;
    input->inject(eng::Input::PointerAction::Move, glm::mix(pressAt_, releaseAt_, t));
    ++throwStep_;
    return;
  }
  input->inject(eng::Input::PointerAction::Up, releaseAt_);
  throwStep_ = 0;
}

}  // namespace app
