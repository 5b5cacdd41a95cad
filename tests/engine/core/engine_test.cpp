// The frame: phase order of services and components, the fixed-step accumulator, headless clock.

#include <chrono>
#include <thread>

#include "core_fixture.h"

using namespace eng;
using namespace coretest;

namespace {

// Notes a line for each hook the engine calls, so the trace shows how service phases interleave
// with components, timers and routines.
struct PhaseProbe : EngineService {
  std::string name;
  explicit PhaseProbe(std::string n) : name(std::move(n)) {}
  void onFrameBegin() override { note(name + " begin"); }
  void onInput() override { note(name + " input"); }
  void onFixedStepBegin() override { note(name + " fixed begin"); }
  // to_string gives "0.020000"; the first four characters, "0.02", are enough to tell the step.
  void onPhysicsStep(float dt) override { note(name + " physics " + std::to_string(dt).substr(0, 4)); }
  void onFixedStepEnd() override { note(name + " fixed end"); }
  void onNavigation(float) override { note(name + " nav"); }
  void onTweens() override { note(name + " tweens"); }
  void onRoutinesBegin() override { note(name + " routines"); }
  void onLateUpdateBegin() override { note(name + " late begin"); }
  void onLateEngine() override { note(name + " late end"); }
  void onObjectDestroyed(Object& o) override { note(name + " destroyed " + o.name()); }
  void onComponentDestroyed(Component&) override { note(name + " component destroyed"); }
  void onSceneUnloaded() override { note(name + " unloaded"); }
  void onSceneLoaded() override { note(name + " loaded"); }
  void onRender() override { note(name + " render"); }
};

struct Frame : Component {
  // Waits once for each kind of resume point: the first wait ends after the physics of a fixed
  // step, the second in the routine phase of a later frame.
  Routine fixedWait() {
    co_await wait::nextFixedStep;
    note("nextFixedStep resumed");
    co_await wait::nextFrame;
    note("routine");
  }
  void onStart() override { startRoutine(fixedWait()); }
  void onFixedUpdate() override { note("fixed update"); }
  void onUpdate() override { note("update"); }
  void onLateUpdate() override { note("late update"); }
};

TEST_F(CoreTest, FramePhasesRunInOrder) {
  engine.addService<PhaseProbe>("s");
  registerScene(0, "Only", [] { Object::create("F").addComponent<Frame>(); });
  Timers::after(0, [] { note("timer"); });
  // The load is only requested here. It happens near the end of the tick, between the late phase
  // and the render, so the first trace has no component lines.
  loadScene(0);
  engine.tick(0.02);
  EXPECT_EQ(take(), (Trace{"s begin", "s input", "s fixed begin", "s physics 0.02", "s fixed end", "s nav",
                           "s tweens", "s routines", "timer", "s late begin", "s late end", "s unloaded", "s loaded", "s render"}));
  // The start pass of the step starts the routine; it resumes after that same step's physics.
  engine.tick(0.02);
  EXPECT_EQ(take(), (Trace{"s begin", "s input", "s fixed begin", "fixed update", "s physics 0.02", "s fixed end",
                           "nextFixedStep resumed", "s nav", "update", "s tweens", "s routines", "s late begin", "late update",
                           "s late end", "s render"}));
  engine.tick(0.02);
  EXPECT_EQ(take(), (Trace{"s begin", "s input", "s fixed begin", "fixed update", "s physics 0.02", "s fixed end",
                           "s nav", "update", "s tweens", "s routines", "routine", "s late begin", "late update", "s late end",
                           "s render"}));
  Trace t;
  destroy(*findByName("F"));
  // A zero delta runs no fixed step, yet destruction is still carried out and reported to the
  // services. Only the presence of both lines is checked, not their place.
  engine.tick(0.0);
  t = take();
  EXPECT_NE(std::find(t.begin(), t.end(), "s component destroyed"), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), "s destroyed F"), t.end());
}

