#pragma once
// Lays out parsed rich text in a box: word wrap, alignment, line spacing, kerning, monospace and
// character spacing, inline sprites. Pure CPU; the output is quads in the box's local space
// (origin at the box's bottom-left corner, y up, label units).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/text/font.h"
#include "engine/text/rich_text.h"
#include "engine/text/sprite_atlas.h"

namespace eng {

enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextVAlign : uint8_t { Top, Middle, Bottom };

struct TextLayoutSettings {
  float size = 36;              // one em, in label units
  float lineSpacing = 1;        // baseline distance as a multiple of the font's line height
  float characterSpacing = 0;   // label units added after every character
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  bool wrap = true;             // break lines at spaces to fit box.x
  glm::vec2 box{0};             // the label's rectangle size
};

struct TextQuad {
  glm::vec2 min{0}, max{0};     // box-local corners
  glm::vec2 uvMin{0}, uvMax{0}; // uvMin at the top-left corner
  const AtlasSprite* sprite = nullptr;  // inline sprite (sampled from the sprite atlas), else a glyph
  bool hasColor = false;        // a colour tag applies; otherwise the label colour
  glm::vec4 color{1};
  bool bold = false;
  int line = 0;
  int element = 0;              // index into the parsed elements
};

struct TextLine {
  float baseline = 0;           // box-local y
  float left = 0;               // box-local x where the line starts
  float width = 0;              // advance width without trailing spaces
};

struct TextLayout {
  std::vector<TextQuad> quads;
  std::vector<TextLine> lines;
  glm::vec2 preferredSize{0};   // widest line and the height of all lines
  int missingSprites = 0;       // <sprite> names not in the atlas (drawn as nothing)
};

TextLayout layoutText(Font& font, const SpriteAtlas* sprites, const std::vector<RichElement>& elements,
                      const TextLayoutSettings& settings);

// The height of an inline sprite for a text size: the font's ascent.
float inlineSpriteHeight(const Font& font, float size);
// Where an inline sprite's bottom lies relative to the baseline (< 0: below it): the sprite is
// centred on the capitals, as an icon in a line of text is read.
float inlineSpriteBottom(const Font& font, float size);

}  // namespace eng
