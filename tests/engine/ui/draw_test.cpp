// Drawing on the null device: batches, clipping, alpha, and the mesh effects.

#include "ui_fixture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/gfx/device.h"
#include "engine/gfx/view.h"
#include "engine/ui/draw_list.h"
#include "engine/text/art.h"
#include "engine/text/sprite_atlas.h"

namespace uitest {
namespace {

class DrawTest : public UITest {
 protected:
  DrawTest() : device(Device::createNull()) {}
  UIDrawStats draw() {
    ui->layoutNow();
    device->beginFrame(1125, 2436);
    device->beginPass(Pass::UI);
    return ui->drawOverlay(*device, glm::mat4(1), 1125, 2436);
  }
  std::unique_ptr<Device> device;
  Object& root = makeCanvas();
};

TEST_F(DrawTest, SiblingsShareBatchesUntilAClipChanges) {
  for (int i = 0; i < 5; ++i) {
    Object& o = boxAt("I" + std::to_string(i), root, {100.f + 150 * i, 200}, {100, 100});
    o.addComponent<UIImage>().setCornerRadius(20);
    Object& t = Object::create("T", &o);
    uiRect(t).stretch();
    t.addComponent<UILabel>().setText("Hi");
  }
  // The images in one batch, then every label's distance-field glyphs in another.
  UIDrawStats st = draw();
  EXPECT_EQ(st.batches, 2);
  EXPECT_EQ(st.graphics, 10);
  EXPECT_EQ(device->records()[1].blend, BlendMode::Alpha);
  // A mask opens a clipped batch for its subtree; what comes after and overlaps nothing joins
  // the first batch again.
  Object& m = boxAt("Mask", root, {500, 1000}, {300, 300});
  m.addComponent<UIImage>();
  m.addComponent<UIMask>();
  boxAt("Inside", m, {0, 0}, {50, 50}).addComponent<UIImage>();
  boxAt("After", root, {900, 900}, {50, 50}).addComponent<UIImage>();
  st = draw();
  EXPECT_EQ(st.batches, 3);
  const auto& recs = device->records();
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_FALSE(recs[0].scissor);
  EXPECT_EQ(recs[0].vertices.size(), 4u * (5 * 9 + 1));  // five nine-slices and "After"
  ASSERT_TRUE(recs[1].scissor);                          // the mask's subtree overlaps none of them
  EXPECT_EQ(*recs[1].scissor, (ScissorRect{350, 850, 300, 300}));
  EXPECT_EQ(recs[1].vertices.size(), 4u * 2);
  EXPECT_FALSE(recs[2].scissor);
  EXPECT_EQ(recs[2].vertices.size(), 4u * 10);           // the glyphs, over their images
}

TEST_F(DrawTest, OverlappingDrawsKeepTheirOrderAcrossBatchKinds) {
  // A, then a grey B over it, then C over B: three batches in that order. D overlaps nothing and
  // joins A's batch.
  Object& a = boxAt("A", root, {100, 100}, {100, 100});
  a.addComponent<UIImage>();
  Object& b = boxAt("B", root, {150, 100}, {100, 100});
  b.addComponent<UIImage>();
  b.addComponent<UIGreyOut>();
  Object& c = boxAt("C", root, {200, 100}, {100, 100});
  c.addComponent<UIImage>();
  boxAt("D", root, {800, 800}, {100, 100}).addComponent<UIImage>();
  EXPECT_EQ(draw().batches, 3);
  const auto& recs = device->records();
  EXPECT_EQ(recs[0].vertices.size(), 8u);  // A and D
  EXPECT_EQ(recs[1].vertices[0].position.x, 100);  // B
  EXPECT_EQ(recs[2].vertices[0].position.x, 150);  // C
}

TEST_F(DrawTest, VerticesSitOnTheWorldCornersWithGroupAndImageAlpha) {
  Object& o = boxAt("O", root, {200, 300}, {100, 50});
  UIImage& im = o.addComponent<UIImage>();
  im.setColor({1, 0.5f, 0, 0.5f});
  root.addComponent<UIGroup>().setAlpha(0.5f);
  draw();
  const auto& recs = device->records();
  ASSERT_EQ(recs.size(), 1u);
  ASSERT_EQ(recs[0].vertices.size(), 4u);
  EXPECT_EQ(recs[0].vertices[0].position, glm::vec3(150, 275, 0));
  EXPECT_EQ(recs[0].vertices[2].position, glm::vec3(250, 325, 0));
  EXPECT_EQ(recs[0].vertices[0].color, glm::vec4(1, 0.5f, 0, 0.25f));
  EXPECT_EQ(recs[0].blend, BlendMode::Premultiplied);
  // Alpha 0 anywhere above: nothing drawn.
  root.getComponent<UIGroup>()->setAlpha(0);
  EXPECT_EQ(draw().batches, 0);
}

TEST_F(DrawTest, NineSliceKeepsCornersAndFilledImagesCut) {
  Object& o = boxAt("Panel", root, {500, 500}, {400, 200});
  UIImage& im = o.addComponent<UIImage>();
  im.setCornerRadius(40);
  const UIMesh& mesh = im.mesh();
  ASSERT_EQ(mesh.base.size(), 9u);
  // The bottom-left corner piece is 40 x 40 and maps the sprite's whole corner.
  const UIQuad& corner = mesh.base[0];
  EXPECT_FLOAT_EQ(corner.v[2].position.x - corner.v[0].position.x, 40);
  EXPECT_FLOAT_EQ(corner.v[2].position.y - corner.v[0].position.y, 40);
  im.setCornerRadius(0);
  im.setType(ImageType::Filled);
  im.setFillMethod(FillMethod::Horizontal);
  im.setFillAmount(0.25f);
  ASSERT_EQ(im.mesh().base.size(), 1u);
  EXPECT_FLOAT_EQ(im.mesh().base[0].v[2].position.x - im.mesh().base[0].v[0].position.x, 100);
  im.setFillMethod(FillMethod::Radial360);
  im.setFillAmount(0.6f);
  EXPECT_EQ(im.mesh().base.size(), 3u);  // two whole quadrants and a part
  im.setFillAmount(0);
  EXPECT_TRUE(im.mesh().base.empty());
}

TEST_F(DrawTest, MeshEffectsShadowGradientShine) {
  Object& o = boxAt("Panel", root, {500, 500}, {400, 200});
  UIImage& im = o.addComponent<UIImage>();
  im.setCornerRadius(30);
  // Gradient: bottom key 0 red, top key 1 blue; quads split at every key.
  UIGradient& grad = o.addComponent<UIGradient>();
  UIColorGradient g;
  g.colorKeys = {{0, {1, 0, 0}}, {0.5f, {0, 1, 0}}, {1, {0, 0, 1}}};
  grad.setGradient(g);
  const UIMesh& m1 = im.mesh();
  float bottom = 1e9f, top = -1e9f;
  glm::vec4 cb{}, ct{};
  for (const UIQuad& q : m1.base)
    for (const UIVertex& v : q.v) {
      if (v.position.y < bottom) bottom = v.position.y, cb = v.color;
      if (v.position.y > top) top = v.position.y, ct = v.color;
    }
  EXPECT_EQ(cb, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(ct, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(m1.base.size(), 12u);  // the middle row of slices split at y = 0.5

  // Outer shadow below, offset along the angle; an inset one over the image.
  UISoftShadow& drop = o.addComponent<UISoftShadow>();
  drop.setAngle(-90);
  drop.setDistance(20);
  drop.setBlur(10);
  UISoftShadow& inner = o.addComponent<UISoftShadow>();
  inner.setInset(true);
  inner.setAngle(90);
  const UIMesh& m2 = im.mesh();
  ASSERT_EQ(m2.under.size(), 9u);
  ASSERT_EQ(m2.over.size(), 9u);
  float lowest = 1e9f;
  for (const UIQuad& q : m2.under)
    for (const UIVertex& v : q.v) lowest = std::min(lowest, v.position.y);
  EXPECT_NEAR(lowest, -100 - 20 - shadowReach(10 * 24.f / 30) / (24.f / 30), 1e-3f);

  // Shine: nothing at the ends of the sweep, additive light mid-way.
  UIShine& shine = o.addComponent<UIShine>();
  EXPECT_TRUE(im.mesh().additive.empty());
  shine.setEffectFactor(0.5f);
  EXPECT_FALSE(im.mesh().additive.empty());
  shine.play();
  frame(int(shine.duration * 60) + 5);
  EXPECT_FALSE(shine.isPlaying());
  EXPECT_TRUE(im.mesh().additive.empty());

  o.addComponent<UIGreyOut>();
  EXPECT_TRUE(im.mesh().greyscale);
}

// The bounds of a mesh are worked out when asked: after every kind of rebuild they are those of
// the vertices the mesh now holds.
TEST_F(DrawTest, MeshBoundsFollowEveryRebuild) {
  Object& o = boxAt("Panel", root, {500, 500}, {400, 200});
  UIImage& im = o.addComponent<UIImage>();
  const auto vertexBounds = [&] {
    glm::vec2 lo(1e30f), hi(-1e30f);
    const UIMesh& m = im.mesh();
    for (const auto* list : {&m.under, &m.base, &m.over, &m.additive})
      for (const UIQuad& q : *list)
        for (const UIVertex& v : q.v) {
          lo = glm::min(lo, glm::vec2(v.position));
          hi = glm::max(hi, glm::vec2(v.position));
        }
    return lo.x <= hi.x ? UIRectF{lo, hi - lo} : UIRectF{};
  };
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  UISoftShadow* drop = nullptr;
  const std::vector<Case> cases = {
      {"first build", [] {}},
      {"resized", [&] { uiRect(o).setSizeDelta({300, 100}); }},
      {"pivot moved", [&] { uiRect(o).setPivot({0, 1}); }},
      {"rounded", [&] { im.setCornerRadius(20); }},
      {"outer shadow added", [&] {
         drop = &o.addComponent<UISoftShadow>();
         drop->setDistance(30);
       }},
      {"shadow moved", [&] { drop->setAngle(45); }},
      {"shadow disabled", [&] { drop->setEnabled(false); }},
      {"filled to a third", [&] {
         im.setType(ImageType::Filled);
         im.setFillAmount(1 / 3.f);
       }},
      {"emptied", [&] { im.setFillAmount(0); }},
      {"filled again", [&] { im.setFillAmount(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    const UIRectF expected = vertexBounds();
    EXPECT_EQ(im.meshBounds(), expected);
    EXPECT_EQ(im.meshBounds(), expected);  // asked again, unchanged
  }
}

// Every vertex takes the gradient's colour at its own position, on meshes with few edges (a
// bar's slices) and with many (a label's glyphs, more edges than the effect keeps colours for).
TEST_F(DrawTest, GradientColoursEveryVertexAtItsPosition) {
  Object& bar = boxAt("Bar", root, {500, 500}, {400, 60});
  bar.addComponent<UIImage>().setCornerRadius(20);
  Object& text = boxAt("Text", root, {500, 800}, {900, 400});
  UILabel& label = text.addComponent<UILabel>();
  label.setText("Ag qj Wy\nbp Tz gQ\nfy 9j ,;");
  for (Object* o : {&bar, &text}) {
    for (UIGradient::Direction d : {UIGradient::Direction::Vertical, UIGradient::Direction::Horizontal}) {
      SCOPED_TRACE(o->name() + (d == UIGradient::Direction::Vertical ? " vertical" : " horizontal"));
      UIGraphic& g = *o->getComponent<UIGraphic>();
      g.setColor(glm::vec4(1));
      const int axis = d == UIGradient::Direction::Vertical ? 1 : 0;
      const UIRectF r = g.rect().rect();
      // The middle key halfway along the first quad, which then splits.
      const UIQuad& first = g.mesh().base.at(0);
      const size_t plain = g.mesh().base.size();
      const float middle = ((first.v[0].position[axis] + first.v[2].position[axis]) / 2 - r.min[axis]) / r.size[axis];
      UIGradient& grad = o->addComponent<UIGradient>();
      UIColorGradient keys;
      keys.colorKeys = {{0, {1, 0, 0}}, {middle, {0, 1, 0}}, {1, {0, 0, 1}}};
      keys.alphaKeys = {{0, 0.5f}, {1, 1}};
      grad.setGradient(keys);
      grad.setDirection(d);
      const auto& graded = g.mesh().base;
      EXPECT_GT(graded.size(), plain);
      std::vector<float> seen;
      for (const UIQuad& q : graded)
        for (const UIVertex& v : q.v) {
          const float p = v.position[axis];
          if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
          // Glyphs and slices are white before the gradient.
          EXPECT_EQ(v.color, keys.evaluate((p - r.min[axis]) / r.size[axis])) << "at " << p;
        }
      EXPECT_GT(seen.size(), o == &text ? 8u : 3u);
      grad.setEnabled(false);
      destroy(grad);
      frame();
    }
  }
}

// A graphic whose rect alone changes moves its points where it can: at every step the mesh is,
// bit for bit, the one a build from scratch gives, for every kind of image and effect, through
// slices that shrink, vanish and come back, and resizes along the gradient's axis or across it.
TEST_F(DrawTest, ResizedMeshesAreTheMeshesBuiltAnew) {
  ui->addSprite("Frame", art::roundedFrame(40, 40, 12, 4), glm::vec4(12));
  ui->addSprite("Dot", art::circle(40), glm::vec4(0));
  auto gradient = [](Object& o, UIGradient::Direction d, std::vector<UIColorGradient::ColorKey> keys) {
    UIGradient& g = o.addComponent<UIGradient>();
    UIColorGradient c;
    c.colorKeys = std::move(keys);
    c.alphaKeys = {{0, 0.5f}, {1, 1}};
    g.setGradient(c);
    g.setDirection(d);
  };
  const std::vector<UIColorGradient::ColorKey> ends = {{0, {1, 0, 0}}, {1, {0, 0, 1}}};
  const std::vector<UIColorGradient::ColorKey> three = {{0, {1, 0, 0}}, {0.5f, {0, 1, 0}}, {1, {0, 0, 1}}};
  struct Case {
    const char* name;
    std::function<void(Object&)> make;
    std::vector<glm::vec2> sizes;  // the rect's size at each step, from the first
  };
  const std::vector<glm::vec2> filling = {{120, 14}, {60, 14}, {60.5f, 14}, {8.4f, 14}, {8, 14}, {3, 14},
                                          {0, 14},   {5, 14},  {9, 14},     {120, 14}};
  const std::vector<glm::vec2> both = {{120, 40}, {120, 20}, {60, 20}, {60, 5}, {200, 80}, {0, 80}, {50, 0}, {50, 60}};
  const std::vector<Case> cases = {
      {"filling bar, vertical gradient",
       [&](Object& o) {
         o.addComponent<UIImage>().setCornerRadius(4.2f);
         gradient(o, UIGradient::Direction::Vertical, ends);
       },
       filling},
      {"filling bar, resized both ways", [&](Object& o) {
         o.addComponent<UIImage>().setCornerRadius(10);
         gradient(o, UIGradient::Direction::Vertical, ends);
       }, both},
      {"filling bar, horizontal gradient", [&](Object& o) {
         o.addComponent<UIImage>().setCornerRadius(4.2f);
         gradient(o, UIGradient::Direction::Horizontal, ends);
       }, filling},
      {"split by a middle key", [&](Object& o) {
         o.addComponent<UIImage>().setCornerRadius(4.2f);
         gradient(o, UIGradient::Direction::Vertical, three);
       }, both},
      {"rounded, no effect", [](Object& o) { o.addComponent<UIImage>().setCornerRadius(6); }, both},
      {"sliced sprite", [](Object& o) {
         UIImage& im = o.addComponent<UIImage>();
         im.setSprite("Frame");
         im.setType(ImageType::Sliced);
         im.setBorderScale(1.5f);
       }, both},
      {"plain", [](Object& o) { o.addComponent<UIImage>(); }, both},
      {"plain sprite kept in aspect", [](Object& o) {
         UIImage& im = o.addComponent<UIImage>();
         im.setSprite("Dot");
         im.setPreserveAspect(true);
       }, both},
      {"filled", [](Object& o) {
         UIImage& im = o.addComponent<UIImage>();
         im.setType(ImageType::Filled);
         im.setFillAmount(0.4f);
       }, both},
      {"shadowed", [](Object& o) {
         o.addComponent<UIImage>().setCornerRadius(6);
         o.addComponent<UISoftShadow>().setBlur(4);
       }, both},
      {"greyed", [](Object& o) {
         o.addComponent<UIImage>().setCornerRadius(6);
         o.addComponent<UIGreyOut>();
       }, both},
  };
  auto sameQuads = [](const std::vector<UIQuad>& a, const std::vector<UIQuad>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(UIQuad)) == 0);
  };
  for (const Case& c : cases) {
    // The bar's fill: anchored on the left edge, as it fills.
    Object& resized = box("Resized", root, {0, 0}, {0, 0}, {0, 0.5f}, {100, 100}, c.sizes[0]);
    Object& built = box("Built", root, {0, 0}, {0, 0}, {0, 0.5f}, {100, 300}, c.sizes[0]);
    c.make(resized);
    c.make(built);
    UIGraphic& g = *resized.getComponent<UIGraphic>();
    UIGraphic& fresh = *built.getComponent<UIGraphic>();
    for (size_t i = 0; i < c.sizes.size(); ++i) {
      SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(i));
      uiRect(resized).setSizeDelta(c.sizes[i]);
      uiRect(built).setSizeDelta(c.sizes[i]);
      const uint64_t revision = g.meshRevision();
      const UIMesh& m = g.mesh();
      fresh.setDirty();
      const UIMesh& f = fresh.mesh();
      if (i > 0) {
        EXPECT_GT(g.meshRevision(), revision);
      }
      EXPECT_TRUE(sameQuads(m.under, f.under));
      EXPECT_TRUE(sameQuads(m.base, f.base));
      EXPECT_TRUE(sameQuads(m.over, f.over));
      EXPECT_TRUE(sameQuads(m.additive, f.additive));
      EXPECT_EQ(m.greyscale, f.greyscale);
      EXPECT_TRUE(g.meshBounds() == fresh.meshBounds());
    }
    destroy(resized);
    destroy(built);
    frame();
  }
}

TEST_F(DrawTest, LabelShadowsCoverGlyphsAndInlineSprites) {
  ui->addSprite("Coin", art::circle(40), glm::vec4(0));
  Object& o = boxAt("Price", root, {500, 500}, {400, 100});
  UILabel& l = o.addComponent<UILabel>();
  l.setText("<color=#FF0000FF> 35</color><sprite name=Coin>");
  const size_t baseQuads = l.mesh().base.size();
  EXPECT_EQ(baseQuads, 3u);  // "3", "5" and the coin
  UISoftShadow& s = o.addComponent<UISoftShadow>();
  s.setAngle(0);
  s.setDistance(5);
  s.setColor({0, 0, 0, 0.5f});
  const UIMesh& m = l.mesh();
  ASSERT_EQ(m.under.size(), baseQuads);
  EXPECT_FLOAT_EQ(m.under[2].v[0].position.x, m.base[2].v[0].position.x + 5);
  EXPECT_EQ(m.under[2].v[0].color, glm::vec4(0, 0, 0, 0.5f));
  EXPECT_EQ(m.base[0].v[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(m.base[2].v[0].color, glm::vec4(1));  // sprites are not tinted
}

TEST_F(DrawTest, AMissingInlineSpriteWarnsOnce) {
  Object& o = boxAt("L", root, {500, 500}, {400, 100});
  UILabel& l = o.addComponent<UILabel>();
  l.setText("x<sprite name=Nope>");
  l.mesh();
  draw();
  draw();
  EXPECT_EQ(logs.count(log::Level::Warning, "not in the UI atlas"), 1u);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(DrawTest, WorldCanvasesDrawInWorldUnitsApartFromTheOverlay) {
  Object& w = Object::create("World Canvas");
  UICanvas& wc = w.addComponent<UICanvas>();
  wc.mode = CanvasMode::World;
  w.transform().setPosition({3, 2, 10});
  w.transform().setLocalScale(glm::vec3(0.01f));
  uiRect(w).setSizeDelta({200, 50});
  Object& bar = Object::create("Bar", &w);
  uiRect(bar).stretch();
  bar.addComponent<UIImage>();
  boxAt("Overlay", root, {100, 100}, {50, 50}).addComponent<UIImage>();
  ui->layoutNow();
  device->beginFrame(1125, 2436);
  device->beginPass(Pass::UI);
  EXPECT_EQ(ui->drawOverlay(*device, glm::mat4(1), 1125, 2436).quads, 1);
  const UIDrawStats st = ui->drawWorld(*device, glm::mat4(1));
  EXPECT_EQ(st.quads, 1);
  const auto& v = device->records().back().vertices;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_NEAR(v[0].position.x, 2, 1e-5f);
  EXPECT_NEAR(v[0].position.y, 1.75f, 1e-5f);
  EXPECT_NEAR(v[2].position.x, 4, 1e-5f);
  EXPECT_NEAR(v[2].position.z, 10, 1e-5f);
  // World canvases take no overlay hits.
  EXPECT_TRUE(UI::raycastAll({3, 2}).empty());
}

// Drawn vertices are the very floats transformPoint gives, for points at z = +0, -0 and off the
// plane, under matrices whose z column and translation hold negative and signed-zero entries.
TEST(DrawLists, VerticesAreTheFloatsOfTransformPoint) {
  UIQuad q = makeQuad({-3.5f, 0}, {7.25f, 1e-3f}, {0, 0}, {1, 1}, {0.2f, 0.4f, 0.6f, 0.8f});
  q.v[1].position.z = -0.f;
  q.v[2].position.z = 3;
  q.v[3].position = {-0.f, -2.75f, -1e-4f};
  const glm::mat4 mats[] = {
      glm::mat4(1),
      glm::mat4(glm::vec4(0.3f, -0.2f, 0, 0), glm::vec4(0.1f, 0.9f, 0, 0), glm::vec4(-0.f, -1.5f, 0.25f, 0),
                glm::vec4(-0.f, 12.5f, 0, 1)),
      glm::mat4(glm::vec4(-1, 0, 0, 0), glm::vec4(0, -0.f, 1, 0), glm::vec4(0, -1, -0.f, 0), glm::vec4(0, -0.f, -0.f, 1)),
  };
  for (const glm::mat4& m : mats) {
    UI::DrawState s;
    s.addQuads({q}, m, 0.5f, false, false);
    ASSERT_EQ(s.staging.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      const glm::vec3 want = transformPoint(m, q.v[k].position);
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(s.staging[k].position[i]), std::bit_cast<uint32_t>(want[i])) << k << " " << i;
      EXPECT_EQ(s.staging[k].color, glm::vec4(0.2f, 0.4f, 0.6f, 0.8f * 0.5f));
      EXPECT_EQ(s.staging[k].uv, q.v[k].uv);
    }
  }
}

// The overlay's reordering against its plain definition: an item goes one deeper than each
// earlier item it overlaps that cannot share its batch, as deep as each one that can; items are
// then drawn by depth, by key in order of first appearance, then as gathered. Few and many keys
// (the many beyond the counting sort's slots), few and many overlaps.
TEST(DrawLists, ReorderingFollowsOverlapsAndKeysAsDefined) {
  struct Case {
    int items, keys;
    float spread;  // canvas units the items scatter over (small: everything overlaps)
  };
  const Case cases[] = {{0, 1, 100}, {1, 3, 100}, {12, 2, 2000}, {40, 3, 600}, {40, 3, 50},
                        {30, 30, 40}, {200, 4, 1500}, {60, 60, 30}};
  uint32_t seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.items << " items, " << c.keys << " keys, spread " << c.spread);
    UI::DrawState s;
    std::vector<std::optional<ScissorRect>> clips;
    for (int k = 0; k < c.keys; ++k)
      clips.push_back(k % 3 == 0 ? std::nullopt : std::optional<ScissorRect>(ScissorRect{k, 2 * k, 3000, 3000}));
    for (int i = 0; i < c.items; ++i) {
      const int k = int(next() % uint32_t(c.keys));
      const glm::vec2 lo(float(next() % 1000) / 1000 * c.spread, float(next() % 1000) / 1000 * c.spread);
      const glm::vec2 size(5 + float(next() % 100), 5 + float(next() % 100));
      s.clip = clips[size_t(k)];
      UIQuad q = makeQuad(lo, lo + size, {0, 0}, {1, 1}, glm::vec4(float(i), 0, 0, 1));
      s.addQuads({q}, glm::mat4(1), 1, k % 2 == 1, false);
    }
    // The plain definition, on the items as gathered.
    const std::vector<UI::DrawState::Item> items = s.items;
    std::vector<int> depth(items.size()), rank(items.size());
    std::vector<const UI::Batch*> keys;
    for (size_t i = 0; i < items.size(); ++i) {
      rank[i] = -1;
      for (size_t k = 0; k < keys.size(); ++k)
        if (UI::DrawState::sameKey(*keys[k], items[i].key)) rank[i] = int(k);
      if (rank[i] < 0) {
        rank[i] = int(keys.size());
        keys.push_back(&items[i].key);
      }
      glm::vec2 lo = items[i].lo, hi = items[i].hi;
      if (const auto& k = items[i].key.scissor) {
        lo = glm::max(lo, glm::vec2(k->x, k->y));
        hi = glm::min(hi, glm::vec2(k->x + k->width, k->y + k->height));
      }
      for (size_t j = 0; j < i; ++j) {
        const auto& o = items[j];
        if (o.hi.x <= lo.x || o.lo.x >= hi.x || o.hi.y <= lo.y || o.lo.y >= hi.y) continue;
        depth[i] = std::max(depth[i], depth[j] + (UI::DrawState::sameKey(o.key, items[i].key) ? 0 : 1));
      }
    }
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return depth[a] != depth[b] ? depth[a] < depth[b] : rank[a] < rank[b];
    });
    int batches = 0;
    for (size_t i = 0; i < order.size(); ++i)
      if (i == 0 || !UI::DrawState::sameKey(items[order[i - 1]].key, items[order[i]].key)) ++batches;
    s.finish();
    ASSERT_EQ(s.vertices.size(), 4 * items.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(s.vertices[4 * i].color.r, float(order[i])) << i;
    EXPECT_EQ(int(s.batches.size()), batches);
    uint32_t first = 0;
    for (const UI::Batch& b : s.batches) {
      EXPECT_EQ(b.firstVertex, first);
      EXPECT_EQ(b.indexCount, b.vertexCount / 4 * 6);
      first += b.vertexCount;
    }
  }
}

// Overlay canvases draw in ascending sort order, equal orders in creation order, as the orders
// change from frame to frame and canvases come and go.
TEST_F(DrawTest, CanvasesDrawInSortOrderAsItChanges) {
  root.setActive(false);
  std::vector<Object*> canvases;
  for (int i = 0; i < 3; ++i) {
    Object& c = makeCanvas(0, "C" + std::to_string(i));
    boxAt("Box", c, {200, 200}, {100, 100}).addComponent<UIImage>().setColor({0.25f * float(i + 1), 0, 0, 1});
    canvases.push_back(&c);
  }
  const auto drawnOrder = [&] {
    draw();
    std::vector<int> order;
    for (const DrawRecord& r : device->records())
      for (size_t v = 0; v < r.vertices.size(); v += 4) order.push_back(int(std::lround(r.vertices[v].color.r * 4)) - 1);
    return order;
  };
  struct Case {
    std::vector<int> sortOrders;
    std::vector<bool> active;
    std::vector<int> expected;  // canvases in the order drawn
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {true, true, true}, {0, 1, 2}},  {{2, 1, 0}, {true, true, true}, {2, 1, 0}},
      {{1, 1, 0}, {true, true, true}, {2, 0, 1}},  {{1, 1, 0}, {true, false, true}, {2, 0}},
      {{1, 1, 0}, {true, true, true}, {2, 0, 1}},  {{-5, 3, 3}, {true, true, true}, {0, 1, 2}},
      {{0, 0, -1}, {true, true, true}, {2, 0, 1}}, {{0, 0, 0}, {true, true, true}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) {
      canvases[i]->setActive(c.active[i]);
      canvases[i]->getComponent<UICanvas>()->sortOrder = c.sortOrders[i];
    }
    EXPECT_EQ(drawnOrder(), c.expected) << ::testing::PrintToString(c.sortOrders);
  }
}

// The draw order kept from frame to frame follows canvases as they come, go, turn off and on and
// change order: every frame draws them in the order UI::canvases() finds from scratch.
TEST_F(DrawTest, DrawOrderFollowsCanvasesComingAndGoing) {
  root.setActive(false);
  std::vector<Object*> made;
  const auto add = [&](int sortOrder) {
    Object& c = makeCanvas(sortOrder, "C" + std::to_string(made.size()));
    boxAt("Box", c, {200, 200}, {100, 100}).addComponent<UIImage>().setColor({float(made.size() + 1) / 16, 0, 0, 1});
    made.push_back(&c);
  };
  add(0);
  add(0);
  add(1);
  const auto canvas = [&](size_t i) { return made[i]->getComponent<UICanvas>().get(); };
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"nothing", [] {}},
      {"a canvas added", [&] { add(0); }},
      {"one destroyed, not yet freed", [&] { destroy(*made[1]); }},
      {"freed", [&] {
         frame();
         made[1] = nullptr;
       }},
      {"one disabled", [&] { canvas(0)->setEnabled(false); }},
      {"enabled again", [&] { canvas(0)->setEnabled(true); }},
      {"one deactivated", [&] { made[2]->setActive(false); }},
      {"active again", [&] { made[2]->setActive(true); }},
      {"one moved first", [&] { canvas(3)->sortOrder = -1; }},
      {"one moved last", [&] { canvas(0)->sortOrder = 7; }},
      {"one added first", [&] { add(-5); }},
      {"nothing again", [] {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    for (int i = 0; i < 2; ++i) {
      draw();
      std::vector<int> drawn, listed;
      for (const DrawRecord& r : device->records())
        for (size_t v = 0; v < r.vertices.size(); v += 4) drawn.push_back(int(std::lround(r.vertices[v].color.r * 16)) - 1);
      for (UICanvas* c : ui->canvases())
        listed.push_back(int(std::find(made.begin(), made.end(), &c->object()) - made.begin()));
      EXPECT_EQ(drawn, listed);
    }
  }
}

// A graphic drawn the same way twice running is copied from then on instead of transformed again.
// Each change below is drawn for three frames (changed, then kept, then copied): every frame must
// show the graphic as it now stands.
TEST_F(DrawTest, CopiedDrawsFollowEveryChangeOfPoseAlphaMeshAndClip) {
  Object& holder = boxAt("Holder", root, {400, 400}, {600, 600});
  Object& o = boxAt("Box", holder, {300, 300}, {100, 50});
  UIImage& im = o.addComponent<UIImage>();
  UIGroup& group = holder.addComponent<UIGroup>();
  struct Case {
    const char* name;
    std::function<void()> change;
    bool everyFrame = false;  // changed again before each of the three draws
  };
  const std::vector<Case> cases = {
      {"unchanged", [] {}},
      {"moving every frame", [&] { uiRect(o).setAnchoredPosition(uiRect(o).anchoredPosition() + glm::vec2(7, 3)); }, true},
      {"parent moving every frame",
       [&] { uiRect(holder).setAnchoredPosition(uiRect(holder).anchoredPosition() + glm::vec2(-5, 2)); }, true},
      {"turning every frame", [&] { uiRect(o).setZRotation(uiRect(o).zRotation() + 10); }, true},
      {"scaling every frame", [&] { uiRect(o).setScale(uiRect(o).scale() * 1.25f); }, true},
      {"growing every frame", [&] { uiRect(o).setSizeDelta(uiRect(o).sizeDelta() + glm::vec2(6, 2)); }, true},
      {"growing and moving", [&] {
         uiRect(o).setSizeDelta(uiRect(o).sizeDelta() - glm::vec2(4, 1));
         uiRect(o).setAnchoredPosition(uiRect(o).anchoredPosition() + glm::vec2(-3, 5));
       }, true},
      {"moving and fading", [&] {
         uiRect(o).setAnchoredPosition(uiRect(o).anchoredPosition() + glm::vec2(1, 1));
         im.setAlpha(im.alpha() * 0.9f);
       }, true},
      {"still again", [&] { uiRect(o).setScale(1); uiRect(o).setZRotation(0); im.setAlpha(1); }},
      {"moved", [&] { uiRect(o).setAnchoredPosition({320, 310}); }},
      {"moved back", [&] { uiRect(o).setAnchoredPosition({300, 300}); }},
      {"parent moved", [&] { uiRect(holder).setAnchoredPosition({420, 400}); }},
      {"resized", [&] { uiRect(o).setSizeDelta({120, 50}); }},
      {"rotated", [&] { uiRect(o).setZRotation(30); }},
      {"graphic alpha", [&] { im.setAlpha(0.5f); }},
      {"group alpha", [&] { group.setAlpha(0.25f); }},
      {"colour", [&] { im.setColor({0.2f, 0.4f, 0.6f, 0.5f}); }},
      {"clipped", [&] { holder.addComponent<UIMask>(); }},
      {"clip moved", [&] { uiRect(holder).setSizeDelta({500, 600}); }},
  };
  for (const Case& c : cases) {
    c.change();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(i));
      if (c.everyFrame && i > 0) c.change();
      draw();
      const auto& recs = device->records();
      ASSERT_EQ(recs.size(), 1u);
      ASSERT_EQ(recs[0].vertices.size(), 4u);
      const auto corners = uiRect(o).worldCorners();
      const glm::vec4 color = im.color();
      // The floats a draw from scratch gives.
      const UIRectF r = uiRect(o).rect();
      const glm::vec2 local[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(glm::distance(recs[0].vertices[k].position, corners[k]), 0, 1e-3f) << k;
        const glm::vec3 exact = transformPoint(o.transform().localToWorld(), glm::vec3(local[k], 0));
        for (int a = 0; a < 3; ++a)
          EXPECT_EQ(std::bit_cast<uint32_t>(recs[0].vertices[k].position[a]), std::bit_cast<uint32_t>(exact[a])) << k;
        EXPECT_EQ(recs[0].vertices[k].color, glm::vec4(glm::vec3(color), color.a * group.alpha())) << k;
      }
      const UIRectF h = uiRect(holder).worldBounds();
      const std::optional<ScissorRect> clip =
          holder.getComponent<UIMask>()
              ? std::optional<ScissorRect>(ScissorRect{int(std::floor(h.min.x)), int(std::floor(h.min.y)),
                                                       int(std::ceil(h.max().x)) - int(std::floor(h.min.x)),
                                                       int(std::ceil(h.max().y)) - int(std::floor(h.min.y))})
              : std::nullopt;
      EXPECT_EQ(recs[0].scissor, clip);
    }
  }
}

