// Layout groups and the content fitter, rebuilt at once with Layout::rebuildNow.

#include "ui_fixture.h"

namespace uitest {
namespace {

class LayoutTest : public UITest {
 protected:
  Object& root = makeCanvas();
  // Centred at offset zero with a fixed size, so children overlap until a group places them and
  // any other position comes from the layout.
  Object& child(Object& parent, const std::string& name, glm::vec2 size) {
    return box(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  }
  // Top-left corner of a child relative to its parent's top-left, y down.
  static glm::vec2 topLeftIn(Object& parent, Object& c) {
    // World y points up, so the vertical offset is the parent's top minus the child's top: 30
    // means the child starts 30 below the parent's top edge.
    const UIRectF p = uiRect(parent).worldBounds(), r = uiRect(c).worldBounds();
    return {r.min.x - p.min.x, p.max().y - r.max().y};
  }
};

TEST_F(LayoutTest, VerticalGroupStacksChildrenAtOnceSkippingInactiveAndDyingOnes) {
  Object& list = box("List", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 1000});
  UIVerticalLayout& v = list.addComponent<UIVerticalLayout>();
  // Left, right, top, bottom: the checks below expect x to start at 10, y at 30, and the inner
  // width to lose 10 + 20.
  v.padding = {10, 20, 30, 40};
  v.spacing = 5;
  v.forceExpandHeight = false;
  v.controlChildWidth = true;
  Object& a = child(list, "A", {100, 50});
  Object& hidden = child(list, "Hidden", {100, 70});
  Object& b = child(list, "B", {100, 60});
  Object& dying = child(list, "Dying", {100, 80});
  Object& c = child(list, "C", {100, 40});
  hidden.setActive(false);
  // No frame runs between this and the rebuild, so the group itself has to skip a child that is
  // marked for destruction.
  destroy(dying);
  Layout::rebuildNow(uiRect(list));  // no frame has run
  EXPECT_EQ(topLeftIn(list, a), glm::vec2(10, 30));
  EXPECT_EQ(topLeftIn(list, b), glm::vec2(10, 30 + 50 + 5));
  EXPECT_EQ(topLeftIn(list, c), glm::vec2(10, 30 + 50 + 5 + 60 + 5));
  // Widths are controlled and expand to the inner width.
  EXPECT_FLOAT_EQ(uiRect(a).width(), 400 - 30);
  // Axis 1 is vertical. Three children give two gaps, 230 in all; the hidden and dying ones add
  // neither their height nor a spacing.
  EXPECT_FLOAT_EQ(v.sizes(1).preferred, 30 + 40 + 50 + 60 + 40 + 2 * 5);
}

TEST_F(LayoutTest, ContentFitterSizesTheListToItsChildrenAndFollowsChanges) {
  // Anchor and pivot are both top-left, so the list grows downwards from a fixed corner as the
  // fitter changes its height from 10.
  Object& list = box("List", root, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 10});
  UIVerticalLayout& v = list.addComponent<UIVerticalLayout>();
  v.spacing = 10;
  v.forceExpandHeight = false;
  UIContentFitter& f = list.addComponent<UIContentFitter>();
  f.verticalFit = UIContentFitter::Fit::PreferredSize;
  for (int i = 0; i < 4; ++i) child(list, "Row" + std::to_string(i), {300, 100});
  Layout::rebuildNow(uiRect(list));
  EXPECT_FLOAT_EQ(uiRect(list).height(), 4 * 100 + 3 * 10);
  Object& extra = child(list, "Extra", {300, 100});
  frame();  // phase 9 rebuilds every canvas
  EXPECT_FLOAT_EQ(uiRect(list).height(), 5 * 100 + 4 * 10);
  // Four rows of 100, each followed by a gap of 10, come before it, so it starts at 440.
  EXPECT_EQ(topLeftIn(list, extra), glm::vec2(0, 4 * 110));
}

// Each frame rebuilds only canvases that hold an enabled group or fitter; one added, enabled or
// moved in later is picked up at the next frame, one disabled or destroyed drops out.
TEST_F(LayoutTest, FramesRebuildTheCanvasesThatHoldAGroupOrFitter) {
  // The list lives on a second canvas while the first holds no group or fitter, so the later move
  // under root also tests a canvas that had nothing to rebuild.
  Object& other = makeCanvas(1, "Other");
  Object& list = box("List", other, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 10});
  for (int i = 0; i < 3; ++i) child(list, "Row" + std::to_string(i), {300, 100});
  frame();
  // Three rows but no driver yet, so the height stays as created.
  EXPECT_FLOAT_EQ(uiRect(list).height(), 10);
  UIContentFitter& f = list.addComponent<UIContentFitter>();
  f.verticalFit = UIContentFitter::Fit::PreferredSize;
  UIVerticalLayout& v = list.addComponent<UIVerticalLayout>();
  v.forceExpandHeight = false;
  const auto isDriver = [](Component& c) {
    const auto& d = Layout::drivers();
    return std::find(d.begin(), d.end(), &c) != d.end();
  };
  // Both are registered as soon as they are added, before any frame.
  EXPECT_TRUE(isDriver(f) && isDriver(v));
  frame();
  EXPECT_FLOAT_EQ(uiRect(list).height(), 300);
  f.setEnabled(false);
  // Disabling unregisters at once too. The vertical group stays enabled, but placing rows does not
  // resize the list, so the fourth row leaves the height at 300 until the fitter is back.
  EXPECT_FALSE(isDriver(f));
  child(list, "Row3", {300, 100});
  frame();
  EXPECT_FLOAT_EQ(uiRect(list).height(), 300);  // no fitter: the size stays
  f.setEnabled(true);
  frame();
  EXPECT_FLOAT_EQ(uiRect(list).height(), 400);
  list.setParent(&root, KeepLocal);  // into the first canvas
  child(list, "Row4", {300, 100});
  frame();
  // Five rows of 100: the fitter kept working across the change of canvas.
  EXPECT_FLOAT_EQ(uiRect(list).height(), 500);
  destroy(list);
  frame();
  EXPECT_FALSE(isDriver(f));
}

