// Pixel tests: scenes drawn on an offscreen GL context into the frame buffer and read back.

#include <SDL.h>
#include <stb_image.h>

#include <cstdio>
#include <filesystem>

#include "engine/text/text.h"
#include "tests/engine/gfx/gfx_fixture.h"

namespace gfxtest {
namespace {

using RenderTest = GfxTest;

// Looking straight down from 10 units: screen up is +z, screen right is +x.
constexpr glm::vec3 kAbove{0, 10, 0};
// A pitch of 90 degrees about x turns the camera's forward from +z to -y, so it faces the ground.
constexpr glm::vec3 kDown{90, 0, 0};

// Compares four pixels with colours worked out by hand. The box spans x -0.5 to 0.5 and stands on
// the ground, so its shadow covers x 0.5 to 2. The sample at 1.4 lies inside that strip, and also
// clear of the box's top, which hides the ground out to about x = 0.71 from this height.
TEST_F(RenderTest, LitBoxCastsItsShadowOnTheGround) {
  camera(kAbove, kDown);
  // Light from -x, falling at 2:1, so a 3-tall box throws its shadow 1.5 units along +x.
  const glm::vec3 dir = glm::normalize(glm::vec3(1, -2, 0));
  light(dir);
  const glm::vec3 grey(0.5f), red(0.8f, 0.1f, 0.1f);
  meshObject("Ground", Mesh::plane(20, 20), Material::create("Ground", glm::vec4(grey, 1)), {0, 0, 0});
  meshObject("Box", Mesh::box({1, 3, 1}), Material::create("Box", glm::vec4(red, 1)), {0, 1.5f, 0});
  const Image img = frame();

  // Ambient plus the diffuse term for a surface facing up: 0.2 + 2/sqrt(5) is about 1.094, so lit
  // grey comes to 0.547 and the red channel to 0.875. Both stay under 1, so clamping hides no
  // error.
  const float lit = 0.2f + glm::dot(glm::vec3(0, 1, 0), -dir);
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({-2.f, 0, 0})), grey * lit)) << "ground on the light's side";
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({3.f, 0, 0})), grey * lit)) << "ground past the shadow";
  // In the shadow the ambient 0.2 is all that is left, which makes the grey 0.1.
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({1.4f, 0, 0})), grey * 0.2f)) << "ground in the shadow";
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({0, 3, 0})), red * lit)) << "top of the box";
}

// Two boxes take their own material through materials() and change its colour, while the third
// keeps using the shared one. The test reads both the pixels and the material pointers, since a
// leak could show in either.
TEST_F(RenderTest, OverBrightFlashOnOneBoxLeavesTheOtherSharingItsMaterialUnchanged) {
  camera(kAbove, kDown);
  light({0, -1, 0});
  auto shared = Material::create("Dice", {0.2f, 0.4f, 0.6f, 1});
  MeshRenderer& a = meshObject("A", Mesh::box(), shared, {-1.5f, 0.5f, 0});
  MeshRenderer& b = meshObject("B", Mesh::box(), shared, {1.5f, 0.5f, 0});
  MeshRenderer& c = meshObject("C", Mesh::box(), shared, {0, 0.5f, 2.5f});
  // materials() gives this renderer its own copy before the colour is written. Writing through the
  // shared pointer instead would flash all three boxes.
  a.materials()[0]->color = {10, 10, 10, 10};
  c.materials()[0]->color = {4, 0.2f, 0.2f, 1};
  const Image img = frame();

  EXPECT_TRUE(nearColor(pixel(img, pixelOf({-1.5f, 1, 0})), glm::vec3(1))) << "flashed box saturates to white";
  // The light falls straight down on the top face, so the factor is 0.2 + 1 = 1.2 and the colour
  // is (0.24, 0.48, 0.72).
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({1.5f, 1, 0})), glm::vec3(0.2f, 0.4f, 0.6f) * 1.2f)) << "other box";
  // A very bright red spills into the other channels instead of staying pure red.
  const glm::ivec4 hot = pixel(img, pixelOf({0, 1, 2.5f}));
  EXPECT_EQ(hot.r, 255);
  // Without the spill green would be 0.24, or 61 of 255; asking for more than 161 leaves no doubt
  // that brightness has moved over from red.
  EXPECT_GT(hot.g, byte(0.2f * 1.2f) + 100);
  EXPECT_EQ(shared->color, glm::vec4(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(b.sharedMaterial(), shared);
  EXPECT_NE(a.sharedMaterial(), shared);
}

// Alpha reaches the screen as texel alpha times sprite colour alpha, over a blue background, so
// each factor shows up in its own sample.
TEST_F(RenderTest, SpriteAlphaComesFromItsTexelsAndItsColour) {
  camera({0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1});
  // Left texel transparent red, right texel opaque green.
  const uint8_t texels[8] = {255, 0, 0, 0, 0, 255, 0, 255};
  auto tex = Texture::create(2, 1, TextureFormat::Rgba8, texels);
  // Nearest filtering keeps the two texels apart. A blending filter would mix some of the
  // neighbour into any pixel whose centre is not exactly on a texel centre.
  tex->filter = TextureFilter::Nearest;
  Object& o = Object::create("Sprite");
  o.transform().setPosition({0, 0, 5});
  SpriteRenderer& s = o.addComponent<SpriteRenderer>();
  s.setTexture(tex);
  s.pixelsPerUnit = 0.5f;  // 4 x 2 units
  s.color = {1, 1, 1, 0.5f};
  const Image img = frame();

  EXPECT_TRUE(nearColor(pixel(img, pixelOf({-1, 0, 5})), {0, 0, 1})) << "transparent texel shows the background";
  // Texel alpha 1 times colour alpha 0.5 leaves half green over half of the blue background. The
  // right texel covers x 0 to 2, so x = 1 is its middle.
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({1, 0, 5})), {0, 0.5f, 0.5f})) << "half-alpha green over blue";
  // The sprite is 2 units tall about y = 0, so it ends at y = 1.
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({0, 1.5f, 5})), {0, 0, 1})) << "outside the sprite";
}