// Points on and off their plane: z = +0, -0 and beyond.
class RaisedQuad : public UIGraphic {
 protected:
  void populate(UIMesh& mesh, const UIRectF& r) override {
    UIQuad q = makeQuad(r.min, r.max(), {0, 0}, {1, 1}, glm::vec4(1));
    q.v[1].position.z = -0.f;
    q.v[2].position.z = 2.5f;
    mesh.base.push_back(q);
  }
};

// Copied world draws placed again as their canvas walks, turns and grows and as their bar fills,
// and drawn again in place or elsewhere as the canvas before them hides, shows and changes size:
// every frame's vertices are the floats of placing each point of the mesh from scratch, with its
// uv and colour, for filling sliced bars with a gradient and quads off their plane.
TEST_F(DrawTest, CopiedWorldDrawsFollowEveryWalkTurnScaleFillAndShift) {
  struct Unit {
    Object* unit;
    Object* canvas;
    UIRect* fill;
    UIImage* bar;
    UIGraphic* raised;
  };
  UIColorGradient keys;
  keys.colorKeys = {{0, {1, 0, 0}}, {1, {0, 0, 1}}};
  keys.alphaKeys = {{0, 0.5f}, {1, 1}};
  auto makeUnit = [&](const char* name, glm::vec3 at) {
    Unit u;
    u.unit = &Object::create(name);
    u.unit->transform().setLocalPosition(at);
    Object& w = Object::create("Canvas", u.unit);
    u.canvas = &w;
    w.addComponent<UICanvas>().mode = CanvasMode::World;
    uiRect(w).setSizeDelta({90, 16});
    w.transform().setLocalScale(glm::vec3(0.01f));
    w.transform().setLocalPosition({0, 1.3f, 0});
    Object& bar = Object::create("Bar", &w);
    u.fill = &uiRect(bar);
    u.fill->setAnchors({0, 0}, {0, 1});
    u.fill->setPivot({0, 0.5f});
    u.fill->setSizeDelta({90, 0});
    u.bar = &bar.addComponent<UIImage>();
    u.bar->setCornerRadius(4.8f);
    bar.addComponent<UIGradient>().setGradient(keys);
    Object& raised = Object::create("Raised", &w);
    uiRect(raised).stretch();
    u.raised = &raised.addComponent<RaisedQuad>();
    return u;
  };
  const Unit first = makeUnit("First", {-3, 0, 2});
  const Unit second = makeUnit("Second", {0, 0, 0});
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  Transform& t = second.unit->transform();
  auto walk = [&](glm::vec3 by) { t.setLocalPosition(t.localPosition() + by); };
  auto fillTo = [](const Unit& u, float width) { u.fill->setSizeWithCurrentAnchors(Axis::Horizontal, width); };
  const std::vector<Step> steps = {
      {"still", [] {}},
      {"still again", [] {}},
      {"walked", [&] { walk({0.37f, 0, -0.11f}); }},
      {"walked on", [&] { walk({0.37f, 0, -0.11f}); }},
      {"walked to the origin", [&] { t.setLocalPosition(glm::vec3(-0.f, 0, 0)); }},
      {"turned", [&] { t.setLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0))); }},
      {"walked after turning", [&] { walk({-2.5f, 0, 4}); }},
      {"still after walking", [] {}},
      {"walked there and back", [&] {
         const glm::vec3 at = t.localPosition();
         walk({1, 0, 0});
         ui->layoutNow();
         t.setLocalPosition(at);
       }},
      {"grown", [&] { t.setLocalScale(glm::vec3(1.5f)); }},
      {"walked after growing", [&] { walk({1e-3f, 0, 0}); }},
      {"emptied a little", [&] { fillTo(second, 60); }},
      {"emptied a little more", [&] { fillTo(second, 45.5f); }},
      {"emptying while walking", [&] {
         fillTo(second, 30);
         walk({0.2f, 0, 0.1f});
       }},
      {"the one before hidden", [&] { first.canvas->setActive(false); }},
      {"walking with the one before hidden", [&] { walk({0.2f, 0, 0.1f}); }},
      {"walking on", [&] { walk({0.2f, 0, 0.1f}); }},
      {"the one before shown, walking", [&] {
         first.canvas->setActive(true);
         walk({0.2f, 0, 0.1f});
       }},
      {"the one before shown, still", [] {}},
      {"the one before losing slices", [&] { fillTo(first, 2); }},
      {"walking after it", [&] { walk({-0.1f, 0, 0}); }},
      {"the one before filled again", [&] { fillTo(first, 90); }},
      {"still after it", [] {}},
      {"nearly empty, slices gone", [&] { fillTo(second, 2); }},
      {"refilled", [&] { fillTo(second, 90); }},
      {"recoloured", [&] { second.bar->setColor({0.5f, 1, 0.25f, 1}); }},
      {"recoloured, filling", [&] { fillTo(second, 70); }},
      {"faded", [&] { second.bar->setAlpha(0.5f); }},
      {"faded, walking", [&] { walk({0.1f, 0, 0}); }},
      {"faded, walking on", [&] { walk({0.1f, 0, 0}); }},
      {"turned back", [&] { t.setLocalRotation(glm::quat(1, 0, 0, 0)); }},
      {"walked back", [&] { t.setLocalPosition({0.74f, 0, -0.22f}); }},
  };
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    ui->layoutNow();
    device->beginFrame(1125, 2436);
    device->beginPass(Pass::Transparent);
    ui->drawWorld(*device, glm::mat4(1));
    ASSERT_EQ(device->records().size(), 1u);
    const auto& drawn = device->records()[0].vertices;
    std::vector<Vertex> want;
    for (const Unit* u : {&first, &second}) {
      if (!u->canvas->activeInHierarchy()) continue;
      ASSERT_GT(u->bar->mesh().base.size(), 1u);
      for (UIGraphic* g : {static_cast<UIGraphic*>(u->bar), u->raised})
        for (const UIQuad& q : g->mesh().base)
          for (const UIVertex& v : q.v)
            want.push_back(Vertex{transformPoint(g->object().transform().localToWorld(), v.position), v.uv,
                                  glm::vec4(glm::vec3(v.color), v.color.a * g->alpha())});
    }
    ASSERT_EQ(drawn.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
      for (int a = 0; a < 3; ++a) EXPECT_EQ(bits(drawn[k].position[a]), bits(want[k].position[a])) << k << " " << a;
      for (int a = 0; a < 2; ++a) EXPECT_EQ(bits(drawn[k].uv[a]), bits(want[k].uv[a])) << k << " " << a;
      for (int a = 0; a < 4; ++a) EXPECT_EQ(bits(drawn[k].color[a]), bits(want[k].color[a])) << k << " " << a;
    }
  }
}

