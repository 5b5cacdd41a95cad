// The nested scroll view: drags along the axis it does not scroll go to the page around it, and
// a child is brought into view vertically.

#include "game/ui/scroll_rect_ex.h"
#include "kit_fixture.h"

namespace game::test {
namespace {

// The page around the list: counts the drag events it receives.
class Pager : public eng::Component,
              public eng::InitializePotentialDragHandler,
              public eng::BeginDragHandler,
              public eng::DragHandler,
              public eng::EndDragHandler {
 public:
  // Each handler only adds one and passes nothing on, so the four counts show which phases of a
  // gesture reached the page and how often.
  int potential = 0, begins = 0, drags = 0, ends = 0;
  void onInitializePotentialDrag(eng::PointerEventData&) override { ++potential; }
  void onBeginDrag(eng::PointerEventData&) override { ++begins; }
  void onDrag(eng::PointerEventData&) override { ++drags; }
  void onEndDrag(eng::PointerEventData&) override { ++ends; }
};

// Builds a page filling the canvas, an 800 by 800 view inside it that scrolls only vertically, and
// content 2000 high holding ten cards of 200. Page and view both take drag events, so each test
// compares the pager's counts with y() to see which of them handled a swipe.
class ScrollRectExTest : public KitTest {
 protected:
  Pager* pager = nullptr;
  ScrollRectEx* view = nullptr;
  eng::UIRect* content = nullptr;
  std::vector<eng::UIRect*> cards;
  // As a member it exists before SetUp runs, so an error logged while the view is being built
  // would count as well.
  eng::log::Capture logs;

  void SetUp() override {
    KitTest::SetUp();
    eng::Object& page = eng::Object::create("Pager", canvas);
    eng::uiRect(page).stretch();
    page.addComponent<eng::UIImage>();
    pager = &page.addComponent<Pager>();
    eng::Object& v = eng::Object::create("Road", &page);
    eng::UIRect& vr = eng::uiRect(v);
    vr.setSizeDelta({800, 800});
    v.addComponent<eng::UIImage>();
    v.addComponent<eng::UIMask>();
    view = &v.addComponent<ScrollRectEx>();
    view->horizontal = false;
    eng::Object& c = eng::Object::create("Content", &v);
    content = &eng::uiRect(c);
    // Anchors and pivot sit on the top edge, so y() is 0 with the first card at the top and grows
    // as later cards come into view. At 1200 (2000 - 800) the content's bottom edge meets the
    // view's.
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, 2000});
    view->content = content;
    for (int i = 0; i < 10; ++i) {
      eng::Object& card = eng::Object::create("Card" + std::to_string(i), &c);
      eng::UIRect& r = eng::uiRect(card);
      r.setAnchors({0.5f, 1}, {0.5f, 1});
      r.setPivot({0.5f, 1});
      r.setSizeDelta({600, 200});
      // Card i starts 200 * i below the content's top: card 4 at -800, card 9 at -1800, ending
      // exactly at the content's 2000.
      r.setAnchoredPosition({0, -200.f * static_cast<float>(i)});
      card.addComponent<eng::UIImage>();
      cards.push_back(&r);
    }
    frames();
  }
  float y() const { return content->anchoredPosition().y; }
  // Presses the view's centre and moves in six equal parts with frames run after each, so the
  // gesture has a first movement to be judged by and further moves after it. The release is at the
  // last move's point and adds no distance.
  void swipe(glm::vec2 by) {
    const glm::vec2 from = centreOf(view->object());
    input->inject(eng::Input::PointerAction::Down, from);
    frames();
    for (int i = 1; i <= 6; ++i) {
      input->inject(eng::Input::PointerAction::Move, from + by * (static_cast<float>(i) / 6));
      frames();
    }
    input->inject(eng::Input::PointerAction::Up, from + by);
    frames();
  }
};