TEST_F(RenderTest, LineRunsFromStartColourToEndColourAcrossItsLength) {
  Camera& cam = camera({0, 0, 0}, {0, 0, 0});
  Object& o = Object::create("Line");
  LineRenderer& line = o.addComponent<LineRenderer>();
  // The middle point splits the line in two. The samples below fall in both halves, so a gradient
  // that started again at each segment would fail.
  line.positions = {{-2, 0, 5}, {0, 0, 5}, {2, 0, 5}};
  line.setWidth(0.5f);
  line.startColor = {1, 0, 0, 1};
  line.endColor = {0, 0, 1, 1};
  const Image img = frame();

  for (float x : {-1.5f, 0.3f, 1.6f}) {
    const glm::ivec2 p = pixelOf({x, 0, 5});
    // Where the ray through the pixel's centre meets the line's plane sets the expected mix.
    const Ray r = cam.screenPointToRay(glm::vec2(p) + 0.5f);
    // The ray is followed until its z is 5. The x found there can differ from the one asked for,
    // because pixelOf rounds down to a whole pixel.
    const float at = r.at((5 - r.origin.z) / r.direction.z).x;
    // Maps x from -2..2 to 0..1; x = 0.3, for example, gives 0.575 and so the colour (0.425, 0,
    // 0.575).
    const float f = (at + 2) / 4;
    EXPECT_TRUE(nearColor(pixel(img, p), {1 - f, 0, f})) << "x = " << x;
  }
  // A width of 0.5 reaches 0.25 either side of the line, so 0.6 above it is background.
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({0, 0.6f, 5})), {0, 0, 0})) << "above the line";
}