// A copied draw that moves is reordered where it now lies: C, drawn after the label B, joins
// A's batch while it overlaps nothing and has to follow B once it moves over it, and back.
TEST_F(DrawTest, MovingCopiesAreReorderedWhereTheyNowLie) {
  boxAt("A", root, {100, 100}, {100, 100}).addComponent<UIImage>();
  Object& b = boxAt("B", root, {500, 500}, {200, 100});  // glyphs from x = 395 to 440
  b.addComponent<UILabel>().setText("Hi");
  Object& c = boxAt("C", root, {900, 900}, {100, 100});
  c.addComponent<UIImage>();
  const std::pair<glm::vec2, int> steps[] = {{{900, 900}, 2}, {{900, 900}, 2}, {{900, 900}, 2}, {{800, 800}, 2},
                                             {{410, 510}, 3}, {{420, 500}, 3}, {{900, 300}, 2}, {{400, 490}, 3}};
  for (const auto& [at, batches] : steps) {
    SCOPED_TRACE(::testing::Message() << at.x << ", " << at.y);
    uiRect(c).setAnchoredPosition(at);
    EXPECT_EQ(draw().batches, batches);
    const auto& last = device->records().back();
    if (batches == 3) {
      EXPECT_EQ(last.vertices[0].position.x, at.x - 50);  // C over the label
    }
  }
}

