// Offscreen GL pixel tests: a label with an inline sprite, a clipped scroll view, a soft shadow.
// Skipped when no GL context can be made. PIXEL_TEST_DUMP=<folder> keeps each frame as a PNG.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "engine/input/input.h"
#include "engine/text/art.h"
#include "engine/text/sprite_atlas.h"
#include "engine/ui/demo.h"
#include "engine/ui/ui.h"
#include "tests/support/offscreen_gl.h"

namespace {

using namespace eng;

constexpr int kW = 320, kH = 240;

class UIPixelTest : public ::testing::Test {
 protected:
  explicit UIPixelTest(glm::ivec2 size = {kW, kH}, bool emoji = false,
                       UISettings::TextMode text = UISettings::TextMode::Auto) {
    log::setEcho(false);
    engine.addService<Input>();
    UISettings s;
    if (!emoji) s.emojiPath = "-";
    s.textMode = text;
    ui = &engine.addService<UI>(s);
    graphics = &engine.addService<Graphics>(testgl::offscreen({size.x, size.y}));
    if (graphics->ok()) ui->attach(graphics->renderer());
    // One canvas unit per pixel, and a mid-grey backdrop.
    Object& r = Object::create("Canvas");
    r.addComponent<UICanvas>();
    root = &r;
    Object& bg = Object::create("Backdrop", root);
    uiRect(bg).stretch();
    bg.addComponent<UIImage>().setColor({0.5f, 0.5f, 0.5f, 1});
  }
  ~UIPixelTest() override { log::setEcho(true); }
  void SetUp() override { testgl::requireContext(*graphics); }

  Image frame() { return testgl::frame(engine, *graphics); }
  // Pixel at (x, y) from the bottom-left, as the UI places things.
  static glm::ivec4 at(const Image& img, int x, int y) { return glm::ivec4(img.at(x, kH - 1 - y)); }
  Object& rect(const std::string& name, Object& parent, glm::vec2 lo, glm::vec2 size) {
    Object& o = Object::create(name, &parent);
    UIRect& r = uiRect(o);
    r.setAnchors({0, 0}, {0, 0});
    r.setPivot({0, 0});
    r.setSizeDelta(size);
    r.setAnchoredPosition(lo);
    return o;
  }

  log::Capture logs;
  Engine engine;
  UI* ui = nullptr;
  Graphics* graphics = nullptr;
  Object* root = nullptr;
};

bool near(glm::ivec4 a, glm::ivec4 b, int tol = 2) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST_F(UIPixelTest, LabelDrawsTextAndAnInlineSpriteCentredOnTheCapitals) {
  Bitmap red(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) red.setRgba(x, y, {1, 0, 0, 1});
  ui->addSprite("Red", red, glm::vec4(0));
  Object& o = rect("Label", *root, {10, 50}, {300, 120});
  UILabel& l = o.addComponent<UILabel>();
  l.setFontSize(60);
  l.setVerticalAlignment(TextVAlign::Bottom);
  l.setText("HI<sprite name=Red>");
  const Image img = frame();
  const TextLayout& layout = l.layout();
  ASSERT_EQ(layout.lines.size(), 1u);
  const int baseline = 50 + int(layout.lines[0].baseline);
  const TextQuad* sprite = nullptr;
  for (const TextQuad& q : layout.quads)
    if (q.sprite) sprite = &q;
  ASSERT_NE(sprite, nullptr);
  const int sx = 10 + int((sprite->min.x + sprite->max.x) / 2);
  const int bottom = baseline + int(std::floor(inlineSpriteBottom(ui->font(), 60)));
  const int top = bottom + int(inlineSpriteHeight(ui->font(), 60));
  EXPECT_LT(bottom, baseline);
  EXPECT_TRUE(near(at(img, sx, bottom + 3), {255, 0, 0, 255})) << "just above its bottom";
  EXPECT_TRUE(near(at(img, sx, top - 3), {255, 0, 0, 255})) << "just below its top";
  EXPECT_TRUE(near(at(img, sx, bottom - 3), {128, 128, 128, 255})) << "nothing below it";
  EXPECT_TRUE(near(at(img, sx, top + 3), {128, 128, 128, 255})) << "nothing above it";
  // The H's left stem is white, left of the sprite.
  int white = 0;
  for (int x = 10; x < 10 + int(sprite->min.x); ++x) white += at(img, x, baseline + 20).r > 240;
  EXPECT_GE(white, 8);
}

// The atlas keeps no pixels once uploaded: a sprite packed after a frame reaches the texture on
// its own, and those drawn before stay.
TEST_F(UIPixelTest, ASpriteAddedAfterAFrameDrawsBesideTheEarlierOnes) {
  auto solid = [](glm::vec4 c) {
    Bitmap b(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) b.setRgba(x, y, c);
    return b;
  };
  ui->addSprite("Red", solid({1, 0, 0, 1}), glm::vec4(0));
  rect("First", *root, {20, 20}, {60, 60}).addComponent<UIImage>().setSprite("Red");
  const Image before = frame();
  EXPECT_TRUE(near(at(before, 50, 50), {255, 0, 0, 255}));
  EXPECT_TRUE(ui->atlas().takeBlocks().empty()) << "the texture took every image";
  ui->addSprite("Blue", solid({0, 0, 1, 1}), glm::vec4(0));
  rect("Second", *root, {200, 20}, {60, 60}).addComponent<UIImage>().setSprite("Blue");
  const Image after = frame();
  EXPECT_TRUE(near(at(after, 230, 50), {0, 0, 255, 255}));
  EXPECT_TRUE(near(at(after, 50, 50), {255, 0, 0, 255}));
}

TEST_F(UIPixelTest, AScrollViewClipsItsContentToTheViewport) {
  Object& v = rect("View", *root, {110, 70}, {100, 100});
  v.addComponent<UIImage>().setColor({0, 0, 1, 1});
  v.addComponent<UIMask>();
  UIScrollView& view = v.addComponent<UIScrollView>();
  Object& c = rect("Content", v, {-50, -200}, {200, 400});
  c.addComponent<UIImage>().setColor({0, 1, 0, 1});
  view.content = Ref<UIRect>(&uiRect(c));
  view.movementType = UIScrollView::Movement::Unrestricted;
  const Image img = frame();
  EXPECT_TRUE(near(at(img, 160, 120), {0, 255, 0, 255}));   // content inside the view
  EXPECT_TRUE(near(at(img, 111, 71), {0, 255, 0, 255}));    // up to the view's corner
  EXPECT_TRUE(near(at(img, 105, 120), {128, 128, 128, 255}));  // content left of the view: clipped
  EXPECT_TRUE(near(at(img, 160, 180), {128, 128, 128, 255}));  // above it: clipped
  EXPECT_TRUE(near(at(img, 160, 60), {128, 128, 128, 255}));   // below it: clipped
}

TEST_F(UIPixelTest, ASoftShadowFadesOutBelowThePanel) {
  Object& p = rect("Panel", *root, {110, 120}, {100, 60});
  UIImage& im = p.addComponent<UIImage>();
  im.setCornerRadius(12);
  UISoftShadow& s = p.addComponent<UISoftShadow>();
  s.setColor({0, 0, 0, 1});
  s.setAngle(-90);
  s.setDistance(10);
  s.setBlur(12);
  const Image img = frame();
  EXPECT_TRUE(near(at(img, 160, 150), {255, 255, 255, 255}));  // the panel
  // Right below the panel it is darkest, fading to the backdrop.
  const int d2 = at(img, 160, 117).r, d10 = at(img, 160, 110).r, d20 = at(img, 160, 100).r;
  const int d40 = at(img, 160, 80).r;
  EXPECT_LT(d2, 60);
  EXPECT_LT(d2, d10);
  EXPECT_LT(d10, d20);
  EXPECT_LT(d20, 128);
  EXPECT_NEAR(d40, 128, 2);
  // Soft at the sides as well: halfway along the edge the shadow is lighter further out.
  EXPECT_LT(at(img, 212, 140).r, at(img, 222, 140).r);
}

}  // namespace

