/*
 * Packs images into one RGBA atlas and renders colour emoji to bitmaps. add() and pack() both
 * place an image through place(), which reserves room, pads the edges and queues the result as a
 * block; add() also names the image and reuses the texels of equal content. The queued blocks are
 * the only copy of the pixels here, and takeBlocks() hands them over once. Uv boxes, sprite sizes
 * and alpha masks stay behind, so lookups and alpha tests work without the pixels.
 */
#include "engine/text/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace eng {

namespace {
constexpr int kPad = 2;  // texels of edge extrusion around each sprite
}

uint64_t nextTextId() {
  // The first id is 1, so the 0 that a Font starts with is never issued. Fonts and atlases draw
  // from the same counter.
  static uint64_t counter = 0;
  return ++counter;
}

SpriteAtlas::SpriteAtlas(glm::ivec2 size) : size_(size), packer_(size.x, size.y), id_(nextTextId()) {
  Bitmap white(4, 4);
  for (auto& p : white.pixels) p = 255;
  white_ = add("white", white);
  // Sample the white sprite at its centre only, so neighbours never bleed in.
  auto* w = const_cast<AtlasSprite*>(white_);
  // Collapsing the box to a point affects this sprite only; the entry in byContent_ keeps the full
  // box for later images with the same content.
  const glm::vec2 mid = (w->uvMin + w->uvMax) * 0.5f;
  w->uvMin = w->uvMax = mid;
}

glm::ivec2 SpriteAtlas::place(const Bitmap& image) {
  if (image.empty() || image.format != Bitmap::Format::Rgba8) return {-1, -1};
  // Room is reserved for the padding as well: a 10 x 6 image takes 14 x 10 texels.
  const glm::ivec2 at = packer_.insert(image.width + 2 * kPad, image.height + 2 * kPad);
  if (at.x < 0) return at;
  Bitmap block(image.width + 2 * kPad, image.height + 2 * kPad);
  blit(block, image, kPad, kPad);
  // Extrude the edge texels into the padding so bilinear filtering at the rim stays clean.
  for (int y = 0; y < block.height; ++y) {
    // Clamping maps each padding texel to the nearest image texel. With a width of 10, columns 0
    // and 1 copy image column 0, and columns 12 and 13 copy column 9.
    const int sy = std::clamp(y - kPad, 0, image.height - 1);
    for (int x = 0; x < block.width; ++x) {
      if (x >= kPad && x < kPad + image.width && y >= kPad && y < kPad + image.height) continue;
      const int sx = std::clamp(x - kPad, 0, image.width - 1);
      std::copy_n(image.at(sx, sy), 4, block.at(x, y));
    }
  }
  // The block keeps the padded corner, while the caller gets the corner of the image itself, kPad
  // further in.
  blocks_.push_back({at, std::move(block)});
  ++revision_;
  return at + kPad;
}

// Leaves the queue empty, so a second call returns only what was packed in between, and
// composePixels() no longer draws the blocks taken.
std::vector<SpriteAtlas::Block> SpriteAtlas::takeBlocks() const { return std::exchange(blocks_, {}); }

Bitmap SpriteAtlas::composePixels() const {
  Bitmap out(size_.x, size_.y);
  for (const Block& b : blocks_) blit(out, b.pixels, b.at.x, b.at.y);
  return out;
}

// Unlike add(), this neither hashes nor names the image, so equal images take separate room. The
// uv outputs are untouched on failure.
bool SpriteAtlas::pack(const Bitmap& image, glm::vec2& uvMin, glm::vec2& uvMax) {
  const glm::ivec2 at = place(image);
  if (at.x < 0) return false;
  const glm::vec2 inv = 1.f / glm::vec2(size_);
  uvMin = glm::vec2(at) * inv;
  uvMax = glm::vec2(at.x + image.width, at.y + image.height) * inv;
  return true;
}