// A copied draw placed again where its graphic moved is the draw of the same graphic built anew
// there, to the bit: vertices, batches and their order. The moving label has several items (its
// shadow, plain and bold glyphs, a sprite) and passes over, beside and off other graphics, turns
// and grows; a rebuild of its mesh gives the draw from scratch to compare with.
TEST_F(DrawTest, MovedCopiesDrawAsTheGraphicBuiltAnew) {
  ui->addSprite("Coin", art::circle(40), glm::vec4(0));
  boxAt("Panel", root, {500, 500}, {300, 200}).addComponent<UIImage>().setCornerRadius(12);
  boxAt("Other", root, {520, 700}, {300, 80}).addComponent<UILabel>().setText("Other text");
  Object& o = boxAt("Moving", root, {200, 200}, {360, 90});
  UILabel& label = o.addComponent<UILabel>();
  label.setRichText(true);
  label.setText("Hit <b>12</b> <color=#FF8000FF>34</color><sprite name=Coin>");
  UISoftShadow& shadow = o.addComponent<UISoftShadow>();
  shadow.setDistance(4);
  UIRect& r = uiRect(o);
  const std::vector<std::function<void()>> moves = {
      [&] { r.setAnchoredPosition({210.5f, 203.25f}); },
      [&] { r.setAnchoredPosition({480, 520}); },  // over the panel
      [&] { r.setAnchoredPosition({483.125f, 690}); },  // over the other label
      [&] { r.setAnchoredPosition({900, 40}); },
      [&] { r.setAnchoredPosition({1100, 2420}); },  // partly off the screen
      [&] { r.setZRotation(17); },
      [&] { r.setAnchoredPosition({500, 600}); },
      [&] { r.setScale(1.7f); },
      [&] { r.setAnchoredPosition({-0.f, 0}); },
  };
  const auto drawn = [&] {
    draw();
    return device->records();
  };
  drawn();
  for (size_t i = 0; i < moves.size(); ++i) {
    SCOPED_TRACE(i);
    drawn();  // drawn the same way twice running: copied from now on
    moves[i]();
    const std::vector<DrawRecord> moved = drawn();
    label.setDirty();
    const std::vector<DrawRecord> fresh = drawn();
    ASSERT_EQ(moved.size(), fresh.size());
    for (size_t b = 0; b < moved.size(); ++b) {
      EXPECT_EQ(moved[b].scissor, fresh[b].scissor) << b;
      EXPECT_EQ(moved[b].blend, fresh[b].blend) << b;
      ASSERT_EQ(moved[b].vertices.size(), fresh[b].vertices.size()) << b;
      EXPECT_EQ(std::memcmp(moved[b].vertices.data(), fresh[b].vertices.data(), moved[b].vertices.size() * sizeof(Vertex)), 0)
          << b;
    }
  }
}

