/*
 * Turns the round's remaining seconds into clock text and a warning colour, and the overtime
 * damage into a sentence, using nothing but the arguments.
 */
#include "game/battle/round_clock_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {

// "%02lld:%02lld", written by hand for the two-digit pairs the clock shows every frame.
std::string twoPairs(long long a, long long b) {
  if (a < 0 || a > 99 || b < 0 || b > 99) {
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", a, b);
    return text;
  }
  const char text[5] = {static_cast<char>('0' + a / 10), static_cast<char>('0' + a % 10), ':',
                        static_cast<char>('0' + b / 10), static_cast<char>('0' + b % 10)};
  return std::string(text, sizeof text);
}

}  // namespace

std::string FormatRoundTimer(float seconds) {
  const double clamped = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
  // Rounding to whole milliseconds first keeps both pairs consistent: 59.996 s becomes 59996 ms
  // and reads "59:99".
  long long millis = static_cast<long long>(std::floor(clamped * 1000.0 + 0.5));
  // The raw time picks the format, so 59.9996 s, which rounds to 60000 ms, still takes the branch
  // below and is capped there.
  if (seconds >= 60) {
    const long long minutes = (millis / 60000) % 60;
    const long long secs = (millis / 1000) % 60;
    return twoPairs(minutes, secs);
  }
  millis = std::min(millis, 59999LL);  // just under a minute never reads "00:00"
  const long long secs = (millis / 1000) % 60;
  const long long hundredths = (millis % 1000) / 10;
  return twoPairs(secs, hundredths);
}

glm::vec4 RoundTimerColor(glm::vec4 baseColor, float seconds) {
  // Above 30 s the expression is negative and clamps to 0, leaving the base colour; 15 s gives
  // 0.5, halfway to red.
  const float t = std::clamp(1 - seconds / 30, 0.0f, 1.0f);
  return baseColor + (glm::vec4(1, 0, 0, 1) - baseColor) * t;
}

std::string OvertimeDescription(int overtimeDamage) {
  return "Tower get " + std::to_string(overtimeDamage) + " damage per second";
}

}  // namespace game
