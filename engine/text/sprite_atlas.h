#pragma once
// Named sprites packed into one RGBA atlas (premultiplied alpha). Images come from code
// (see art.h) or from colour emoji (EmojiFont). Every atlas holds a plain white sprite, "white".

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/text/bitmap.h"

namespace eng {

struct AtlasSprite {
  std::string name;
  glm::ivec2 size{0};     // pixels, as laid out (an image may be packed smaller and drawn scaled)
  glm::vec2 uvMin{0};     // top-left texel corner in the atlas, v downwards
  glm::vec2 uvMax{0};
  glm::vec4 border{0};    // nine-slice insets in pixels: left, bottom, right, top
  bool hasBorder() const { return border != glm::vec4(0); }
  // The image's alpha at up to 64 x 64 points (its texel centres when smaller), rows from the top;
  // the atlas's pixels may be gone once a texture holds them.
  struct AlphaMask {
    glm::ivec2 size{0};
    std::vector<uint8_t> alpha;
  };
  std::shared_ptr<const AlphaMask> mask;
  // Alpha 0..1 at `at` (0..1 across the image from its top-left), from the mask.
  float alphaAt(glm::vec2 at) const;
};

class SpriteAtlas {
 public:
  explicit SpriteAtlas(int size = 2048) : SpriteAtlas(glm::ivec2(size)) {}
  explicit SpriteAtlas(glm::ivec2 size);

  // Packs a premultiplied RGBA image under `name`. Replacing an existing name keeps the old
  // pixels in the atlas but points the name at the new ones. An image equal to one packed before
  // shares its texels. `size` (zero: the image's) is the sprite's size in pixels when the image is
  // drawn scaled. nullptr when the atlas is full.
  const AtlasSprite* add(const std::string& name, const Bitmap& image, glm::vec4 border = glm::vec4(0),
                         glm::ivec2 size = glm::ivec2(0));
  const AtlasSprite* find(std::string_view name) const;
  // Packs an unnamed image (glyphs of a font sharing this atlas); false when full.
  bool pack(const Bitmap& image, glm::vec2& uvMin, glm::vec2& uvMax);
  const AtlasSprite& white() const { return *white_; }

  glm::ivec2 size() const { return size_; }
  uint32_t revision() const { return revision_; }
  // Process-unique, never reused (for caches keyed by atlas).
  uint64_t id() const { return id_; }
  size_t count() const { return sprites_.size(); }

  // The atlas holds no bitmap of its own: each image packed waits, with its padding, as a block
  // until its texture takes it, and from then on lives only there.
  struct Block {
    glm::ivec2 at{0};  // top-left texel
    Bitmap pixels;
  };
  std::vector<Block> takeBlocks() const;
  bool hasBlocks() const { return !blocks_.empty(); }
  // The blocks not yet taken, drawn into one bitmap of the atlas's size (for tests and tools).
  Bitmap composePixels() const;

 private:
  glm::ivec2 place(const Bitmap& image);
  glm::ivec2 size_;
  mutable std::vector<Block> blocks_;  // mutable: the texture moves them on, the atlas's content stays
  ShelfPacker packer_;
  std::map<std::string, std::unique_ptr<AtlasSprite>, std::less<>> sprites_;
  struct Packed {
    glm::vec2 uvMin, uvMax;
    glm::ivec2 size;
    std::shared_ptr<const AtlasSprite::AlphaMask> mask;
  };
  std::map<uint64_t, Packed> byContent_;  // named images by a hash of their size and pixels
  const AtlasSprite* white_ = nullptr;
  uint32_t revision_ = 1;
  uint64_t id_;
};

// Colour emoji from a bitmap emoji font (one fixed strike), rendered to premultiplied RGBA.
class EmojiFont {
 public:
  static std::unique_ptr<EmojiFont> load(const std::string& path, std::string* error = nullptr);
  ~EmojiFont();
  EmojiFont(const EmojiFont&) = delete;
  EmojiFont& operator=(const EmojiFont&) = delete;

  bool has(char32_t codepoint) const;
  // The emoji as an image `height` pixels tall (0: the font's own strike size); empty if missing.
  Bitmap render(char32_t codepoint, int height = 0) const;

 private:
  EmojiFont() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