// The larger of |x| and |y| names the axis, and the parent gets the drag when the view does not
// scroll along it. A tie stays with the view even when it scrolls neither way. Signs do not
// matter: {-20, 20} is a tie as {20, 20} is.
TEST(ScrollRectExRouting, TheFirstMovementDecidesWhoScrolls) {
  struct Case {
    bool horizontal, vertical;
    glm::vec2 delta;
    bool toParent;
  };
  const Case cases[] = {
      {false, true, {30, 10}, true},   {false, true, {10, 30}, false}, {false, true, {20, 20}, false},
      {true, false, {30, 10}, false},  {true, false, {10, 30}, true},  {true, false, {-20, 20}, false},
      {true, true, {30, 10}, false},   {true, true, {10, -30}, false}, {false, false, {30, 10}, true},
      {false, false, {10, 30}, true},  {false, false, {20, 20}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScrollRectEx::RoutesToParent(c.horizontal, c.vertical, c.delta), c.toParent)
        << c.horizontal << c.vertical << " " << c.delta.x << "," << c.delta.y;
}

TEST_F(ScrollRectExTest, ASidewaysSwipeTurnsThePageAndAnUpwardOneScrollsTheList) {
  swipe({300, 20});
  EXPECT_EQ(pager->potential, 1);
  EXPECT_EQ(pager->begins, 1);
  EXPECT_GT(pager->drags, 0);
  EXPECT_EQ(pager->ends, 1);
  EXPECT_FLOAT_EQ(y(), 0);
  // The choice is cleared when the drag ends, so the next gesture is judged afresh; a flag left
  // set would send the upward swipe below to the page.
  EXPECT_FALSE(view->routeToParent);

  // How many drag events a swipe yields is not fixed here, so the count is kept and the second
  // swipe must add nothing to it.
  const int drags = pager->drags;
  swipe({10, 300});
  EXPECT_EQ(pager->potential, 2);  // every press is announced to the page
  EXPECT_EQ(pager->begins, 1);
  EXPECT_EQ(pager->drags, drags);
  EXPECT_EQ(pager->ends, 1);
  EXPECT_GT(y(), 100);
}

TEST_F(ScrollRectExTest, AnExactlyDiagonalSwipeScrollsTheList) {
  swipe({240, 240});
  EXPECT_EQ(pager->begins, 0);
  EXPECT_GT(y(), 100);
}

TEST_F(ScrollRectExTest, BringingAChildIntoViewMovesTheContentAndClampsToItsHeight) {
  // 1500 and 2000 lie beyond 1200, where the content's bottom passes the view's. Unrestricted
  // movement leaves them alone, so the only clamp seen is the method's own.
  view->movementType = eng::UIScrollView::Movement::Unrestricted;
  struct Case {
    float childY;  // anchored y of the card
    float expected;
  };
  // y = -a - V/2 + h/2 - (1 - p) H, with V 800, h 200, p 1, clamped into 0..H (2000).
  const Case cases[] = {{0, 0}, {-1000, 700}, {-1800, 1500}, {-3000, 2000}, {400, 0}};
  // Traced: -1000 gives 1000 - 400 + 100 = 700, and -1800 gives 1500. -3000 gives 2700, cut to
  // 2000; 0 and 400 give -300 and -700, both raised to 0.
  for (const Case& c : cases) {
    cards[3]->setAnchoredPosition({0, c.childY});
    view->BringChildIntoViewVertically(cards[3], 0, true, 0);
    EXPECT_FLOAT_EQ(y(), c.expected) << c.childY;
  }
  cards[3]->setAnchoredPosition({0, -1000});
  // The second argument is added to the target: 700 + 50 = 750.
  view->BringChildIntoViewVertically(cards[3], 50, true, 0);
  EXPECT_FLOAT_EQ(y(), 750);
}

TEST_F(ScrollRectExTest, ASecondCallReplacesTheRunningScrollFromWhereItStands) {
  view->BringChildIntoViewVertically(cards[9], 0, false, 0.3f);  // to 1500
  seconds(0.1);
  const float midway = y();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 1500);
  view->BringChildIntoViewVertically(cards[4], 0, false, 0.3f);  // to 500
  // No frame has run since the second call, so the new scroll must start at the present position
  // without a jump.
  EXPECT_FLOAT_EQ(y(), midway);
  // Card 9's target lies above midway and card 4's below it if the first scroll is far enough
  // along, so any rise past midway would mean the first scroll still pulls the content.
  float highest = midway;
  for (int i = 0; i < 30; ++i) {
    frames();
    highest = std::max(highest, y());
  }
  EXPECT_NEAR(y(), 500, 0.5f);
  EXPECT_LE(highest, midway + 0.01f);
}

TEST_F(ScrollRectExTest, AChildOutsideTheContentOnlyLogsAnError) {
  eng::Object& stranger = eng::Object::create("Stranger", canvas);
  view->BringChildIntoViewVertically(&eng::uiRect(stranger), 0, true, 0);
  // An empty ref is accepted too. The two calls together yield one such error, and neither moves
  // the content.
  view->BringChildIntoViewVertically({}, 0, true, 0);
  EXPECT_FLOAT_EQ(y(), 0);
  EXPECT_EQ(logs.count(LogLevel::Error, "Can't auto scroll on a rectTransform who isnt a child"), 1u);
}

}  // namespace
}  // namespace game::test
