#pragma once
// Test and benchmark tooling: plays the whole game loop back to back, the first-match tutorial
// taken as seen: from the menu it taps Play by name, lets the matchmaking overlay hand over,
// optionally drives a bot on the player's side that throws each ready die at a random aim point
// through the same pointer steps as a person, then taps through the loot screen and the result
// popup by name back to the menu. Each loop prints one JSON line once the menu is back, with the
// saved trophies and soft balance. Nothing in the game's screens reaches it.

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
  int trophies = 0;         // saved trophies once the grants are in
  int soft = 0;             // saved soft balance once the grants are in
  std::string json() const;
};

class MatchRunner final : public eng::EngineService {
 public:
  MatchRunner(int matches, std::uint64_t seed, bool autoplay);

  // Called with each match as it ends, its grants still to come (trophies and soft not set yet).
  std::function<void(const MatchReport&)> onMatchEnded;
  // Called once the grants are in and the menu is back; prints its JSON line to stdout by default.
  std::function<void(const MatchReport&)> onReport;
  // Game seconds after which a match that has not ended is given up (reported with winner "None").
  double matchTimeLimit = 1200;
  // Game seconds each end-of-match screen is shown before the runner taps on.
  double screenPause = 1.5;
  // Game seconds after which an end of match whose grants have not finished is given up.
  double grantsTimeLimit = 60;
  // League number (1 = the first) every match starts in, its trophies at the league's threshold;
  // 0 keeps the saved trophies. A number past the last league is refused with an error line.
  int league = 0;

  int matchesDone() const { return done_; }
  // Whether the bot plays the player's side from the next frame on (an idle side loses).
  void setAutoplay(bool on) { autoplay_ = on; }
  bool autoplay() const { return autoplay_; }
  // Units alive on the arena now (0 outside a match).
  static int liveMinions();

  void onFrameBegin() override;
  void onLateEngine() override;

 private:
  // Ending: the match is over and its grants run (loot screen, result popup)
  // until the result popup returns to the menu.
  enum class State { Boot, Menu, Loading, Countdown, Playing, Ending, Finished };
  void startMatch();
  // Presses the named element's centre this frame and lifts next frame; false when it cannot be tapped.
  bool tapByName(const char* name);
  void StartInLeague(game::SaveManager& save);
  void finishMatch(const std::string& winner);
  // Taps on through the end-of-match screens; true once they are done.
  bool grantsDone();
  // The loop's line, with the saved trophies and soft balance.
  void reportLoop();
  void nextMatchOrQuit();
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
  MatchReport pending_;  // the match ended, its grants running
  bool releasePending_ = false;
  bool leftBattle_ = false;  // the boot's own battle was left for the menu
  glm::vec2 tapAt_{0};
  double lastTap_ = -1e9;
  // The bot's throw in progress: 0 idle, then press, drag frames, release.
  int throwStep_ = 0;
  glm::vec2 pressAt_{0};
  glm::vec2 releaseAt_{0};
};

}  // namespace app
