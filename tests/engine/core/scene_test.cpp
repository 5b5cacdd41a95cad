// Scene registry and switching, background loads, the persistent set.

#include "core_fixture.h"

using namespace eng;
using namespace coretest;

namespace {

// Notes whether an object of the old scene can still be found from a wake.
struct Peek : Quiet {
  using Quiet::Quiet;
  // If the old scene were still there at this point, an extra line would enter the trace and break
  // the exact comparison in the switch test.
  void onWake() override {
    Quiet::onWake();
    if (findByName("OldThing")) note("saw old scene");
  }
};

class SceneTest : public CoreTest {
 protected:
  // Leaves every test with "Old" active, its component woken and started, and an empty trace.
  // Without the second frame the start hook of "old" would still be pending and would turn up in
  // the first trace a test reads.
  SceneTest() {
    registerScene(0, "Old", [] { Object::create("OldThing").addComponent<Quiet>("old"); });
    registerScene(1, "New", [] {
      // The wake order runs against the creation order: r is created first but has the highest
      // number and wakes last, y has -1 and wakes first, and x takes the default in between.
      Object::create("R").addComponent<Peek>("r", 100);
      Object::create("X").addComponent<Peek>("x");
      Object& y = Object::create("Y");
      y.addComponent<Peek>("y", -1);
      Object::create("Sleeper", &y).setActive(false);
      // Noted after all objects exist but ahead of their wakes in the expected trace, which shows
      // that wakes are held back until the builder has returned.
      note("built");
    });
    loadScene("Old");
    frames(2);  // built, then started
    take();
  }
};

TEST_F(SceneTest, SwitchDestroysTheOldSceneBeforeTheNewOneWakesByWakeOrder) {
  loadScene("New");
  EXPECT_EQ(activeScene().name, "Old");  // the request waits for phase 8
  EXPECT_TRUE(findByName("OldThing"));
  engine.tick();
  // The old scene is torn down completely before the builder runs, and the new scene's wakes
  // follow only after that.
  EXPECT_EQ(take(), (Trace{"old.disable", "old.destroy", "built", "y.wake", "y.enable", "x.wake", "x.enable", "r.wake",
                           "r.enable"}));
  EXPECT_EQ(activeScene().name, "New");
  EXPECT_EQ(activeScene().buildIndex, 1);
  engine.tick();
  EXPECT_EQ(take(), (Trace{"r.start", "x.start", "y.start"}));  // starts follow next frame, creation order
}

TEST_F(SceneTest, ReloadRebuildsTheActiveScene) {
  // The rebuilt object has the same name, so only a reference taken beforehand can tell the old
  // one from the new one.
  Ref<Object> before = findByName("OldThing");
  reloadActiveScene();
  engine.tick();
  EXPECT_FALSE(before.alive());
  EXPECT_TRUE(findByName("OldThing"));
  EXPECT_EQ(take(), (Trace{"old.disable", "old.destroy", "old.wake", "old.enable"}));
}

// Only one request is kept, and the latest wins. The replaced one is never built.
TEST_F(SceneTest, NewerRequestReplacesAPendingOneWithAWarning) {
  loadScene("New");
  loadScene("Old");
  engine.tick();
  EXPECT_EQ(activeScene().name, "Old");
  EXPECT_EQ(logs.count(log::Level::Warning, "replaced"), 1u);
}

// A bad name and a bad index each log one error and leave no request behind, so the tick does not
// switch.
TEST_F(SceneTest, UnknownSceneIsAnErrorAndChangesNothing) {
  loadScene("Nowhere");
  loadScene(7);
  engine.tick();
  EXPECT_EQ(activeScene().name, "Old");
  EXPECT_EQ(logs.count(log::Level::Error, "no scene"), 2u);
}

TEST_F(SceneTest, BackgroundLoadReportsProgressAndIsDoneOnlyAfterTheWakes) {
  struct Checker : Component {
    LoadOp* op = nullptr;
    // Relies on the delayed wakes of a scene build: op is assigned after addComponent() returns,
    // and a wake inside that call would meet a null pointer.
    void onWake() override { note(op->isDone() ? "done at wake" : "not done at wake"); }
  };
  LoadOp op;
  int calls = 0;
  // The builder and the step function hold references to locals of this test, so op and calls are
  // declared before the scene is registered and must outlive every tick that uses them.
  registerScene(
      2, "Big", [&op] { Object::create("C").addComponent<Checker>().op = &op; },
      [&calls](double budget) {
        EXPECT_LE(budget, 0.004 + 1e-12);
        // Returns the progress so far, a quarter more on each call. The first three ticks report
        // 0.25, 0.5 and 0.75; the fourth reaches 1, and the switch happens within that same tick.
        return ++calls / 4.f;
      });
  op = loadSceneAsync("Big");
  std::vector<float> progress;
  for (int i = 0; i < 3; ++i) {
    engine.tick();
    progress.push_back(op.progress());
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(activeScene().name, "Old");
  }
  engine.tick();
  EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f}));
  EXPECT_TRUE(op.isDone());
  EXPECT_EQ(activeScene().name, "Big");
  EXPECT_EQ(take(), (Trace{"old.disable", "old.destroy", "not done at wake"}));
}

