// Rect geometry: anchors, pivots and the scaler at three window sizes; size with anchors;
// moves through the transform; re-parenting; sibling order.

#include <functional>

#include "ui_fixture.h"

namespace uitest {
namespace {

struct Window {
  const char* name;
  glm::ivec2 pixels;
  friend void PrintTo(const Window& c, std::ostream* os) { *os << c.name; }
};

class RectGeometry : public UITest, public ::testing::WithParamInterface<Window> {
 protected:
  RectGeometry() : UITest(GetParam().pixels) {}
};

TEST_P(RectGeometry, AnchorsPivotsAndScalerPlaceRectsInPixels) {
  const glm::vec2 W(GetParam().pixels);
  Object& root = makeCanvas();
  const UICanvas& canvas = *root.getComponent<UICanvas>();
  const float s = W.y / 2436.f;  // match height
  ASSERT_NEAR(canvas.scaleFactor(), s, 1e-5f);
  EXPECT_NEAR(canvas.size().y, 2436, 1e-2f);
  EXPECT_NEAR(canvas.size().x, W.x / s, 1e-2f);
  const float cw = W.x / s;

  struct Case {
    const char* name;
    glm::vec2 amin, amax, pivot, pos, size;
    glm::vec2 lo, hi;  // expected canvas-unit bounds
  };
  const Case cases[] = {
      {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {50, 100}, {200, 80}, {50, 100}, {250, 180}},
      {"top-right", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {300, 100}, {cw - 320, 2306}, {cw - 20, 2406}},
      {"stretch across", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-100, 120}, {50, 1158}, {cw - 50, 1278}},
      {"centre, odd pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {10, 20}, {100, 100},
       {cw / 2 + 10 - 25, 1218 + 20 - 75}, {cw / 2 + 10 + 75, 1218 + 20 + 25}},
      {"full stretch with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, -10}, {-40, -60},
       {20 + 10, 30 - 10}, {cw - 20 + 10, 2436 - 30 - 10}},
  };
  for (const Case& c : cases) {
    Object& o = box(c.name, root, c.amin, c.amax, c.pivot, c.pos, c.size);
    const UIRectF b = uiRect(o).worldBounds();
    EXPECT_NEAR(b.min.x, c.lo.x * s, 0.02f) << c.name;
    EXPECT_NEAR(b.min.y, c.lo.y * s, 0.02f) << c.name;
    EXPECT_NEAR(b.max().x, c.hi.x * s, 0.02f) << c.name;
    EXPECT_NEAR(b.max().y, c.hi.y * s, 0.02f) << c.name;
    EXPECT_NEAR(uiRect(o).width(), c.hi.x - c.lo.x, 0.02f) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, RectGeometry,
                         ::testing::Values(Window{"w1125x2436", {1125, 2436}}, Window{"w540x1169", {540, 1169}},
                                           Window{"w1080x1920", {1080, 1920}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UIScaler, MatchInterpolatesInLogSpace) {
  const glm::vec2 ref(1125, 2436);
  EXPECT_FLOAT_EQ(uiScaleFactor({2250, 2436}, ref, 0), 2.f);
  EXPECT_FLOAT_EQ(uiScaleFactor({2250, 2436}, ref, 1), 1.f);
  // The width ratio is 2 and the height ratio 1. Halfway in log space is sqrt(2), about 1.414,
  // where a linear blend would give 1.5.
  EXPECT_NEAR(uiScaleFactor({2250, 2436}, ref, 0.5f), std::sqrt(2.f), 1e-5f);
  // An empty window yields 1 rather than 0, so dividing by the scale stays finite.
  EXPECT_FLOAT_EQ(uiScaleFactor({0, 0}, ref, 1), 1.f);
}

// The canvas keeps its scaler between refreshes: a scaler added, changed, removed or replaced
// must set the scale of the next one.
TEST_F(UITest, ACanvasScalesByTheScalerItCarriesNow) {
  Object& c = Object::create("C");
  UICanvas& canvas = c.addComponent<UICanvas>();
  const auto scaleNow = [&] {
    canvas.refresh();
    return canvas.scaleFactor();
  };
  const float h = 2436;  // the screen's height
  EXPECT_FLOAT_EQ(scaleNow(), 1);
  UIScaler& scaler = c.addComponent<UIScaler>();
  scaler.referenceResolution = {1125, h / 2};
  EXPECT_FLOAT_EQ(scaleNow(), 2);
  scaler.referenceResolution = {1125, h / 4};
  EXPECT_FLOAT_EQ(scaleNow(), 4);
  scaler.match = 0;
  EXPECT_FLOAT_EQ(scaleNow(), 1);
  destroy(scaler);
  frame();
  EXPECT_FLOAT_EQ(scaleNow(), 1);
  c.addComponent<UIScaler>().referenceResolution = {1125, h * 2};
  EXPECT_FLOAT_EQ(scaleNow(), 0.5f);
  EXPECT_EQ(canvas.size(), glm::vec2(2250, 4872));
}

// Uses the default 1125 x 2436 screen, where the scale is 1. The tests below rely on it when they
// compare world coordinates with plain canvas numbers.
class RectTest : public UITest {};

TEST_F(RectTest, ParentResizesMoveAnchoredChildrenAndSizeWithAnchorsIgnoresTheParent) {
  Object& root = makeCanvas();
  Object& panel = box("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  Object& corner = box("Corner", panel, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
  // Anchored along the panel's whole bottom edge with a zero width delta, so its width equals the
  // panel's.
  Object& bar = box("Bar", panel, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 20});
  EXPECT_FLOAT_EQ(uiRect(bar).width(), 400);
  uiRect(panel).setSizeDelta({600, 300});
  // The child keeps its anchored position; its place follows the new anchors.
  EXPECT_EQ(uiRect(corner).anchoredPosition(), glm::vec2(-10, -10));
  // The panel is centred at 562.5 and now reaches 300 to the right, so the corner's right edge is
  // at 852.5.
  EXPECT_NEAR(uiRect(corner).worldBounds().max().x, 1125 / 2.f + 300 - 10, 0.01f);
  EXPECT_FLOAT_EQ(uiRect(bar).width(), 600);
  uiRect(bar).setSizeWithCurrentAnchors(Axis::Horizontal, 250);
  EXPECT_FLOAT_EQ(uiRect(bar).width(), 250);
  // The requested width is stored as a delta from the anchor span: 250 - 600 = -350. Widening the
  // panel to 800 then gives 450.
  EXPECT_FLOAT_EQ(uiRect(bar).sizeDelta().x, -350);
  uiRect(panel).setSizeDelta({800, 300});
  EXPECT_FLOAT_EQ(uiRect(bar).width(), 450);  // the delta stays, the anchored part grows
}

// Sizes are kept between changes: every way an ancestor's size can change must reach them.
TEST_F(RectTest, StretchedSizesFollowEveryChangeUpTheChain) {
  Object& root = makeCanvas();
  Object& a = box("A", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  Object& b = box("B", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  Object& mid = box("Mid", a, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
  Object& leaf = box("Leaf", mid, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  const auto leafSize = [&] { return uiRect(leaf).size(); };
  EXPECT_EQ(leafSize(), glm::vec2(380, 280));
  uiRect(a).setSizeDelta({500, 300});
  EXPECT_EQ(leafSize(), glm::vec2(480, 280));
  uiRect(a).setAnchors({0, 0}, {0, 0});
  uiRect(a).setOffsetMax(uiRect(a).offsetMax() + glm::vec2(0, 100));
  EXPECT_EQ(leafSize(), glm::vec2(480, 380));
  mid.setParent(&b, ParentMode::KeepLocal);  // an ancestor moves under another parent
  EXPECT_EQ(leafSize(), glm::vec2(180, 80));
  uiRect(b).setPivot({0, 0});
  uiRect(b).setSizeDelta({300, 100});
  EXPECT_EQ(leafSize(), glm::vec2(280, 80));
}

// A rect without children drops only its own kept size when set: it must still follow every
// setter, and whatever comes to lie under it later must see its new size.
TEST_F(RectTest, ALeafSetKeepsTheOtherSizesAndWhatComesUnderItSeesTheNewOne) {
  struct Case {
    const char* name;
    std::function<void(UIRect&)> set;
    UIRectF leaf;  // the leaf's rect after the change (parent 200 x 100)
  };
  const Case cases[] = {
      {"size delta", [](UIRect& r) { r.setSizeDelta({-40, -20}); }, {{-80, -40}, {160, 80}}},
      {"anchors", [](UIRect& r) { r.setAnchors({0, 0}, {0.5f, 1}); }, {{-50, -50}, {100, 100}}},
      {"pivot", [](UIRect& r) { r.setPivot({0, 1}); }, {{0, -100}, {200, 100}}},
      {"offset", [](UIRect& r) { r.setOffsetMax({-20, 0}); }, {{-90, -50}, {180, 100}}},
      {"size with anchors", [](UIRect& r) { r.setSizeWithCurrentAnchors(Axis::Vertical, 30); },
       {{-100, -15}, {200, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& root = makeCanvas();
    Object& panel = box("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    Object& leaf = box("Leaf", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Object& other = box("Other", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-10, -10});
    EXPECT_EQ(uiRect(leaf).rect(), (UIRectF{{-100, -50}, {200, 100}}));
    EXPECT_EQ(uiRect(other).size(), glm::vec2(190, 90));
    c.set(uiRect(leaf));
    EXPECT_EQ(uiRect(leaf).rect(), c.leaf);
    EXPECT_EQ(uiRect(other).size(), glm::vec2(190, 90));
    // A child made under it, and an object moved under it, stretch over its new size.
    Object& made = box("Made", leaf, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    EXPECT_EQ(uiRect(made).size(), c.leaf.size);
    other.setParent(&leaf, KeepLocal);
    EXPECT_EQ(uiRect(other).size(), c.leaf.size - glm::vec2(10));
    // Set again with children: they follow.
    uiRect(leaf).setSizeDelta(uiRect(leaf).sizeDelta() + glm::vec2(4, 2));
    EXPECT_EQ(uiRect(made).size(), c.leaf.size + glm::vec2(4, 2));
    destroy(root);
    frame();
  }
}

// Layout syncs only what moved or changed size since the last frame: each kind of change must
// still reach the transforms below it.
TEST_F(RectTest, LayoutWritesEveryChangeBelowWhatMovedOrResized) {
  Object& root = makeCanvas();
  Object& panel = box("Panel", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  Object& other = box("Other", root, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
  Object& corner = box("Corner", panel, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
  Object& mid = box("Mid", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
  Object& leaf = box("Leaf", mid, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
  const auto x = [](Object& o) { return o.transform().localPosition().x; };
  ui->layoutNow();
  uiRect(panel).setSizeDelta({600, 300});
  ui->layoutNow();
  EXPECT_FLOAT_EQ(x(corner), 290);
  EXPECT_FLOAT_EQ(x(leaf), 290);  // two levels down, through a stretched parent
  leaf.transform().setLocalPosition({295, 0, 0});  // a move deep down is adopted...
  ui->layoutNow();
  uiRect(panel).setSizeDelta({800, 300});  // ...and kept when the parents then grow
  ui->layoutNow();
  EXPECT_FLOAT_EQ(x(leaf), 395);
  EXPECT_FLOAT_EQ(x(corner), 390);
  uiRect(other).setPivot({0.5f, 0.5f});  // a sibling's change leaves the panel's tree as it is
  ui->layoutNow();
  EXPECT_FLOAT_EQ(x(corner), 390);
  corner.setParent(&other, KeepLocal);  // keeps its pose, then follows its new parent
  ui->layoutNow();
  EXPECT_FLOAT_EQ(x(corner), 390);
  uiRect(other).setSizeDelta({400, 400});
  ui->layoutNow();
  EXPECT_FLOAT_EQ(x(corner), 490);
}

TEST_F(RectTest, TransformMovesReadBackAsAnchoredPositionAndReparentingKeepsTheWorldPlace) {
  Object& root = makeCanvas();
  Object& a = box("A", root, {0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 400}, {100, 100});
  Object& b = box("B", root, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-200, -200}, {100, 100});
  Object& child = box("Child", a, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 30}, {10, 10});
  const glm::vec3 before = uiRect(child).worldCorners()[0];
  // Moves the transform directly, bypassing the rect's setters; the anchored position has to pick
  // up the offset, from (20, 30) to (25, 36).
  child.transform().setLocalPosition(child.transform().localPosition() + glm::vec3(5, 6, 0));
  EXPECT_EQ(uiRect(child).anchoredPosition(), glm::vec2(25, 36));
  child.setParent(&b);
  const glm::vec3 after = uiRect(child).worldCorners()[0];
  EXPECT_NEAR(after.x, before.x + 5, 1e-3f);
  EXPECT_NEAR(after.y, before.y + 6, 1e-3f);
  // Anchored position is now relative to B's centre.
  const glm::vec2 bCentre(1125 - 200, 2436 - 200);
  // The child's centre stays at x = 325 in the world and B's centre is at 925, so the anchored x
  // becomes -600.
  EXPECT_NEAR(uiRect(child).anchoredPosition().x, 300 + 25 - bCentre.x, 1e-3f);
  // Layout sync does not move it back.
  ui->layoutNow();
  // Had re-parenting left the old offset of 25 in place, this pass would have moved the child to
  // B's side of the canvas.
  EXPECT_NEAR(uiRect(child).worldCorners()[0].x, after.x, 1e-3f);
}

TEST_F(RectTest, ScaleAndRotationApplyAroundThePivot) {
  Object& root = makeCanvas();
  Object& o = box("O", root, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 50});
  UIRect& r = uiRect(o);
  r.setScale(2);
  // The pivot is the bottom-left corner at 100, so doubling the 100 width puts the right edge at
  // 300.
  EXPECT_NEAR(r.worldBounds().max().x, 300, 1e-3f);
  r.setScale(1);
  r.setZRotation(90);
  const auto c = r.worldCorners();
  // Bottom-right corner (100, 0 local) turns to (0, 100) around the pivot at (100, 100).
  EXPECT_NEAR(c[3].x, 100, 1e-3f);
  // Corner 3 is the bottom right; a positive angle turns counter-clockwise, which carries it
  // straight above the pivot.
  EXPECT_NEAR(c[3].y, 200, 1e-3f);
  EXPECT_NEAR(r.zRotation(), 90, 1e-3f);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// A rect's size follows its parent's rect as the parent gains it, changes it and loses it.
TEST_F(RectTest, SizeFollowsTheParentGainingChangingAndLosingItsRect) {
  Object& parent = Object::create("Parent");
  Object& child = Object::create("Child", &parent);
  UIRect& r = uiRect(child);
  r.setAnchors({0, 0}, {1, 1});
  r.setSizeDelta({-10, -10});
  EXPECT_EQ(r.size(), glm::vec2(-10, -10));  // no parent rect: a size of zero stretched
  UIRect& p = parent.addComponent<UIRect>();
  p.setSizeDelta({100, 50});
  EXPECT_EQ(r.size(), glm::vec2(90, 40));
  p.setSizeDelta({200, 50});
  EXPECT_EQ(r.size(), glm::vec2(190, 40));
  destroy(p);
  frame();
  EXPECT_EQ(r.size(), glm::vec2(-10, -10));
  Object& other = Object::create("Other");
  uiRect(other).setSizeDelta({30, 30});
  child.setParent(&other, KeepLocal);
  EXPECT_EQ(r.size(), glm::vec2(20, 20));
}

// A canvas lays out the rect its object carries now, also after that rect was replaced.
TEST_F(RectTest, ACanvasLaysOutTheRectItsObjectCarriesNow) {
  Object& c = makeCanvas();
  UICanvas& canvas = *c.getComponent<UICanvas>();
  ui->layoutNow();
  EXPECT_EQ(&canvas.rect(), c.getComponent<UIRect>().get());
  destroy(*c.getComponent<UIRect>());
  frame();
  c.addComponent<UIRect>().setSizeDelta({10, 10});
  ui->layoutNow();
  EXPECT_EQ(&canvas.rect(), c.getComponent<UIRect>().get());
  EXPECT_EQ(canvas.size(), glm::vec2(1125, 2436));  // the screen, at the scaler's reference size
}

// A root overlay canvas lies over the screen after every layout, whatever moved its rect or its
// pose since and however many layouts with nothing changed came before: after each change, two
// layouts must leave the canvas and a rect on it where a canvas made anew for that screen puts them.
TEST_F(RectTest, ACanvasLiesOverTheScreenAfterEveryChange) {
  Object& c = makeCanvas();
  UIScaler& scaler = *c.getComponent<UIScaler>();
  Object& corner = box("Corner", c, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
  UIRect& r = uiRect(c);
  Transform& t = c.transform();
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"nothing", [] {}},
      {"moved", [&] { t.setLocalPosition({10, 20, 0}); }},
      {"nothing again", [] {}},
      {"turned", [&] { t.setLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1))); }},
      {"scaled", [&] { t.setLocalScale({2, 2, 2}); }},
      {"anchored elsewhere", [&] { r.setAnchoredPosition({5, 5}); }},
      {"anchors", [&] { r.setAnchors({0, 0}, {1, 1}); }},
      {"pivot", [&] { r.setPivot({0, 1}); }},
      {"resized", [&] { r.setSizeDelta({100, 100}); }},
      {"screen", [&] { Screen::setSize(800, 1200); }},
      {"scaler reference", [&] { scaler.referenceResolution = {800, 600}; }},
      {"scaler match", [&] { scaler.match = 0.25f; }},
      {"screen back", [&] { Screen::setSize(1125, 2436); }},
      {"moved and moved back", [&] {
         const glm::vec3 at = t.localPosition();
         t.setLocalPosition(at + glm::vec3(3, 0, 0));
         t.setLocalPosition(at);
       }},
      {"scaler removed", [&] { destroy(scaler); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    frame();
    ui->layoutNow();
    ui->layoutNow();
    Object& f = Object::create("Fresh");
    f.addComponent<UICanvas>();
    if (c.getComponent<UIScaler>()) {
      UIScaler& s = f.addComponent<UIScaler>();
      s.referenceResolution = scaler.referenceResolution;
      s.match = scaler.match;
    }
    Object& freshCorner = box("Corner", f, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    ui->layoutNow();
    const UIRect& fr = uiRect(f);
    EXPECT_EQ(c.getComponent<UICanvas>()->scaleFactor(), f.getComponent<UICanvas>()->scaleFactor());
    EXPECT_EQ(r.anchorMin(), fr.anchorMin());
    EXPECT_EQ(r.anchorMax(), fr.anchorMax());
    EXPECT_EQ(r.pivot(), fr.pivot());
    EXPECT_EQ(r.sizeDelta(), fr.sizeDelta());
    EXPECT_EQ(r.anchoredPosition(), fr.anchoredPosition());
    EXPECT_EQ(t.localPosition(), f.transform().localPosition());
    EXPECT_EQ(t.localRotation(), f.transform().localRotation());
    EXPECT_EQ(t.localScale(), f.transform().localScale());
    const auto want = uiRect(freshCorner).worldCorners();
    const auto got = uiRect(corner).worldCorners();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], want[k]) << k;
    destroy(f);
  }
}

// Layout syncs a canvas whole once its tree gains objects or rects: a copy made under a parent
// nothing else touched lands at its anchored place with no other call, in an overlay canvas and
// in a world canvas alike.
TEST_F(RectTest, ACanvasThatGainsObjectsIsSyncedWhole) {
  Object& root = makeCanvas();
  Object& world = Object::create("World");
  world.addComponent<UICanvas>().mode = CanvasMode::World;
  uiRect(world).setSizeDelta({500, 500});
  for (Object* canvas : {&root, &world}) {
    SCOPED_TRACE(canvas->name());
    Object& small = box("Small", *canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    Object& big = box("Big", *canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
    Object& card = box("Card", small, {0, 1}, {0, 1}, {0, 1}, {10, -20}, {50, 50});
    ui->layoutNow();
    ui->layoutNow();
    Object& copy = instantiate(card, &big);
    ui->layoutNow();
    // Big's top-left corner is (-200, 150) in its own space.
    EXPECT_EQ(glm::vec2(copy.transform().localPosition()), glm::vec2(-200 + 10, 150 - 20));
  }
}

TEST_F(RectTest, CopiesKeepTheirAnchoredPlaceUnderANewParentUnlessPlacedInTheWorld) {
  Object& root = makeCanvas();
  Object& small = box("Small", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  Object& big = box("Big", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
  Object& card = box("Card", small, {0, 1}, {0, 1}, {0, 1}, {10, -20}, {50, 50});
  ui->layoutNow();
  Object& copy = instantiate(card, &big);
  // The offset is kept, not the world place: the card's left edge is at 472.5 under Small, while
  // the copy's is at 172.5 under Big.
  EXPECT_EQ(uiRect(copy).anchoredPosition(), glm::vec2(10, -20));
  const UIRectF b = uiRect(copy).worldBounds(), p = uiRect(big).worldBounds();
  EXPECT_NEAR(b.min.x, p.min.x + 10, 1e-3f);
  EXPECT_NEAR(b.max().y, p.max().y - 20, 1e-3f);
  // Placed at a world point: that is where it stays.
  Object& placed = instantiate(card, &big, AtWorld({300, 400, 0}));
  // The layout pass comes before the checks because it could still reapply the copied offset (10,
  // -20) and pull the object away from its world point.
  ui->layoutNow();
  EXPECT_NEAR(placed.transform().position().x, 300, 1e-3f);
  EXPECT_NEAR(placed.transform().position().y, 400, 1e-3f);
}

}  // namespace
}  // namespace uitest
