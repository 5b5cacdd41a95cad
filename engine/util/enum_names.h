#pragma once
// Names of an enumeration whose values run 0..N-1, for files and text.
//
//   enum class Fruit { Apple, Pear };
//   ENG_ENUM_NAMES(Fruit, "Apple", "Pear")   // at global scope
//
// enumName(Fruit::Pear) == "Pear"; enumParse<Fruit>("1") == Fruit::Pear.

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Specialised per enumeration with `static constexpr std::array<std::string_view, N> names`.
template <class E> struct EnumNames;

template <class E> constexpr int enumCount() { return static_cast<int>(EnumNames<E>::names.size()); }

// Whether a raw number is one of the enumeration's values.
template <class E> constexpr bool enumInRange(long long v) { return v >= 0 && v < enumCount<E>(); }

// The value's name, or its number as text when it names no member.
template <class E> std::string enumName(E e) {
  const auto v = static_cast<long long>(e);
  if (enumInRange<E>(v)) return std::string(EnumNames<E>::names[static_cast<size_t>(v)]);
  return std::to_string(v);
}

// The member with exactly this name (case matters).
template <class E> std::optional<E> enumFromName(std::string_view name) {
  for (size_t i = 0; i < EnumNames<E>::names.size(); ++i)
    if (EnumNames<E>::names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

// The member named by `text`: its exact name or its number in decimal.
template <class E> std::optional<E> enumParse(std::string_view text) {
  if (auto byName = enumFromName<E>(text)) return byName;
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end || !enumInRange<E>(v)) return std::nullopt;
  return static_cast<E>(v);
}

}  // namespace eng

#define ENG_ENUM_NAMES(E, ...)                                                  \
  template <> struct eng::EnumNames<E> {                                        \
    static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
  };
