#pragma once
// Frame clocks. "Scaled" time stops at time scale 0; "real" time does not.
// Elapsed times are differences of two readings of one double-precision clock (Time::clock).

#include <cstdint>

namespace eng {

// Which clock a wait, timer or tween runs on.
enum class ClockKind { Scaled, Real };

namespace detail {
// The running engine's clocks (kept by its world), read inline by Time.
struct Clocks {
  double realTime = 0;
  double scaledTime = 0;
  double sceneStart = 0;
  float realDelta = 0;
  float scaledDelta = 0;
  float timeScale = 1;
  float fixedDelta = 0.02f;
  double accumulator = 0;
  uint64_t frame = 0;
  uint64_t physicsSteps = 0;
  bool inFixed = false;
};
// Null while no engine runs.
extern const Clocks* g_clocks;
}  // namespace detail

class Time {
 public:
  // Scaled seconds since the engine started; monotonic across scene loads.
  static double time() { return c() ? c()->scaledTime : 0.0; }
  // Scaled seconds of this frame; inside fixed updates and contacts, the fixed step.
  static float delta() {
    if (!c()) return 0.f;
    return c()->inFixed ? c()->fixedDelta : c()->scaledDelta;
  }
  // Scaled seconds since the active scene was built.
  static double sceneTime() { return c() ? c()->scaledTime - c()->sceneStart : 0.0; }
  // Real seconds since the engine started, and of this frame (capped at 0.25 s).
  static double realTime() { return c() ? c()->realTime : 0.0; }
  static float realDelta() { return c() ? c()->realDelta : 0.f; }
  // The fixed step (0.02 s).
  static float fixedDelta() { return c() ? c()->fixedDelta : 0.02f; }
  // Frames begun since the engine started (the first tick is frame 1).
  static uint64_t frameCount() { return c() ? c()->frame : 0; }
  // Fixed steps whose physics has run since the engine started; the same through one step's fixed
  // updates.
  static uint64_t fixedStepCount() { return c() ? c()->physicsSteps : 0; }
  // Global time scale, >= 0 (a negative value becomes 0 with a warning). Survives scene loads.
  static float timeScale() { return c() ? c()->timeScale : 1.f; }
  static void setTimeScale(float scale);
  // The reading waits and tweens measure against.
  static double clock(ClockKind kind) { return kind == ClockKind::Scaled ? time() : realTime(); }
  // True while fixed steps (fixed updates, physics, contacts) run.
  static bool inFixedStep() { return c() && c()->inFixed; }

 private:
  static const detail::Clocks* c() { return detail::g_clocks; }
};

}  // namespace eng
