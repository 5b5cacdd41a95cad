/*
 * Turns a 64-bit seed into a repeatable stream of words and maps those to ints and floats. Seeding
 * expands one number into the four-word state, and every draw then goes through next(), which
 * changes that state without a lock. The shared generator sits beside the seed it last took, so a
 * run can be replayed.
 */
#include "engine/util/random.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Each call steps x by an odd constant and the mixing is reversible, so four successive calls give
// four different words. The state therefore never becomes all zeros, which the generator could not
// leave.
std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

struct GlobalSource {
  Random random;
  std::uint64_t seed = 0;
  GlobalSource() : seed(Random::startSeed()) { random.seed(seed); }
};

GlobalSource& globalSource() {
  static GlobalSource source;
  return source;
}

}  // namespace

void Random::seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  for (auto& word : s_) word = splitmix64(x);
}

std::uint64_t Random::next() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::range(int a, int b) {
  if (b <= a) return a;
  // Widened before subtracting, since b - a can exceed an int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Rejection keeps every value equally likely: draws below `threshold` would
  // favour the low residues.
  const std::uint64_t threshold = (0 - span) % span;
  // For span 10, 2^64 % 10 is 6: raw draws 0 to 5 are redrawn, so one call may use several.
  std::uint64_t r = next();
  while (r < threshold) r = next();
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r % span));
}

float Random::value() {
  // 24 bits mapped onto [0, 1] with both ends reachable.
  return static_cast<float>(next() >> 40) * (1.0f / 16777215.0f);
}

float Random::range(float a, float b) {
  const float v = a + (b - a) * value();
  // Rounding may step just past an end, and a may exceed b.
  return std::clamp(v, std::min(a, b), std::max(a, b));
}

std::uint64_t Random::startSeed() {
  if (const char* env = std::getenv("ENGINE_SEED"); env && *env) {
    std::uint64_t v = 0;
    const char* end = env + std::strlen(env);
    auto [p, ec] = std::from_chars(env, end, v);
    // Text such as "12x", or a number too big for 64 bits, falls through to the clock.
    if (ec == std::errc() && p == end) return v;
  }
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

Random& Random::global() { return globalSource().random; }

void Random::seedGlobal(std::uint64_t seed) {
  globalSource().seed = seed;
  globalSource().random.seed(seed);
}

std::uint64_t Random::globalSeed() { return globalSource().seed; }

}  // namespace eng