// The UI keeps each canvas's objects and their groups, graphics and masks between frames. Every
// change to what a canvas holds must reach the next draw: each case draws once (the tree kept),
// changes one thing, and the draw must differ from before and equal a draw from a tree built anew.
struct Marker : Component {};

TEST_F(DrawTest, DrawsFollowEveryChangeToTheCanvasTree) {
  struct Scene {
    Object *panel, *a, *b, *outside;
  };
  struct Case {
    const char* name;
    std::function<void(DrawTest&, Scene&)> change;
  };
  const auto image = [](Object& o, glm::vec4 color) -> UIImage& {
    UIImage& im = o.addComponent<UIImage>();
    im.setColor(color);
    return im;
  };
  const std::vector<Case> cases = {
      {"a graphic added", [&](DrawTest&, Scene& s) { image(*s.panel, {1, 1, 0, 1}); }},
      {"a graphic destroyed", [](DrawTest& t, Scene& s) { destroy(*s.a->getComponent<UIImage>()); t.frame(); }},
      {"a graphic disabled", [](DrawTest&, Scene& s) { s.a->getComponent<UIImage>()->setEnabled(false); }},
      {"a group added", [](DrawTest&, Scene& s) { s.panel->addComponent<UIGroup>().setAlpha(0.5f); }},
      {"a group destroyed", [](DrawTest& t, Scene& s) { destroy(*s.b->getComponent<UIGroup>()); t.frame(); }},
      {"a mask added", [](DrawTest&, Scene& s) { s.panel->addComponent<UIMask>(); }},
      {"a child created", [&](DrawTest&, Scene& s) {
         image(boxAt("C", *s.a, {20, 20}, {40, 40}), {0, 1, 1, 1});
       }},
      {"a child destroyed", [](DrawTest& t, Scene& s) { destroy(*s.a); t.frame(); }},
      {"a child deactivated", [](DrawTest&, Scene& s) { s.a->setActive(false); }},
      {"children reordered", [](DrawTest&, Scene& s) { s.b->setSiblingIndex(0); }},
      {"an object moved in", [](DrawTest&, Scene& s) { s.outside->setParent(s.panel, KeepLocal); }},
      {"an object moved out", [](DrawTest&, Scene& s) { s.a->setParent(s.outside, KeepLocal); }},
      {"a copy instantiated", [](DrawTest&, Scene& s) { instantiate(*s.b, s.panel, KeepLocal); }},
      {"a nested canvas", [](DrawTest&, Scene& s) {
         // Drawn in its own order after the root's: A then ends up over B.
         s.a->addComponent<UICanvas>().sortOrder = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& canvas = makeCanvas(0, "Tree");
    Scene s;
    s.panel = &boxAt("Panel", canvas, {300, 300}, {400, 400});
    s.a = &boxAt("A", *s.panel, {150, 150}, {200, 200});
    s.b = &boxAt("B", *s.panel, {250, 250}, {200, 200});
    s.outside = &boxAt("Outside", root, {100, 100}, {100, 100});
    image(*s.a, {1, 0, 0, 1});
    image(*s.b, {0, 1, 0, 1}).object().addComponent<UIGroup>().setAlpha(0.5f);
    image(*s.outside, {0, 0, 1, 1});
    const auto drawn = [&] {
      draw();
      // Per batch its clip, then its vertices' positions and colours.
      std::vector<glm::vec4> out;
      for (const DrawRecord& r : device->records()) {
        const ScissorRect k = r.scissor.value_or(ScissorRect{-1, -1, -1, -1});
        out.emplace_back(k.x, k.y, k.width, k.height);
        for (const Vertex& v : r.vertices) {
          out.emplace_back(v.position, 0);
          out.push_back(v.color);
        }
      }
      return out;
    };
    const auto before = drawn();
    c.change(*this, s);
    const auto after = drawn();
    EXPECT_NE(after, before);
    canvas.addComponent<Marker>();  // the tree is built again
    EXPECT_EQ(drawn(), after);
    destroy(canvas);
    destroy(*s.outside);
    frame();
  }
}

// An emoji taller than the font's own images is that image laid out taller (scaling it first adds
// texels, no detail); a shorter one is scaled down; equal images share their texels.
TEST(EmojiSprites, ATallEmojiIsTheFontsOwnImageLaidOutTaller) {
  log::setEcho(false);
  Engine engine;
  engine.addService<Input>();
  UI& ui = engine.addService<UI>(UISettings{});
  log::setEcho(true);
  if (!ui.emoji()) GTEST_SKIP() << "no colour emoji font";
  const char32_t trophy = U'\U0001F3C6';
  const AtlasSprite* own = ui.addEmojiSprite("own", trophy, 0);
  ASSERT_NE(own, nullptr);
  const AtlasSprite* tall = ui.addEmojiSprite("tall", trophy, 4 * own->size.y);
  const AtlasSprite* small = ui.addEmojiSprite("small", trophy, own->size.y / 2);
  ASSERT_TRUE(tall && small);
  const glm::vec2 atlas(ui.atlas().size());
  auto texels = [&](const AtlasSprite* s) { return glm::ivec2(glm::round((s->uvMax - s->uvMin) * atlas)); };
  EXPECT_EQ(tall->size, own->size * 4);
  EXPECT_EQ(tall->uvMin, own->uvMin);
  EXPECT_EQ(texels(tall), own->size);
  EXPECT_EQ(small->size.y, own->size.y / 2);
  EXPECT_EQ(texels(small), small->size);
}

}  // namespace
}  // namespace uitest