// Follows one effect from its first frame to its own removal. With a point shape and no speed, all
// twelve particles stay stacked on one spot, which makes the pixel checks exact.
TEST_F(RenderTest, BurstOfParticlesShowsThenFinishesAndRemovesItself) {
  camera({0, 0, 0}, {0, 0, 0});
  Object& o = Object::create("Burst");
  o.transform().setPosition({0, 0, 5});
  ParticleSystem& ps = o.addComponent<ParticleSystem>();
  ps.looping = false;
  ps.duration = 0.5f;
  ps.rateOverTime = 0.f;
  ps.bursts = {{0.f, 12.f}};
  ps.shape = EmitShape::Point;
  ps.startSpeed = 0.f;
  ps.startLifetime = 1.f;
  ps.startSize = 1.f;
  ps.startColor = glm::vec4(1, 0.5f, 0, 1);
  ps.destroyWhenFinished = true;
  // A Ref turns false once its object is destroyed, so it can still be asked after the effect has
  // gone; ps cannot.
  Ref<Object> ref(&o);

  const Image img = frame();
  EXPECT_EQ(ps.particleCount(), 12);
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({0, 0, 5})), {1, 0.5f, 0}));
  // A particle of size 1 reaches 0.5 from its centre, so a point 1 unit up is background.
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({0, 1, 5})), {0, 0, 0}));

  // At 60 ticks a second, 70 ticks are about 1.17 s, longer than both the 1 s lifetime and the 0.5
  // s duration. The loop ends early as soon as the object is gone.
  for (int i = 0; i < 70 && ref; ++i) engine.tick();
  EXPECT_FALSE(ref) << "the finished effect is destroyed";
  const Image after = frame();
  EXPECT_TRUE(nearColor(pixel(after, pixelOf({0, 0, 5})), {0, 0, 0}));
}

// The pixel worldToScreenPoint gives is the one a screen ray through it hits the object at.
TEST_F(RenderTest, WorldToScreenPointLandsWhereAScreenRayHitsTheObject) {
  Camera& cam = camera({0.3f, 2, -1}, {12, 8, 0}, {0, 0, 0, 1});
  light({0, -1, 0});
  const glm::vec3 centre(1.2f, 0.5f, 7);
  auto white = Material::create("White", {1, 1, 1, 1});
  // Unlit, so the ball is plain white whichever way its surface faces the light.
  white->lit = false;
  meshObject("Ball", Mesh::sphere(0.6f), white, centre);
  const Image img = frame();

  const glm::vec3 s = cam.worldToScreenPoint(centre);
  // The z of a screen point is the depth along the camera's forward axis, not the straight
  // distance to the point.
  EXPECT_NEAR(s.z, glm::dot(centre - cam.transform().position(), cam.transform().forward()), 1e-4f);
  const Ray ray = cam.screenPointToRay(glm::vec2(s));
  // The point of the ray nearest the ball's centre. The dot product is a distance along the ray
  // only because the direction has unit length.
  const glm::vec3 closest = ray.at(glm::dot(centre - ray.origin, ray.direction));
  EXPECT_LT(glm::length(closest - centre), 1e-3f);
  EXPECT_TRUE(nearColor(pixel(img, glm::ivec2(s)), {1, 1, 1})) << "the ball is drawn at that pixel";

  // A point beside the ball projects off it, and that pixel is background.
  const glm::vec3 beside = centre + cam.transform().right() * 1.5f;
  // The offset of 1.5 is well over the ball's radius of 0.6, so the pixel misses it.
  EXPECT_TRUE(nearColor(pixel(img, glm::ivec2(cam.worldToScreenPoint(beside))), {0, 0, 0}));
  const glm::vec3 v = cam.worldToViewportPoint(centre);
  // Viewport coordinates are screen coordinates divided by the image size, so multiplying by the
  // size has to give them back.
  EXPECT_NEAR(v.x * kWidth, s.x, 1e-3f);
  EXPECT_NEAR(v.y * kHeight, s.y, 1e-3f);
}

// Saves the frame just drawn, decodes the file with another library and compares it with the
// read-back image. PNG loses nothing, so the bytes must be equal, not merely near.
TEST_F(RenderTest, CapturePngWritesTheFrameAsDrawn) {
  camera({0, 0, 0}, {0, 0, 0}, {0.2f, 0.6f, 0.4f, 1});
  const Image img = frame();
  const std::string path = (std::filesystem::temp_directory_path() / "gfx_capture_test.png").string();
  std::string error;
  ASSERT_TRUE(graphics->capturePng(path, &error)) << error;
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA whatever the file holds, which matches the four bytes per pixel
  // compared below; n reports the file's own channel count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  // Has to stop the test here, since the comparison below reads through data.
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  EXPECT_TRUE(std::equal(data, data + w * h * 4, img.pixels.begin()));
  stbi_image_free(data);
  std::remove(path.c_str());
  EXPECT_TRUE(nearColor(pixel(img, {3, 5}), {0.2f, 0.6f, 0.4f}));
}

