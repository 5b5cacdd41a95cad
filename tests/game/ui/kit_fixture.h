#pragma once
// A headless menu scene (registry, economy, events, haptics) with input, tweens and the UI, an
// overlay canvas for the widgets, and taps that go through the real input path.

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "game/foundation/game_settings.h"
#include "tests/game/foundation/fixture.h"

namespace game::test {

class KitTest : public ::testing::Test {
 protected:
  EngineWorld w;
  eng::Input* input = nullptr;
  R* r = nullptr;
  eng::Object* canvas = nullptr;
  ColorScheme colors;

  KitTest() {
    eng::Screen::setSize(1125, 2436);
    input = &w.engine.addService<eng::Input>();
    eng::TweenService::install(w.engine);
    eng::UISettings s;
    s.emojiPath = "-";
    w.engine.addService<eng::UI>(s);
    for (auto& c : w.economy.currenciesSetup) c.currencySpriteAtlasSpriteName = "glyph" + std::to_string(int(c.type));
    colors.priceTooExpensiveColor = {1, 0, 0, 1};
  }

  void SetUp() override { load(Mode::Menu); }

  void load(Mode mode) {
    w.start();
    r = &w.loadScene(mode, [this](eng::Object& root) {
      eng::Object& c = eng::Object::create("Canvas", &root);
      c.addComponent<eng::UICanvas>();
      c.addComponent<eng::UIScaler>();
      canvas = &c;
    });
    r->colors = &colors;
  }

  // Frames of 1/60 s of real time.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) w.engine.tick(1.0 / 60);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

  glm::vec2 centreOf(eng::Object& o) {
    eng::UI::get().layoutNow();
    return eng::uiRect(o).worldBounds().center();
  }
  void tap(eng::Object& o) {
    const glm::vec2 p = centreOf(o);
    input->inject(eng::Input::PointerAction::Down, p);
    frames();
    input->inject(eng::Input::PointerAction::Up, p);
    frames();
  }
  static float scaleOf(const eng::Object& o) { return o.transform().localScale().x; }
};

}  // namespace game::test
