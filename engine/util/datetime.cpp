/*
 * Converts tick counts to and from calendar dates and text, and reads the local time. DateTime
 * counts ticks from 0001-01-01 while the calendar helpers count days from 1970-01-01, so
 * kEpochDays links the two. Parsing runs a Scanner over the trimmed text and then checks ranges;
 * bad input, and sums that overflow in tryAdd(), give an empty optional.
 */
#include "engine/util/datetime.h"

#include <chrono>
#include <ctime>
#include <limits>

namespace eng {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is taken to start in March, which puts the leap day at its end, so January and
  // February belong to the year before. For 1970-01-01 this gives y = 1969, era 4, yoe 369, doy
  // 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  // Rounds down for negative years too: -1 belongs to era -1, where plain division would give 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Counts days since 1 March. April is month 1 in this scheme, and (153 * 1 + 2) / 5 = 31, the
  // length of March.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  int year;
  unsigned month, day;
};

constexpr Civil civilFromDays(std::int64_t z) {
  // Inverse of daysFromCivil(), with the same March-based year. Day 0 becomes doe 135080, yoe 369,
  // doy 306 and mp 10, which is 1 January, and the final step moves the year from 1969 to 1970.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), m, d};
}

constexpr std::int64_t kEpochDays = -daysFromCivil(1, 1, 1);  // 0001-01-01 to 1970-01-01

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Expects ticks of 0 or more, as the division truncates toward zero and would put negative values
// on the wrong day.
Civil civilOf(std::int64_t ticks) { return civilFromDays(ticks / kTicksPerDay - kEpochDays); }

void appendPadded(std::string& out, std::int64_t v, int width) {
  std::string digits = std::to_string(v);
  // Pads but never cuts: 12345 at width 4 keeps all its digits.
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

// A small cursor over text for the fixed formats.
struct Scanner {
  std::string_view s;
  size_t i = 0;
  bool done() const { return i >= s.size(); }
  bool eat(char c) {
    if (i < s.size() && s[i] == c) return ++i, true;
    return false;
  }
  // Reads between minDigits and maxDigits decimal digits.
  bool digits(int minDigits, int maxDigits, std::int64_t& value, int* count = nullptr) {
    // Reading stops at maxDigits, so a surplus digit is left for the caller's next check to
    // reject. A failed read does not move the cursor back; the parsers give up at that point.
    int n = 0;
    value = 0;
    while (i < s.size() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
      value = value * 10 + (s[i] - '0');
      ++i, ++n;
    }
    if (count) *count = n;
    return n >= minDigits;
  }
};

std::string_view trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

std::function<DateTime()>& clockSource() {
  static std::function<DateTime()> source;
  return source;
}

}  // namespace

// --- TimeSpan ---

std::string TimeSpan::format() const {
  std::string out;
  // Work on the magnitude as unsigned so the most negative span is safe.
  std::uint64_t t = ticks < 0 ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
  if (ticks < 0) out += '-';
  const std::uint64_t days = t / kTicksPerDay;
  t %= kTicksPerDay;
  // Days appear only when there are any, so minus one and a half days prints as -1.12:00:00 and
  // half an hour as 00:30:00.
  if (days) out += std::to_string(days) + '.';
  appendPadded(out, static_cast<std::int64_t>(t / kTicksPerHour), 2);
  out += ':';
  appendPadded(out, static_cast<std::int64_t>(t / kTicksPerMinute % 60), 2);
  out += ':';
  appendPadded(out, static_cast<std::int64_t>(t / kTicksPerSecond % 60), 2);
  if (const std::uint64_t fraction = t % kTicksPerSecond) {
    out += '.';
    // Leading zeros carry the place value: 500000 ticks print as .0500000.
    appendPadded(out, static_cast<std::int64_t>(fraction), 7);
  }
  return out;
}

std::optional<TimeSpan> TimeSpan::parse(std::string_view text) {
  Scanner sc{trim(text)};
  const bool negative = sc.eat('-');
  std::int64_t first = 0;
  // What the first number means depends on what follows: "3" is three days, "3.04:00" three days
  // and four hours, "3:04" three hours and four minutes. The limit of 8 digits keeps it far from
  // overflow.
  if (!sc.digits(1, 8, first)) return std::nullopt;
  std::int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  if (sc.done()) {
    days = first;
  } else {
    if (sc.eat('.')) {
      days = first;
      if (!sc.digits(1, 2, hours)) return std::nullopt;
    } else {
      hours = first;
    }
    if (!sc.eat(':') || !sc.digits(2, 2, minutes)) return std::nullopt;
    if (sc.eat(':')) {
      if (!sc.digits(2, 2, seconds)) return std::nullopt;
      if (sc.eat('.')) {
        int count = 0;
        if (!sc.digits(1, 7, fraction, &count)) return std::nullopt;
        // Scales a short fraction to ticks: ".5" reads as 5 and six more steps make it 5000000.
        for (; count < 7; ++count) fraction *= 10;
      }
    }
    // Hours stop at 23 even without a day part, so "24:00" fails and must be written as "1.00:00".
    if (!sc.done() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  }
  constexpr std::int64_t kMaxDays = std::numeric_limits<std::int64_t>::max() / kTicksPerDay;
  if (days > kMaxDays) return std::nullopt;
  const std::int64_t rest = hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond + fraction;
  std::int64_t total = 0;
  // The day limit alone is not enough, since the time of day can still push the largest day count
  // past the range.
  if (__builtin_mul_overflow(days, kTicksPerDay, &total) || __builtin_add_overflow(total, rest, &total))
    return std::nullopt;
  // The sign comes last; total is never negative here, so negating it cannot overflow.
  return TimeSpan{negative ? -total : total};
}

std::optional<TimeSpan> TimeSpan::tryAdd(TimeSpan other) const {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(ticks, other.ticks, &sum)) return std::nullopt;
  return TimeSpan{sum};
}

