#pragma once
// A FreeType font rasterised into a one-channel glyph atlas: signed distance fields by default
// (edge at 0.5, inside above), so text stays crisp at any scale; plain coverage on request.
// Glyphs are rasterised on first use (or by prepare()); the atlas revision tells the GPU side when to upload again.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <glm/glm.hpp>

#include "engine/text/bitmap.h"
#include "engine/text/sprite_atlas.h"

namespace eng {

struct FontSettings {
  float pixelSize = 48;   // rasterisation size of one em, in atlas pixels
  int atlasSize = 1024;   // square atlas side
  int spread = 8;         // SDF range in atlas pixels on each side of the edge
  bool sdf = true;        // false: coverage bitmaps
};

// One rasterised glyph. Metrics are in atlas pixels at FontSettings::pixelSize, y up from the baseline.
struct Glyph {
  char32_t codepoint = 0;
  uint32_t index = 0;     // FreeType glyph index
  float advance = 0;      // pen advance
  glm::vec2 offset{0};    // bottom-left corner of the bitmap box relative to the pen on the baseline
  glm::vec2 size{0};      // bitmap box size (includes the SDF padding)
  glm::vec2 uvMin{0};     // atlas coordinates: uvMin is the box's top-left texel corner, v grows downwards
  glm::vec2 uvMax{0};
  bool visible = false;   // has a bitmap (space does not)
};

class Font {
 public:
  // Loads a font file; nullptr and an error text on failure.
  static std::unique_ptr<Font> load(const std::string& path, const FontSettings& settings = {},
                                    std::string* error = nullptr);
  // The same, with glyphs packed into a shared RGBA sprite atlas instead of an own atlas, so text
  // and sprites can share one texture. Distance-field texels are (255, 255, 255, distance),
  // coverage texels premultiplied white. The atlas must outlive the font.
  static std::unique_ptr<Font> load(const std::string& path, const FontSettings& settings, SpriteAtlas& shared,
                                    std::string* error = nullptr);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontSettings& settings() const { return settings_; }
  float pixelSize() const { return settings_.pixelSize; }
  // Vertical metrics at pixelSize: ascender above the baseline (> 0), descender below (< 0),
  // lineHeight the baseline-to-baseline distance.
  float ascender() const { return ascender_; }
  float descender() const { return descender_; }
  float lineHeight() const { return lineHeight_; }
  // Height of the capitals above the baseline at pixelSize (the font's own figure, else the H's).
  float capHeight() const { return capHeight_; }

  // The glyph for a code point, rasterised if needed. A code point the font lacks gives its
  // missing-glyph box; nullptr only when the atlas is full.
  const Glyph* glyph(char32_t c);
  // Rasterises these code points now (about a millisecond each), so later frames don't.
  void prepare(std::u32string_view chars);
  bool hasGlyph(char32_t c) const;
  // Kerning adjustment between two code points, in pixels at pixelSize (usually <= 0).
  float kerning(char32_t left, char32_t right) const;

  // The own atlas (empty when sharing a sprite atlas).
  const Bitmap& atlas() const { return atlas_; }
  SpriteAtlas* sharedAtlas() const { return shared_; }
  // Increases whenever a glyph is added to the atlas.
  uint32_t revision() const { return revision_; }
  // Process-unique, never reused (for caches keyed by font).
  uint64_t id() const { return id_; }
  // Glyphs that could not be placed because the atlas was full.
  int overflowCount() const { return overflow_; }

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  FontSettings settings_;
  float ascender_ = 0, descender_ = 0, lineHeight_ = 0, capHeight_ = 0;
  Bitmap atlas_;
  SpriteAtlas* shared_ = nullptr;
  ShelfPacker packer_{1, 1};
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unordered_set<char32_t> unplaced_;  // did not fit; not retried
  uint32_t revision_ = 1;
  uint64_t id_ = 0;
  int overflow_ = 0;
};

// Pen positions of a single line of plain text with kerning: x of each glyph's pen and the total
// advance, in the units of `size` (one em).
struct ShapedLine {
  std::u32string text;
  std::vector<float> penX;
  float width = 0;
};
ShapedLine shapeLine(Font& font, std::u32string_view text, float size, float letterSpacing = 0);

}  // namespace eng