TEST_F(CoreTest, ServiceAddedDuringAHookJoinsFromTheNextHook) {
  struct Adder : EngineService {
    Engine* e;
    explicit Adder(Engine* eng) : e(eng) {}
    void onInput() override {
      // onInput runs every frame, so the check keeps a second tick from adding another probe.
      if (!e->service<PhaseProbe>()) e->addService<PhaseProbe>("late");
    }
  };
  engine.addService<Adder>(&engine);
  engine.tick(0.0);
  Trace t = take();
  // The probe missed the input hook that was under way. With a zero delta there is no fixed step,
  // so navigation is the next hook and the first it hears.
  EXPECT_EQ(t.front(), "late nav");
}

struct FixedCase {
  const char* name;
  double delta;
  float scale;
  int steps;  // fixed steps in the frame
  bool warned;
  // Found by GoogleTest when it prints the parameter, so a failure shows the case name instead of
  // raw bytes.
  friend void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.name; }
};
class FixedSteps : public CoreTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedSteps, AccumulatorRunsAtMost20StepsAndDropsTheRest) {
  struct Counter : Component {
    int n = 0;
    void onFixedUpdate() override {
      ++n;
      // Inside a fixed step the delta is the step length, whatever the frame delta or time scale.
      EXPECT_FLOAT_EQ(Time::delta(), 0.02f);
    }
  };
  Counter& c = Object::create("C").addComponent<Counter>();
  // Lets the component start without putting time in the accumulator, so the next tick alone
  // decides the count.
  engine.tick(0.0);
  Time::setTimeScale(GetParam().scale);
  engine.tick(GetParam().delta);
  EXPECT_EQ(c.n, GetParam().steps);
  EXPECT_EQ(logs.count(log::Level::Warning, "fixed steps"), GetParam().warned ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Core, FixedSteps,
                         ::testing::Values(FixedCase{"UnderOneStep", 0.019, 1.f, 0, false},
                                           FixedCase{"ExactlyTwo", 0.04, 1.f, 2, false},
                                           FixedCase{"DeltaCappedAtQuarterSecond", 5.0, 1.f, 12, false},
                                           FixedCase{"FastForwardCapsAt20", 0.25, 4.f, 20, true},
                                           FixedCase{"PausedRunsNone", 0.25, 0.f, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTest, HeadlessClockAdvancesBySixtiethsAndDeltaIsCapped) {
  engine.tick();
  EXPECT_NEAR(Time::realDelta(), 1.0 / 60, 1e-7);
  EXPECT_EQ(Time::frameCount(), 1u);
  engine.tick(10.0);
  EXPECT_FLOAT_EQ(Time::realDelta(), 0.25f);
  Time::setTimeScale(0);
  engine.tick(0.1);
  EXPECT_FLOAT_EQ(Time::delta(), 0.f);
  // Real time counts the capped delta and goes on while paused: 1/60 + 0.25 + 0.1. Game time below
  // lacks the last 0.1, which passed at scale 0.
  EXPECT_NEAR(Time::realTime(), 1.0 / 60 + 0.35, 1e-9);
  EXPECT_NEAR(Time::time(), 1.0 / 60 + 0.25, 1e-9);
  engine.setTargetFrameRate(60);
  EXPECT_EQ(engine.targetFrameRate(), 60);  // kept, ignored headless
}

// A windowed or offscreen engine on fixed frames counts sixtieths however long a frame really took,
// so a scripted run repeats exactly.
TEST(EngineClock, FixedFramesCountSixtiethsWhateverTheWallClock) {
  EngineOptions options;
  options.headless = false;
  options.fixedFrames = true;
  Engine engine(options);
  for (int i = 0; i < 3; ++i) {
    // Longer than a sixtieth (about 16.7 ms), so a delta taken from the wall clock would fail the
    // check below.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    engine.tick();
    EXPECT_EQ(Time::realDelta(), static_cast<float>(1.0 / 60));
  }
  EXPECT_NEAR(Time::realTime(), 3.0 / 60, 1e-12);
}

}  // namespace
