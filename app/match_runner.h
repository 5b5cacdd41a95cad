#pragma once
// Test and benchmark tooling: plays battles back to back from the battle scene, the first-match
// tutorial taken as seen, optionally with a bot on the player's side that throws each ready die
// at a random aim point through the same pointer steps as a person. Each finished match prints
// one JSON line. Nothing in the game's screens reaches it.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/util/random.h"

namespace game {
class SaveManager;
}

namespace app {

struct MatchReport {
  std::uint64_t seed = 0;   // the random seed the match started from
  std::string winner;       // "Player", "Enemy", or "None" when the safety limit stopped it
  double length = 0;        // game seconds from the start of the match to its end
  bool overtime = false;    // the round clock reached overtime
  int peakMinions = 0;      // the most units alive on the arena at once
  std::string json() const;
};

class MatchRunner final : public eng::EngineService {
 public:
  MatchRunner(int matches, std::uint64_t seed, bool autoplay);

  // Called with each finished match; prints its JSON line to stdout by default.
  std::function<void(const MatchReport&)> onReport;
  // Game seconds after which a match that has not ended is given up (reported with winner "None").
  double matchTimeLimit = 1200;
  // Game seconds the end of a match is left to run before the next match.
  double endPause = 2;
  // League number (1 = the first) every match starts in, its trophies at the league's threshold;
  // 0 keeps the saved trophies. A number past the last league is refused with an error line.
  int league = 0;

  int matchesDone() const { return done_; }
  // Units alive on the arena now (0 outside a match).
  static int liveMinions();

  void onFrameBegin() override;
  void onLateEngine() override;

 private:
  enum class State { Boot, Loading, Countdown, Playing, Ending, Finished };
  void startMatch();
  void StartInLeague(game::SaveManager& save);
  void finishMatch(const std::string& winner);
  void driveBot();

  int matches_;
  std::uint64_t seed_;
  bool autoplay_;
  State state_ = State::Boot;
  int done_ = 0;
  std::uint64_t matchSeed_ = 0;
  double startTime_ = 0;
  double stateTime_ = 0;
  int peak_ = 0;
  // The bot's throw in progress: 0 idle, then press, drag frames, release.
  int throwStep_ = 0;
  glm::vec2 pressAt_{0};
  glm::vec2 releaseAt_{0};
};

}  // namespace app
