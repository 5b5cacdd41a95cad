#include <gtest/gtest.h>

#include "engine/core/core.h"

using namespace eng;

namespace {
std::vector<std::string>* g_trace = nullptr;
void trace(const std::string& s) {
  if (g_trace) g_trace->push_back(s);
}

struct Recorder : Component {
  std::string tag;
  Recorder() = default;
  explicit Recorder(std::string t) : tag(std::move(t)) {}
  void onWake() override { trace(tag + ".wake"); }
  void onEnable() override { trace(tag + ".enable"); }
  void onStart() override { trace(tag + ".start"); }
  void onUpdate() override { trace(tag + ".update"); }
  void onDisable() override { trace(tag + ".disable"); }
  void onDestroy() override { trace(tag + ".destroy"); }
};
}  // namespace

TEST(CoreSmoke, CreateWakeUpdateDestroy) {
  Engine engine;
  std::vector<std::string> t;
  g_trace = &t;
  Object& o = Object::create("A");
  o.addComponent<Recorder>("a");
  engine.tick();
  destroy(o);
  Ref<Object> r = o;
  EXPECT_TRUE(r.alive());
  engine.tick();
  EXPECT_FALSE(r.alive());
  g_trace = nullptr;
  EXPECT_EQ(t, (std::vector<std::string>{"a.wake", "a.enable", "a.start", "a.update", "a.disable", "a.destroy"}));
}
