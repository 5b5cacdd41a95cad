/*
 * Turns a string into positioned quads and caches the work between frames. Text is parsed into
 * elements once, layoutFor() lays these out for a box, and populate() emits the resulting quads
 * into the mesh. Two layouts are kept, one for the label's rect and one for measuring, each beside
 * the settings it was made with, so a changed setting is noticed at the next request. Text, tag
 * parsing and the fit options are not among those settings, so their setters drop the layouts they
 * affect.
 */
#include "engine/ui/label.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/text/font.h"
#include "engine/ui/ui_system.h"

namespace eng {

namespace {
// Decides whether a cached layout still stands. A setting that affects layout but is not compared
// here would leave the old layout in use after a change.
bool sameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b) {
  return a.size == b.size && a.lineSpacing == b.lineSpacing && a.characterSpacing == b.characterSpacing &&
         a.align == b.align && a.valign == b.valign && a.wrap == b.wrap && a.box == b.box;
}
constexpr float kBoldBias = 0.035f;  // distance units the strokes of bold text grow by
}  // namespace

void UILabel::setText(std::string text) {
  if (!changeField(text_, std::move(text))) return;
  parsed_ = false;
  hasLayout_ = hasMeasure_ = false;
  // The missing-sprite warning is given once per text, not at each new layout.
  warned_ = false;
  setDirty();
}

// No cached layout is dropped here: the value is part of the key layoutFor() compares.
void UILabel::setFontSize(float size) { if (changeField(settings_.size, size)) setDirty(); }
void UILabel::setAlignment(TextAlign a) { if (changeField(settings_.align, a)) setDirty(); }
void UILabel::setVerticalAlignment(TextVAlign a) { if (changeField(settings_.valign, a)) setDirty(); }
void UILabel::setWrap(bool on) { if (changeField(settings_.wrap, on)) setDirty(); }
void UILabel::setLineSpacing(float s) { if (changeField(settings_.lineSpacing, s)) setDirty(); }
void UILabel::setCharacterSpacing(float s) { if (changeField(settings_.characterSpacing, s)) setDirty(); }
void UILabel::setRichText(bool on) {
  if (!changeField(richText_, on)) return;
  parsed_ = false;
  hasLayout_ = hasMeasure_ = false;
  setDirty();
}

void UILabel::setMinFontSize(float size) {
  if (!changeField(minFontSize_, size)) return;
  // The limit is not part of the layout key, so the rect's layout is dropped by hand. Measured
  // layouts are never shrunk and stay valid.
  hasLayout_ = false;
  setDirty();
}

void UILabel::setEllipsis(bool on) {
  if (!changeField(ellipsis_, on)) return;
  hasLayout_ = false;
  setDirty();
}

float UILabel::drawnFontSize() {
  layout();
  // drawnSize_ is still 0 if no layout has been fitted yet, as when there is no current UI.
  return drawnSize_ > 0 ? drawnSize_ : settings_.size;
}

bool UILabel::isTruncated() {
  layout();
  return truncated_;
}

bool UILabel::usesDistanceField() const {
  UI* ui = UI::current();
  return ui && ui->distanceFieldText();
}

void UILabel::parse() {
  if (parsed_) return;
  elements_ = parseRichText(text_, richText_);
  parsed_ = true;
}

// The reference points into one of two slots, so a later call with another box or wrap can
// overwrite what it shows.
const TextLayout& UILabel::layoutFor(glm::vec2 box, bool wrap) {
  parse();
  TextLayoutSettings s = settings_;
  s.box = box;
  s.wrap = wrap;
  // The rect's own layout and a measuring layout are cached apart, so content fitting does not
  // throw away the drawn one.
  const bool forRect = box == rect().size() && wrap == settings_.wrap;
  TextLayout& cache = forRect ? layout_ : measure_;
  TextLayoutSettings& key = forRect ? laidOut_ : measured_;
  bool& valid = forRect ? hasLayout_ : hasMeasure_;
  if (valid && sameSettings(key, s)) return cache;
  UI* ui = UI::current();
  if (!ui) {
    cache = TextLayout{};
  } else {
    cache = layoutText(ui->font(), &ui->atlas(), elements_, s);
    if (cache.missingSprites > 0 && !warned_) {
      warned_ = true;
      log::warning("UILabel: a <sprite> name in \"" + text_ + "\" is not in the UI atlas", this);
    }
    if (forRect) fitLine(cache, s);
  }
  // fitLine() worked on its own copy of s, so the key keeps the requested size. With the shrunk
  // size as key, the next call would miss the cache.
  key = s;
  valid = true;
  return cache;
}

