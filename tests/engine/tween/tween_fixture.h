#pragma once
// A tween system on a hand-driven clock, for tests that need no engine.

#include <gtest/gtest.h>

#include "engine/tween/tween_system.h"

namespace eng::testing {

class ManualClockTweens : public ::testing::Test {
 protected:
  // Advances both clocks (the scaled one by dt x scale) and runs one tween phase.
  void frame(double dt, double scale = 1.0) {
    real_ += dt;
    scaled_ += dt * scale;
    tweens.update();
  }
  // Runs frames of dt until `seconds` have passed.
  void run(double seconds, double dt = 0.1) {
    for (double t = 0.0; t < seconds - 1e-9; t += dt) frame(dt);
  }

  double scaled_ = 0.0;
  double real_ = 0.0;
  TweenSystem tweens{[this](TweenClock c) { return c == TweenClock::Scaled ? scaled_ : real_; }};
};

// A target whose liveness the test switches off.
struct FakeTarget {
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::uint64_t key = 1;
  TweenTarget target() const {
    auto a = alive;
    return TweenTarget{key, [a] { return *a; }};
  }
};

}  // namespace eng::testing
