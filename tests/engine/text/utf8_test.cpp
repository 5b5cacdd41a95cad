/*
 * Checks that UTF-8 decoding replaces malformed bytes instead of failing, and that encoding and
 * backspacing work on whole code points.
 */
#include <gtest/gtest.h>

#include "engine/text/text.h"

namespace eng {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u32string expected;
};

TEST(Utf8, DecodesAndReplacesMalformedSequences) {
  // Each bad byte gives its own U+FFFD and decoding goes on at the next byte, so a cut-off E2 82
  // gives two. The lone continuation literal is split because b would otherwise be read as another
  // hex digit.
  const Utf8Case cases[] = {
      {"ascii", "Hi!", U"Hi!"},
      {"two-byte", "\xC3\xA9", U"\u00E9"},
      {"three-byte", "\xE2\x82\xAC", U"\u20AC"},
      {"four-byte emoji", "\xF0\x9F\xAA\x99", U"\U0001FA99"},
      {"lone continuation", "a\x80" "b", U"a\uFFFDb"},
      {"truncated at end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"bad continuation", "\xE2(\xA1", U"\uFFFD(\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.name;
}

TEST(Utf8, EncodeRoundTripsAndBackspaceRemovesWholeCodePoints) {
  const std::u32string text = U"a\u00E9\u20AC\U0001FA99";
  const std::string bytes = encodeUtf8(text);
  EXPECT_EQ(decodeUtf8(bytes), text);
  std::string s = bytes;
  popBackUtf8(s);
  EXPECT_EQ(decodeUtf8(s), U"a\u00E9\u20AC");
  popBackUtf8(s);
  popBackUtf8(s);
  EXPECT_EQ(s, "a");
  popBackUtf8(s);
  // Backspace on an empty string leaves it empty.
  popBackUtf8(s);
  EXPECT_EQ(s, "");
}

}  // namespace
}  // namespace eng