// With no renderer and layoutWithoutRenderer off, frames skip layout; a press lays out first so
// it hits what the groups placed.
class LayoutOnDemandTest : public UITest {
 public:
  LayoutOnDemandTest() : UITest({1125, 2436}, false) {}
  Object& root = makeCanvas();
};

// Laid out, the 600 px spacer would have its centre 200 px above the column's. Its position still
// being zero after three frames shows that frames alone did not run the group, so the tap can only
// meet the placed button if the press triggers the layout.
TEST_F(LayoutOnDemandTest, FramesSkipLayoutAndAPressLaysOutFirst) {
  Object& column = box("Column", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 1000});
  UIVerticalLayout& v = column.addComponent<UIVerticalLayout>();
  v.forceExpandHeight = false;
  v.childAlignment = ChildAlignment::UpperCenter;
  int clicks = 0;
  Object& spacer = box("Spacer", column, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 600});
  UIButton& b = button("Lower", column, {0, 0}, {400, 200}, &clicks);
  frame(3);
  EXPECT_EQ(uiRect(spacer).anchoredPosition(), glm::vec2(0));  // not laid out
  // The group puts the button 600 px below the column's top: centre at 2436 / 2 + 500 - 700.
  tap({562.5f, 1018});
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(uiRect(b.object()).worldBounds().center().y, 1018);
  EXPECT_TRUE(locateTapTarget("Lower"));
}