TEST_F(RenderTest, WorldTextDrawsGlyphsFromTheFontAtlasInItsColour) {
  camera({0, 0, 0}, {0, 0, 0});
  std::string error;
  auto font = Font::load(kDefaultFontPath, {}, &error);
  // A machine without the default font skips the test instead of failing it.
  if (!font) GTEST_SKIP() << error;
  Object& o = Object::create("Label");
  o.transform().setPosition({0, 0, 5});
  WorldText& t = o.addComponent<WorldText>();
  // The component is given a plain pointer, so the local font must stay alive while the frame is
  // drawn.
  t.font = font.get();
  t.text = "IIII";
  t.fontSize = 2.f;
  t.color = {1, 1, 0, 1};
  const Image img = frame();

  // Vertical strokes: some pixels on the label's middle row are the text colour, some background.
  const glm::ivec2 mid = pixelOf({0, 0, 5});
  int lit = 0, dark = 0;
  for (int x = 0; x < kWidth; ++x) {
    const glm::ivec4 c = pixel(img, {x, mid.y});
    // Pixels on the soft edge of a stroke match neither colour and are left out of both counts, so
    // lit and dark need not add up to the row's width.
    if (nearColor(c, {1, 1, 0})) ++lit;
    if (nearColor(c, {0, 0, 0})) ++dark;
  }
  EXPECT_GE(lit, 4);
  EXPECT_GE(dark, 8);
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({0, 1.6f, 5})), {0, 0, 0})) << "above the label";
}

// Checks the draw count and the blended colours together: joining too much would still look right
// in the count but put the layers in the wrong order on screen.
TEST_F(RenderTest, GatheredTransparentDrawsBlendAsIfDrawnOneByOneBackToFront) {
  camera({0, 0, 0}, {0, 0, 0});
  const uint8_t white[4] = {255, 255, 255, 255};
  auto texA = Texture::create(1, 1, TextureFormat::Rgba8, white), texB = Texture::create(1, 1, TextureFormat::Rgba8, white);
  auto sprite = [&](glm::vec3 at, float size, const std::shared_ptr<Texture>& tex, glm::vec4 color) {
    Object& o = Object::create("Sprite");
    o.transform().setPosition(at);
    SpriteRenderer& s = o.addComponent<SpriteRenderer>();
    s.setTexture(tex);
    // The texture is a single texel, so 1 / size pixels per unit makes the sprite size units wide
    // and high.
    s.pixelsPerUnit = 1.f / size;
    s.color = color;
  };
  // Far to near in the middle: red (A), green (B), blue (A); a yellow A on the left between
  // green and blue, clear of both, so it can share the red one's draw.
  sprite({0, 0, 9}, 2, texA, {1, 0, 0, 0.5f});
  sprite({0, 0, 8}, 2, texB, {0, 1, 0, 0.5f});
  sprite({-2, 0, 7.5f}, 1, texA, {1, 1, 0, 0.5f});
  sprite({0, 0, 7}, 2, texA, {0, 0, 1, 0.5f});
  const Image img = frame();

  // Red and yellow share the first draw, then come green and blue. Blue uses red's texture but
  // cannot join it, because green lies between them and overlaps both.
  EXPECT_EQ(graphics->renderer().stats().drawCallsByPass[static_cast<int>(Pass::Transparent)], 3);
  // Each layer halves what is below and adds half of itself: (0.5, 0, 0), then (0.25, 0.5, 0),
  // then (0.125, 0.25, 0.5). Another order would give other numbers.
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({0, 0, 7})), {0.125f, 0.25f, 0.5f})) << "red, then green, then blue";
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({-2, 0, 7.5f})), {0.5f, 0.5f, 0})) << "the yellow one";
}

