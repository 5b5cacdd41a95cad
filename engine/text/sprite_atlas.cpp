#include "engine/text/sprite_atlas.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace eng {

namespace {
constexpr int kPad = 2;  // texels of edge extrusion around each sprite
}

uint64_t nextTextId() {
  static uint64_t counter = 0;
  return ++counter;
}

SpriteAtlas::SpriteAtlas(int size) : pixels_(size, size, Bitmap::Format::Rgba8), packer_(size, size), id_(nextTextId()) {
  Bitmap white(4, 4);
  for (auto& p : white.pixels) p = 255;
  white_ = add("white", white);
  // Sample the white sprite at its centre only, so neighbours never bleed in.
  auto* w = const_cast<AtlasSprite*>(white_);
  const glm::vec2 mid = (w->uvMin + w->uvMax) * 0.5f;
  w->uvMin = w->uvMax = mid;
}

glm::ivec2 SpriteAtlas::place(const Bitmap& image) {
  if (image.empty() || image.format != Bitmap::Format::Rgba8) return {-1, -1};
  const glm::ivec2 at = packer_.insert(image.width + 2 * kPad, image.height + 2 * kPad);
  if (at.x < 0) return at;
  const int x0 = at.x + kPad, y0 = at.y + kPad;
  blit(pixels_, image, x0, y0);
  // Extrude the edge texels into the padding so bilinear filtering at the rim stays clean.
  for (int y = -kPad; y < image.height + kPad; ++y) {
    const int sy = std::clamp(y, 0, image.height - 1);
    for (int x = -kPad; x < image.width + kPad; ++x) {
      if (x >= 0 && x < image.width && y >= 0 && y < image.height) continue;
      const int sx = std::clamp(x, 0, image.width - 1);
      std::copy_n(image.at(sx, sy), 4, pixels_.at(x0 + x, y0 + y));
    }
  }
  ++revision_;
  const glm::ivec2 lo = at, hi = at + glm::ivec2(image.width + 2 * kPad, image.height + 2 * kPad);
  if (dirtyHi_.x <= dirtyLo_.x) {
    dirtyLo_ = lo, dirtyHi_ = hi;
  } else {
    dirtyLo_ = glm::min(dirtyLo_, lo), dirtyHi_ = glm::max(dirtyHi_, hi);
  }
  return {x0, y0};
}

glm::ivec4 SpriteAtlas::takeDirtyRect() const {
  const glm::ivec4 r(dirtyLo_, glm::max(dirtyHi_ - dirtyLo_, glm::ivec2(0)));
  dirtyLo_ = dirtyHi_ = glm::ivec2(0);
  return r;
}

bool SpriteAtlas::pack(const Bitmap& image, glm::vec2& uvMin, glm::vec2& uvMax) {
  const glm::ivec2 at = place(image);
  if (at.x < 0) return false;
  const float inv = 1.f / pixels_.width;
  uvMin = glm::vec2(at) * inv;
  uvMax = glm::vec2(at.x + image.width, at.y + image.height) * inv;
  return true;
}

const AtlasSprite* SpriteAtlas::add(const std::string& name, const Bitmap& image, glm::vec4 border) {
  const glm::ivec2 at = place(image);
  if (at.x < 0) return nullptr;
  const int x0 = at.x, y0 = at.y;
  auto s = std::make_unique<AtlasSprite>();
  s->name = name;
  s->size = {image.width, image.height};
  const float inv = 1.f / pixels_.width;
  s->uvMin = glm::vec2(x0, y0) * inv;
  s->uvMax = glm::vec2(x0 + image.width, y0 + image.height) * inv;
  s->border = border;
  const AtlasSprite* out = s.get();
  sprites_[name] = std::move(s);
  return out;
}

const AtlasSprite* SpriteAtlas::find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second.get();
}

struct EmojiFont::Impl {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

EmojiFont::~EmojiFont() = default;

std::unique_ptr<EmojiFont> EmojiFont::load(const std::string& path, std::string* error) {
  std::unique_ptr<EmojiFont> f(new EmojiFont());
  f->impl_ = std::make_unique<Impl>();
  auto fail = [&](const std::string& why) -> std::unique_ptr<EmojiFont> {
    if (error) *error = why;
    return nullptr;
  };
  if (FT_Init_FreeType(&f->impl_->lib)) return fail("FreeType could not start");
  if (FT_New_Face(f->impl_->lib, path.c_str(), 0, &f->impl_->face)) return fail("cannot open font '" + path + "'");
  FT_Face face = f->impl_->face;
  if (face->num_fixed_sizes > 0) {
    if (FT_Select_Size(face, 0)) return fail("cannot select the emoji strike of '" + path + "'");
  } else if (FT_Set_Pixel_Sizes(face, 0, 128)) {
    return fail("cannot size '" + path + "'");
  }
  return f;
}

bool EmojiFont::has(char32_t c) const { return FT_Get_Char_Index(impl_->face, c) != 0; }

Bitmap EmojiFont::render(char32_t c, int height) const {
  FT_Face face = impl_->face;
  const FT_UInt index = FT_Get_Char_Index(face, c);
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_COLOR | FT_LOAD_RENDER)) return {};
  const FT_Bitmap& bm = face->glyph->bitmap;
  if (bm.width == 0 || bm.rows == 0) return {};
  Bitmap out(int(bm.width), int(bm.rows));
  for (int y = 0; y < int(bm.rows); ++y) {
    const uint8_t* row = bm.buffer + y * bm.pitch;
    for (int x = 0; x < int(bm.width); ++x) {
      uint8_t* o = out.at(x, y);
      if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {  // already premultiplied
        o[0] = row[x * 4 + 2], o[1] = row[x * 4 + 1], o[2] = row[x * 4 + 0], o[3] = row[x * 4 + 3];
      } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        o[0] = o[1] = o[2] = o[3] = row[x];
      } else {
        return {};
      }
    }
  }
  if (height > 0 && height != out.height) {
    const int w = std::max(1, int(std::lround(double(out.width) * height / out.height)));
    out = resized(out, w, height);
  }
  return out;
}

}  // namespace eng
