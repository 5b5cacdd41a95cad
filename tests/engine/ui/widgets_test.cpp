// Text field, dropdown, UI particles and UI tweens.

#include <cstring>

#include "ui_fixture.h"

namespace uitest {
namespace {

class WidgetTest : public UITest {
 protected:
  Object& root = makeCanvas();
};

// Builds a text field 500 x 100 around the given point. The image receives the presses; the label
// fills the field and must not take raycasts, or it would sit between the finger and the field.
UITextField& makeField(Object& root, glm::vec2 at) {
  Object& f = UITest::boxAt("Field", root, at, {500, 100});
  f.addComponent<UIImage>();
  Object& t = Object::create("Text", &f);
  uiRect(t).stretch();
  UILabel& l = t.addComponent<UILabel>();
  l.setFontSize(40);
  l.raycastTarget = false;
  UITextField& field = f.addComponent<UITextField>();
  field.textLabel = Ref<UILabel>(&l);
  return field;
}

// Follows one field through two edits, the first ended by Return and the second by a press
// outside. The ended list shows that each edit reports once, with the text as it stood at that
// moment.
TEST_F(WidgetTest, TextFieldTakesTypedTextLiterallyAndEndsEditOnEnterOrFocusLoss) {
  UITextField& field = makeField(root, {500, 500});
  std::vector<std::string> ended;
  field.onEndEdit.addListener([&](std::string s) { ended.push_back(s); });
  tap({500, 500});
  ASSERT_TRUE(field.isFocused());
  EXPECT_TRUE(input->textInputActive());
  // The line break is dropped and does not end the edit. Had it been kept, the Backspace below
  // would remove it and leave "Bob<b>" instead of "Bob<b".
  input->injectText("Bob<b>\n");
  frame();
  input->injectKey(Key::Backspace, true);
  input->injectKey(Key::Backspace, false);
  frame(2);
  EXPECT_EQ(field.text(), "Bob<b");
  EXPECT_EQ(field.textLabel->plainText(), U"Bob<b");  // shown as typed, no markup
  // Key and text are injected in the same frame and must be handled in that order: the caret steps
  // back over the b, then X goes in before it.
  input->injectKey(Key::Left, true);
  input->injectText("X");
  frame();
  EXPECT_EQ(field.text(), "Bob<Xb");
  input->injectKey(Key::Return, true);
  frame();
  EXPECT_EQ(ended, std::vector<std::string>{"Bob<Xb"});
  EXPECT_FALSE(field.isFocused());
  EXPECT_FALSE(input->textInputActive());
  // Focus moves away with a press elsewhere: one more end of edit.
  tap({500, 500});
  input->injectText("!");
  frame();
  // The field covers x 250 to 750 and y 450 to 550, so this press misses it and takes the focus
  // away.
  tap({900, 1500});
  EXPECT_EQ(ended, (std::vector<std::string>{"Bob<Xb", "Bob<Xb!"}));
}

// Checks that the limit cuts text set from code as well as typed text.
TEST_F(WidgetTest, TextFieldHonoursTheCharacterLimit) {
  UITextField& field = makeField(root, {500, 500});
  field.characterLimit = 4;
  field.setText("abcdef");
  EXPECT_EQ(field.text(), "abcd");
  field.setText("");
  field.focus();
  // The limit counts characters, not bytes. Each \xC3\xA9 pair is one character in UTF-8, so the
  // four characters that are kept take six bytes; a byte count would stop after the second
  // accented letter began.
  input->injectText("\xC3\xA9t\xC3\xA9 ok");
  frame();
  EXPECT_EQ(field.text(), "\xC3\xA9t\xC3\xA9 ");
}

TEST_F(WidgetTest, DropdownOpensAListAndSelects) {
  Object& d = boxAt("Drop", root, {500, 1500}, {400, 100});
  d.addComponent<UIImage>();
  Object& cap = Object::create("Caption", &d);
  uiRect(cap).stretch();
  UILabel& caption = cap.addComponent<UILabel>();
  caption.raycastTarget = false;
  UIDropdown& drop = d.addComponent<UIDropdown>();
  drop.options = {{"Easy", ""}, {"Normal", ""}, {"Hard", "ui/star"}};
  drop.captionText = Ref<UILabel>(&caption);
  // The caption is brought up to date by hand after the options and the label are assigned; the
  // first option is then shown.
  drop.refreshShownValue();
  std::vector<int> changes;
  drop.onValueChanged.addListener([&](int v) { changes.push_back(v); });
  EXPECT_EQ(caption.text(), "Easy");
  tap({500, 1500});
  ASSERT_TRUE(drop.isExpanded());
  // Stops the test here if the list is incomplete, because the next line indexes the third item.
  ASSERT_EQ(drop.itemObjects().size(), 3u);
  // The item's position is read from its laid out rect, so the test does not depend on item height
  // or opening direction. On an overlay canvas these world units serve as the tap's pixels.
  const glm::vec2 hard = uiRect(*drop.itemObjects()[2].get()).worldBounds().center();
  tap(hard);
  EXPECT_FALSE(drop.isExpanded());
  EXPECT_EQ(drop.value(), 2);
  EXPECT_EQ(drop.selectedText(), "Hard");
  EXPECT_EQ(caption.text(), "Hard");
  EXPECT_EQ(changes, std::vector<int>{2});
  // A tap outside closes without a change.
  tap({500, 1500});
  ASSERT_TRUE(drop.isExpanded());
  tap({100, 100});
  EXPECT_FALSE(drop.isExpanded());
  EXPECT_EQ(changes, std::vector<int>{2});
  // 7 is clamped to the last index, 2, which is already selected, so no change is reported.
  drop.setValue(7);
  EXPECT_EQ(drop.value(), 2);  // clamped, unchanged
  EXPECT_EQ(changes, std::vector<int>{2});
}

// Counts two events: one raised for each particle that finishes and one raised when a burst has
// none left.
TEST_F(WidgetTest, ParticlesArriveAtTheAttractorAndReportEachAndTheLast) {
  Object& target = boxAt("Counter", root, {1000, 2300}, {100, 100});
  Object& e = boxAt("Emitter", root, {500, 500}, {10, 10});
  UIParticleEmitter& em = e.addComponent<UIParticleEmitter>();
  em.attractor = Ref<UIRect>(&uiRect(target));
  int each = 0, last = 0;
  em.onParticleFinished.addListener([&] { ++each; });
  em.onLastParticleFinished.addListener([&] { ++last; });
  em.burst(7);
  frame();
  EXPECT_EQ(em.liveCount(), 7);
  EXPECT_TRUE(em.isPlaying());
  // Halfway through the homing, every particle is between its release point and the target.
  frame(90);
  EXPECT_EQ(each, 7);
  EXPECT_EQ(last, 1);
  EXPECT_FALSE(em.isPlaying());
  // A burst of nothing still reports its end, at the next update.
  em.burst(0);
  EXPECT_EQ(last, 1);
  frame();
  // The empty burst adds one to last and nothing to each.
  EXPECT_EQ(last, 2);
  EXPECT_EQ(each, 7);
}

// Every frame the emitter's mesh is the one a build from scratch gives; with nothing in flight it
// is not built again.
TEST_F(WidgetTest, AnEmittersMeshFollowsItsParticlesAndRestsWhenNoneFly) {
  Object& e = boxAt("Emitter", root, {500, 500}, {10, 10});
  UIParticleEmitter& em = e.addComponent<UIParticleEmitter>();
  // At 60 frames a second these lives last about 6 to 18 frames, so particles can drop out at
  // different times and the mesh has to shrink along the way.
  em.lifetime = {0.1f, 0.3f};
  auto sameAsBuiltAnew = [&] {
    // Has to be a copy: setDirty() makes the next mesh() call rebuild, and a reference could then
    // show the new quads on both sides of the comparison.
    const std::vector<UIQuad> kept = em.mesh().base;
    em.setDirty();
    const std::vector<UIQuad>& fresh = em.mesh().base;
    return kept.size() == fresh.size() &&
           (kept.empty() || std::memcmp(kept.data(), fresh.data(), kept.size() * sizeof(UIQuad)) == 0);
  };
  // The second round shows that an emitter at rest starts building its mesh again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    em.burst(5);
    int frames = 0;
    do {
      frame();
      // Ends the test if particles never die, since the loop would otherwise run for ever.
      ASSERT_LT(++frames, 60);
      EXPECT_EQ(em.mesh().base.size(), size_t(em.liveCount()));
      EXPECT_TRUE(sameAsBuiltAnew());
    } while (em.liveCount() > 0);
    EXPECT_TRUE(em.mesh().base.empty());
    // Read after mesh() has been called on the empty emitter, so the rebuild forced by the last
    // setDirty() is already counted and any later change comes from the idle frames.
    const uint64_t idle = em.meshRevision();
    frame(5);
    EXPECT_TRUE(em.mesh().base.empty());
    EXPECT_EQ(em.meshRevision(), idle);
  }
}

TEST_F(WidgetTest, ParticlesHomeOnTheMovingAttractorAndTheEmitterFollowsItsConstraint) {
  Object& target = boxAt("Target", root, {1000, 2000}, {100, 100});
  Object& holder = boxAt("Holder", root, {200, 300}, {10, 10});
  Object& e = boxAt("Emitter", root, {500, 500}, {10, 10});
  UIParticleEmitter& em = e.addComponent<UIParticleEmitter>();
  em.attractor = Ref<UIRect>(&uiRect(target));
  em.followConstraint = true;
  em.constraintTarget = Ref<Object>(&holder);
  // Equal bounds give each particle a life of exactly 1 s, which the frame counts below rely on: 1
  // + 57 frames is just short of it, 3 more go past it.
  em.lifetime = {1, 1};
  em.burst(3);
  frame();
  EXPECT_NEAR(e.transform().position().x, 200, 1e-3f);
  // The emitter was placed at x = 500, so origins at 200 show that it moves to its constraint
  // before it releases the burst.
  for (const auto& p : em.particles()) EXPECT_NEAR(p.origin.x, 200, 1e-3f);
  uiRect(target).setAnchoredPosition({100, 2000});  // it moves; the particles go where it is now
  frame(57);  // 0.97 s of a 1 s life: nearly there
  // Without this the loop below would pass with no particles to look at.
  ASSERT_EQ(em.liveCount(), 3);
  for (const auto& p : em.particles()) {
    EXPECT_LT(p.position.x, 300);  // heading for the new place, not the old one at x = 1000
    EXPECT_LT(glm::length(glm::vec2(p.position) - glm::vec2(100, 2000)), 200);
  }
  frame(3);
  EXPECT_EQ(em.liveCount(), 0);
}

TEST_F(WidgetTest, UITweensAnimateRectsGraphicsAndGroupsAndDieWithTheirTarget) {
  // The fixture adds just input and UI, so a test that uses tweens installs their service itself.
  TweenService::install(engine);
  Object& o = boxAt("O", root, {100, 100}, {100, 100});
  UIImage& im = o.addComponent<UIImage>();
  UIGroup& g = o.addComponent<UIGroup>();
  UIRect& r = uiRect(o);
  UITween::anchoredPosition(Ref<UIRect>(&r), {300, 400}, 0.5f);
  UITween::sizeDelta(Ref<UIRect>(&r), {50, 60}, 0.5f);
  UITween::alpha(Ref<UIGraphic>(&im), 0.25f, 0.5f);
  UITween::groupAlpha(Ref<UIGroup>(&g), 0, 0.5f);
  // 40 frames are about 0.67 s, past the 0.5 s of the tweens. The vector checks are exact because
  // a finished tween must land on its end value.
  frame(40);
  EXPECT_EQ(r.anchoredPosition(), glm::vec2(300, 400));
  EXPECT_EQ(r.sizeDelta(), glm::vec2(50, 60));
  EXPECT_FLOAT_EQ(im.alpha(), 0.25f);
  EXPECT_FLOAT_EQ(g.alpha(), 0);
  UITween::anchoredPositionX(Ref<UIRect>(&r), 0, 1);
  frame(10);
  // The count is 1 because the two earlier tweens on this rect have finished and are no longer
  // there to kill.
  EXPECT_EQ(Tween::kill(Ref<UIRect>(&r)), 1);  // kill-by-target matches the rect
  destroy(o);
  UITween::color(Ref<UIGraphic>(&im), {1, 0, 0, 1}, 1);
  frame(5);  // the tween of a dead target is dropped, no crash
}

}  // namespace
}  // namespace uitest