// A starts at 340 and B at 340 + 100 + 20 = 460. Across the row each child is centred by its own
// height: (200 - 100) / 2 = 50 and (200 - 50) / 2 = 75.
TEST_F(LayoutTest, HorizontalGroupAlignsAndShares) {
  Object& row = box("Row", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 200});
  UIHorizontalLayout& h = row.addComponent<UIHorizontalLayout>();
  h.spacing = 20;
  h.forceExpandWidth = false;
  h.childAlignment = ChildAlignment::MiddleCenter;
  Object& a = child(row, "A", {100, 100});
  Object& b = child(row, "B", {200, 50});
  Layout::rebuildNow(uiRect(row));
  // 320 wide in all, centred: starts at (1000 - 320) / 2.
  EXPECT_EQ(topLeftIn(row, a), glm::vec2(340, 50));
  EXPECT_EQ(topLeftIn(row, b), glm::vec2(460, 75));
  // Controlled and expanded: the free width is shared.
  h.controlChildWidth = true;
  h.forceExpandWidth = true;
  h.padding = {0, 0, 0, 0};
  Layout::rebuildNow(uiRect(row));
  // Both come out at 490 although they were 100 and 200 wide: with the width controlled, the
  // earlier sizes carry no weight in the sharing.
  EXPECT_FLOAT_EQ(uiRect(a).width(), (1000 - 20) / 2.f);
  EXPECT_FLOAT_EQ(uiRect(b).width(), (1000 - 20) / 2.f);
}

TEST_F(LayoutTest, GridFillsRowsFromTheUpperLeft) {
  Object& grid = box("Grid", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 500});
  UIGridLayout& g = grid.addComponent<UIGridLayout>();
  g.cellSize = {100, 80};
  g.spacing = {10, 20};
  g.constraint = UIGridLayout::Constraint::FixedColumnCount;
  // The 500 px width would hold four columns of 100 with gaps of 10, so it is this count that
  // wraps the rows after two.
  g.constraintCount = 2;
  std::vector<Object*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(&child(grid, "Cell" + std::to_string(i), {1, 1}));
  Layout::rebuildNow(uiRect(grid));
  EXPECT_EQ(topLeftIn(grid, *cells[0]), glm::vec2(0, 0));
  EXPECT_EQ(topLeftIn(grid, *cells[1]), glm::vec2(110, 0));
  // Index 4 is column 0 of row 2, so its top is 2 * (80 + 20) = 200.
  EXPECT_EQ(topLeftIn(grid, *cells[4]), glm::vec2(0, 200));
  // Cells are created 1 by 1; the grid overrides their size with cellSize.
  EXPECT_EQ(uiRect(*cells[3]).size(), glm::vec2(100, 80));
  EXPECT_FLOAT_EQ(g.sizes(1).preferred, 3 * 80 + 2 * 20);
}

TEST_F(LayoutTest, LabelsReportTheirTextSize) {
  Object& list = box("List", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100});
  UIVerticalLayout& v = list.addComponent<UIVerticalLayout>();
  // Both axes are controlled, so the label gets the list's width of 300 and wraps to it, and its
  // height then follows from the wrapped text.
  v.controlChildWidth = v.controlChildHeight = true;
  v.forceExpandHeight = false;
  list.addComponent<UIContentFitter>().verticalFit = UIContentFitter::Fit::PreferredSize;
  Object& t = child(list, "Text", {10, 10});
  UILabel& l = t.addComponent<UILabel>();
  l.setFontSize(40);
  l.setText("one line");
  Layout::rebuildNow(uiRect(list));
  const float oneLine = uiRect(t).height();
  EXPECT_NEAR(oneLine, l.preferredSize().y, 0.01f);
  l.setText("a much longer text that has to wrap over several lines here");
  Layout::rebuildNow(uiRect(list));
  // More than two and a half times the single line means the text wrapped and the second rebuild
  // measured it anew.
  EXPECT_GT(uiRect(t).height(), 2.5f * oneLine);
  // The label is the only child and there is no padding set, so the fitted list is exactly as tall
  // as the text.
  EXPECT_FLOAT_EQ(uiRect(list).height(), uiRect(t).height());
}

}  // namespace
}  // namespace uitest
