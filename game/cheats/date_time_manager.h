#pragma once
// The game's clock for testers: the device's local time plus an offset kept in the preference
// "DateGap" as a time span in the constant form ([-][d.]hh:mm:ss[.fffffff]).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Preferences;
}

namespace game {

// 100 ns ticks, as the stored text counts them.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
using DateTime = std::chrono::system_clock::time_point;

// The largest offset either way: the clock's nanoseconds hold now plus this without overflow.
inline constexpr TimeSpan kMaxTimeGap = std::chrono::duration_cast<TimeSpan>(std::chrono::days(73050));  // 200 years
// Whether an offset lies within kMaxTimeGap either way.
constexpr bool TimeGapInRange(TimeSpan gap) { return gap <= kMaxTimeGap && gap >= -kMaxTimeGap; }

// The constant form: 1.02:30:00 for a day and two and a half hours; fractions as 7 digits.
std::string FormatTimeSpan(TimeSpan span);
// The constant form read strictly (hours below 24, minutes and seconds below 60, 1 to 7
// fraction digits, within the span's range); none when the text is not one.
std::optional<TimeSpan> ParseTimeSpan(std::string_view text);

// The local date and time as "YYYY-MM-DD HH:MM:SS".
std::string FormatLocalDateTime(DateTime moment);
// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" in local time, read strictly: a real calendar day
// of the years 1900 to 2199 and a time that exists on it; none otherwise.
std::optional<DateTime> ParseLocalDateTime(std::string_view text);
// The form ParseLocalDateTime reads, as shown to testers.
inline constexpr const char* kDateInputFormat = "YYYY-MM-DD HH:MM";

// What "DateGap" holds: the offset, and whether a text was there that could not be read (or lay
// beyond kMaxTimeGap), in which case the offset is zero.
struct StoredTimeGap {
  TimeSpan gap{0};
  bool unreadable = false;
  std::string text;
};

class DateTimeManager {
 public:
  static inline const std::string kDateGapKey = "DateGap";

  static StoredTimeGap ReadTimeGap(const eng::Preferences& prefs);
  // The stored offset; zero when missing or empty, and zero with a warning when unreadable.
  static TimeSpan GetTimeGap(const eng::Preferences& prefs);
  // Stores `gap` (kept within kMaxTimeGap) in the constant form.
  static void SetTimeGap(eng::Preferences& prefs, TimeSpan gap);
  // Now plus the stored offset.
  static DateTime GetNowDateTime(const eng::Preferences& prefs);
  // The date of GetNowDateTime at local midnight.
  static DateTime GetTodayDateTime(const eng::Preferences& prefs);
  // `moment` plus `gap`, in the clock's units.
  static DateTime AddGap(DateTime moment, TimeSpan gap);
};

}  // namespace game
