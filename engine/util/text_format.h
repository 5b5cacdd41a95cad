#pragma once
// Number and text formatting that never depends on the machine's locale.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/util/enum_names.h"

namespace eng {

// Decimal digits, no grouping: 1234567 -> "1234567", -5 -> "-5".
std::string formatInt(long long v);
// Two decimals with ',' grouping, halves rounded away from zero:
// 1234.5 -> "1,234.50", -0.004 -> "0.00".
std::string formatN2(double v);
// The shortest text that reads back as the same value: 0.1f -> "0.1",
// 6.0f -> "6", 100000.0f -> "100000". Below 1e-5 or from 1e15 up in
// magnitude it is scientific: "1E+20", "1E-07".
std::string formatReal(float v);
std::string formatReal(double v);
// At least `width` digits, zero-padded after the sign: (42, 4) -> "0042", (-42, 4) -> "-0042".
std::string formatPadded(long long v, int width);
// Upper-case hexadecimal with at least `width` digits: (0xFF8000FF, 8) -> "FF8000FF".
std::string formatHex(std::uint64_t v, int width);

// "{0}"-style composite: each {n} takes the n-th argument, "{{" and "}}" are
// literal braces, and a placeholder without a matching argument stays as written.
std::string formatTextList(std::string_view pattern, std::initializer_list<std::string_view> args);

// One argument as composite text: integers and reals as above, enumerations
// by name, strings verbatim.
template <class T> std::string toText(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    static_assert(!std::is_same_v<T, bool>, "format booleans explicitly");
  } else if constexpr (std::is_enum_v<T>) {
    return enumName(v);
  } else if constexpr (std::is_integral_v<T>) {
    return formatInt(static_cast<long long>(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    return formatReal(v);
  } else {
    return std::string(std::string_view(v));
  }
}

template <class... Args> std::string formatText(std::string_view pattern, const Args&... args) {
  const std::string texts[sizeof...(Args) + 1] = {toText(args)..., std::string()};
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return formatTextList(pattern, {std::string_view(texts[I])...});
  }(std::make_index_sequence<sizeof...(Args)>());
}

}  // namespace eng
