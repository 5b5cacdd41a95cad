/*
 * Runs tweens inside a complete engine on real objects, stepping time by hand so that every run is
 * the same. The fixture installs the tween service, the tests start tweens through static calls,
 * and frames() moves everything forward. Results are then read from transforms, tween handles,
 * callback counters and the captured log. The cases cover the transform helpers and how tweens
 * meet destroyed targets, time scale, exceptions, routines and scene changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/tween/tween.h"

namespace eng {
namespace {

class EngineTweens : public ::testing::Test {
 protected:
  EngineTweens() {
    log::setEcho(false);
    TweenService::install(engine);
  }
  // The time scale and log echo are global, so they are put back here; a test that stops early
  // with time frozen would otherwise affect the next one.
  ~EngineTweens() override {
    Time::setTimeScale(1.0f);
    log::setEcho(true);
  }
  void frames(int n, double dt = 0.05) {
    for (int i = 0; i < n; ++i) engine.tick(dt);
  }

  // Declared before the engine and therefore destroyed after it, so messages logged while the
  // engine shuts down still have a capture.
  log::Capture logs;
  Engine engine;
};

// Compares each axis on its own against eps, not the distance between the points.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(eps))); }

// One row of the helper table: start launches the tween on a fresh object, and atEnd judges the
// pose it leaves behind.
struct HelperCase {
  const char* name;
  std::function<TweenHandle(Ref<Object>)> start;
  std::function<bool(Object&)> atEnd;
};

TEST_F(EngineTweens, TransformHelpersReachTheirEnds) {
  // The object starts at local (0, 5, 0), which explains the 5 in several results. Under the
  // parent at x = 10, the local end (0, 5, -2) is (10, 5, -2) in the world.
  const HelperCase cases[] = {
      {"move", [](Ref<Object> o) { return Tween::move(o, {1, 2, 3}, 0.5f); },
       [](Object& o) { return near(o.transform().position(), {1, 2, 3}); }},
      {"moveX keeps y and z", [](Ref<Object> o) { return Tween::moveX(o, 4, 0.5f); },
       [](Object& o) { return near(o.transform().position(), {4, 5, 0}); }},
      {"moveLocalZ under a parent", [](Ref<Object> o) { return Tween::moveLocalZ(o, -2, 0.5f); },
       [](Object& o) { return near(o.transform().localPosition(), {0, 5, -2}) && near(o.transform().position(), {10, 5, -2}); }},
      {"scale uniform", [](Ref<Object> o) { return Tween::scale(o, 2.0f, 0.5f); },
       [](Object& o) { return near(o.transform().localScale(), {2, 2, 2}); }},
      {"rotate shortest", [](Ref<Object> o) { return Tween::rotate(o, {0, 90, 0}, 0.5f); },
       [](Object& o) { return near(o.transform().eulerAngles(), {0, 90, 0}, 1e-2f); }},
      {"rotateLocal relative euler", [](Ref<Object> o) { return Tween::rotateLocal(o, {0, 0, 30}, 0.5f, RotateMode::RelativeEuler); },
       [](Object& o) { return near(o.transform().localEulerAngles(), {0, 0, 30}, 1e-2f); }},
      {"rotateAround local y", [](Ref<Object> o) { return Tween::rotateAround(o, {0, 1, 0}, 45, 0.5f); },
       [](Object& o) { return near(o.transform().localEulerAngles(), {0, 45, 0}, 1e-2f); }},
      {"jump lands", [](Ref<Object> o) { return Tween::jump(o, {10, 0, 0}, 3, 2, 0.5f); },
       [](Object& o) { return near(o.transform().position(), {10, 0, 0}); }},
      {"punch position ends at start", [](Ref<Object> o) { return Tween::punchPosition(o, {0, 1, 0}, 0.5f); },
       [](Object& o) { return o.transform().localPosition() == glm::vec3(0, 5, 0); }},
      {"scale from zero", [](Ref<Object> o) {
         // from() turns the tween round: it runs from 0 back to the object's scale of 1. The scale
         // is compared with zero here, before any frame has run.
         TweenHandle h = Tween::scale(o, 0.0f, 0.5f).from();
         return o->transform().localScale() == glm::vec3(0.0f) ? h : TweenHandle();
       },
       [](Object& o) { return o.transform().localScale() == glm::vec3(1.0f); }},
      {"shake rotation ends at start", [](Ref<Object> o) { return Tween::shakeRotation(o, {0, 0, 20}, 0.5f); },
       [](Object& o) { return o.transform().localRotation() == glm::quat(1, 0, 0, 0); }},
  };
  for (const HelperCase& c : cases) {
    const bool parented = std::string(c.name) == "moveLocalZ under a parent";
    Object& parent = Object::create("Parent");
    parent.transform().setPosition({10, 0, 0});
    Object& o = Object::create("Cube", parented ? &parent : nullptr);
    o.transform().setLocalPosition({0, 5, 0});
    const TweenHandle h = c.start(Ref<Object>(o));
    // 12 frames of 0.05 s make 0.6 s, a little more than the 0.5 s of each tween.
    frames(12);
    EXPECT_TRUE(c.atEnd(o)) << c.name;
    EXPECT_FALSE(h.isActive()) << c.name;
    destroy(parent);
    destroy(o);
    // Destruction takes effect at the end of a frame, so this one clears the objects away before
    // the next case.
    frames(1);
  }
}

TEST_F(EngineTweens, EulerModeTurnsOnceWhileShortestTakesTheShortWay) {
  Object& a = Object::create("A");
  Object& b = Object::create("B");
  Tween::rotate(Ref<Object>(a), {0, 360, 0}, 1.0f, RotateMode::Euler).setEase(Ease::Linear);
  Tween::rotate(Ref<Object>(b), {0, 360, 0}, 1.0f, RotateMode::Shortest).setEase(Ease::Linear);
  // A frame of zero length lets the tweens start without using up time. The next two add 0.25 s
  // each, so the linear Euler turn stands at half of 360, or 180 degrees.
  frames(1, 0.0);
  frames(2, 0.25);
  EXPECT_NEAR(a.transform().eulerAngles().y, 180.0f, 1e-2f);
  EXPECT_NEAR(b.transform().eulerAngles().y, 0.0f, 1e-2f);  // 360 is where it already is
}

TEST_F(EngineTweens, DestroyedTargetDropsItsTweensWithoutCallbacks) {
  Object& cube = Object::create("Cube");
  Object& other = Object::create("Other");
  const Ref<Object> ref(cube);
  int callbacks = 0;
  const TweenHandle h = Tween::move(ref, {0, 10, 0}, 1.0f).onComplete([&] { ++callbacks; });
  const TweenHandle kept = Tween::move(Ref<Object>(other), {0, 10, 0}, 1.0f);
  frames(2);
  destroy(cube);
  frames(1);  // flushed at the end of this frame
  EXPECT_FALSE(h.isActive());
  // Completing a handle whose target is gone must do nothing; the callback counter checks this at
  // the end.
  h.complete();
  EXPECT_EQ(Tween::complete(ref), 0);
  // 30 frames are 1.5 s, longer than the 1 s tweens, so a callback that had survived would have
  // run by now.
  frames(30);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(kept.isActive());  // ran to its end
  EXPECT_EQ(logs.count(log::Level::Error), 0u);
}

TEST_F(EngineTweens, KillAndCompleteByRefMatchExactlyThatTarget) {
  Object& a = Object::create("A");
  Object& b = Object::create("B");
  Tween::moveY(Ref<Object>(a), 4, 1.0f);
  Tween::moveY(Ref<Object>(a), 4, 1.0f).setEase(Ease::Linear);
  const TweenHandle hb = Tween::moveY(Ref<Object>(b), 4, 1.0f);
  frames(1);
  // Both tweens on this object are counted although they drive the same property to the same
  // value.
  EXPECT_EQ(Tween::complete(Ref<Object>(a)), 2);
  // complete() sets the end value at once, without waiting for a frame.
  EXPECT_EQ(a.transform().position().y, 4.0f);
  EXPECT_TRUE(hb.isActive());
  EXPECT_EQ(Tween::kill(Ref<Object>(b)), 1);
  EXPECT_EQ(Tween::kill(Ref<Object>()), 0);
}

TEST_F(EngineTweens, TimeScaleZeroFreezesScaledTweensOnly) {
  Object& scaled = Object::create("Scaled");
  Object& real = Object::create("Real");
  Tween::moveX(Ref<Object>(scaled), 1, 1.0f).setEase(Ease::Linear);
  Tween::moveX(Ref<Object>(real), 1, 1.0f).setEase(Ease::Linear).setIgnoreTimeScale();
  Time::setTimeScale(0.0f);
  frames(10);
  EXPECT_EQ(scaled.transform().position().x, 0.0f);
  // Ten frames of 0.05 s are half of the one-second tween. The tolerance is just over one frame's
  // step, so it does not matter whether the starting frame counts.
  EXPECT_NEAR(real.transform().position().x, 0.5f, 0.06f);
  Time::setTimeScale(1.0f);
  frames(30);
  EXPECT_EQ(scaled.transform().position().x, 1.0f);
}

TEST_F(EngineTweens, ThrowingCallbackIsLoggedWithItsTargetAndOthersRun) {
  Object& cube = Object::create("Cube");
  int ran = 0;
  // A tween of zero length ends in its first frame. Its end value is applied before the callback
  // throws, so the scale is 2 in spite of the exception.
  Tween::scale(Ref<Object>(cube), 2.0f, 0.0f).setId("boom").onComplete([] { throw std::runtime_error("bad"); });
  Tween::delayedCall(0.0f, [&] { ++ran; });
  frames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(cube.transform().localScale(), glm::vec3(2.0f));
  EXPECT_TRUE(logs.contains("Exception in tween 'boom' onComplete")) ;
  // The instance id follows the object's name in the log, which tells apart objects that share a
  // name.
  EXPECT_TRUE(logs.contains("on Cube#" + std::to_string(cube.instanceId()))) << "named with its target";
  EXPECT_TRUE(logs.contains("bad"));
  // Without an id, from an update callback: the name put together at the failure alone.
  Tween::delayedCall(0.0f, [] { throw std::runtime_error("worse"); });
  frames(1);
  EXPECT_TRUE(logs.contains("Exception in tween onComplete"));
  EXPECT_TRUE(logs.contains("worse"));
}

// A tween and a wait of the same length started together end in the same frame, the
// tween first: what the routine sets afterwards stays.
struct CountdownPop : Component {
  Routine pop() {
    Tween::scale(Ref<Object>(&object()), 0.0f, 0.5f);
    // Both last 0.5 s. If the routine resumed first, the tween's final step would put the scale
    // back to 0 over the 1.3 set below.
    co_await wait::seconds(0.5);
    transform().setLocalScale(glm::vec3(1.3f));
  }
  void onStart() override { startRoutine(pop()); }
};

TEST_F(EngineTweens, TweenEndsBeforeARoutineWaitingAsLong) {
  Object& text = Object::create("Text");
  text.addComponent<CountdownPop>();
  // 45 frames at 60 per second are 0.75 s, enough for both the tween and the wait to end.
  frames(45, 1.0 / 60.0);
  EXPECT_EQ(text.transform().localScale(), glm::vec3(1.3f));
}

TEST_F(EngineTweens, TargetlessTweensDieWithTheirSceneUnlessPersistent) {
  registerScene(0, "TweenSceneA", [] { Object::create("InA"); });
  registerScene(1, "TweenSceneB", [] { Object::create("InB"); });
  loadScene("TweenSceneA");
  frames(1);
  int fired = 0;
  const TweenHandle plain = Tween::delayedCall(1.0f, [&] { ++fired; });
  const TweenHandle kept = Tween::delayedCall(1.0f, [&] { ++fired; }).setPersistent();
  // The load is carried out during the next frame. The plain call has no target to tie its life
  // to, so it goes with the scene it was started in.
  loadScene("TweenSceneB");
  frames(1);
  EXPECT_FALSE(plain.isActive());
  EXPECT_TRUE(kept.isActive());
  // Started after the change, so it belongs to the new scene and runs normally.
  const TweenHandle fresh = Tween::delayedCall(0.1f, [&] { ++fired; });
  frames(30);
  // Only the persistent call and the fresh one have fired; the plain one, dropped with its scene,
  // would have made it three.
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(fresh.isActive());
}

}  // namespace
}  // namespace eng
