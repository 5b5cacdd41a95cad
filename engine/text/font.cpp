/*
 * Loads a scalable font through FreeType and rasterises glyphs on first request into either the
 * font's own one-channel atlas or a shared sprite atlas. glyph() is the centre: it answers from a
 * cache, or else loads, renders, places and caches the glyph. prepare() and shapeLine() go through
 * it, so both can add to the atlas. The FreeType library and face belong to Impl, and metrics are
 * kept as floats in pixels at the rasterisation size.
 */
#include "engine/text/font.h"

#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

namespace eng {

uint64_t nextTextId();  // sprite_atlas.cpp

struct Font::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~Impl() {
    // The face must go before the library, because FT_Done_FreeType also destroys faces still open
    // in it. The null checks cover a load that stopped halfway.
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

// Defined here, where Impl is complete, since unique_ptr needs the full type to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path, const FontSettings& settings, std::string* error) {
  // Returning after a failed step destroys the half-built font, and Impl then releases whatever
  // FreeType had already opened.
  auto fail = [&](const std::string& why) -> std::unique_ptr<Font> {
    if (error) *error = why;
    return nullptr;
  };
  if (settings.pixelSize < 4 || settings.atlasSize < 64 || settings.spread < 1)
    return fail("bad font settings");
  std::unique_ptr<Font> font(new Font());
  font->id_ = nextTextId();
  font->settings_ = settings;
  font->impl_ = std::make_unique<Impl>();
  Impl& im = *font->impl_;
  if (FT_Init_FreeType(&im.lib)) return fail("FreeType could not start");
  if (settings.sdf) {
    FT_Int spread = settings.spread;
    // Set before the first glyph is rendered, so that the whole atlas shares one distance range.
    // The library is this font's own, so other fonts keep their spread.
    FT_Property_Set(im.lib, "bsdf", "spread", &spread);
  }
  if (FT_New_Face(im.lib, path.c_str(), 0, &im.face)) return fail("cannot open font '" + path + "'");
  if (!FT_IS_SCALABLE(im.face)) return fail("font '" + path + "' is not scalable");
  if (FT_Set_Pixel_Sizes(im.face, 0, static_cast<FT_UInt>(settings.pixelSize + 0.5f)))
    return fail("cannot size font '" + path + "'");
  const FT_Size_Metrics& m = im.face->size->metrics;
  // FreeType reports these in 26.6 fixed point: 2304 becomes 36 pixels.
  font->ascender_ = m.ascender / 64.f;
  font->descender_ = m.descender / 64.f;
  font->lineHeight_ = m.height / 64.f;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(im.face, FT_SFNT_OS2));
  // The OS/2 table carries a cap height only from version 2 on. It is in font units: 700 of 1000
  // at pixelSize 48 gives 33.6. Without it the top of an unhinted H is measured, and failing that
  // a share of the ascender is used.
  if (os2 && os2->version >= 2 && os2->sCapHeight > 0 && im.face->units_per_EM > 0)
    font->capHeight_ = float(os2->sCapHeight) * settings.pixelSize / float(im.face->units_per_EM);
  else if (!FT_Load_Char(im.face, 'H', FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
    font->capHeight_ = im.face->glyph->metrics.horiBearingY / 64.f;
  if (font->capHeight_ <= 0) font->capHeight_ = font->ascender_ * 0.7f;
  font->atlas_ = Bitmap(settings.atlasSize, settings.atlasSize, Bitmap::Format::Alpha8);
  font->packer_ = ShelfPacker(settings.atlasSize, settings.atlasSize);
  return font;
}

std::unique_ptr<Font> Font::load(const std::string& path, const FontSettings& settings, SpriteAtlas& shared,
                                 std::string* error) {
  FontSettings own = settings;
  // Just large enough to pass the settings check; the bitmap made from it is dropped below.
  own.atlasSize = 64;  // unused
  auto font = load(path, own, error);
  if (!font) return nullptr;
  font->settings_.atlasSize = shared.size().x;
  font->atlas_ = Bitmap();
  // From here on glyph() packs into the shared atlas and leaves packer_ and atlas_ alone.
  font->shared_ = &shared;
  return font;
}

void Font::prepare(std::u32string_view chars) {
  for (char32_t c : chars) glyph(c);
}

bool Font::hasGlyph(char32_t c) const { return FT_Get_Char_Index(impl_->face, c) != 0; }

const Glyph* Font::glyph(char32_t c) {
  if (auto it = glyphs_.find(c); it != glyphs_.end()) return &it->second;
  // Without this check a glyph that did not fit would be rendered again on each request, and
  // overflow_ would count it more than once.
  if (unplaced_.count(c)) return nullptr;
  FT_Face face = impl_->face;
  Glyph g;
  g.codepoint = c;
  g.index = FT_Get_Char_Index(face, c);
  if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
    // A glyph that fails to load is replaced by glyph 0, the missing-glyph box, cached under the
    // requested code point.
    if (g.index == 0 || FT_Load_Glyph(face, 0, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return nullptr;
    g.index = 0;
  }
  FT_GlyphSlot slot = face->glyph;
  g.advance = slot->advance.x / 64.f;
  const bool hasOutline = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0;
  // Distance fields come from the anti-aliased coverage bitmap (FreeType's bitmap SDF pass), which is
  // several times faster than the outline SDF renderer at the same quality for UI sizes.
  bool rendered = hasOutline && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
  if (rendered && settings_.sdf && slot->bitmap.width > 0)
    rendered = FT_Render_Glyph(slot, FT_RENDER_MODE_SDF) == 0;
  if (rendered && slot->bitmap.width > 0 && slot->bitmap.rows > 0) {
    const FT_Bitmap& bm = slot->bitmap;
    const int w = int(bm.width), h = int(bm.rows);
    auto overflow = [&]() -> const Glyph* {
      ++overflow_;
      unplaced_.insert(c);
      return nullptr;
    };
    if (shared_) {
      Bitmap rgba(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // Rows are stepped by pitch, not width, because FreeType may pad them.
          const uint8_t v = bm.buffer[y * bm.pitch + x];
          uint8_t* p = rgba.at(x, y);
          p[0] = p[1] = p[2] = settings_.sdf ? 255 : v;
          p[3] = v;
        }
      if (!shared_->pack(rgba, g.uvMin, g.uvMax)) return overflow();
    } else {
      // One texel of empty border keeps bilinear sampling from bleeding into neighbours.
      const glm::ivec2 at = packer_.insert(w + 2, h + 2);
      if (at.x < 0) return overflow();
      for (int y = 0; y < h; ++y)
        std::memcpy(atlas_.at(at.x + 1, at.y + 1 + y), bm.buffer + y * bm.pitch, size_t(w));
      const float inv = 1.f / settings_.atlasSize;
      // The uv box leaves out the border: a 30 x 40 glyph inserted at (10, 20) covers texels (11,
      // 21) to (41, 61), divided by the atlas side.
      g.uvMin = glm::vec2(at.x + 1, at.y + 1) * inv;
      g.uvMax = glm::vec2(at.x + 1 + w, at.y + 1 + h) * inv;
    }
    g.size = glm::vec2(w, h);
    // bitmap_top is the height of the top row above the baseline, so a top of 36 with 48 rows puts
    // the bottom at -12.
    g.offset = glm::vec2(float(slot->bitmap_left), float(slot->bitmap_top - h));
    g.visible = true;
    ++revision_;
  }
  // Glyphs without a bitmap, such as a space, are cached too, for their advance. Map nodes do not
  // move on a rehash, so pointers handed out earlier survive later insertions.
  return &glyphs_.emplace(c, g).first->second;
}

float Font::kerning(char32_t left, char32_t right) const {
  FT_Face face = impl_->face;
  if (!FT_HAS_KERNING(face)) return 0;
  FT_Vector k{0, 0};
  if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_UNFITTED, &k))
    return 0;
  return k.x / 64.f;
}

ShapedLine shapeLine(Font& font, std::u32string_view text, float size, float letterSpacing) {
  ShapedLine line;
  line.text = text;
  line.penX.reserve(text.size());
  const float scale = size / font.pixelSize();
  float x = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i > 0) x += font.kerning(text[i - 1], text[i]) * scale;
    line.penX.push_back(x);
    const Glyph* g = font.glyph(text[i]);
    x += (g ? g->advance : 0) * scale + letterSpacing;
  }
  // The spacing after the last character is not part of the line. Two advances of 12 with spacing
  // 2 and no kerning put the pens at 0 and 14 and give a width of 26.
  line.width = text.empty() ? 0 : x - letterSpacing;
  return line;
}

}  // namespace eng
