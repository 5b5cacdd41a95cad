#pragma once
// Frame clocks. "Scaled" time stops at time scale 0; "real" time does not.
// Elapsed times are differences of two readings of one double-precision clock (Time::clock).

#include <cstdint>

namespace eng {

// Which clock a wait, timer or tween runs on.
enum class ClockKind { Scaled, Real };

class Time {
 public:
  // Scaled seconds since the engine started; monotonic across scene loads.
  static double time();
  // Scaled seconds of this frame; inside fixed updates and contacts, the fixed step.
  static float delta();
  // Scaled seconds since the active scene was built.
  static double sceneTime();
  // Real seconds since the engine started, and of this frame (capped at 0.25 s).
  static double realTime();
  static float realDelta();
  // The fixed step (0.02 s).
  static float fixedDelta();
  // Frames begun since the engine started (the first tick is frame 1).
  static uint64_t frameCount();
  // Fixed steps whose physics has run since the engine started; the same through one step's fixed
  // updates.
  static uint64_t fixedStepCount();
  // Global time scale, >= 0 (a negative value becomes 0 with a warning). Survives scene loads.
  static float timeScale();
  static void setTimeScale(float scale);
  // The reading waits and tweens measure against.
  static double clock(ClockKind kind) { return kind == ClockKind::Scaled ? time() : realTime(); }
  // True while fixed steps (fixed updates, physics, contacts) run.
  static bool inFixedStep();
};

}  // namespace eng