// --- DateTime ---

std::optional<DateTime> DateTime::fromParts(int year, int month, int day, int hour, int minute, int second,
                                            std::int64_t subSecondTicks) {
  // The month is checked before daysInMonth() uses it as an array index, so this order must stay.
  // 29 February 1900 is refused because 1900 is not a leap year.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  if (subSecondTicks < 0 || subSecondTicks >= kTicksPerSecond) return std::nullopt;
  const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochDays;
  return DateTime{days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond +
                  subSecondTicks};
}

int DateTime::year() const { return civilOf(ticks).year; }
int DateTime::month() const { return static_cast<int>(civilOf(ticks).month); }
int DateTime::day() const { return static_cast<int>(civilOf(ticks).day); }
int DateTime::hour() const { return static_cast<int>(ticks % kTicksPerDay / kTicksPerHour); }
int DateTime::minute() const { return static_cast<int>(ticks % kTicksPerHour / kTicksPerMinute); }
int DateTime::second() const { return static_cast<int>(ticks % kTicksPerMinute / kTicksPerSecond); }

std::string DateTime::format() const {
  const Civil c = civilOf(ticks);
  std::string out;
  appendPadded(out, c.year, 4);
  out += '-';
  appendPadded(out, c.month, 2);
  out += '-';
  appendPadded(out, c.day, 2);
  out += ' ';
  appendPadded(out, hour(), 2);
  out += ':';
  appendPadded(out, minute(), 2);
  out += ':';
  appendPadded(out, second(), 2);
  return out;
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
  Scanner sc{trim(text)};
  std::int64_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!sc.digits(4, 4, y) || !sc.eat('-') || !sc.digits(2, 2, mo) || !sc.eat('-') || !sc.digits(2, 2, d))
    return std::nullopt;
  if (!sc.eat(' ') || !sc.digits(2, 2, h) || !sc.eat(':') || !sc.digits(2, 2, mi)) return std::nullopt;
  // Seconds may be left out, but a second colon must be followed by two digits.
  if (sc.eat(':') && !sc.digits(2, 2, s)) return std::nullopt;
  if (!sc.done()) return std::nullopt;
  // The scan checks only the shape; "2024-02-30 10:00" gets this far and fromParts() rejects it.
  return fromParts(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d), static_cast<int>(h),
                   static_cast<int>(mi), static_cast<int>(s));
}

std::optional<DateTime> DateTime::tryAdd(TimeSpan span) const {
  std::int64_t sum = 0;
  // The overflow test must come first, because sum holds a wrapped value when it fails.
  if (__builtin_add_overflow(ticks, span.ticks, &sum) || sum < 0 || sum > kMaxTicks) return std::nullopt;
  return DateTime{sum};
}

// --- Clock ---

DateTime Clock::nowLocal() {
  // A source set through setSource() replaces the system clock, and setting an empty function
  // brings the system clock back.
  if (const auto& source = clockSource()) return source();
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto sinceEpoch = duration_cast<duration<std::int64_t, std::ratio<1, kTicksPerSecond>>>(now.time_since_epoch());
  std::int64_t unixTicks = sinceEpoch.count();
  std::time_t secs = static_cast<std::time_t>(unixTicks / kTicksPerSecond);
  std::tm local{};
  std::tm utc{};
  localtime_r(&secs, &local);
  gmtime_r(&secs, &utc);
  // The zone offset is the difference between the two broken-down times.
  auto asSeconds = [](const std::tm& t) {
    // tm_year counts from 1900 and tm_mon from 0, hence the adjustments.
    return daysFromCivil(t.tm_year + 1900, static_cast<unsigned>(t.tm_mon + 1), static_cast<unsigned>(t.tm_mday)) *
               86400 +
           t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
  };
  // Whole dates are compared, so it also holds when the two fall on different days: 01:00 local
  // against 23:00 UTC the day before gives 7200.
  const std::int64_t offsetSeconds = asSeconds(local) - asSeconds(utc);
  return DateTime{unixTicks + offsetSeconds * kTicksPerSecond + kEpochDays * kTicksPerDay};
}

void Clock::setSource(std::function<DateTime()> source) { clockSource() = std::move(source); }

}  // namespace eng
