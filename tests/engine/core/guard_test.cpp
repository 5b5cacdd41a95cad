// Failure containment: a throwing hook is logged in the agreed form and the frame goes on.

#include "core_fixture.h"

using namespace eng;
using namespace coretest;

namespace {

// Throws from the one hook named at construction and behaves in the others, so one type serves
// every row of the table.
struct Faulty : Component {
  const char* where;
  explicit Faulty(const char* w) : where(w) {}
  void fail(const char* hook) {
    // Compares the text; comparing the two char pointers would only tell whether they share an
    // address.
    if (std::string(where) == hook) throw MissingReference("The Text has been destroyed but is still being accessed");
  }
  void onWake() override { fail("onWake"); }
  void onStart() override { fail("onStart"); }
  void onUpdate() override { fail("onUpdate"); }
  void onLateUpdate() override {
    fail("onLateUpdate");
    // Reached only if onLateUpdate did not throw, so this note shows that a component which failed
    // elsewhere still gets its late update.
    note(std::string("late after ") + where);
  }
};

class GuardTable : public CoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GuardTable, ThrowingHookIsLoggedAndTheFrameGoesOn) {
  Object& o = Object::create("LevelManager");
  o.addComponent<Faulty>(GetParam());
  Object::create("Other").addComponent<Recorder>("other");
  engine.tick();
  engine.tick();
  // The agreed form names the hook, the component type, the object with its instance id, and then
  // the exception's own text.
  const std::string expected = std::string("Exception in ") + GetParam() + " of Faulty on LevelManager#" +
                               std::to_string(o.instanceId()) +
                               ": The Text has been destroyed but is still being accessed";
  // How often a hook throws depends on which it is: onUpdate does so on both ticks, a wake is not
  // repeated each frame. At least one line holds for all four.
  EXPECT_GE(logs.count(log::Level::Error, expected), 1u);
  Trace t = take();
  // One update per tick: the neighbour neither lost a frame nor ran twice because of the throw.
  EXPECT_EQ(std::count(t.begin(), t.end(), "other.update"), 2);
}

INSTANTIATE_TEST_SUITE_P(Core, GuardTable, ::testing::Values("onWake", "onStart", "onUpdate", "onLateUpdate"),
                         [](const auto& info) { return std::string(info.param); });

// The update walk is guarded as a whole: throwers side by side are each logged, once a frame, and
// what follows them still runs.
TEST_F(CoreTest, ThrowingUpdatesSideBySideAreEachLoggedAndTheRestRun) {
  Object::create("Before").addComponent<Recorder>("before");
  Object& a = Object::create("A");
  a.addComponent<Faulty>("onUpdate");
  Object& b = Object::create("B");
  b.addComponent<Faulty>("onUpdate");
  Object::create("After").addComponent<Recorder>("after");
  engine.tick();
  engine.tick();
  // Two ticks give two lines for each thrower. The instance id in the text keeps the counts of A
  // and B apart.
  for (Object* o : {&a, &b})
    EXPECT_EQ(logs.count(log::Level::Error, "Exception in onUpdate of Faulty on " + o->name() + "#" +
                                                std::to_string(o->instanceId())),
              2u);
  Trace t = take();
  EXPECT_EQ(std::count(t.begin(), t.end(), "before.update"), 2);
  EXPECT_EQ(std::count(t.begin(), t.end(), "after.update"), 2);
}

TEST_F(CoreTest, MissingReferenceFromAnEmptyRefIsContained) {
  struct UsesField : Component {
    Ref<Object> target;  // never assigned
    // Using an empty Ref throws rather than following a null pointer, so the guard around onStart
    // can catch and log it.
    void onStart() override { target->setName("x"); }
  };
  Object::create("Start").addComponent<UsesField>();
  engine.tick();
  EXPECT_EQ(logs.count(log::Level::Error, "Exception in onStart of UsesField on Start#"), 1u);
  EXPECT_EQ(logs.count(log::Level::Error, "Reference to a Object is not set"), 1u);
}

TEST_F(CoreTest, GuardedReportsAndReturnsFalse) {
  Object& o = Object::create("Thing");
  EXPECT_TRUE(guarded(GuardContext("tap", &o), [] {}));
  // The exception ends inside guarded; the caller learns of it only from the false result and the
  // log.
  EXPECT_FALSE(guarded(GuardContext("tap", &o), [] { throw std::runtime_error("no"); }));
  // The context has an object but no component, so the "of <type>" part is left out.
  EXPECT_EQ(logs.lines().back().text, "Exception in tap on Thing#" + std::to_string(o.instanceId()) + ": no");
}

TEST_F(CoreTest, LogKeepsTheLast500LinesVerbatim) {
  // The recent lines are shared by the whole process, so those of earlier tests are cleared first.
  log::clearRecent();
  for (int i = 0; i < 510; ++i) log::info("line " + std::to_string(i) + " %s {0}");
  log::debug("quiet");
  const auto lines = log::recent();
  ASSERT_EQ(lines.size(), 500u);
  EXPECT_EQ(lines.front().text, "line 11 %s {0}");
  EXPECT_EQ(lines.back().text, "quiet");
  EXPECT_EQ(lines.back().level, log::Level::Debug);
}

}  // namespace