namespace {

// 64 bits over the size and pixels, eight bytes a step (images are hashed as they are packed).
uint64_t contentHash(const Bitmap& image) {
  // Seeding with the size keeps a 2 x 8 and a 4 x 4 image with the same bytes apart.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(image.width)) << 32 | uint32_t(image.height));
  auto mix = [&](uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
  };
  const uint8_t* p = image.pixels.data();
  const size_t n = image.pixels.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    mix(v);
  }
  uint64_t tail = 0;
  // The last 0 to 7 bytes are padded with zeros, and mixing in the length tells that padding from
  // real zero bytes.
  std::memcpy(&tail, p + i, n - i);
  mix(tail ^ n);
  return h;
}

std::shared_ptr<const AtlasSprite::AlphaMask> alphaMask(const Bitmap& image) {
  constexpr int kMax = 64;
  auto m = std::make_shared<AtlasSprite::AlphaMask>();
  // Each axis is capped by itself, so a 256 x 16 image gets a 64 x 16 mask.
  m->size = glm::min(glm::ivec2(image.width, image.height), glm::ivec2(kMax));
  m->alpha.resize(size_t(m->size.x) * m->size.y);
  for (int y = 0; y < m->size.y; ++y)
    for (int x = 0; x < m->size.x; ++x) {
      // Samples the middle of each mask cell: 256 columns reduced to 64 read columns 2, 6, 10 and
      // so on up to 254. An axis of 64 or fewer texels is read one to one.
      const int sx = std::min(image.width - 1, int((x + 0.5f) * image.width / m->size.x));
      const int sy = std::min(image.height - 1, int((y + 0.5f) * image.height / m->size.y));
      m->alpha[size_t(y) * m->size.x + x] = image.at(sx, sy)[3];
    }
  return m;
}

}  // namespace

float AtlasSprite::alphaAt(glm::vec2 at) const {
  if (!mask || mask->alpha.empty()) return 0.f;
  // The clamp brings a coordinate of exactly 1 back to the last cell (64 to 63) and points outside
  // the image to its edge.
  const glm::ivec2 p = glm::clamp(glm::ivec2(glm::floor(at * glm::vec2(mask->size))), glm::ivec2(0), mask->size - 1);
  return mask->alpha[size_t(p.y) * mask->size.x + p.x] / 255.f;
}

const AtlasSprite* SpriteAtlas::add(const std::string& name, const Bitmap& image, glm::vec4 border, glm::ivec2 size) {
  if (image.empty() || image.format != Bitmap::Format::Rgba8) return nullptr;
  const uint64_t key = contentHash(image);
  // A repeated image takes no room, queues no block and leaves the revision alone; only a new
  // AtlasSprite is made, sharing the uv box and mask.
  auto known = byContent_.find(key);
  if (known == byContent_.end()) {
    const glm::ivec2 at = place(image);
    if (at.x < 0) return nullptr;
    const glm::vec2 inv = 1.f / glm::vec2(size_);
    Packed p{glm::vec2(at) * inv, glm::vec2(at.x + image.width, at.y + image.height) * inv,
             {image.width, image.height}, alphaMask(image)};
    known = byContent_.emplace(key, std::move(p)).first;
  }
  const Packed& p = known->second;
  auto s = std::make_unique<AtlasSprite>();
  s->name = name;
  // Both sides must be positive for the given size to count; otherwise the image's own size is
  // used.
  s->size = size.x > 0 && size.y > 0 ? size : p.size;
  s->uvMin = p.uvMin;
  s->uvMax = p.uvMax;
  s->border = border;
  s->mask = p.mask;
  const AtlasSprite* out = s.get();
  // Replacing a name destroys its previous AtlasSprite, so pointers to that one must not be used
  // afterwards.
  sprites_[name] = std::move(s);
  return out;
}

const AtlasSprite* SpriteAtlas::find(std::string_view name) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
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
  // Bitmap strikes come in fixed sizes and cannot be set freely, so the first is selected; 128
  // pixels applies only to a font without strikes.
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
        // Coverage copied to all four channels is white in premultiplied form.
        o[0] = o[1] = o[2] = o[3] = row[x];
      } else {
        return {};
      }
    }
  }
  if (height > 0 && height != out.height) {
    // Keeps the proportions: a 136 x 128 strike at height 32 becomes 34 wide. The minimum of 1
    // keeps a very narrow image from vanishing.
    const int w = std::max(1, int(std::lround(double(out.width) * height / out.height)));
    out = resized(out, w, height);
  }
  return out;
}

}  // namespace eng