TEST_F(SceneTest, RoutineWaitingForALoadResumesAfterIt) {
  struct Loader : Component {
    Routine run() {
      LoadOp op = loadSceneAsync("New");
      co_await wait::done(op);
      note(std::string("resumed in ") + activeScene().name);
    }
  };
  Object& keeper = Object::create("Keeper");
  // The routine's owner has to survive the switch. On an ordinary object the routine would be
  // stopped together with the old scene and could never resume.
  makePersistent(keeper);
  Loader& l = keeper.addComponent<Loader>();
  l.startRoutine(l.run());
  engine.tick();  // the switch happens in phase 8
  take();
  engine.tick();
  // The waiting routine resumes in the frame after the switch, behind the start hooks, so it finds
  // a scene that is woken and started.
  EXPECT_EQ(take(), (Trace{"r.start", "x.start", "y.start", "resumed in New"}));
}

// --- persistent set ----------------------------------------------------------------------------

// Keeps the first copy; later copies remove themselves.
struct Music : Quiet {
  using Quiet::Quiet;
  // Because the first copy is already in the persistent set, each later copy finds it on waking
  // and marks itself for destruction. The early return keeps that copy from being made persistent
  // as well.
  void onWake() override {
    Quiet::onWake();
    if (auto first = findPersistent<Music>(); first && first.get() != this) {
      destroy(object());
      return;
    }
    makePersistent(object());
  }
};

TEST_F(SceneTest, PersistentObjectsSurviveSwitchesAndTheFirstCopyWins) {
  registerScene(2, "WithMusic", [] { Object::create("Music").addComponent<Music>("music"); });
  loadScene("WithMusic");
  engine.tick();
  Ref<Music> first = findFirst<Music>();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->object().isPersistent());
  for (int i = 0; i < 2; ++i) {
    reloadActiveScene();
    // One tick performs the switch and wakes the new copy; the other gives that copy, which has
    // just marked itself, a full frame to be flushed.
    engine.tick();
    engine.tick();
  }
  EXPECT_TRUE(first.alive());
  EXPECT_EQ(findAll<Music>().size(), 1u);
  EXPECT_EQ(findFirst<Music>().get(), first.get());
}

TEST_F(SceneTest, MakePersistentDetachesANonRootKeepingItsWorldPose) {
  Object& parent = Object::create("Parent");
  parent.transform().setPosition({1, 2, 3});
  Object& child = Object::create("Child", &parent);
  child.transform().setLocalPosition({1, 0, 0});
  // Only roots can persist, so the child is detached with a warning. Its world position stays at
  // (1,2,3) + (1,0,0) = (2,2,3), hence the x of 2 below, and its former parent goes away with the
  // scene.
  makePersistent(child);
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_TRUE(child.isPersistent());
  EXPECT_FLOAT_EQ(child.transform().position().x, 2.f);
  EXPECT_EQ(logs.count(log::Level::Warning, "not a root"), 1u);
  loadScene("New");
  engine.tick();
  EXPECT_TRUE(findByName("Child"));
  EXPECT_FALSE(findByName("Parent"));
}

// A pending timed destroy belongs to its object and is not dropped by the switch. After the first
// 0.125 s another 0.375 s remain, which the 40 frames must cover.
TEST_F(SceneTest, TimedDestroyOfAPersistentObjectSurvivesASwitch) {
  Object& p = Object::create("P");
  makePersistent(p);
  Ref<Object> ref = p;
  destroy(p, 0.5);
  loadScene("New");
  engine.tick(0.125);
  EXPECT_TRUE(ref.alive());
  frames(40);
  EXPECT_FALSE(ref.alive());
}

TEST_F(SceneTest, SceneTimersEndWithTheirScenePersistentOnesDoNot) {
  int sceneFired = 0, persistentFired = 0;
  // A timer belongs to the current scene unless told otherwise, so this one is dropped at the
  // switch and does not fire later into the new scene.
  Timers::after(0.5, [&] { ++sceneFired; });
  Timers::after(0.5, [&] { ++persistentFired; }, Timers::Clock::Scaled, nullptr, TimerScope::Persistent);
  loadScene("New");
  frames(60);
  EXPECT_EQ(sceneFired, 0);
  EXPECT_EQ(persistentFired, 1);
}

TEST_F(SceneTest, TimeScaleSurvivesLoadsAndSceneTimeRestarts) {
  engine.tick(0.2);
  Time::setTimeScale(0.5f);
  loadScene("New");
  engine.tick(0.2);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  EXPECT_DOUBLE_EQ(Time::sceneTime(), 0.0);
  engine.tick(0.2);
  // Scene time restarted at zero with the switch and runs at the scale that was kept: 0.2 s at
  // half speed adds 0.1. The overall time is not reset.
  EXPECT_NEAR(Time::sceneTime(), 0.1, 1e-9);
  EXPECT_GT(Time::time(), Time::sceneTime());
}

}  // namespace
