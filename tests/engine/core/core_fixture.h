/*
 * Hooks and listeners append short strings to one shared trace, and tests compare what take()
 * returns with the order they expect. Because take() also empties the trace, a check sees just
 * what happened since the one before it.
 */
#pragma once
// Shared fixture for the core tests: a headless engine, a log capture and a hook recorder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace coretest {

// A static inside an inline function is one object for the whole program, so the test files that
// include this header share it.
inline std::vector<std::string>& trace() {
  static std::vector<std::string> t;
  return t;
}
inline void note(const std::string& s) { trace().push_back(s); }

// Records every lifecycle hook as "<label>.<hook>".
struct Recorder : eng::Component {
  std::string label;
  Recorder() = default;
  explicit Recorder(std::string l) : label(std::move(l)) {}
  void onWake() override { note(label + ".wake"); }
  void onEnable() override { note(label + ".enable"); }
  void onStart() override { note(label + ".start"); }
  void onFixedUpdate() override { note(label + ".fixed"); }
  void onUpdate() override { note(label + ".update"); }
  void onLateUpdate() override { note(label + ".late"); }
  void onDisable() override { note(label + ".disable"); }
  void onDestroy() override { note(label + ".destroy"); }
};

// Records only wake/enable/disable/destroy (frame hooks off), for compact expectations.
struct Quiet : eng::Component {
  std::string label;
  int order = 0;
  Quiet() = default;
  explicit Quiet(std::string l, int o = 0) : label(std::move(l)), order(o) {}
  int wakeOrder() const override { return order; }
  void onWake() override { note(label + ".wake"); }
  void onEnable() override { note(label + ".enable"); }
  // Start is recorded as well, so a first tick adds a ".start" entry.
  void onStart() override { note(label + ".start"); }
  void onDisable() override { note(label + ".disable"); }
  void onDestroy() override { note(label + ".destroy"); }
};

class CoreTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so notes made during engine construction are dropped
  // too.
  CoreTest() {
    eng::log::setEcho(false);
    trace().clear();
  }
  ~CoreTest() override { eng::log::setEcho(true); }

  std::vector<std::string> take() {
    // A moved-from vector has unspecified contents, so it is cleared explicitly.
    auto t = std::move(trace());
    trace().clear();
    return t;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.tick();
  }

  // Declared before the engine so that it is destroyed after it and outlives the engine's
  // teardown.
  eng::log::Capture logs;
  eng::Engine engine;
};

using Trace = std::vector<std::string>;

}  // namespace coretest
