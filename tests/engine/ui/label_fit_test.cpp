// Labels that fit one line into their rect: drawn smaller down to a smallest size, then cut with
// an ellipsis, the text itself kept whole.

#include "engine/text/font.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class LabelFitTest : public UITest {
 protected:
  UILabel& make(const std::string& text, float width, float minSize, bool ellipsis) {
    Object& o = boxAt("Label", root, {560, 1200}, {width, 120});
    UILabel& l = o.addComponent<UILabel>();
    l.setFontSize(60);
    l.setWrap(false);
    l.setRichText(false);
    l.setMinFontSize(minSize);
    l.setEllipsis(ellipsis);
    l.setText(text);
    return l;
  }
  float unfitWidth(const std::string& text) {
    Object& o = boxAt("Probe", root, {0, 0}, {10, 10});
    UILabel& l = o.addComponent<UILabel>();
    l.setFontSize(60);
    l.setWrap(false);
    l.setRichText(false);
    l.setText(text);
    return l.preferredSize().x;
  }
  Object& root = makeCanvas();
};

TEST_F(LabelFitTest, ShrinksThenCutsAndKeepsTheText) {
  const std::string name = "Bartholomew the Magnificent of the Western Hills";
  const float natural = unfitWidth(name);
  struct Case {
    float width;      // of the rect
    float minSize;    // 0: never smaller
    bool ellipsis;
    bool smaller;     // drawn below 60
    bool truncated;
  };
  const Case cases[] = {
      {natural + 20, 40, true, false, false},     // fits as it is
      {natural * 0.8f, 40, true, true, false},    // fits at 48
      {natural * 0.4f, 40, true, true, true},     // too wide even at 40: cut
      {natural * 0.4f, 0, true, false, true},     // cut at full size
      {natural * 0.4f, 40, false, true, false},   // smaller, then left to overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    UILabel& l = make(name, c.width, c.minSize, c.ellipsis);
    const TextLayout& layout = l.layout();
    EXPECT_EQ(l.drawnFontSize() < 59.9f, c.smaller);
    if (c.smaller) {
      EXPECT_GE(l.drawnFontSize(), c.minSize - 0.01f);
    }
    EXPECT_EQ(l.isTruncated(), c.truncated);
    if (c.ellipsis) {
      EXPECT_LE(layout.preferredSize.x, c.width + 0.5f);
    }
    EXPECT_EQ(l.text(), name);
    if (c.truncated) {
      // The drawn line ends with the ellipsis after a start of the text.
      EXPECT_LT(layout.quads.size(), name.size());
    }
    destroy(l.object());
    frame();
  }
}

TEST_F(LabelFitTest, MarkupOfAnUntrustedTextIsCutLiterally) {
  UILabel& l = make("<b>Bold</b><color=#FF0000>Red</color> and far too much more text", 400, 40, true);
  EXPECT_TRUE(l.isTruncated());
  EXPECT_EQ(l.plainText().substr(0, 3), U"<b>");
  EXPECT_LE(l.layout().preferredSize.x, 400.5f);
}

}  // namespace
}  // namespace uitest
