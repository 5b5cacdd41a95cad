#pragma once
// UILabel: rich text in the label's rect (see engine/text/rich_text.h for the tags). The label's
// colour tints untagged text; colour tags replace the tint's rgb and multiply its alpha; inline
// sprites are not tinted. richText = false shows the text literally (player-typed text).

#include <string>
#include <vector>

#include "engine/text/text_layout.h"
#include "engine/ui/graphic.h"

namespace eng {

class UILabel : public UIGraphic {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text);

  float fontSize() const { return settings_.size; }
  void setFontSize(float size);
  TextAlign alignment() const { return settings_.align; }
  void setAlignment(TextAlign a);
  TextVAlign verticalAlignment() const { return settings_.valign; }
  void setVerticalAlignment(TextVAlign a);
  bool wrap() const { return settings_.wrap; }
  void setWrap(bool on);
  // Baseline distance as a multiple of the font's line height.
  float lineSpacing() const { return settings_.lineSpacing; }
  void setLineSpacing(float s);
  float characterSpacing() const { return settings_.characterSpacing; }
  void setCharacterSpacing(float s);
  bool richText() const { return richText_; }
  void setRichText(bool on);
  // Fitting one line (wrap off) into the rect: a text too wide is drawn smaller, down to
  // minFontSize (0: never smaller), and if still too wide cut at the end with an ellipsis (when
  // set). The text itself is kept whole.
  float minFontSize() const { return minFontSize_; }
  void setMinFontSize(float size);
  bool ellipsis() const { return ellipsis_; }
  void setEllipsis(bool on);
  // The size the rect's text is drawn at: fontSize, or less when shrunk to fit.
  float drawnFontSize();
  // The rect's text was cut to fit.
  bool isTruncated();

  // The layout for the current rect.
  const TextLayout& layout();
  // Size the text wants: unwrapped width, and the height when wrapped at `width` (or unwrapped
  // when width < 0).
  glm::vec2 preferredSize(float width = -1);
  // The text without tags (what is read on screen).
  std::u32string plainText();

  bool usesDistanceField() const override;

 protected:
  void populate(UIMesh& mesh, const UIRectF& rect) override;

 private:
  void parse();
  const TextLayout& layoutFor(glm::vec2 box, bool wrap);
  void fitLine(TextLayout& layout, TextLayoutSettings settings);

  std::string text_;
  bool richText_ = true;
  float minFontSize_ = 0;
  bool ellipsis_ = false;
  float drawnSize_ = 0;
  bool truncated_ = false;
  TextLayoutSettings settings_;
  std::vector<RichElement> elements_;
  bool parsed_ = false;
  TextLayout layout_;
  TextLayoutSettings laidOut_;
  bool hasLayout_ = false;
  TextLayout measure_;
  TextLayoutSettings measured_;
  bool hasMeasure_ = false;
  bool warned_ = false;
};

}  // namespace eng
