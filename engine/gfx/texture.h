#pragma once
// CPU images and textures. A Texture keeps its pixels on the CPU and is uploaded by the device
// when first drawn, and again after each change; so textures can be made before any device
// exists (and headless, where none is uploaded at all). A sprite atlas's texture keeps no texels
// on the CPU once uploaded. Texture coordinate (0, 0) is the top-left texel, (1, 1) the
// bottom-right one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

// RGBA8 pixels, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4

  Image() = default;
  Image(int w, int h, glm::u8vec4 fill = {0, 0, 0, 0});
  glm::u8vec4 at(int x, int y) const;
  void set(int x, int y, glm::u8vec4 c);
  bool empty() const { return width <= 0 || height <= 0; }
};

// Writes an image as PNG; false with *error on failure.
bool writePng(const std::string& path, const Image& image, std::string* error = nullptr);

enum class TextureFormat {
  Rgba8,   // 4 bytes a texel
  Alpha8,  // 1 byte a texel, sampled as white with that alpha (glyph coverage)
};

enum class TextureFilter { Linear, Nearest };

class Texture {
 public:
  // Pixels may be null (cleared to 0); rows from the top, tightly packed.
  static std::shared_ptr<Texture> create(int width, int height, TextureFormat format,
                                         const void* pixels = nullptr);
  static std::shared_ptr<Texture> fromImage(const Image& image);
  // A 1 x 1 opaque white texture shared by untextured draws.
  static const std::shared_ptr<Texture>& white();

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  int bytesPerTexel() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }
  // width * height * bytesPerTexel() bytes, rows from the top; null for a staged texture.
  const uint8_t* data() const { return external_ ? external_ : pixels_.empty() ? nullptr : pixels_.data(); }
  // Copies a w x h block (rows from the top, tightly packed) to (x, y); clipped to the texture.
  void update(int x, int y, int w, int h, const void* data);
  // Replaces size and pixels.
  void resize(int width, int height, const void* pixels = nullptr);

  // A texture over pixels kept elsewhere (an atlas's bitmap), which must outlive it or be
  // repointed: it holds no copy. `changed` marks a block of them changed, `repoint` all of them.
  static std::shared_ptr<Texture> over(int width, int height, TextureFormat format, const uint8_t* pixels);
  void changed(int x, int y, int w, int h);
  void repoint(int width, int height, const uint8_t* pixels);
  // A texture with no texels on the CPU (an atlas's): its texels arrive as staged blocks, each
  // kept until a device uploads it. A device that meets it later gets only the blocks since.
  static std::shared_ptr<Texture> staged(int width, int height, TextureFormat format);
  bool isStaged() const { return staged_only_; }
  struct Block {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * bytesPerTexel(), rows from the top
  };
  void stage(int x, int y, int w, int h, std::vector<uint8_t> pixels);
  const std::vector<Block>& stagedBlocks() const { return staged_; }
  // A device has uploaded it at least once.
  bool everUploaded() const { return uploaded_; }
  // Alpha 0..255 of a texel; coordinates (from the top left) are clamped into the texture.
  uint8_t alphaAt(int x, int y) const;

  TextureFilter filter = TextureFilter::Linear;
  std::string name;

  // Device bookkeeping: a unique id and a version that grows with every change.
  uint64_t id() const { return id_; }
  uint32_t version() const { return version_; }
  // Texels changed since the device last uploaded: x, y, width, height (width 0 when none),
  // or everything after a resize. The device clears it once uploaded.
  glm::ivec4 dirtyRect() const { return dirty_; }
  bool needsFullUpload() const { return fullDirty_; }
  void markUploaded() const {
    dirty_ = glm::ivec4(0);
    fullDirty_ = false;
    staged_.clear();
    uploaded_ = true;
  }

 private:
  Texture(int width, int height, TextureFormat format);
  uint64_t id_;
  uint32_t version_ = 1;
  int width_;
  int height_;
  TextureFormat format_;
  std::vector<uint8_t> pixels_;      // empty when over external pixels
  const uint8_t* external_ = nullptr;
  mutable glm::ivec4 dirty_{0};
  mutable bool fullDirty_ = true;
  mutable std::vector<Block> staged_;
  mutable bool uploaded_ = false;
  bool staged_only_ = false;
};

class Font;
class SpriteAtlas;

// The texture showing a text atlas (glyphs as Alpha8 distances, sprites as premultiplied RGBA),
// kept in step with it: one per atlas. A font's own atlas is read in place and re-uploaded after
// each change; a sprite atlas hands over each image it packs, which the texture keeps only until
// uploaded. Valid while the atlas lives.
Texture& atlasTexture(const Font& font);
Texture& atlasTexture(const SpriteAtlas& atlas);
// Drops the texture of an atlas that is going away.
void forgetAtlasTexture(const void* atlas);

namespace detail {
// Ids of textures and meshes destroyed since the last call; the device frees their GPU copies.
std::vector<uint64_t> takeReleasedTextures();
std::vector<uint64_t> takeReleasedMeshes();
void releaseMesh(uint64_t id);
uint64_t nextResourceId();
}  // namespace detail

}  // namespace eng