TEST_F(RenderTest, StraightAndPremultipliedAlphaInOneDrawBlendAsTheirOwnDrawsWould) {
  camera({0, 0, 0}, {0, 0, 0});
  const uint8_t white[4] = {255, 255, 255, 255};
  auto atlas = Texture::create(1, 1, TextureFormat::Rgba8, white);
  // Far to near, all over each other: straight red, premultiplied green, straight blue, each
  // at half alpha; and a premultiplied yellow on its own on the left.
  struct Quad {
    glm::vec2 at;
    float z;
    BlendMode blend;
    glm::vec4 color;
  };
  // Vertex colours are written the same way for both blend modes: the green of 1 at alpha 0.5 is
  // expected to add 0.5, just as a straight colour would. The white opaque texel reads the same
  // either way.
  const Quad quads[] = {{{0, 0}, 9, BlendMode::Alpha, {1, 0, 0, 0.5f}},
                        {{0, 0}, 8, BlendMode::Premultiplied, {0, 1, 0, 0.5f}},
                        {{0, 0}, 7, BlendMode::Alpha, {0, 0, 1, 0.5f}},
                        {{-2, 0}, 7.5f, BlendMode::Premultiplied, {1, 1, 0, 0.5f}}};
  // The drawer runs during the frame and captures by reference, so quads and atlas have to outlive
  // the frame() call.
  graphics->addDrawer([&](Renderer& r) {
    for (const Quad& q : quads) {
      // The three stacked quads are 2 units wide and the yellow one 1 unit, which keeps it clear
      // of the stack.
      const float h = q.at.x == 0 ? 1.f : 0.5f;
      const Vertex v[4] = {{{q.at.x - h, -h, q.z}, {0, 0}, q.color},
                           {{q.at.x + h, -h, q.z}, {1, 0}, q.color},
                           {{q.at.x + h, h, q.z}, {1, 1}, q.color},
                           {{q.at.x - h, h, q.z}, {0, 1}, q.color}};
      const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
      r.drawTriangles(v, idx, BatchStyle{atlas.get(), q.blend}, 0, {q.at.x, 0, q.z});
    }
  });
  const Image img = frame();

  // Alpha and premultiplied quads of one texture have to end up in a single draw, even though they
  // overlap and alternate.
  EXPECT_EQ(graphics->renderer().stats().drawCallsByPass[static_cast<int>(Pass::Transparent)], 1);
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({0, 0, 7})), {0.125f, 0.25f, 0.5f})) << "red, then green, then blue";
  EXPECT_TRUE(nearColor(pixel(img, pixelOf({-2, 0, 7.5f})), {0.5f, 0.5f, 0})) << "the yellow one";
}

// Draws the same scene before and after merging and compares the two images. The root is moved and
// some parts are turned, so a wrong transform would shift whole areas instead of a few edge
// pixels.
TEST_F(RenderTest, MergedStaticSceneryLooksAsItsPartsDid) {
  camera({0, 12, -6}, {60, 0, 0});
  light(glm::normalize(glm::vec3(1, -2, 0.5f)));
  Object& root = Object::create("Scenery");
  root.transform().setPosition({0.5f, 0, 0});
  auto part = [&](std::shared_ptr<Mesh> mesh, glm::vec4 color, glm::vec3 at, glm::vec3 euler) {
    Object& o = Object::create("Part", &root);
    o.transform().setLocalPosition(at);
    o.transform().setLocalEulerAngles(euler);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.setSharedMaterial(Material::create("Part", color));
  };
  part(Mesh::plane(20, 20), {0.5f, 0.6f, 0.4f, 1}, {0, 0, 0}, {0, 0, 0});
  part(Mesh::box({1, 2, 1}), {0.8f, 0.2f, 0.2f, 1}, {-1.5f, 1, 0}, {0, 30, 0});
  part(Mesh::sphere(0.8f), {0.2f, 0.3f, 0.9f, 1}, {1.5f, 0.8f, 1}, {0, 0, 0});
  part(Mesh::cone(0.6f, 1.5f), {0.9f, 0.8f, 0.2f, 1}, {0, 0.75f, 3}, {0, 0, 20});
  const Image parts = frame();
  ASSERT_GT(combineStatic(root), 0);
  const Image merged = frame();

  // The four parts differ in mesh and colour but not in the way they are drawn, so one merged mesh
  // serves both the opaque and the shadow pass.
  EXPECT_EQ(graphics->renderer().stats().drawCallsByPass[static_cast<int>(Pass::Opaque)], 1);
  EXPECT_EQ(graphics->renderer().stats().drawCallsByPass[static_cast<int>(Pass::Shadow)], 1);
  // The vertices move on the CPU now, so an edge pixel may round the other way, by a step.
  int off = 0;
  // Adds 1 for each channel value that differs by more than one step. The image holds 64 x 96 x 4
  // = 24576 of them, and four may differ.
  for (size_t i = 0; i < parts.pixels.size(); ++i) off += std::abs(parts.pixels[i] - merged.pixels[i]) > 1;
  EXPECT_LE(off, 4) << "of " << parts.pixels.size() << " channel values";
}

