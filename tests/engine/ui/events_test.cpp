// Pointer event routing: click on release, drag cancels click, alpha-0 and non-interactable
// elements, topmost first, masks, canvas order, handler targets.

#include "ui_fixture.h"

namespace uitest {
namespace {

// Records every event it gets as "<label>:<kind>".
struct Probe : Component, PointerDownHandler, PointerUpHandler, PointerClickHandler {
  // Has to be set before the first event, because the handlers dereference it unchecked. Probes in
  // one test share a single vector, so the order of events across objects can be compared, not
  // just what each one got.
  std::vector<std::string>* log = nullptr;
  std::string label;
  void onPointerDown(PointerEventData&) override { log->push_back(label + ":down"); }
  void onPointerUp(PointerEventData&) override { log->push_back(label + ":up"); }
  void onPointerClick(PointerEventData&) override { log->push_back(label + ":click"); }
};

// Notes the order of the drag callbacks and their deltas. total restarts from the begin delta and
// adds each drag, so after a full drag it equals the last drag position minus the press position.
struct DragProbe : Component, InitializePotentialDragHandler, BeginDragHandler, DragHandler, EndDragHandler {
  std::vector<std::string>* log = nullptr;
  glm::vec2 begin{0}, total{0};
  void onInitializePotentialDrag(PointerEventData&) override { log->push_back("init"); }
  void onBeginDrag(PointerEventData& e) override {
    log->push_back("begin");
    begin = e.delta;
    total = e.delta;
  }
  void onDrag(PointerEventData& e) override {
    log->push_back("drag");
    total += e.delta;
  }
  void onEndDrag(PointerEventData&) override { log->push_back("end"); }
};

class EventTest : public UITest {
 public:
  // Public because the setup lambdas reach it through an EventTest&, which a derived test class
  // could not do with a protected member.
  Object& root = makeCanvas();
  int clicks = 0;
};

// An empty setup leaves the button as built. Otherwise setup runs after the button exists and
// before the press, so it tests state that is already in place when the pointer goes down.
struct ClickCase {
  const char* name;
  std::function<void(EventTest&, UIButton&)> setup;
  glm::vec2 pressAt, releaseAt;
  int expectedClicks;
};

// The button spans 400 to 600 on both axes. The wobble to (506, 505) is about 7.8 px, under the 10
// px at which a drag would begin, while (900, 900) is far outside.
TEST_F(EventTest, ClickFiresOnReleaseOverThePressedElementOnly) {
  const ClickCase cases[] = {
      {"tap", {}, {500, 500}, {500, 500}, 1},
      {"small wobble under the drag threshold", {}, {500, 500}, {506, 505}, 1},
      {"released outside", {}, {500, 500}, {900, 900}, 0},
      {"pressed outside, released on it", {}, {900, 900}, {500, 500}, 0},
      {"not interactable", [](EventTest&, UIButton& b) { b.interactable = false; }, {500, 500}, {500, 500}, 0},
      {"disabled", [](EventTest&, UIButton& b) { b.setEnabled(false); }, {500, 500}, {500, 500}, 0},
      {"group not interactable",
       [](EventTest& t, UIButton&) { t.root.addComponent<UIGroup>().interactable = false; }, {500, 500}, {500, 500}, 0},
      {"group alpha 0", [](EventTest& t, UIButton&) { t.root.addComponent<UIGroup>().setAlpha(0); }, {500, 500},
       {500, 500}, 0},
      {"image alpha 0", [](EventTest&, UIButton& b) { b.getComponent<UIImage>()->setAlpha(0); }, {500, 500},
       {500, 500}, 0},
      {"not a raycast target", [](EventTest&, UIButton& b) { b.getComponent<UIImage>()->raycastTarget = false; },
       {500, 500}, {500, 500}, 0},
      {"group does not block raycasts",
       [](EventTest& t, UIButton&) { t.root.addComponent<UIGroup>().blocksRaycasts = false; }, {500, 500}, {500, 500},
       0},
      {"inactive", [](EventTest&, UIButton& b) { b.object().setActive(false); }, {500, 500}, {500, 500}, 0},
  };
  for (const ClickCase& c : cases) {
    // A fresh tree per case.
    for (Object* ch : std::vector<Object*>(root.children())) destroy(*ch);
    // The group cases put a UIGroup on the canvas root itself, so destroying the children does not
    // remove it. A group left at alpha 0 would make the later cases report no click for the wrong
    // reason.
    for (const auto& g : root.getComponents<UIGroup>()) destroy(*g.get());
    frame();
    clicks = 0;
    UIButton& b = button("B", root, {500, 500}, {200, 200}, &clicks);
    if (c.setup) c.setup(*this, b);
    press(c.pressAt);
    EXPECT_EQ(clicks, 0) << c.name << ": no click on press";
    // A still tap sends no move at all, so the equal-position cases cover a plain down and up.
    if (c.releaseAt != c.pressAt) moveTo(c.releaseAt);
    release(c.releaseAt);
    EXPECT_EQ(clicks, c.expectedClicks) << c.name;
  }
}

// A popup sliding in: a dimmed backdrop and a panel holding a button; the panel moves (or
// grows) between the press and the release.
TEST_F(EventTest, AButtonThatMovesBetweenPressAndReleaseClicksWhereTheFingerPressedIt) {
  // In an 800 px panel centred at 500 the button spans 100 to 300. At scale 0.5 the panel spans
  // 300 to 700 and the button 300 to 400, so a press at 390 hits it; once the panel is back at
  // scale 1, 390 lies outside the button, yet the click still counts.
  struct MoveCase {
    const char* name;
    glm::vec2 panelMove;   // added to the panel's position after the press
    float panelScale;      // the panel's scale at the press (1 after it)
    glm::vec2 pressAt, releaseAt;
    bool coverAfterPress;  // an element over everything appears after the press
    bool hideButton;
    int expectedClicks;
  };
  // What decides is how far the finger travels and whether the button is still reachable, not
  // whether the finger is over it at release: sliding up by 400 moves the button to y 500 to 700
  // while the finger stays at 200. Covering or hiding the button cancels the click even with a
  // still finger.
  const MoveCase cases[] = {
      {"still finger, panel slides up", {0, 400}, 1, {200, 200}, {200, 200}, false, false, 1},
      {"still finger near the edge, panel slides sideways", {300, 0}, 1, {290, 290}, {290, 290}, false, false, 1},
      {"still finger, panel grows", {0, 0}, 0.5f, {390, 390}, {390, 390}, false, false, 1},
      {"small wobble, panel slides", {0, 400}, 1, {200, 200}, {206, 194}, false, false, 1},
      {"finger moves well off the button as the panel slides", {0, 400}, 1, {200, 200}, {500, 200}, false, false, 0},
      {"finger moves well off a still button", {0, 0}, 1, {200, 200}, {500, 200}, false, false, 0},
      {"covered after the press", {0, 400}, 1, {200, 200}, {200, 200}, true, false, 0},
      {"hidden after the press", {0, 400}, 1, {200, 200}, {200, 200}, false, true, 0},
  };
  for (const MoveCase& c : cases) {
    // Walks a copy of the child list, so the loop does not depend on whether destroy() changes the
    // original.
    for (Object* ch : std::vector<Object*>(root.children())) destroy(*ch);
    frame();
    clicks = 0;
    // Anchored to all of the root, so when the panel has slid away the finger is over the backdrop
    // rather than over nothing.
    Object& dim = box("Dim", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    dim.addComponent<UIImage>();
    Object& panel = boxAt("Panel", root, {500, 500}, {800, 800});
    panel.addComponent<UIImage>();
    uiRect(panel).setScale(c.panelScale);
    UIButton& b = button("B", panel, {100, 100}, {200, 200}, &clicks);  // at (200, 200) on screen
    frame();
    // The press needs the panel at its starting position and scale, hence the frame before it. The
    // frame after the changes lets the release meet the panel in its new place.
    press(c.pressAt);
    uiRect(panel).setAnchoredPosition(glm::vec2(500, 500) + c.panelMove);
    uiRect(panel).setScale(1);
    // Added last under the root, so it is topmost by sibling order and lies over both the panel
    // and the button.
    if (c.coverAfterPress) box("Cover", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).addComponent<UIImage>();
    if (c.hideButton) b.object().setActive(false);
    frame();
    if (c.releaseAt != c.pressAt) moveTo(c.releaseAt);
    release(c.releaseAt);
    EXPECT_EQ(clicks, c.expectedClicks) << c.name;
  }
}

// Both actions are queued before any frame runs. The first frame must not click yet, the second
// clicks, and three more show that the click is not repeated.
TEST_F(EventTest, APressAndReleaseInOneFrameClickOnceOnTheNextFrame) {
  button("B", root, {500, 500}, {200, 200}, &clicks);
  input->inject(Input::PointerAction::Down, {500, 500});
  input->inject(Input::PointerAction::Up, {500, 500});
  frame();
  EXPECT_EQ(clicks, 0);
  frame();
  EXPECT_EQ(clicks, 1);
  frame(3);
  EXPECT_EQ(clicks, 1);
}

// The content is 2000 px tall in an 800 px view, which leaves 1200 px to scroll. The item sits 600
// px below the content's top, so it is visible before the drag begins.
TEST_F(EventTest, ADragThatStartsOnAButtonInAScrollViewScrollsItAndDoesNotClick) {
  Object& viewObj = boxAt("View", root, {560, 1200}, {600, 800});
  viewObj.addComponent<UIImage>();
  viewObj.addComponent<UIMask>();
  UIScrollView& view = viewObj.addComponent<UIScrollView>();
  Object& content = box("Content", viewObj, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 2000});
  view.content = Ref<UIRect>(&uiRect(content));
  view.horizontal = false;
  UIButton& b = button("Item", content, {300, -600}, {500, 150}, &clicks);
  // Changing the anchors changes what the anchored position is measured from, so the position is
  // set again afterwards, now from the content's top-left corner.
  uiRect(b.object()).setAnchors({0, 1}, {0, 1});
  uiRect(b.object()).setAnchoredPosition({300, -600});
  const glm::vec2 onButton = glm::vec2(uiRect(b.object()).worldBounds().center());
  drag(onButton, onButton + glm::vec2(0, 300));
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(uiRect(content).anchoredPosition().y, 250);
  // A plain tap on it still clicks.
  view.stopMovement();
  // The content has moved by more than 250 px and the item is only 150 px tall, so the old point
  // no longer lies on it and the centre is read again.
  const glm::vec2 now = glm::vec2(uiRect(b.object()).worldBounds().center());
  tap(now);
  EXPECT_EQ(clicks, 1);
}

// The press alone logs "init". The move to (505, 503) is about 5.8 px and logs nothing more; (512,
// 500) is 12 px from the press and begins the drag.
TEST_F(EventTest, DragEventsBeginAfterTenPixelsWithDeltasFromThePressThenFromTheLastEvent) {
  std::vector<std::string> log;
  Object& o = boxAt("Pad", root, {500, 500}, {400, 400});
  o.addComponent<UIImage>();
  DragProbe& d = o.addComponent<DragProbe>();
  d.log = &log;
  press({500, 500});
  moveTo({505, 503});  // under 10 px: nothing yet
  EXPECT_EQ(log, std::vector<std::string>{"init"});
  moveTo({512, 500});
  moveTo({520, 510});
  moveTo({520, 510});  // no movement, no drag event
  release({530, 515});  // a move in the release frame is a last drag
  EXPECT_EQ(log, (std::vector<std::string>{"init", "begin", "drag", "drag", "end"}));
  // Measured from the press at (500, 500). Measured from the previous move it would be (7, -3),
  // losing the travel made below the threshold.
  EXPECT_EQ(d.begin, glm::vec2(12, 0));
  // 12 + 8 + 10 across and 0 + 10 + 5 up: begin, the one drag that moved, and the drag made by the
  // release.
  EXPECT_EQ(d.total, glm::vec2(30, 15));
}

// The child has the graphic but at first no handler, so the hit on it goes up to the parent, where
// both probes answer in the order they were added. Once the child has its own probe, the parent's
// get nothing.
TEST_F(EventTest, TheFirstObjectWithAHandlerIsTheTargetAndAllItsHandlersGetTheEvent) {
  std::vector<std::string> log;
  Object& parent = boxAt("Parent", root, {500, 500}, {400, 400});
  Object& child = box("Child", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  child.addComponent<UIImage>();
  for (const char* l : {"p1", "p2"}) {
    Probe& p = parent.addComponent<Probe>();
    p.log = &log;
    p.label = l;
  }
  tap({500, 500});
  EXPECT_EQ(log, (std::vector<std::string>{"p1:down", "p2:down", "p1:up", "p2:up", "p1:click", "p2:click"}));
  log.clear();
  Probe& c = child.addComponent<Probe>();
  c.log = &log;
  c.label = "c";
  tap({500, 500});
  EXPECT_EQ(log, (std::vector<std::string>{"c:down", "c:up", "c:click"}));
  // The ancestors' handlers are reachable on request.
  int found = 0;
  UI::forEachAncestorHandler<PointerClickHandler>(child, [&](PointerClickHandler&) { ++found; });
  // Only p1 and p2 are counted; the child's own probe is left out.
  EXPECT_EQ(found, 2);
  // A release over a descendant of the pressed target still clicks it.
  log.clear();
  // A disabled handler does not make its object a target, so presses on the child go to the parent
  // again.
  c.setEnabled(false);
  press({600, 600});  // on the parent, outside the child's graphic? the parent has no graphic
  release({600, 600});
  EXPECT_TRUE(log.empty());
  press({500, 500});
  release({510, 505});
  EXPECT_EQ(log, (std::vector<std::string>{"p1:down", "p2:down", "p1:up", "p2:up", "p1:click", "p2:click"}));
}

// A spans x 400 to 600 and B 450 to 650, so a tap at 520 is over both and only the order decides.
TEST_F(EventTest, TopmostFirstBySiblingOrderAndCanvasSortOrder) {
  int a = 0, b = 0, top = 0;
  UIButton& ba = button("A", root, {500, 500}, {200, 200}, &a);
  button("B", root, {550, 500}, {200, 200}, &b);
  tap({520, 500});
  EXPECT_EQ(b, 1);
  uiRect(ba.object()).setAsLastSibling();
  tap({520, 500});
  EXPECT_EQ(a, 1);
  auto hits = UI::raycastAll({520, 500});
  // raycastAll lists the covered button too, not just the one that would get the tap.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].object->name(), "A");
  Object& over = makeCanvas(5, "Over");
  button("Top", over, {520, 500}, {50, 50}, &top);
  tap({520, 500});
  EXPECT_EQ(top, 1);
  // Still one click each from the earlier taps: the button on the higher canvas kept the third
  // from reaching either.
  EXPECT_EQ(a + b, 2);
  EXPECT_EQ(UI::raycastAll({520, 500}).front().canvas, over.getComponent<UICanvas>().get());
}

// The mask spans x 400 to 600 and the centred inner button 200 to 800, so x 750 lies on the button
// but is clipped, and 550 is inside both.
TEST_F(EventTest, MasksClipHits) {
  Object& m = boxAt("Mask", root, {500, 500}, {200, 200});
  m.addComponent<UIImage>();
  m.addComponent<UIMask>();
  UIButton& inner = button("Inner", m, {0, 0}, {600, 100}, &clicks);
  uiRect(inner.object()).setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  uiRect(inner.object()).setAnchoredPosition({0, 0});
  tap({750, 500});  // on the button but outside the mask
  EXPECT_EQ(clicks, 0);
  tap({550, 500});
  EXPECT_EQ(clicks, 1);
}

// The counter belongs to the fixture and outlives the button, so a late click would still be seen.
// The frame between lets the destruction take effect before the release.
TEST_F(EventTest, DestroyingTheTargetBetweenPressAndReleaseIsSafe) {
  UIButton& b = button("B", root, {500, 500}, {200, 200}, &clicks);
  press({500, 500});
  destroy(b.object());
  frame();
  release({500, 500});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(UI::pointerOverUI());
}

TEST_F(EventTest, AThrowingListenerIsContainedAndTheOthersRun) {
  UIButton& b = button("B", root, {500, 500}, {200, 200}, &clicks);
  b.onClick.addListener([] { throw std::runtime_error("boom"); });
  b.onClick.addListener([this] { ++clicks; });
  tap({500, 500});
  // One from the counter given to button() and one from the listener added after the throwing one.
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(logs.contains("boom"));
}

}  // namespace
}  // namespace uitest
