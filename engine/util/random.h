#pragma once
// xoshiro256** with our own mapping to ints and floats, so a seed gives the
// same draws on every compiler and standard library.

#include <array>
#include <cstdint>

namespace eng {

class Random {
 public:
  // Seeds with 0 (a fixed, valid state).
  Random() { seed(0); }
  explicit Random(std::uint64_t seed) { this->seed(seed); }

  // Restarts the sequence; the state is expanded from the seed with splitmix64.
  void seed(std::uint64_t seed);
  // The next raw 64-bit draw.
  std::uint64_t next();

  // An int in [a, b); returns a (and draws nothing) when b <= a.
  int range(int a, int b);
  // A float in [a, b], both ends included (either order).
  float range(float a, float b);
  // A float in [0, 1], both ends included.
  float value();

  // The process-wide source. Seeded on first use from ENGINE_SEED when set
  // (a decimal integer), otherwise from the clock.
  static Random& global();
  // Reseeds the global source (the app's --seed).
  static void seedGlobal(std::uint64_t seed);
  // The seed the global source last took, to print it for a replay.
  static std::uint64_t globalSeed();
  // The seed the global source starts from: ENGINE_SEED, else the clock.
  static std::uint64_t startSeed();

 private:
  std::array<std::uint64_t, 4> s_{};
};

}  // namespace eng
