#include "game/cheats/date_time_manager.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/storage/prefs.h"

namespace game {

namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;

// Digits only, at least one, at most `maxDigits`; the value, or -1.
std::int64_t digits(std::string_view s, size_t maxDigits) {
  if (s.empty() || s.size() > maxDigits) return -1;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

std::string FormatTimeSpan(TimeSpan span) {
  std::int64_t ticks = span.count();
  const bool negative = ticks < 0;
  // The most negative count has no positive twin; it is far beyond any offset typed here.
  if (ticks == INT64_MIN) ticks = INT64_MIN + 1;
  if (negative) ticks = -ticks;
  const std::int64_t totalSeconds = ticks / kTicksPerSecond;
  const std::int64_t fraction = ticks % kTicksPerSecond;
  const std::int64_t days = totalSeconds / 86400;
  const int h = static_cast<int>(totalSeconds / 3600 % 24), m = static_cast<int>(totalSeconds / 60 % 60),
            s = static_cast<int>(totalSeconds % 60);
  char buf[64];
  std::string out = negative ? "-" : "";
  if (days > 0) out += std::to_string(days) + ".";
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  out += buf;
  if (fraction > 0) {
    std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(fraction));
    out += buf;
  }
  return out;
}

std::optional<TimeSpan> ParseTimeSpan(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  std::int64_t days = 0;
  const size_t firstColon = text.find(':');
  if (firstColon == std::string_view::npos) return std::nullopt;
  const size_t dayDot = text.substr(0, firstColon).find('.');
  if (dayDot != std::string_view::npos) {
    days = digits(text.substr(0, dayDot), 8);
    if (days < 0) return std::nullopt;
    text.remove_prefix(dayDot + 1);
  }
  std::string_view fractionText;
  const size_t lastColon = text.rfind(':');
  const size_t fractionDot = text.find('.', lastColon == std::string_view::npos ? 0 : lastColon);
  if (fractionDot != std::string_view::npos) {
    fractionText = text.substr(fractionDot + 1);
    text = text.substr(0, fractionDot);
  }
  const size_t c1 = text.find(':');
  const size_t c2 = text.find(':', c1 + 1);
  if (c1 == std::string_view::npos || c2 == std::string_view::npos || text.find(':', c2 + 1) != std::string_view::npos)
    return std::nullopt;
  const std::int64_t h = digits(text.substr(0, c1), 2), m = digits(text.substr(c1 + 1, c2 - c1 - 1), 2),
                     s = digits(text.substr(c2 + 1), 2);
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
  std::int64_t fraction = 0;
  if (fractionDot != std::string_view::npos) {
    fraction = digits(fractionText, 7);
    if (fraction < 0) return std::nullopt;
    for (size_t i = fractionText.size(); i < 7; ++i) fraction *= 10;
  }
  const std::int64_t ticks = ((days * 86400 + h * 3600 + m * 60 + s) * kTicksPerSecond) + fraction;
  return TimeSpan(negative ? -ticks : ticks);
}

TimeSpan DateTimeManager::GetTimeGap(const eng::Preferences& prefs) {
  const std::string text = prefs.getString(kDateGapKey);
  if (text.empty()) return TimeSpan::zero();
  if (auto gap = ParseTimeSpan(text)) return *gap;
  eng::log::warning("Error in cheats menu : the stored date offset \"" + text + "\" is not a time span; no offset");
  return TimeSpan::zero();
}

void DateTimeManager::SetTimeGap(eng::Preferences& prefs, TimeSpan gap) {
  prefs.setString(kDateGapKey, FormatTimeSpan(gap));
}

std::chrono::system_clock::time_point DateTimeManager::GetNowDateTime(const eng::Preferences& prefs) {
  return std::chrono::system_clock::now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(GetTimeGap(prefs));
}

}  // namespace game
