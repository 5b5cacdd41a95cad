/*
 * Checks glyph rasterisation, shaping, emoji, sprite packing and drawn shapes, mostly by reading
 * pixels back. The font tests share one font that gains glyphs on request, so they compare
 * revisions before and after a call and do not expect a fixed state. The atlas tests turn uv
 * coordinates back into texels to find where an image landed. The last test joins the two halves
 * by letting a font write its glyphs into a sprite atlas.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/text/text.h"

namespace eng {
namespace {

// Loads the font once for the whole suite. Glyphs rasterised by one test are still there in the
// next, so no test may assume that a common letter is new.
class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // release() hands ownership to the raw static pointer, which TearDownTestSuite deletes.
    font_ = Font::load(kDefaultFontPath, {}, &error).release();
    ASSERT_NE(font_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  static Font* font_;
};
Font* FontTest::font_ = nullptr;

TEST_F(FontTest, MetricsAreThoseOfA48PixelEm) {
  EXPECT_EQ(font_->pixelSize(), 48);
  EXPECT_GT(font_->ascender(), 30);
  EXPECT_LT(font_->descender(), 0);
  // The descender is negative, so subtracting it adds its depth. The 1 allows for rounding to
  // whole pixels.
  EXPECT_GE(font_->lineHeight(), font_->ascender() - font_->descender() - 1);
  EXPECT_EQ(font_->atlas().width, 1024);
  EXPECT_EQ(font_->atlas().format, Bitmap::Format::Alpha8);
}

TEST_F(FontTest, GlyphsAreDistanceFieldsWithTheEdgeAtHalf) {
  const Glyph* l = font_->glyph(U'l');
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(l->visible);
  const Bitmap& atlas = font_->atlas();
  // uv runs from 0 to 1 over the atlas, so multiplying by its size gives the first texel of the
  // glyph's box.
  const int x0 = int(l->uvMin.x * atlas.width), y0 = int(l->uvMin.y * atlas.height);
  const int w = int(l->size.x), h = int(l->size.y);
  // The box corners lie outside the stroke (< 0.5); the middle of the stem lies inside (> 0.5).
  EXPECT_LT(atlas.at(x0, y0)[0], 100);
  EXPECT_LT(atlas.at(x0 + w - 1, y0 + h - 1)[0], 100);
  EXPECT_GT(atlas.at(x0 + w / 2, y0 + h / 2)[0], 160);
  // The box reaches the SDF spread below the baseline and above the ascender.
  EXPECT_LE(l->offset.y, -font_->settings().spread + 1);
  EXPECT_GT(l->offset.y + l->size.y, font_->ascender() * 0.7f);
}

TEST_F(FontTest, SpaceAdvancesWithoutAQuadAndMissingCodePointsGetABox) {
  const Glyph* space = font_->glyph(U' ');
  ASSERT_NE(space, nullptr);
  EXPECT_FALSE(space->visible);
  EXPECT_GT(space->advance, 5);
  EXPECT_FALSE(font_->hasGlyph(0x4E2D));
  // A code point the font lacks gives the glyph with index 0 and not null, so text containing it
  // still takes up space.
  const Glyph* missing = font_->glyph(0x4E2D);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->index, 0u);
  EXPECT_GT(missing->advance, 0);
}

TEST_F(FontTest, KerningPullsPairsTogetherAndShapingAddsIt) {
  EXPECT_LT(font_->kerning(U'A', U'V'), 0);
  const float size = 96;  // twice the raster size
  const ShapedLine line = shapeLine(*font_, U"AV", size);
  // Glyph metrics are in pixels of the 48-pixel raster, so at size 96 both advances and kerning
  // double.
  const float a = font_->glyph(U'A')->advance * 2, v = font_->glyph(U'V')->advance * 2;
  const float k = font_->kerning(U'A', U'V') * 2;
  ASSERT_EQ(line.penX.size(), 2u);
  EXPECT_FLOAT_EQ(line.penX[1], a + k);
  EXPECT_FLOAT_EQ(line.width, a + k + v);
  // The extra spacing goes between characters: two of them have one gap, which adds 10 and not 20.
  EXPECT_FLOAT_EQ(shapeLine(*font_, U"AV", size, 10).width, a + k + v + 10);
}

TEST_F(FontTest, RevisionChangesOnlyWhenANewGlyphIsRasterised) {
  // Makes sure 'x' is in the atlas, whichever tests ran before, so the second request has to be a
  // cache hit.
  font_->glyph(U'x');
  const uint32_t r = font_->revision();
  font_->glyph(U'x');
  EXPECT_EQ(font_->revision(), r);
  // No other test on the shared font asks for this letter, so it is new here in whatever order the
  // tests run.
  font_->glyph(U'\u00E9');
  EXPECT_GT(font_->revision(), r);
}

TEST(FontLoad, ReportsMissingFilesAndBadSettings) {
  std::string error;
  EXPECT_EQ(Font::load("/nonexistent/font.otf", {}, &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/font.otf"), std::string::npos);
  FontSettings bad;
  bad.pixelSize = 0;
  EXPECT_EQ(Font::load(kDefaultFontPath, bad, &error), nullptr);
}

TEST(FontLoad, ASmallAtlasOverflowsWithoutCrashing) {
  FontSettings small;
  // 128 x 128 is 16384 texels, about 264 for each of the 62 characters below, or a square of some
  // 16 texels. Glyphs of a 48-pixel em cannot all fit in that.
  small.atlasSize = 128;
  auto font = Font::load(kDefaultFontPath, small);
  ASSERT_NE(font, nullptr);
  font->prepare(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz");
  EXPECT_GT(font->overflowCount(), 0);
  // Saved before asking for 'z' again: a glyph that failed once is remembered as failed, so the
  // count must not rise.
  const int overflow = font->overflowCount();
  EXPECT_EQ(font->glyph(U'z'), nullptr);
  EXPECT_EQ(font->overflowCount(), overflow);  // not retried
  EXPECT_NE(font->glyph(U'A'), nullptr);
}

// With premultiplied alpha no colour channel can exceed the alpha of its pixel, and that is what
// is tested. An empty bitmap passes.
bool premultiplied(const Bitmap& b) {
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const uint8_t* p = b.at(x, y);
      if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3]) return false;
    }
  return true;
}

TEST(Emoji, RendersColourPremultipliedAndScales) {
  std::string error;
  auto emoji = EmojiFont::load(kEmojiFontPath, &error);
  ASSERT_NE(emoji, nullptr) << error;
  EXPECT_TRUE(emoji->has(0x1F3C6));
  const Bitmap trophy = emoji->render(0x1F3C6);
  ASSERT_FALSE(trophy.empty());
  EXPECT_GE(trophy.height, 100);
  EXPECT_TRUE(premultiplied(trophy));
  bool coloured = false;
  // Stops at the first nearly opaque pixel whose red and blue differ by more than 60. A white or
  // grey rendering has equal channels and would never pass.
  for (int i = 0; i < trophy.width * trophy.height && !coloured; ++i) {
    const uint8_t* p = trophy.pixels.data() + i * 4;
    coloured = p[3] > 200 && (std::abs(p[0] - p[2]) > 60);
  }
  EXPECT_TRUE(coloured);
  const Bitmap small = emoji->render(0x1F3C6, 64);
  EXPECT_EQ(small.height, 64);
  // The width is a whole number of pixels, so the proportions can only be kept approximately.
  EXPECT_NEAR(float(small.width) / small.height, float(trophy.width) / trophy.height, 0.03f);
  EXPECT_TRUE(premultiplied(small));
  // Holds whether or not the emoji font maps the letter 'A'; what is ruled out is an image for a
  // character it says it lacks.
  EXPECT_TRUE(emoji->render('A').empty() || emoji->has('A'));
  EXPECT_TRUE(emoji->render(0x4E2D).empty());
}

TEST(SpriteAtlas, PacksNamedImagesAndKeepsTheirPixelsAndBorders) {
  SpriteAtlas atlas(256);
  EXPECT_NE(atlas.find("white"), nullptr);
  const Bitmap panel = art::roundedRect(40, 30, 8);
  const AtlasSprite* s = atlas.add("panel", panel, glm::vec4(8));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(atlas.find("panel"), s);
  EXPECT_EQ(s->size, glm::ivec2(40, 30));
  EXPECT_EQ(s->border, glm::vec4(8));
  // Adding 0.5 rounds to the nearest texel; int() alone would drop to the texel before when the
  // product falls just under a whole number.
  const int x = int(s->uvMin.x * 256 + 0.5f), y = int(s->uvMin.y * 256 + 0.5f);
  EXPECT_EQ(int(s->uvMax.x * 256 + 0.5f) - x, 40);
  const Bitmap pixels = atlas.composePixels();
  // Samples a coarse grid and compares the four RGBA bytes of each pixel as small vectors.
  for (int yy = 0; yy < 30; yy += 7)
    for (int xx = 0; xx < 40; xx += 9)
      EXPECT_EQ(std::vector<uint8_t>(pixels.at(x + xx, y + yy), pixels.at(x + xx, y + yy) + 4),
                std::vector<uint8_t>(panel.at(xx, yy), panel.at(xx, yy) + 4));
  // The edge texels are extruded into the padding.
  EXPECT_EQ(pixels.at(x - 1, y + 15)[3], panel.at(0, 15)[3]);
  // 300 texels cannot fit in a width of 256. The refused image must not leave its name behind
  // either.
  EXPECT_EQ(atlas.add("huge", Bitmap(300, 10)), nullptr);
  EXPECT_EQ(atlas.find("huge"), nullptr);
  EXPECT_EQ(atlas.find("nope"), nullptr);
}

// An image equal to one packed before shares its texels; a laid-out size may differ from the
// image's; each sprite keeps its alpha for hit tests; the pixels leave as blocks, once.
TEST(SpriteAtlas, SharesEqualImagesAndHandsEachImageOverOnce) {
  SpriteAtlas atlas(glm::ivec2(256, 128));
  EXPECT_EQ(atlas.size(), glm::ivec2(256, 128));
  (void)atlas.takeBlocks();  // the white sprite
  Bitmap half(20, 10);  // left half opaque red
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) half.setRgba(x, y, {1, 0, 0, 1});
  const AtlasSprite* a = atlas.add("a", half);
  // The pixels are the same as those of "a", but the laid-out size is 40 x 20: the uv rectangle is
  // shared and only the size differs.
  const AtlasSprite* b = atlas.add("b", half, glm::vec4(0), {40, 20});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->uvMin, b->uvMin);
  EXPECT_EQ(a->uvMax, b->uvMax);
  EXPECT_EQ(a->size, glm::ivec2(20, 10));
  EXPECT_EQ(b->size, glm::ivec2(40, 20));
  // uv v runs over the atlas's own height.
  EXPECT_NEAR((a->uvMax.y - a->uvMin.y) * 128, 10, 1e-3);
  Bitmap other = half;
  // One changed pixel in the last corner is enough to make this a different image with texels of
  // its own.
  other.setRgba(19, 9, {0, 0, 1, 1});
  const AtlasSprite* c = atlas.add("c", other);
  EXPECT_NE(c->uvMin, a->uvMin);
  for (const AtlasSprite* s : {a, b}) {
    // The position is a fraction of the image: 0.25 of 20 is column 5, in the red half, and 0.75
    // is column 15, in the clear half.
    EXPECT_FLOAT_EQ(s->alphaAt({0.25f, 0.5f}), 1.f);
    EXPECT_FLOAT_EQ(s->alphaAt({0.75f, 0.5f}), 0.f);
  }
  // 0.99 of 20 x 10 falls in pixel (19, 9), the single blue one.
  EXPECT_FLOAT_EQ(c->alphaAt({0.99f, 0.99f}), 1.f);

  std::vector<SpriteAtlas::Block> blocks = atlas.takeBlocks();
  ASSERT_EQ(blocks.size(), 2u);  // a (shared by b) and c, each with its padding
  // Two texels of padding on each side make the 20 x 10 image a block of 24 x 14, and its own
  // first texel sits at (2, 2).
  EXPECT_EQ(blocks[0].pixels.width, 20 + 4);
  EXPECT_EQ(blocks[0].pixels.height, 10 + 4);
  const glm::ivec2 corner = glm::ivec2(glm::round(a->uvMin * glm::vec2(atlas.size()))) - blocks[0].at;
  EXPECT_EQ(corner, glm::ivec2(2));
  EXPECT_EQ(blocks[0].pixels.at(0, 0)[0], 255);  // the red corner, extruded
  EXPECT_TRUE(atlas.takeBlocks().empty());
  // This is the first texel of "a", which was drawn opaque. Alpha 0 here shows that composePixels
  // no longer has pixels that takeBlocks has handed over.
  EXPECT_EQ(atlas.composePixels().at(corner.x + blocks[0].at.x, corner.y + blocks[0].at.y)[3], 0);
}

// The game's mix on one atlas: a few large images, many card-sized sprites, then glyphs. Items never
// overlap nor leave the atlas, and most of its area is used before the first refusal.
TEST(AtlasPacker, MixedSizesFillMostOfTheAtlasWithoutOverlap) {
  const int side = 1024;
  ShelfPacker packer(side, side);
  std::vector<glm::ivec4> placed;
  std::vector<glm::ivec2> sizes = {{256, 256}, {128, 136}, {160, 160}};
  // The multipliers scatter the sizes over 64 to 133 while keeping each run identical; i = 1 gives
  // 101 x 117.
  for (int i = 0; i < 40; ++i) sizes.push_back({64 + (i * 37) % 70, 64 + (i * 53) % 70});
  for (int i = 0; i < 4000; ++i) sizes.push_back({10 + (i * 7) % 31, 20 + (i * 11) % 29});
  long used = 0;
  for (const glm::ivec2 sz : sizes) {
    const glm::ivec2 at = packer.insert(sz.x, sz.y);
    // A negative x is the packer's refusal. Stopping at the first one makes the used area a
    // measure of how well it fills.
    if (at.x < 0) break;
    ASSERT_GE(at.y, 0);
    ASSERT_LE(at.x + sz.x, side);
    ASSERT_LE(at.y + sz.y, side);
    // Each placed item is x, y, width and height, so r.z and r.w are extents. The strict
    // comparisons let neighbours share an edge.
    for (const glm::ivec4& r : placed)
      ASSERT_FALSE(at.x < r.x + r.z && r.x < at.x + sz.x && at.y < r.y + r.w && r.y < at.y + sz.y)
          << "overlap at " << at.x << "," << at.y;
    placed.push_back({at.x, at.y, sz.x, sz.y});
    used += long(sz.x) * sz.y;
  }
  // The mix must run out of room; if every item fitted, the share used would describe the list and
  // not the packer.
  EXPECT_LT(placed.size(), sizes.size()) << "the mix overflows the atlas";
  EXPECT_GT(double(used) / (side * side), 0.85) << placed.size() << " items";
  // An item wider than the atlas, or of no size, is never placed.
  EXPECT_EQ(packer.insert(side + 1, 1).x, -1);
  EXPECT_EQ(packer.insert(0, 5).x, -1);
}

TEST(Art, ShapesAreWhiteAntialiasedAndPremultiplied) {
  const Bitmap r = art::roundedRect(64, 32, 12);
  EXPECT_EQ(r.at(0, 0)[3], 0);          // rounded-off corner
  EXPECT_EQ(r.at(32, 16)[3], 255);      // inside
  EXPECT_EQ(r.at(32, 0)[3], 255);       // straight edge: the whole pixel is inside
  const Bitmap c = art::circle(33);
  EXPECT_EQ(c.at(16, 16)[3], 255);
  EXPECT_EQ(c.at(1, 1)[3], 0);
  const Bitmap ring = art::ring(40, 4);
  EXPECT_EQ(ring.at(20, 20)[3], 0);
  // Row 1 lies within the 4-pixel band at the top of the ring, while the centre is hollow.
  EXPECT_EQ(ring.at(20, 1)[3], 255);
  const Bitmap g = art::verticalGradient(2, 3, {1, 0, 0, 1}, {0, 0, 1, 0.5f});
  EXPECT_EQ(g.at(0, 0)[0], 255);
  // The last of the three rows is exactly the end colour: blue 1 times alpha 0.5 is 127.5 of 255,
  // stored as 128.
  EXPECT_EQ(g.at(0, 2)[2], 128);  // blue at half alpha, premultiplied
  EXPECT_EQ(g.at(0, 2)[3], 128);
  for (const Bitmap* b : {&r, &c, &ring, &g}) EXPECT_TRUE(premultiplied(*b));
  EXPECT_TRUE(premultiplied(art::star(32)));
  EXPECT_GT(art::star(32).at(16, 16)[3], 200);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(SharedAtlasFont, GlyphsLandInTheSpriteAtlasAsWhiteWithDistanceAlpha) {
  SpriteAtlas atlas(512);
  auto font = Font::load(kDefaultFontPath, {}, atlas);
  ASSERT_NE(font, nullptr);
  // The glyphs go to the sprite atlas, so the font's own bitmap stays empty.
  EXPECT_TRUE(font->atlas().empty());
  const uint32_t before = atlas.revision();
  const Glyph* g = font->glyph(U'O');
  ASSERT_NE(g, nullptr);
  EXPECT_GT(atlas.revision(), before);
  const int x = int(g->uvMin.x * 512 + 0.5f), y = int(g->uvMin.y * 512 + 0.5f);
  const int w = int(g->size.x), h = int(g->size.y);
  EXPECT_EQ(int(g->uvMax.x * 512 + 0.5f) - x, w);
  const Bitmap pixels = atlas.composePixels();
  // Colour stays at full white while the distance sits in alpha: above 128 is inside the outline,
  // below it outside.
  const uint8_t* ring = pixels.at(x + w / 2, y + 9);  // the top of the O's stroke
  EXPECT_EQ(ring[0], 255);
  EXPECT_GT(ring[3], 128);
  EXPECT_LT(pixels.at(x + w / 2, y + h / 2)[3], 128);  // the hole
  EXPECT_EQ(atlas.find("white")->size, glm::ivec2(4, 4));       // sprites still there
  SpriteAtlas other(64);
  EXPECT_NE(other.id(), atlas.id());
  EXPECT_NE(font->id(), 0u);
}

}  // namespace
}  // namespace eng
