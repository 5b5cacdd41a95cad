#pragma once
// Named sprites packed into one RGBA atlas (premultiplied alpha). Images come from code
// (see art.h) or from colour emoji (EmojiFont). Every atlas holds a plain white sprite, "white".

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/text/bitmap.h"

namespace eng {

struct AtlasSprite {
  std::string name;
  glm::ivec2 size{0};     // pixels
  glm::vec2 uvMin{0};     // top-left texel corner in the atlas, v downwards
  glm::vec2 uvMax{0};
  glm::vec4 border{0};    // nine-slice insets in pixels: left, bottom, right, top
  bool hasBorder() const { return border != glm::vec4(0); }
};

class SpriteAtlas {
 public:
  explicit SpriteAtlas(int size = 2048);

  // Packs a premultiplied RGBA image under `name`. Replacing an existing name keeps the old
  // pixels in the atlas but points the name at the new ones. nullptr when the atlas is full.
  const AtlasSprite* add(const std::string& name, const Bitmap& image, glm::vec4 border = glm::vec4(0));
  const AtlasSprite* find(std::string_view name) const;
  // Packs an unnamed image (glyphs of a font sharing this atlas); false when full.
  bool pack(const Bitmap& image, glm::vec2& uvMin, glm::vec2& uvMax);
  const AtlasSprite& white() const { return *white_; }

  const Bitmap& pixels() const { return pixels_; }
  uint32_t revision() const { return revision_; }
  // Process-unique, never reused (for caches keyed by atlas).
  uint64_t id() const { return id_; }
  // The pixels changed since the last call (x, y, width, height; zero size when none), then clears
  // it. Its one reader is the atlas's texture.
  glm::ivec4 takeDirtyRect() const;
  size_t count() const { return sprites_.size(); }

 private:
  glm::ivec2 place(const Bitmap& image);
  Bitmap pixels_;
  ShelfPacker packer_;
  std::map<std::string, std::unique_ptr<AtlasSprite>, std::less<>> sprites_;
  const AtlasSprite* white_ = nullptr;
  uint32_t revision_ = 1;
  uint64_t id_;
  mutable glm::ivec2 dirtyLo_{0}, dirtyHi_{0};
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