namespace {

// The demo screen at the reference resolution's aspect: it builds, lays out and draws in few
// batches. With PIXEL_TEST_DUMP set it leaves the picture behind.
class UIDemoTest : public UIPixelTest {
 protected:
  UIDemoTest() : UIPixelTest({540, 1169}, true) {}
};

TEST_F(UIDemoTest, TheDemoScreenDrawsInAFewBatches) {
  TweenService::install(engine);
  buildUIDemo();
  for (int i = 0; i < 20; ++i) engine.tick();
  const Image img = frame();
  EXPECT_GT(ui->lastStats().graphics, 30);  // what is on screen; the list's hidden cards are culled
  EXPECT_LE(ui->lastStats().batches, 20);
  EXPECT_FALSE(logs.contains("Exception"));
}

}  // namespace
namespace {

TEST_F(UIPixelTest, AShineSweepBrightensItsBandOnly) {
  Object& p = rect("Panel", *root, {20, 60}, {280, 120});
  UIImage& im = p.addComponent<UIImage>();
  im.setCornerRadius(30);
  im.setColor({0.3f, 0.6f, 0.3f, 1});
  UIShine& shine = p.addComponent<UIShine>();
  shine.setEffectFactor(0.5f);  // the band's centre on the middle of the panel
  const Image img = frame();
  const glm::ivec4 mid = at(img, 160, 120), edge = at(img, 40, 120);
  EXPECT_TRUE(near(edge, {77, 153, 77, 255}));
  EXPECT_GT(mid.g, edge.g + 50);
  EXPECT_GT(mid.r, edge.r + 50);
  // Symmetric around the centre, fading out.
  EXPECT_NEAR(at(img, 140, 120).g, at(img, 180, 120).g, 3);
  EXPECT_GT(at(img, 150, 120).g, at(img, 130, 120).g);
}

}  // namespace

namespace {

class UIDistanceFieldTextTest : public UIPixelTest {
 protected:
  UIDistanceFieldTextTest() : UIPixelTest({kW, kH}, false, UISettings::TextMode::DistanceField) {}
};

// Distance-field glyphs scaled up stay solid inside and clear outside, with a thin soft edge.
TEST_F(UIDistanceFieldTextTest, GlyphsScaledUpStaySharp) {
  Object& o = rect("Label", *root, {10, 10}, {300, 220});
  UILabel& l = o.addComponent<UILabel>();
  l.setFontSize(200);  // four times the raster size
  l.setText("l");
  const Image img = frame();
  ASSERT_TRUE(ui->distanceFieldText());
  const TextQuad& q = l.layout().quads.at(0);
  const int cx = 10 + int((q.min.x + q.max.x) / 2), cy = 10 + int(l.layout().lines[0].baseline) + 60;
  EXPECT_TRUE(near(at(img, cx, cy), {255, 255, 255, 255}));
  // Walk right from the stem's middle: white, then at most a few edge pixels, then the backdrop.
  int edge = 0, x = cx;
  while (x < kW && at(img, x, cy).r >= 250) ++x;
  while (x < kW && at(img, x, cy).r > 130) ++x, ++edge;
  EXPECT_LE(edge, 3);
  EXPECT_TRUE(near(at(img, x + 2, cy), {128, 128, 128, 255}));
  EXPECT_EQ(ui->lastStats().batches, 2);  // the backdrop, then the distance-field text
}

}  // namespace
