#pragma once
// A headless engine with input and the UI, a screen-overlay canvas, and pointer helpers that go
// through the real input path (injected events, one frame each).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"

namespace uitest {

using namespace eng;

class UITest : public ::testing::Test {
 public:
  explicit UITest(glm::ivec2 screen = {1125, 2436}, bool layoutWithoutRenderer = true) {
    log::setEcho(false);
    Screen::setSize(screen.x, screen.y);
    input = &engine.addService<Input>();
    UISettings s;
    s.emojiPath = "-";
    s.layoutWithoutRenderer = layoutWithoutRenderer;
    ui = &engine.addService<UI>(s);
  }
  ~UITest() override { log::setEcho(true); }

  // A canvas with the game's scaler (1125 x 2436, match height).
  Object& makeCanvas(int sortOrder = 0, const std::string& name = "Canvas") {
    Object& c = Object::create(name);
    UICanvas& canvas = c.addComponent<UICanvas>();
    canvas.sortOrder = sortOrder;
    c.addComponent<UIScaler>();
    canvas.refresh();
    return c;
  }
  // A rect with anchors, pivot, anchored position and size delta.
  static Object& box(const std::string& name, Object& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                     glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
    Object& o = Object::create(name, &parent);
    UIRect& r = uiRect(o);
    r.setAnchors(anchorMin, anchorMax);
    r.setPivot(pivot);
    r.setSizeDelta(size);
    r.setAnchoredPosition(pos);
    return o;
  }
  // A centred rect at canvas point `center` (bottom-left anchors).
  static Object& boxAt(const std::string& name, Object& parent, glm::vec2 center, glm::vec2 size) {
    return box(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, center, size);
  }
  // A button with an image; counts its clicks.
  UIButton& button(const std::string& name, Object& parent, glm::vec2 center, glm::vec2 size, int* clicks) {
    Object& o = boxAt(name, parent, center, size);
    o.addComponent<UIImage>();
    UIButton& b = o.addComponent<UIButton>();
    b.onClick.addListener([clicks] { ++*clicks; });
    return b;
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.tick();
  }
  void press(glm::vec2 p) {
    input->inject(Input::PointerAction::Down, p);
    frame();
  }
  void moveTo(glm::vec2 p) {
    input->inject(Input::PointerAction::Move, p);
    frame();
  }
  void release(glm::vec2 p) {
    input->inject(Input::PointerAction::Up, p);
    frame();
  }
  void tap(glm::vec2 p) {
    press(p);
    release(p);
  }
  // Press at `from`, move in `steps` frames to `to`, release there.
  void drag(glm::vec2 from, glm::vec2 to, int steps = 6, bool lift = true) {
    press(from);
    for (int i = 1; i <= steps; ++i) moveTo(glm::mix(from, to, float(i) / steps));
    if (lift) release(to);
  }

  log::Capture logs;
  Engine engine;
  Input* input = nullptr;
  UI* ui = nullptr;
};

}  // namespace uitest
