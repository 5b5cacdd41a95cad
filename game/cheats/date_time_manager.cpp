#include "game/cheats/date_time_manager.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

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
  // Eight digits of days reach past the 64-bit count; such a text is not a span.
  const __int128 ticks = static_cast<__int128>(days * 86400 + h * 3600 + m * 60 + s) * kTicksPerSecond + fraction;
  const __int128 limit = static_cast<__int128>(INT64_MAX) + (negative ? 1 : 0);
  if (ticks > limit) return std::nullopt;
  return TimeSpan(static_cast<std::int64_t>(negative ? -ticks : ticks));
}

namespace {

// `count` digits at `at`, or -1.
int field(std::string_view text, size_t at, size_t count) {
  if (at + count > text.size()) return -1;
  return static_cast<int>(digits(text.substr(at, count), count));
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// The local calendar fields of a moment, to the second.
std::tm localFields(DateTime moment) {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(moment));
  std::tm fields{};
  localtime_r(&t, &fields);
  return fields;
}

// The moment of local calendar fields (isdst left to the zone rules).
DateTime fromLocalFields(std::tm fields) {
  fields.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

}  // namespace

std::string FormatLocalDateTime(DateTime moment) {
  const std::tm f = localFields(moment);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour,
                f.tm_min, f.tm_sec);
  return buf;
}

std::optional<DateTime> ParseLocalDateTime(std::string_view text) {
  // YYYY-MM-DD HH:MM[:SS]
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return std::nullopt;
  if (text.size() == 19 && text[16] != ':') return std::nullopt;
  const int year = field(text, 0, 4), month = field(text, 5, 2), day = field(text, 8, 2), hour = field(text, 11, 2),
            minute = field(text, 14, 2), second = text.size() == 19 ? field(text, 17, 2) : 0;
  if (year < 1900 || year > 2199 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  const DateTime moment = fromLocalFields(fields);
  // A time skipped by a clock change comes back as another time: it does not exist here.
  const std::tm back = localFields(moment);
  if (back.tm_year != fields.tm_year || back.tm_mon != fields.tm_mon || back.tm_mday != fields.tm_mday ||
      back.tm_hour != hour || back.tm_min != minute || back.tm_sec != second)
    return std::nullopt;
  return moment;
}

StoredTimeGap DateTimeManager::ReadTimeGap(const eng::Preferences& prefs) {
  StoredTimeGap stored;
  stored.text = prefs.getString(kDateGapKey);
  if (stored.text.empty()) return stored;
  const std::optional<TimeSpan> gap = ParseTimeSpan(stored.text);
  if (gap && TimeGapInRange(*gap))
    stored.gap = *gap;
  else
    stored.unreadable = true;
  return stored;
}

TimeSpan DateTimeManager::GetTimeGap(const eng::Preferences& prefs) {
  const StoredTimeGap stored = ReadTimeGap(prefs);
  if (stored.unreadable)
    eng::log::warning("Error in cheats menu : the stored date offset \"" + stored.text +
                      "\" is not a time span within 200 years; no offset");
  return stored.gap;
}

void DateTimeManager::SetTimeGap(eng::Preferences& prefs, TimeSpan gap) {
  prefs.setString(kDateGapKey, FormatTimeSpan(std::clamp(gap, -kMaxTimeGap, kMaxTimeGap)));
}

DateTime DateTimeManager::AddGap(DateTime moment, TimeSpan gap) {
  return moment + std::chrono::duration_cast<DateTime::duration>(std::clamp(gap, -kMaxTimeGap, kMaxTimeGap));
}

DateTime DateTimeManager::GetNowDateTime(const eng::Preferences& prefs) {
  return AddGap(std::chrono::system_clock::now(), GetTimeGap(prefs));
}

DateTime DateTimeManager::GetTodayDateTime(const eng::Preferences& prefs) {
  std::tm fields = localFields(GetNowDateTime(prefs));
  fields.tm_hour = 0;
  fields.tm_min = 0;
  fields.tm_sec = 0;
  return fromLocalFields(fields);
}

}  // namespace game
