#pragma once
// Dates and durations in 100 ns ticks. Text forms are fixed, not taken from
// the machine's locale: durations "[-][d.]hh:mm:ss[.fffffff]", dates
// "yyyy-MM-dd HH:mm:ss" (seconds optional when parsing).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
inline constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
inline constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

struct TimeSpan {
  std::int64_t ticks = 0;

  static constexpr TimeSpan fromTicks(std::int64_t t) { return {t}; }
  static constexpr TimeSpan fromSeconds(std::int64_t s) { return {s * kTicksPerSecond}; }
  static constexpr TimeSpan fromMinutes(std::int64_t m) { return {m * kTicksPerMinute}; }
  static constexpr TimeSpan fromHours(std::int64_t h) { return {h * kTicksPerHour}; }
  static constexpr TimeSpan fromDays(std::int64_t d) { return {d * kTicksPerDay}; }

  double totalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }

  // "[-][d.]hh:mm:ss[.fffffff]": days only when not zero, the seven fraction
  // digits only when the fraction is not zero.
  std::string format() const;
  // Reads "[-][d.]h[h]:mm[:ss[.f…]]" (1 to 7 fraction digits) or a bare day
  // count "[-]d". Out-of-range fields and overflow give nothing.
  static std::optional<TimeSpan> parse(std::string_view text);

  // The sum, or nothing when it leaves the 64-bit tick range.
  std::optional<TimeSpan> tryAdd(TimeSpan other) const;

  constexpr TimeSpan operator-() const { return {-ticks}; }
  constexpr auto operator<=>(const TimeSpan&) const = default;
};

// A wall-clock date and time, counted in ticks from 0001-01-01 00:00:00 up to
// 9999-12-31 23:59:59.9999999. It carries no time zone.
struct DateTime {
  std::int64_t ticks = 0;

  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

  // A date from its fields, or nothing when one is out of range.
  static std::optional<DateTime> fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, std::int64_t subSecondTicks = 0);

  int year() const;
  int month() const;
  int day() const;
  int hour() const;
  int minute() const;
  int second() const;
  // The same day at 00:00:00.
  DateTime date() const { return {ticks - ticks % kTicksPerDay}; }

  // "yyyy-MM-dd HH:mm:ss".
  std::string format() const;
  // Reads "yyyy-MM-dd HH:mm" or "yyyy-MM-dd HH:mm:ss" (surrounding spaces
  // allowed); a date that does not exist gives nothing.
  static std::optional<DateTime> parse(std::string_view text);

  // This date moved by the span, or nothing when the result leaves the range.
  std::optional<DateTime> tryAdd(TimeSpan span) const;
  TimeSpan operator-(DateTime other) const { return {ticks - other.ticks}; }
  constexpr auto operator<=>(const DateTime&) const = default;
};

// The source of "now". Tests and tools replace it.
class Clock {
 public:
  // The local wall-clock time, from the system clock and the zone's offset,
  // unless a source was set.
  static DateTime nowLocal();
  // Replaces the source of nowLocal; an empty function restores the system.
  static void setSource(std::function<DateTime()> source);
};

}  // namespace eng
