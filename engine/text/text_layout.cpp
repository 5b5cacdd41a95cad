/*
 * Turns parsed rich-text elements into positioned quads for glyphs and inline sprites.
 * layoutText() measures the elements into items, breaks these into lines, then aligns and places
 * each line; y points up and the box starts at 0. Items and elements share the same indices, which
 * placement relies on. Pen supplies the kerning to both measuring and placing, so widths and
 * positions agree. Measuring requests glyphs from the font and can therefore add to its atlas.
 */
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kBoldExtra = 0.03f;  // extra advance of bold text, in ems

// One element after measuring. A line break has neither glyph nor sprite and no width; the
// pointers are borrowed from the font and the atlas.
struct Item {
  RichElement::Kind kind;
  char32_t ch = 0;
  const Glyph* glyph = nullptr;
  const AtlasSprite* sprite = nullptr;
  float advance = 0;   // pen advance including spacing
  float spacing = 0;   // the part of advance that is spacing after the character
  float width = 0;     // sprite width (sprites) or glyph advance (glyphs) before monospace
  bool mono = false;
  bool space = false;
};

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// The elements as items with their glyphs or sprites and their advances; counts missing sprites.
std::vector<Item> measureItems(Font& font, const SpriteAtlas* sprites, const std::vector<RichElement>& elements,
                               const TextLayoutSettings& s, int& missingSprites) {
  const float scale = s.size / font.pixelSize();
  const float spriteH = inlineSpriteHeight(font, s.size);
  std::vector<Item> items;
  items.reserve(elements.size());
  for (const RichElement& e : elements) {
    Item it;
    it.kind = e.kind;
    if (e.kind == RichElement::Kind::LineBreak) {
      // Breaks are kept as items so that the indices still match the elements.
      items.push_back(it);
      continue;
    }
    float w = 0;
    if (e.kind == RichElement::Kind::Sprite) {
      it.sprite = sprites ? sprites->find(e.sprite) : nullptr;
      // A missing sprite has no width of its own, but still gets its monospace cell and character
      // spacing.
      if (!it.sprite) ++missingSprites;
      if (it.sprite && it.sprite->size.y > 0) w = spriteH * float(it.sprite->size.x) / float(it.sprite->size.y);
    } else {
      it.ch = e.ch == '\t' ? U' ' : e.ch;
      it.space = isSpace(e.ch);
      it.glyph = font.glyph(it.ch);
      // A glyph that could not be had counts as zero wide, so the rest of the text is still laid
      // out.
      w = (it.glyph ? it.glyph->advance : 0) * scale;
      if (e.bold) w += kBoldExtra * s.size;
    }
    it.width = w;
    it.mono = e.hasMonospace;
    // A monospace cell replaces the natural width in the advance, while it.width keeps the natural
    // one for centring in the cell.
    const float body = e.hasMonospace ? e.monospace.resolve(s.size) : w;
    it.spacing = e.charSpacing.resolve(s.size) + s.characterSpacing;
    it.advance = body + it.spacing;
    items.push_back(it);
  }
  return items;
}

// Widths along a run of items, kerning included.
struct Pen {
  const std::vector<Item>& items;
  Font& font;
  float scale;

  float kern(size_t a, size_t b) const {
    const Item& l = items[a];
    const Item& r = items[b];
    // Sprites have no glyph and so no kerning, and monospace cells must keep their exact pitch.
    if (!l.glyph || !r.glyph || l.mono || r.mono) return 0;
    return font.kerning(l.ch, r.ch) * scale;
  }
  // Advance width of items [b, e) without trailing spaces and the last item's spacing.
  float measure(size_t b, size_t e) const {
    while (e > b && items[e - 1].space) --e;
    float x = 0;
    for (size_t i = b; i < e; ++i) x += (i > b ? kern(i - 1, i) : 0) + items[i].advance;
    // The spacing removed is that of the last item left after trimming, so trailing spaces and the
    // gap after the last character affect neither wrapping nor alignment.
    return e > b ? x - items[e - 1].spacing : 0;
  }
};

// Half-open: items from b up to but not including e. The break or space that ended a line can lie
// outside both neighbouring ranges.
struct Range {
  size_t b, e;
};

// Greedy line breaking: at line breaks, and (when wrapping) after the last space that fits.
std::vector<Range> breakLines(const Pen& pen, const TextLayoutSettings& s) {
  const std::vector<Item>& items = pen.items;
  std::vector<Range> ranges;
  const bool wrap = s.wrap && s.box.x > 0;
  size_t lineStart = 0;
  // Runs one step past the end to close the last line. Text ending in a line break therefore gets
  // an empty last line.
  for (size_t i = 0; i <= items.size(); ++i) {
    if (i == items.size() || items[i].kind == RichElement::Kind::LineBreak) {
      ranges.push_back({lineStart, i});
      lineStart = i + 1;
      continue;
    }
    // A space never causes a wrap, and the first item of a line stays even when it is wider than
    // the box, so each line holds something.
    if (!wrap || items[i].space || i == lineStart) continue;
    // The small tolerance keeps rounding errors from wrapping text that fits exactly.
    if (pen.measure(lineStart, i + 1) <= s.box.x + 0.01f) continue;
    // Overflow: break after the last space of the line, or before this item if there is none.
    size_t brk = i;
    // Searches from i - 1 down to lineStart + 1. A space at lineStart is passed over, since
    // breaking there would leave an empty line.
    for (size_t k = i; k-- > lineStart + 1;)
      if (items[k].space) {
        brk = k;
        break;
      }
    if (brk < i && items[brk].space) {
      // The space at the break belongs to neither line. With items 10 wide and a box of 55, "aa bb
      // cc" overflows at item 6, giving the ranges [0, 5) and [6, 8).
      ranges.push_back({lineStart, brk});
      lineStart = brk + 1;
      while (lineStart < i && items[lineStart].space) ++lineStart;
    } else {
      ranges.push_back({lineStart, i});
      lineStart = i;
    }
  }
  return ranges;
}