void UILabel::fitLine(TextLayout& cache, TextLayoutSettings s) {
  drawnSize_ = s.size;
  truncated_ = false;
  const float width = s.box.x;
  if (s.wrap || width <= 0 || (minFontSize_ <= 0 && !ellipsis_)) return;
  constexpr float kSlack = 0.5f;
  if (cache.preferredSize.x <= width + kSlack) return;
  UI& ui = *UI::current();
  if (minFontSize_ > 0 && minFontSize_ < s.size) {
    // Widths grow with the size; a few steps settle rounding in the glyph metrics.
    for (int step = 0; step < 4 && cache.preferredSize.x > width + kSlack && s.size > minFontSize_; ++step) {
      // At size 40, a text 200 wide in a rect 100 wide is tried at 40 * 100 / 200 = 20. Later
      // steps go 3% below the ratio, and minFontSize_ is the floor.
      s.size = std::max(minFontSize_, s.size * width / cache.preferredSize.x * (step == 0 ? 1.f : 0.97f));
      cache = layoutText(ui.font(), &ui.atlas(), elements_, s);
    }
    drawnSize_ = s.size;
  }
  if (!ellipsis_ || cache.preferredSize.x <= width + kSlack) return;
  // The longest start of the text that fits with the ellipsis after it.
  const char32_t mark = ui.font().hasGlyph(U'\u2026') ? U'\u2026' : U'.';
  auto cut = [&](size_t n) {
    std::vector<RichElement> part(elements_.begin(), elements_.begin() + std::ptrdiff_t(n));
    while (!part.empty() && part.back().kind == RichElement::Kind::Char && part.back().ch == U' ') part.pop_back();
    // The mark takes the style of the last element kept; clearing the sprite turns an inline image
    // into a plain character.
    RichElement e = part.empty() ? RichElement{} : part.back();
    e.kind = RichElement::Kind::Char;
    e.sprite.clear();
    e.ch = mark;
    for (int i = 0; i < (mark == U'.' ? 3 : 1); ++i) part.push_back(e);
    return layoutText(ui.font(), &ui.atlas(), part, s);
  };
  size_t lo = 0, hi = elements_.size();
  // Used as it is when no longer start fits, even if the mark alone is too wide.
  TextLayout best = cut(0);
  while (lo < hi) {
    // Rounded up so that lo = mid makes progress: with lo 0 and hi 1, rounding down would try 0
    // forever.
    const size_t mid = (lo + hi + 1) / 2;
    TextLayout attempt = cut(mid);
    if (attempt.preferredSize.x <= width + kSlack) {
      lo = mid;
      best = std::move(attempt);
    } else {
      hi = mid - 1;
    }
  }
  cache = std::move(best);
  truncated_ = true;
}

const TextLayout& UILabel::layout() { return layoutFor(rect().size(), settings_.wrap); }

glm::vec2 UILabel::preferredSize(float width) {
  if (width < 0) return layoutFor({0, 0}, false).preferredSize;
  // Copied, not referenced: the wrapped layout below may reuse the same measuring slot.
  const glm::vec2 unwrapped = layoutFor({0, 0}, false).preferredSize;
  if (!settings_.wrap || unwrapped.x <= width) return unwrapped;
  return {unwrapped.x, layoutFor({width, 0}, true).preferredSize.y};
}

std::u32string UILabel::plainText() {
  parse();
  return plainTextOf(elements_);
}

void UILabel::populate(UIMesh& mesh, const UIRectF& r) {
  const TextLayout& l = layout();
  const glm::vec3 tint(color());
  const bool sdf = usesDistanceField();
  for (const TextQuad& q : l.quads) {
    const glm::vec2 lo = r.min + q.min, hi = r.min + q.max;
    if (q.sprite) {
      mesh.base.push_back(makeQuad(lo, hi, q.uvMin, q.uvMax, glm::vec4(1)));
      continue;
    }
    const glm::vec4 c = q.hasColor ? q.color : glm::vec4(tint, 1);
    // With a distance field, bold is a bias on the glyph's edge, so one quad is enough.
    const glm::vec3 field = sdf ? glm::vec3(1, 0, q.bold ? kBoldBias : 0) : glm::vec3(0);
    mesh.base.push_back(makeQuad(lo, hi, q.uvMin, q.uvMax, c, field));
    if (q.bold && !sdf) {
      // Coverage glyphs: thicken by a second copy a little to the right.
      const glm::vec2 shift(settings_.size * 0.02f, 0);
      mesh.base.push_back(makeQuad(lo + shift, hi + shift, q.uvMin, q.uvMax, c));
    }
  }
}

}  // namespace eng
