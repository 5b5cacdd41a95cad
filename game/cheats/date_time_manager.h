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

// The constant form: 1.02:30:00 for a day and two and a half hours; fractions as 7 digits.
std::string FormatTimeSpan(TimeSpan span);
// The constant form read strictly (hours below 24, minutes and seconds below 60, 1 to 7
// fraction digits); none when the text is not one.
std::optional<TimeSpan> ParseTimeSpan(std::string_view text);

class DateTimeManager {
 public:
  static inline const std::string kDateGapKey = "DateGap";

  // The stored offset; zero when missing or empty, and zero with a warning when unreadable.
  static TimeSpan GetTimeGap(const eng::Preferences& prefs);
  static void SetTimeGap(eng::Preferences& prefs, TimeSpan gap);
  // Now plus the stored offset.
  static std::chrono::system_clock::time_point GetNowDateTime(const eng::Preferences& prefs);
};

}  // namespace game
