/*
 * Checks the conversion of numbers, enums and format strings to text, and of enum names back to
 * values. The results are compared as exact strings, so rounding, grouping, sign and exponent
 * style are all part of the contract. formatText builds on the same rules: a float argument comes
 * out in its shortest form and an enum by its name.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/util/util.h"

namespace {

enum class Rarity { Common, Rare };

}  // namespace

// The unnamed namespace is closed around this macro so that it expands at global scope. The names
// stand in enumerator order, so "Rare" belongs to value 1.
ENG_ENUM_NAMES(Rarity, "Common", "Rare")

namespace {

TEST(TextFormat, Integers) {
  EXPECT_EQ(eng::formatInt(0), "0");
  EXPECT_EQ(eng::formatInt(1234567), "1234567");
  EXPECT_EQ(eng::formatInt(-42), "-42");
  EXPECT_EQ(eng::formatInt(std::numeric_limits<long long>::min()), "-9223372036854775808");
  EXPECT_EQ(eng::formatPadded(42, 4), "0042");
  EXPECT_EQ(eng::formatPadded(0, 4), "0000");
  EXPECT_EQ(eng::formatPadded(12345, 4), "12345");
  // The width counts digits only; the minus sign comes on top of the four.
  EXPECT_EQ(eng::formatPadded(-42, 4), "-0042");
  EXPECT_EQ(eng::formatHex(0xFF8000FFu, 8), "FF8000FF");
  EXPECT_EQ(eng::formatHex(0x0Au, 2), "0A");
}

TEST(TextFormat, N2Table) {
  // Rounding has to come before grouping: 999.996 becomes 1000.00 and only then needs a comma. A
  // value that rounds to zero loses its minus sign, and 1e21 is beyond any 64-bit integer.
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0, "0.00"},
      {1.5, "1.50"},
      {999.994, "999.99"},
      {999.996, "1,000.00"},
      {1234567.891, "1,234,567.89"},
      {-1234.5, "-1,234.50"},
      {0.125, "0.13"},   // an exact half rounds away from zero
      {-0.125, "-0.13"},
      {1.005, "1.00"},   // 1.005 is stored just below the half
      {0.005, "0.01"},   // 0.005 is stored just above it
      {-0.004, "0.00"},
      {99999.999, "100,000.00"},
      {1e21, "1,000,000,000,000,000,000,000.00"},
      {std::nan(""), "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::formatN2(c.v), c.text) << c.v;
  EXPECT_EQ(eng::formatN2(1.5f), "1.50");
}

TEST(TextFormat, ShortestRealsReadBack) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {0.0f, "0"}, {-0.0f, "0"}, {6.0f, "6"}, {0.1f, "0.1"}, {1.5f, "1.5"}, {-2.25f, "-2.25"},
      {1.0f / 3.0f, "0.33333334"}, {100000.0f, "100000"}, {1e20f, "1E+20"}, {1e-7f, "1E-07"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::formatReal(c.v), c.text) << c.text;
  EXPECT_EQ(eng::formatReal(0.1), "0.1");
  // Widening 0.1f to double keeps the float's error, and the shortest text for that double shows
  // it. Floats therefore need their own overload to print "0.1".
  EXPECT_EQ(eng::formatReal(static_cast<double>(0.1f)), "0.10000000149011612");
  for (float v : {0.1f, 3.14159f, 123.456f, 7e-5f, 1.17549435e-38f, 3.4e38f})
    EXPECT_EQ(std::stof(eng::formatReal(v)), v);
}

TEST(TextFormat, Composite) {
  EXPECT_EQ(eng::formatText("{0}/{1}", 3, 10), "3/10");
  EXPECT_EQ(eng::formatText("{1} then {0} then {1}", "a", std::string("b")), "b then a then b");
  EXPECT_EQ(eng::formatText("Level {0}", 7), "Level 7");
  EXPECT_EQ(eng::formatText("{0} x{1}", Rarity::Rare, 1.5f), "Rare x1.5");
  EXPECT_EQ(eng::formatText("{{0}} {0}", 1), "{0} 1");
  // An index with no argument, a name, empty braces and an unclosed brace are copied through
  // instead of failing.
  EXPECT_EQ(eng::formatText("{2} {x} {} {0", 1), "{2} {x} {} {0");  // kept as written
  EXPECT_EQ(eng::formatText("no args"), "no args");
}

TEST(EnumNames, NameOrInRangeNumber) {
  EXPECT_EQ(eng::enumName(Rarity::Rare), "Rare");
  EXPECT_EQ(eng::enumName(static_cast<Rarity>(7)), "7");
  EXPECT_EQ(eng::enumParse<Rarity>("Rare"), Rarity::Rare);
  EXPECT_EQ(eng::enumParse<Rarity>("0"), Rarity::Common);
  // Names must match exactly, case and spaces included. A number must lie in 0..1 here, so "2" is
  // refused although enumName does print out-of-range values as numbers.
  for (const char* bad : {"rare", "2", "-1", "", " 1", "1.0", "Rare "})
    EXPECT_EQ(eng::enumParse<Rarity>(bad), std::nullopt) << '"' << bad << '"';
  EXPECT_EQ(eng::enumCount<Rarity>(), 2);
}

}  // namespace
