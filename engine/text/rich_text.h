#pragma once
// Rich-text markup for labels. Supported tags:
//   <color=#RRGGBB> <color=#RRGGBBAA> ... </color>    (the value may be quoted)
//   <sprite name=X> or <sprite name="X">              an inline sprite from the atlas
//   <mspace=n> ... </mspace>                          every advance is n label units (n em: n x size)
//   <cspace=n> ... </cspace>                          n units (or em) added after every character
//   <b> ... </b>                                      heavier strokes
// and line breaks ('\n'). Anything else that looks like a tag, a malformed tag, or a closing tag
// with nothing open is kept as literal text. With rich text off the whole text is literal.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

// A length in a tag: label units, or ems of the label's size.
struct TagLength {
  float value = 0;
  bool em = false;
  float resolve(float size) const { return em ? value * size : value; }
  bool operator==(const TagLength&) const = default;
};

struct RichElement {
  enum class Kind : uint8_t { Char, Sprite, LineBreak };
  Kind kind = Kind::Char;
  char32_t ch = 0;
  std::string sprite;      // Kind::Sprite
  bool hasColor = false;   // a <color> tag is in force; otherwise the label's colour is used
  glm::vec4 color{1};      // straight RGBA, 0..1
  bool bold = false;
  bool hasMonospace = false;
  TagLength monospace;
  TagLength charSpacing;   // sum of the <cspace> in force (innermost wins)
};

std::vector<RichElement> parseRichText(std::string_view utf8, bool richText = true);
// The text with every recognised tag removed (what a reader sees, sprites dropped).
std::u32string plainTextOf(const std::vector<RichElement>& elements);

// "#RRGGBB" or "#RRGGBBAA" (hex, either case) to straight RGBA; false when malformed.
bool parseHexColor(std::string_view text, glm::vec4& out);

}  // namespace eng
