/*
 * Checks the rich text parser by turning its elements into a short string and comparing that with
 * an expected one. describe writes a style mark only where the style differs from the element
 * before, so a tag shows where its effect starts or ends. The table test runs inputs through
 * parseRichText with tags on or off, and the other tests take the plain text back out and call the
 * hex colour parser directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/text/text.h"

namespace eng {
namespace {

// Rounds instead of truncating, so a channel stored as n / 255 prints as n again: 128 / 255 comes
// back as 80 in hex.
std::string hex(glm::vec4 c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                int(std::lround(c.b * 255)), int(std::lround(c.a * 255)));
  return buf;
}

std::string num(float v) {
  char buf[32];
  // %g keeps six significant digits and drops trailing zeros, so 8.0f prints as 8 and -0.1f as
  // -0.1 despite its binary rounding.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A compact picture of the parse: style changes in braces, sprites in brackets, '|' a line break.
std::string describe(const std::vector<RichElement>& els) {
  std::string out;
  std::string color = "-", mono = "-", cs = "-";
  bool bold = false;
  for (const RichElement& e : els) {
    const std::string c = e.hasColor ? hex(e.color) : "-";
    // The assignment inside the sum prints the new value and remembers it for the next element. A
    // style that ends after the last element leaves no mark, which is why the cspace row expects
    // {s=5}10 with nothing closing it.
    if (c != color) out += "{c=" + (color = c) + "}";
    if (e.bold != bold) out += (bold = e.bold) ? "{b}" : "{/b}";
    const std::string m = e.hasMonospace ? num(e.monospace.value) + (e.monospace.em ? "em" : "") : "-";
    if (m != mono) out += "{m=" + (mono = m) + "}";
    // Spacing has no flag of its own, so zero stands for none.
    const std::string s = e.charSpacing.value != 0 ? num(e.charSpacing.value) + (e.charSpacing.em ? "em" : "") : "-";
    if (s != cs) out += "{s=" + (cs = s) + "}";
    if (e.kind == RichElement::Kind::LineBreak) out += "|";
    if (e.kind == RichElement::Kind::Sprite) out += "[" + e.sprite + "]";
    if (e.kind == RichElement::Kind::Char) out += encodeUtf8(std::u32string(1, e.ch));
  }
  return out;
}

struct RichCase {
  const char* input;
  const char* expected;
  // False turns tag parsing off; line breaks are still split out then.
  bool rich = true;
};

TEST(RichText, ParsesTagsAndKeepsBrokenOnesLiteral) {
  const RichCase cases[] = {
      {"plain", "plain"},
      {"a\nb", "a|b"},
      {"a\r\nb", "a|b"},
      {"<color=#FF0000>red</color>x", "{c=FF0000FF}red{c=-}x"},
      {"<color=#D65050FF>12</color>", "{c=D65050FF}12"},
      {"<COLOR=#ff000080>a</Color>", "{c=FF000080}a"},
      {"<color=\"#00FF00\">g</color>", "{c=00FF00FF}g"},
      {"<color=#F00>a", "<color=#F00>a"},
      {"<color=#GG0000>a", "<color=#GG0000>a"},
      {"<color=red>a", "<color=red>a"},
      {"<color=#FF0000><color=#0000FF>b</color>r</color>", "{c=0000FFFF}b{c=FF0000FF}r"},
      {"a</color>b", "a</color>b"},
      {" 35<sprite name=Coin>", " 35[Coin]"},
      {"Upgrade 3<sprite name=\"Shard\">", "Upgrade 3[Shard]"},
      {"<sprite name=\"Shard>", "<sprite name=\"Shard>"},
      {"<sprite name=>", "<sprite name=>"},
      {"<sprite=3>", "<sprite=3>"},
      {"<color=#FFFFFFFF><sprite name=C></color>", "{c=FFFFFFFF}[C]"},
      {"<mspace=8>1 - 2</mspace>3", "{m=8}1 - 2{m=-}3"},
      {"<mspace=0.5em>a", "{m=0.5em}a"},
      {"<mspace=abc>a", "<mspace=abc>a"},
      {"<cspace=5>10</cspace>", "{s=5}10"},
      {"<cspace=-0.1em>a</cspace>", "{s=-0.1em}a"},
      {"<b>bold</b> not", "{b}bold{/b} not"},
      {"</b>x", "</b>x"},
      {"<i>x</i>", "<i>x</i>"},
      {"a < b > c", "a < b > c"},
      {"<<b>x", "<{b}x"},
      {"<b", "<b"},
      {"<>", "<>"},
      {"<color=#FF0000\n>x", "<color=#FF0000|>x"},
      {"<color=#FF0000>a</color>", "<color=#FF0000>a</color>", false},
      {"<sprite name=X>\nb", "<sprite name=X>|b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(parseRichText(c.input, c.rich)), c.expected) << c.input;
}

TEST(RichText, PlainTextDropsTagsAndSprites) {
  // The sprite leaves nothing behind, so the space before it ends up next to the line break.
  EXPECT_EQ(plainTextOf(parseRichText("<b>Hi</b> <sprite name=C>\nyou")), U"Hi \nyou");
}

TEST(RichText, HexColours) {
  glm::vec4 c;
  ASSERT_TRUE(parseHexColor("#336699CC", c));
  EXPECT_EQ(hex(c), "336699CC");
  ASSERT_TRUE(parseHexColor("#336699", c));
  EXPECT_EQ(c.a, 1);
  EXPECT_FALSE(parseHexColor("336699", c));
  EXPECT_FALSE(parseHexColor("#3366", c));
}

}  // namespace
}  // namespace eng
