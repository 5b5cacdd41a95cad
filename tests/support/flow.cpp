/*
 * Turns a name path into a screen point, injects pointer events there and ticks the engine so they
 * are handled. The public calls locate their target first and return its problem as the failure,
 * so nothing is pressed when the target cannot be used. Both drags share one routine for the
 * press, the moves and the release. The engine advances only inside these calls, so the state a
 * test reads afterwards is that of the last frame they ran.
 */
#include "tests/support/flow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/tap_target.h"

namespace flow {
namespace {

// The finger the helpers press with.
constexpr int64_t kFinger = 0x7e57;

::testing::AssertionResult noInput() { return ::testing::AssertionFailure() << "no Input service runs"; }

::testing::AssertionResult located(const eng::UITapTarget& t) {
  // A target converts to true when it is usable; otherwise `problem` holds the reason, which
  // becomes the test's message.
  if (t) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << t.problem;
}

void frame(eng::Engine& engine) { engine.tick(); }

::testing::AssertionResult dragTo(eng::Engine& engine, const eng::UITapTarget& from, glm::vec2 to, double seconds) {
  eng::Input* in = eng::Input::current();
  if (!in) return noInput();
  // One move per frame at 60 frames a second: 0.3 s gives 18. At least one step is kept, so a
  // duration of 0 still moves to the end point before lifting.
  const int steps = std::max(1, int(std::ceil(seconds * 60)));
  in->inject(eng::Input::PointerAction::Down, from.point, kFinger);
  frame(engine);
  for (int i = 1; i <= steps; ++i) {
    // The last step has a ratio of 1, so the finger is exactly at `to` a frame before it lifts
    // there.
    in->inject(eng::Input::PointerAction::Move, glm::mix(from.point, to, float(i) / steps), kFinger);
    frame(engine);
  }
  in->inject(eng::Input::PointerAction::Up, to, kFinger);
  frame(engine);
  return ::testing::AssertionSuccess();
}

}  // namespace

eng::Ref<eng::Object> find(std::string_view namePath) { return eng::findByPathEnd(namePath); }

::testing::AssertionResult tappable(std::string_view namePath) { return located(eng::locateTapTarget(namePath)); }

::testing::AssertionResult tap(eng::Engine& engine, std::string_view namePath) {
  const eng::UITapTarget t = eng::locateTapTarget(namePath);
  if (!t) return ::testing::AssertionFailure() << "tap @" << namePath << ": " << t.problem;
  eng::Input* in = eng::Input::current();
  if (!in) return noInput();
  in->inject(eng::Input::PointerAction::Down, t.point, kFinger);
  in->inject(eng::Input::PointerAction::Up, t.point, kFinger);  // delivered a frame later
  // Both events are queued already, so two frames are needed: the first handles the press, the
  // second the release. After only one the finger would still be down.
  frame(engine);
  frame(engine);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult drag(eng::Engine& engine, std::string_view fromName, std::string_view toName,
                                double seconds) {
  const eng::UITapTarget from = eng::locateTapTarget(fromName);
  if (!from) return ::testing::AssertionFailure() << "drag @" << fromName << ": " << from.problem;
  // The drop target need only be visible. Its point is taken before the press, so it is not
  // followed if the drag moves it.
  const eng::UITapTarget to = eng::locateTapTarget(toName, eng::UITapCheck::Visible);
  if (!to) return ::testing::AssertionFailure() << "drag to @" << toName << ": " << to.problem;
  return dragTo(engine, from, to.point, seconds);
}

::testing::AssertionResult dragBy(eng::Engine& engine, std::string_view fromName, glm::vec2 by, double seconds) {
  const eng::UITapTarget from = eng::locateTapTarget(fromName);
  if (!from) return ::testing::AssertionFailure() << "drag @" << fromName << ": " << from.problem;
  return dragTo(engine, from, from.point + by, seconds);
}

::testing::AssertionResult waitTappable(eng::Engine& engine, std::string_view namePath, double timeoutSeconds) {
  const double start = eng::Time::realTime();
  while (true) {
    // The target is tried before the time limit, so a timeout of 0 still gets one try. A quit
    // request ends the wait as well, instead of ticking on until the limit.
    const eng::UITapTarget t = eng::locateTapTarget(namePath);
    if (t) return ::testing::AssertionSuccess();
    if (eng::Time::realTime() - start >= timeoutSeconds || engine.quitRequested())
      return ::testing::AssertionFailure() << "wait @" << namePath << ": not tappable after "
                                           << timeoutSeconds << " s: " << t.problem;
    frame(engine);
  }
}

}  // namespace flow
