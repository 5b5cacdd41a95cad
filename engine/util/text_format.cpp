/*
 * Builds text from numbers with std::to_chars, which ignores the locale, and then edits the digits
 * as characters: grouping, padding, rounding and letter case. The composite formatter at the end
 * works on arguments that are already text and copies them into a pattern in one pass from left to
 * right.
 */
#include "engine/util/text_format.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

namespace eng {
namespace {

// Fixed notation is used only for zero and magnitudes from 1e-5 up to 1e15, which keeps the text
// well inside the 64-byte buffer.
template <class T> std::string shortest(T v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  const T mag = std::fabs(v);
  const bool scientific = v != 0 && (mag < T(1e-5) || mag >= T(1e15));
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v,
                                 scientific ? std::chars_format::scientific : std::chars_format::fixed);
  std::string out(buf, end);
  if (scientific) {
    // "1e+20" -> "1E+20", "1.5e-07" -> "1.5E-07"
    for (char& c : out)
      if (c == 'e') c = 'E';
  }
  // Negative zero takes the fixed branch and would otherwise keep its sign.
  if (out == "-0") out = "0";
  return out;
}

}  // namespace

std::string formatInt(long long v) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

std::string formatN2(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  // Enough fraction digits that the third one is exact for any value with a
  // fraction: a binary value that is an exact half ends by its third digit.
  std::vector<char> buf(400);
  // The largest double has 309 whole digits; with the point and 40 decimals that is 350
  // characters, so 400 suffice. The sign is left out here and added at the end.
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v), std::chars_format::fixed, 40);
  std::string digits(buf.data(), end);
  const size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string frac = digits.substr(point + 1, 2);
  if (digits[point + 3] >= '5') {
    // Round the magnitude up, carrying through the fraction into the whole part.
    std::string all = whole + frac;
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        break;
      }
    }
    // Every digit was a 9: 999.999 gives "99999", which turns to "00000" and then "100000", split
    // into "1000" and "00".
    if (i < 0) all.insert(all.begin(), '1');
    whole = all.substr(0, all.size() - 2);
    frac = all.substr(all.size() - 2);
  }
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes where the digits left are a multiple of three: "1234567" gets one before the 2
    // and one before the 5.
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  // Checked after rounding, so -0.004 loses its sign but -0.005 style results that reach "0.01"
  // keep it.
  const bool zero = whole.find_first_not_of('0') == std::string::npos && frac == "00";
  return (v < 0 && !zero ? "-" : "") + grouped + "." + frac;
}

std::string formatReal(float v) { return shortest(v); }
std::string formatReal(double v) { return shortest(v); }

std::string formatPadded(long long v, int width) {
  std::string digits = formatInt(v);
  const bool negative = v < 0;
  // The sign is taken off the text, not the number, so the lowest long long needs no negation.
  if (negative) digits.erase(0, 1);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string formatHex(std::uint64_t v, int width) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, 16);
  std::string digits(buf, end);
  for (char& c : digits)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string formatTextList(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and takes no argument.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      const size_t close = pattern.find('}', i);
      size_t index = 0;
      if (close != std::string_view::npos) {
        const char* first = pattern.data() + i + 1;
        const char* last = pattern.data() + close;
        auto [p, ec] = std::from_chars(first, last, index);
        // The whole text between the braces must be a number: "{}" and "{0:x}" fail here, and only
        // their "{" is copied before the scan goes on. Inserted arguments are not scanned for
        // braces.
        if (first != last && ec == std::errc() && p == last && index < args.size()) {
          out += *(args.begin() + index);
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

}  // namespace eng