// The quads of line `li` (items [r.b, r.e)) from its left edge along its baseline.
void placeLine(const Pen& pen, const std::vector<RichElement>& elements, const TextLayoutSettings& s, Range r, int li,
               const TextLine& line, std::vector<TextQuad>& quads) {
  const float spriteH = inlineSpriteHeight(pen.font, s.size);
  const float spriteBottom = inlineSpriteBottom(pen.font, s.size);
  float x = line.left;
  for (size_t i = r.b; i < r.e; ++i) {
    const Item& it = pen.items[i];
    if (i > r.b) x += pen.kern(i - 1, i);
    const RichElement& e = elements[i];
    const float body = it.advance - it.spacing;
    // Centres the natural width in the monospace cell: a cell of 20 around a width of 12 gives 4.
    // A wider glyph gives a negative inset and sticks out equally on both sides.
    const float inset = it.mono ? (body - it.width) * 0.5f : 0;
    TextQuad q;
    q.hasColor = e.hasColor;
    q.color = e.color;
    q.bold = e.bold;
    q.line = li;
    q.element = int(i);
    if (it.sprite) {
      q.sprite = it.sprite;
      q.min = glm::vec2(x + inset, line.baseline + spriteBottom);
      q.max = q.min + glm::vec2(it.width, spriteH);
      q.uvMin = it.sprite->uvMin;
      q.uvMax = it.sprite->uvMax;
      quads.push_back(q);
    } else if (it.glyph && it.glyph->visible) {
      const Glyph& g = *it.glyph;
      // Half the extra bold advance goes before the glyph, which centres it: at size 20 the extra
      // is 0.6 and the shift 0.3.
      const float boldShift = e.bold ? kBoldExtra * s.size * 0.5f : 0;
      q.min = glm::vec2(x + inset + boldShift, line.baseline) + g.offset * pen.scale;
      q.max = q.min + g.size * pen.scale;
      q.uvMin = g.uvMin;
      q.uvMax = g.uvMax;
      quads.push_back(q);
    }
    // Items without a quad, such as spaces, move the pen as well.
    x += it.advance;
  }
}

}  // namespace

float inlineSpriteHeight(const Font& font, float size) { return font.ascender() * size / font.pixelSize(); }

float inlineSpriteBottom(const Font& font, float size) {
  // Centres the sprite on the capitals. With a cap height of 14 and a sprite height of 20 the
  // bottom is at -3, so the sprite spans -3 to 17 around the middle, 7.
  return (font.capHeight() * size / font.pixelSize() - inlineSpriteHeight(font, size)) * 0.5f;
}

TextLayout layoutText(Font& font, const SpriteAtlas* sprites, const std::vector<RichElement>& elements,
                      const TextLayoutSettings& s) {
  TextLayout out;
  const float scale = s.size / font.pixelSize();
  const std::vector<Item> items = measureItems(font, sprites, elements, s, out.missingSprites);
  const Pen pen{items, font, scale};
  std::vector<Range> ranges = breakLines(pen, s);
  // breakLines() returns one empty range even for no items; dropping it gives empty text no lines
  // and zero height.
  if (elements.empty()) ranges.clear();

  const float ascent = font.ascender() * scale;
  const float descent = font.descender() * scale;
  const float lineAdvance = font.lineHeight() * scale * s.lineSpacing;
  const int n = int(ranges.size());
  const float textHeight = n > 0 ? ascent - descent + (n - 1) * lineAdvance : 0;

  float top = s.box.y;
  // Equal space is left above and below: a box 100 high with 85 of text puts the top at 92.5 and
  // the lowest descent at 7.5. Taller text sticks out evenly at both ends.
  if (s.valign == TextVAlign::Middle) top = (s.box.y + textHeight) * 0.5f;
  if (s.valign == TextVAlign::Bottom) top = textHeight;

  float widest = 0;
  for (int li = 0; li < n; ++li) {
    TextLine line;
    line.width = pen.measure(ranges[li].b, ranges[li].e);
    widest = std::max(widest, line.width);
    line.baseline = top - ascent - li * lineAdvance;
    if (s.align == TextAlign::Center) line.left = (s.box.x - line.width) * 0.5f;
    if (s.align == TextAlign::Right) line.left = s.box.x - line.width;
    placeLine(pen, elements, s, ranges[li], li, line, out.quads);
    out.lines.push_back(line);
  }
  // The width is the widest line after wrapping, not the width of the box.
  out.preferredSize = glm::vec2(widest, textHeight);
  return out;
}

}  // namespace eng