// Sets up its own engine because the panels need a larger window than the fixture's 64 x 96.
TEST(DebugUi, F1TogglesThePanelsOverTheFrame) {
  log::setEcho(false);
  Engine engine;
  GraphicsConfig c;
  c.window.backend = DisplayBackend::Offscreen;
  c.window.size = {320, 240};
  Graphics& g = engine.addService<Graphics>(c);
  if (!g.ok()) GTEST_SKIP() << g.error();
  ASSERT_NE(g.debugUi(), nullptr);
  ASSERT_TRUE(g.debugUi()->available());
  EXPECT_FALSE(g.debugUi()->visible()) << "off by default";
  // Puts a key press on SDL's own queue, so the toggle goes through the normal event handling. No
  // key release follows, so each key-down event has to toggle by itself.
  auto pressF1 = [] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F1;
    SDL_PushEvent(&e);
  };
  engine.tick();
  Image before;
  g.renderer().readPixels(before);
  pressF1();
  engine.tick();
  // One tick is enough to take the key in, as the check after the second press shows. The extra
  // one leaves a whole frame drawn with the panels on before the pixels are read.
  engine.tick();
  EXPECT_TRUE(g.debugUi()->visible());
  Image after;
  g.renderer().readPixels(after);
  EXPECT_NE(before.pixels, after.pixels) << "the renderer panel is drawn";
  pressF1();
  engine.tick();
  EXPECT_FALSE(g.debugUi()->visible());
  log::setEcho(true);
}

// The same shaders run on a GLES 3.0 context (the phone build's).
TEST(GlesDevice, DrawsALitShadowedBoxLikeDesktopGl) {
  log::setEcho(false);
  Engine engine;
  GraphicsConfig c;
  c.window.backend = DisplayBackend::Offscreen;
  c.window.size = {kWidth, kHeight};
  c.window.gles = true;
  c.debugUi = false;
  Graphics& g = engine.addService<Graphics>(c);
  // Being asked for GLES does not mean getting it, so the test also skips when the window came up
  // with another kind of context.
  if (!g.ok() || !g.window().isGles()) GTEST_SKIP() << "no GLES context: " << g.error();
  RenderSettings::setAmbientLight(glm::vec3(0.2f));
  Object& cam = Object::create("Camera");
  cam.transform().setPosition({0, 10, 0});
  cam.transform().setEulerAngles({90, 0, 0});
  cam.addComponent<Camera>().backgroundColor = {0, 0, 0, 1};
  const glm::vec3 dir = glm::normalize(glm::vec3(1, -2, 0));
  Object& sun = Object::create("Light");
  sun.transform().lookAlong(dir);
  sun.addComponent<Light>();
  // Ground and box get the same grey, which leaves light and shadow as the only difference between
  // the two sampled points.
  for (auto [mesh, pos] : {std::pair{Mesh::plane(20, 20), glm::vec3(0)}, std::pair{Mesh::box({1, 3, 1}), glm::vec3(0, 1.5f, 0)}}) {
    Object& o = Object::create("Part");
    o.transform().setPosition(pos);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.mesh = mesh;
    r.setSharedMaterial(Material::create("Grey", {0.5f, 0.5f, 0.5f, 1}));
  }
  engine.tick();
  Image img;
  ASSERT_TRUE(g.renderer().readPixels(img));
  auto at = [&](glm::vec3 p) {
    const glm::vec3 s = Camera::main()->worldToScreenPoint(p);
    return pixel(img, {static_cast<int>(s.x), static_cast<int>(s.y)});
  };
  // The same geometry as the desktop shadow test: x = -2 is lit at 0.5 x 1.094 = 0.547, and x =
  // 1.4 lies in the shadow at 0.5 x 0.2 = 0.1.
  EXPECT_TRUE(nearColor(at({-2, 0, 0}), glm::vec3(0.5f) * (0.2f + glm::dot(glm::vec3(0, 1, 0), -dir))));
  EXPECT_TRUE(nearColor(at({1.4f, 0, 0}), glm::vec3(0.5f * 0.2f)));
  log::setEcho(true);
}

}  // namespace
}  // namespace gfxtest
