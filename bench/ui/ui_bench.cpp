// Layout and drawing of a 500-element screen: a scroll list of 100 cards, each a rounded panel
// with a soft shadow, an icon, two labels and a button. CPU time per frame (layout, meshes,
// batching, submission to the null device) and the draw calls it takes.

#include <benchmark/benchmark.h>

#include "engine/core/core.h"
#include "engine/gfx/device.h"
#include "engine/text/art.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"

namespace {

using namespace eng;

// Builds the whole screen in its constructor, after which frame() can be called repeatedly. The
// engine is declared before the device, so it is destroyed after it. The ui and content pointers
// do not own what they point to.
struct Screen500 {
  Engine engine;
  UI* ui = nullptr;
  std::unique_ptr<Device> device = Device::createNull();
  UIRect* content = nullptr;
  int elements = 0;

  explicit Screen500(UISettings::TextMode mode) {
    log::setEcho(false);
    Screen::setSize(1125, 2436);
    UISettings s;
    s.emojiPath = "-";
    s.textMode = mode;
    ui = &engine.addService<UI>(s);
    // Registered before the cards are built, since their icons refer to it by name.
    ui->addSprite("icon", art::star(64), glm::vec4(0));
    device->setRecording(false);
    Object& root = Object::create("Canvas");
    root.addComponent<UICanvas>();
    root.addComponent<UIScaler>();
    Object& bg = Object::create("Backdrop", &root);
    uiRect(bg).stretch();
    bg.addComponent<UIImage>().setColor({0.15f, 0.2f, 0.3f, 1});
    Object& view = Object::create("List", &root);
    uiRect(view).stretch({40, 200, 40, 300});
    view.addComponent<UIImage>().setColor({0, 0, 0, 0.2f});
    view.addComponent<UIMask>();
    UIScrollView& sv = view.addComponent<UIScrollView>();
    sv.horizontal = false;
    Object& c = Object::create("Content", &view);
    UIRect& cr = uiRect(c);
    // Anchored along the parent's top edge with the pivot at the top, so the list grows downwards
    // as its height changes and a positive y scrolls it up.
    cr.setAnchors({0, 1}, {1, 1});
    cr.setPivot({0.5f, 1});
    cr.setSizeDelta({0, 0});
    UIVerticalLayout& v = c.addComponent<UIVerticalLayout>();
    v.spacing = 20;
    v.padding = {20, 20, 20, 20};
    v.controlChildWidth = true;
    v.forceExpandHeight = false;
    // Height follows the cards: 100 x 220, plus 99 gaps of 20, plus 40 of padding, makes 24020.
    c.addComponent<UIContentFitter>().verticalFit = UIContentFitter::Fit::PreferredSize;
    sv.content = Ref<UIRect>(&cr);
    content = &cr;
    for (int i = 0; i < 100; ++i) {
      Object& card = Object::create("Card", &c);
      // Only the height counts here, because the layout controls the width of its children.
      uiRect(card).setSizeDelta({0, 220});
      UIImage& panel = card.addComponent<UIImage>();
      panel.setCornerRadius(28);
      panel.setColor({0.95f, 0.9f, 0.8f, 1});
      UISoftShadow& sh = card.addComponent<UISoftShadow>();
      sh.setBlur(10);
      sh.setDistance(8);
      Object& icon = Object::create("Icon", &card);
      UIRect& ir = uiRect(icon);
      ir.setAnchors({0, 0.5f}, {0, 0.5f});
      ir.setPivot({0, 0.5f});
      ir.setSizeDelta({160, 160});
      ir.setAnchoredPosition({30, 0});
      icon.addComponent<UIImage>().setSprite("icon");
      Object& title = Object::create("Title", &card);
      // The 220 on the left clears the icon, which ends at 30 + 160 = 190, and the 260 on the
      // right clears the button, which takes 30 + 220 = 250. Of the card's 220 height, 90 is left
      // for the title and 80 for the value, so they do not overlap.
      uiRect(title).stretch({220, 110, 260, 20});
      UILabel& t = title.addComponent<UILabel>();
      t.setFontSize(56);
      t.setText("Card number " + std::to_string(i + 1));
      t.setColor({0.2f, 0.1f, 0.05f, 1});
      Object& value = Object::create("Value", &card);
      uiRect(value).stretch({220, 20, 260, 120});
      UILabel& vl = value.addComponent<UILabel>();
      vl.setFontSize(44);
      // The colour tag makes each of these labels carry markup as well as plain text. Levels cycle
      // from 1 to 13.
      vl.setText("Level <color=#D65050FF>" + std::to_string(i % 13 + 1) + "</color> of 13");
      Object& btn = Object::create("Upgrade", &card);
      UIRect& br = uiRect(btn);
      br.setAnchors({1, 0.5f}, {1, 0.5f});
      br.setPivot({1, 0.5f});
      br.setSizeDelta({220, 120});
      br.setAnchoredPosition({-30, 0});
      btn.addComponent<UIImage>().setCornerRadius(24);
      btn.addComponent<UIButton>();
      // Panel, icon, title, value and button. The canvas, backdrop, list and content are not
      // counted.
      elements += 5;
    }
  }
  UIDrawStats frame() {
    // Layout comes first so that drawing uses this frame's positions. The size passed below is the
    // one given to Screen::setSize().
    ui->layoutNow();
    device->beginFrame(1125, 2436);
    device->beginPass(Pass::UI);
    return ui->drawOverlay(*device, glm::mat4(1), 1125, 2436);
  }
};

// Arguments: scrolling each frame (0/1), distance-field text (0/1).
void BM_Screen500(benchmark::State& state) {
  Screen500 s(state.range(1) ? UISettings::TextMode::DistanceField : UISettings::TextMode::Coverage);
  const bool scroll = state.range(0) != 0;
  // One frame before the loop keeps the first layout and mesh building out of the timing.
  UIDrawStats st = s.frame();
  float y = 0;
  for (auto _ : state) {
    if (scroll) {
      // Wraps to the top once past 20000, which is still inside the 24020 of content: y climbs in
      // sevens to 20006, then returns to 0.
      y = y > 20000 ? 0 : y + 7;
      s.content->setAnchoredPosition({0, y});
    }
    st = s.frame();
    benchmark::DoNotOptimize(st);
  }
  state.counters["elements"] = s.elements;
  // Both draw counters come from the last frame drawn and are not averages.
  state.counters["drawCalls"] = st.batches;
  state.counters["quads"] = st.quads;
}
BENCHMARK(BM_Screen500)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
