/*
 * Checks line breaking, alignment, inline sprites and character advances of laid-out rich text.
 * Each test fills in settings, passes a string through the parser and the layout, and inspects the
 * resulting lines and quads. Most expected positions are computed from the font's own metrics,
 * scaled from its 48-pixel raster to the size under test. The vertical axis points up, so a later
 * line has a smaller baseline.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/text/text.h"

namespace eng {
namespace {

class LayoutTest : public ::testing::Test {
 protected:
  // The font and atlas are built once and shared by the suite. One sprite is square and the other
  // 2:1, so that a test can tell whether width follows the image's proportions.
  static void SetUpTestSuite() {
    font_ = Font::load(kDefaultFontPath).release();
    ASSERT_NE(font_, nullptr);
    atlas_ = new SpriteAtlas(256);
    atlas_->add("Coin", art::circle(40));
    atlas_->add("Wide", art::roundedRect(80, 40, 4));
  }
  static void TearDownTestSuite() {
    delete font_;
    delete atlas_;
  }
  // With rich set to false the parser leaves tags as ordinary text, which then takes up space like
  // any other.
  TextLayout lay(const std::string& text, TextLayoutSettings s, bool rich = true) {
    return layoutText(*font_, atlas_, parseRichText(text, rich), s);
  }
  float advance(char32_t c, float size) { return font_->glyph(c)->advance * size / 48; }
  static Font* font_;
  static SpriteAtlas* atlas_;
};
Font* LayoutTest::font_ = nullptr;
SpriteAtlas* LayoutTest::atlas_ = nullptr;

TEST_F(LayoutTest, WrapsAtSpacesAndBreaksLongWords) {
  TextLayoutSettings s;
  s.size = 48;
  const float word = shapeLine(*font_, U"word", 48).width;
  // Two words and a space fit in two and a half word widths, but a third word does not, so it goes
  // to a second line.
  s.box = {word * 2.5f, 500};
  TextLayout l = lay("word word word", s);
  ASSERT_EQ(l.lines.size(), 2u);
  // The second line is exactly one word wide, so the space at the break is not counted in it.
  EXPECT_NEAR(l.lines[1].width, word, 0.01f);
  // Too narrow for one word: breaks inside it.
  s.box.x = word * 0.6f;
  l = lay("word", s);
  EXPECT_GE(l.lines.size(), 2u);
  for (const TextLine& line : l.lines) EXPECT_LE(line.width, s.box.x + 0.01f);
  // No wrap: one line, however narrow.
  s.wrap = false;
  EXPECT_EQ(lay("word word word", s).lines.size(), 1u);
  // Explicit breaks always count, empty lines included.
  EXPECT_EQ(lay("a\n\nb", s).lines.size(), 3u);
}

TEST_F(LayoutTest, AlignsLinesInTheBox) {
  TextLayoutSettings s;
  s.size = 40;
  s.box = {400, 300};
  // The metrics are for 48 pixels, hence the factor 40 / 48. desc is negative, so asc - desc is
  // the height of a single line.
  const float lineH = font_->lineHeight() * 40 / 48, asc = font_->ascender() * 40 / 48, desc = font_->descender() * 40 / 48;
  struct Case {
    TextAlign h;
    TextVAlign v;
    float left;  // as a fraction of the free width
    float top;   // y of the text block's top
  };
  // Two lines make a block of asc - desc + lineH. In a box 300 high its top is at 300, at 150 plus
  // half the block, or at the block's own height when it rests on the bottom.
  const Case cases[] = {
      {TextAlign::Left, TextVAlign::Top, 0, 300},
      {TextAlign::Center, TextVAlign::Middle, 0.5f, 150 + (asc - desc + lineH) / 2},
      {TextAlign::Right, TextVAlign::Bottom, 1, asc - desc + lineH},
  };
  for (const Case& c : cases) {
    s.align = c.h;
    s.valign = c.v;
    const TextLayout l = lay("Hello\nyou", s);
    ASSERT_EQ(l.lines.size(), 2u);
    // The free width is what the line leaves of the 400; left, centre and right put none, half or
    // all of it before the text.
    EXPECT_NEAR(l.lines[0].left, (400 - l.lines[0].width) * c.left, 0.01f);
    EXPECT_NEAR(l.lines[0].baseline, c.top - asc, 0.01f);
    EXPECT_NEAR(l.lines[0].baseline - l.lines[1].baseline, lineH, 0.01f);
    EXPECT_NEAR(l.preferredSize.y, asc - desc + lineH, 0.01f);
  }
  s.lineSpacing = 1.5f;
  const TextLayout l = lay("a\nb", s);
  EXPECT_NEAR(l.lines[0].baseline - l.lines[1].baseline, lineH * 1.5f, 0.01f);
}

TEST_F(LayoutTest, InlineSpritesTakeTheAscentCentredOnTheCapitals) {
  TextLayoutSettings s;
  s.size = 60;
  s.box = {1000, 200};
  const TextLayout l = lay("H35<sprite name=Coin><sprite name=Wide><sprite name=Nope>", s);
  // The unknown name is counted and gives no quad, so two sprite quads remain from three tags.
  EXPECT_EQ(l.missingSprites, 1);
  std::vector<TextQuad> sprites;
  std::copy_if(l.quads.begin(), l.quads.end(), std::back_inserter(sprites), [](const TextQuad& q) { return q.sprite; });
  ASSERT_EQ(sprites.size(), 2u);
  const float h = inlineSpriteHeight(*font_, 60);
  EXPECT_NEAR(h, font_->ascender() * 60 / 48, 1e-4f);
  // The H's box (its outline padded alike on every side) and each sprite share a middle.
  const TextQuad& capital = l.quads.front();
  ASSERT_FALSE(capital.sprite);
  const float capitalMiddle = (capital.min.y + capital.max.y) / 2;
  EXPECT_GT(capitalMiddle, l.lines[0].baseline);
  for (const TextQuad& q : sprites) {
    EXPECT_NEAR((q.min.y + q.max.y) / 2, capitalMiddle, 1.0f);
    EXPECT_NEAR(q.max.y - q.min.y, h, 1e-3f);
    EXPECT_LT(q.min.y, l.lines[0].baseline);                // a little below the baseline
    // The quad of the H includes the distance-field padding; taking off the spread, scaled to size
    // 60, leaves the real top of the letter.
    EXPECT_GT(q.max.y, capital.max.y - font_->settings().spread * 60.f / 48);  // above the capitals
  }
  EXPECT_NEAR(sprites[0].max.x - sprites[0].min.x, h, 1e-3f);      // square image
  EXPECT_NEAR(sprites[1].max.x - sprites[1].min.x, 2 * h, 1e-3f);  // 2:1 image
  EXPECT_NEAR(sprites[1].min.x, sprites[0].max.x, 1e-3f);
  EXPECT_EQ(sprites[0].uvMin, atlas_->find("Coin")->uvMin);
  // The line is as wide as the text plus both sprites.
  EXPECT_NEAR(l.lines[0].width, shapeLine(*font_, U"H35", 60).width + 3 * h, 0.01f);
}

TEST_F(LayoutTest, MonospaceAndCharacterSpacingSetTheAdvances) {
  TextLayoutSettings s;
  s.size = 50;
  s.box = {2000, 100};
  s.wrap = false;
  // Every character takes exactly the monospace advance, centred in it.
  TextLayout l = lay("<mspace=30>1-11</mspace>", s);
  // Four characters at 30 each give 120, with the narrow dash counted like a digit.
  EXPECT_NEAR(l.lines[0].width, 4 * 30, 1e-3f);
  l = lay("<mspace=1em>ab</mspace>", s);
  // 1em is the text size, here 50, so two letters take 100.
  EXPECT_NEAR(l.lines[0].width, 100, 1e-3f);
  // cspace goes after each character but not after the last one.
  const float plain = shapeLine(*font_, U"10", 50).width;
  l = lay("<cspace=5>10</cspace>", s);
  EXPECT_NEAR(l.lines[0].width, plain + 5, 1e-3f);
  s.characterSpacing = 2;
  l = lay("10", s);
  EXPECT_NEAR(l.lines[0].width, plain + 2, 1e-3f);
}

TEST_F(LayoutTest, ColourTagsRideOnTheQuadsAndPlainModeShowsTags) {
  TextLayoutSettings s;
  s.size = 30;
  s.box = {1000, 100};
  TextLayout l = lay("a<color=#FF0000>b</color>", s);
  ASSERT_EQ(l.quads.size(), 2u);
  EXPECT_FALSE(l.quads[0].hasColor);
  EXPECT_TRUE(l.quads[1].hasColor);
  EXPECT_EQ(l.quads[1].color, glm::vec4(1, 0, 0, 1));
  l = lay("<b>x</b>", s, false);
  // With tags shown as text, the three characters of the opening tag, the x and the four of the
  // closing tag give 8 quads.
  EXPECT_EQ(l.quads.size(), 8u);
  EXPECT_EQ(lay("", s).quads.size(), 0u);
  EXPECT_EQ(lay("", s).preferredSize, glm::vec2(0));
}

}  // namespace
}  // namespace eng
