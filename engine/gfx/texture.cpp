/*
 * Holds texels for a device to upload and records what changed: a dirty block, a full-upload flag
 * or a queue of staged blocks, with a version bump for each change. A texture owns its pixels,
 * points at pixels kept elsewhere, or keeps none and only passes blocks on. Destroyed textures
 * leave their ids in a list for the device to collect. On top sits a cache from atlas address to
 * texture, which atlasTexture brings up to date at each call and forgetAtlasTexture clears when an
 * atlas goes.
 */
#include "engine/gfx/texture.h"

#include <stb_image_write.h>

#include <map>

#include "engine/text/font.h"
#include "engine/text/sprite_atlas.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace eng {

namespace {
std::vector<uint64_t> g_releasedTextures;
std::vector<uint64_t> g_releasedMeshes;
uint64_t g_nextId = 1;
}  // namespace

namespace detail {
// The exchange leaves an empty list behind, so each released id is handed out once.
std::vector<uint64_t> takeReleasedTextures() { return std::exchange(g_releasedTextures, {}); }
std::vector<uint64_t> takeReleasedMeshes() { return std::exchange(g_releasedMeshes, {}); }
void releaseMesh(uint64_t id) { g_releasedMeshes.push_back(id); }
uint64_t nextResourceId() { return g_nextId++; }
}  // namespace detail

Image::Image(int w, int h, glm::u8vec4 fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4) {
  for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], &fill, 4);
}

glm::u8vec4 Image::at(int x, int y) const {
  // There is no range check, so x and y must lie inside the image. In a 10 wide image, (3, 2)
  // starts at byte (2 * 10 + 3) * 4 = 92.
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void Image::set(int x, int y, glm::u8vec4 c) {
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  std::memcpy(&pixels[i], &c, 4);
}

bool writePng(const std::string& path, const Image& image, std::string* error) {
  if (image.empty()) {
    if (error) *error = "no pixels to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    if (error) *error = "cannot write PNG " + path;
    return false;
  }
  return true;
}

// Sizes below 1 are raised to 1, so there is at least one texel to allocate.
Texture::Texture(int width, int height, TextureFormat format)
    : id_(detail::nextResourceId()), width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format) {
  pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerTexel(), 0);
}

Texture::~Texture() { g_releasedTextures.push_back(id_); }

std::shared_ptr<Texture> Texture::create(int width, int height, TextureFormat format, const void* pixels) {
  std::shared_ptr<Texture> t(new Texture(width, height, format));
  // The copy length comes from the raised size, so a zero or negative size must skip it: the
  // caller's buffer need not hold even one texel.
  if (pixels && width > 0 && height > 0) std::memcpy(t->pixels_.data(), pixels, t->pixels_.size());
  return t;
}

std::shared_ptr<Texture> Texture::fromImage(const Image& image) {
  return create(image.width, image.height, TextureFormat::Rgba8, image.pixels.empty() ? nullptr : image.pixels.data());
}

const std::shared_ptr<Texture>& Texture::white() {
  static const std::shared_ptr<Texture> w = [] {
    const uint8_t px[4] = {255, 255, 255, 255};
    auto t = create(1, 1, TextureFormat::Rgba8, px);
    t->name = "white";
    return t;
  }();
  return w;
}

void Texture::update(int x, int y, int w, int h, const void* data) {
  // External pixels are only borrowed and read-only here, so a texture over them ignores updates.
  if (!data || w <= 0 || h <= 0 || external_) return;
  const int bpp = bytesPerTexel();
  const auto* src = static_cast<const uint8_t*>(data);
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    // The source keeps its full row length w even when clipped. With x = -2 and w = 5, columns 0
    // to 2 are written and each row is read from its third texel.
    const uint8_t* from = src + (static_cast<size_t>(row - y) * w + (x0 - x)) * bpp;
    uint8_t* to = pixels_.data() + (static_cast<size_t>(row) * width_ + x0) * bpp;
    std::memcpy(to, from, static_cast<size_t>(x1 - x0) * bpp);
  }
  changed(x0, y0, x1 - x0, y1 - y0);
}

void Texture::changed(int x, int y, int w, int h) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  if (x0 >= x1 || y0 >= y1) return;
  // Width 0 stands for no dirty block, which works because empty blocks have returned by now.
  if (dirty_.z == 0) {
    dirty_ = {x0, y0, x1 - x0, y1 - y0};
  } else {
    // Grows to the box around both blocks, including texels between them: {0, 0, 2, 2} and {5, 5,
    // 1, 1} become {0, 0, 6, 6}.
    const int dx0 = std::min(dirty_.x, x0), dy0 = std::min(dirty_.y, y0);
    const int dx1 = std::max(dirty_.x + dirty_.z, x1), dy1 = std::max(dirty_.y + dirty_.w, y1);
    dirty_ = {dx0, dy0, dx1 - dx0, dy1 - dy0};
  }
  ++version_;
}

void Texture::resize(int width, int height, const void* pixels) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // From here the texture owns its pixels again, even if it was over external ones.
  external_ = nullptr;
  pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerTexel(), 0);
  if (pixels && width > 0 && height > 0) std::memcpy(pixels_.data(), pixels, pixels_.size());
  fullDirty_ = true;
  ++version_;
}

std::shared_ptr<Texture> Texture::over(int width, int height, TextureFormat format, const uint8_t* pixels) {
  std::shared_ptr<Texture> t(new Texture(0, 0, format));
  t->repoint(width, height, pixels);
  return t;
}

std::shared_ptr<Texture> Texture::staged(int width, int height, TextureFormat format) {
  std::shared_ptr<Texture> t(new Texture(0, 0, format));
  t->width_ = std::max(width, 1);
  t->height_ = std::max(height, 1);
  // Drops the single texel the constructor made, so that data() returns null for a staged texture.
  t->pixels_.clear();
  t->pixels_.shrink_to_fit();
  t->staged_only_ = true;
  return t;
}

void Texture::stage(int x, int y, int w, int h, std::vector<uint8_t> pixels) {
  // A block whose byte count does not match its size is dropped without a version bump.
  if (w <= 0 || h <= 0 || pixels.size() != size_t(w) * h * bytesPerTexel()) return;
  staged_.push_back({x, y, w, h, std::move(pixels)});
  ++version_;
}

void Texture::repoint(int width, int height, const uint8_t* pixels) {
  if (!pixels || width <= 0 || height <= 0) {
    // With nothing to point at, the texture falls back to zeroed pixels of its own.
    resize(width, height);
    return;
  }
  width_ = width;
  height_ = height;
  external_ = pixels;
  pixels_.clear();
  pixels_.shrink_to_fit();
  // Set even when the pointer and size are the same as before: syncAtlas repoints to the same
  // bitmap to have all of it uploaded again.
  fullDirty_ = true;
  ++version_;
}

namespace {

struct AtlasEntry {
  std::shared_ptr<Texture> texture;
  uint64_t owner = 0;  // the atlas's id, so that a new atlas at a freed one's address starts afresh
  const uint8_t* data = nullptr;
  uint32_t revision = 0;
};
// g_recent points into this map. Inserting into a std::map leaves other entries where they are, so
// only an erase can break those pointers.
std::map<const void*, AtlasEntry> g_atlases;
// The entries looked up last, newest first: a frame's drawing asks for the same few atlases
// (a font's, the sprites') again and again, in turn.
struct RecentAtlas {
  const void* key = nullptr;
  AtlasEntry* entry = nullptr;
};
RecentAtlas g_recent[4];

// Moves the entry to the front of g_recent. Slot 0 is skipped because atlasEntry has just checked
// it. From A B C D, asking for C gives C A B D, and asking for a new E gives E A B C.
AtlasEntry& findAtlasEntry(const void* key) {
  RecentAtlas found{key, nullptr};
  int at = 3;  // the slot freed: the found one's, or the oldest
  for (int i = 1; i < 4; ++i)
    if (g_recent[i].key == key && g_recent[i].entry) {
      found = g_recent[i];
      at = i;
      break;
    }
  if (!found.entry) found.entry = &g_atlases[key];
  for (int i = at; i > 0; --i) g_recent[i] = g_recent[i - 1];
  g_recent[0] = found;
  return *found.entry;
}

inline AtlasEntry& atlasEntry(const void* key) {
  if (g_recent[0].key == key && g_recent[0].entry) [[likely]]
    return *g_recent[0].entry;
  return findAtlasEntry(key);
}

// `dirty` gives the block changed since the last sync (zero size: not known, all of it).
template <class Dirty>
Texture& syncAtlas(const void* key, uint64_t owner, const Bitmap& bitmap, uint32_t revision, Dirty dirty) {
  AtlasEntry& e = atlasEntry(key);
  if (e.owner != owner) e = AtlasEntry{nullptr, owner};
  const TextureFormat format = bitmap.format == Bitmap::Format::Alpha8 ? TextureFormat::Alpha8 : TextureFormat::Rgba8;
  const uint8_t* data = bitmap.pixels.empty() ? nullptr : bitmap.pixels.data();
  // A texture's format is fixed when it is made, so another format needs a new texture.
  if (!e.texture || e.texture->format() != format) {
    e.texture = Texture::over(bitmap.width, bitmap.height, format, data);
    dirty();
  } else if (e.data != data || e.texture->width() != bitmap.width || e.texture->height() != bitmap.height) {
    // The bitmap's storage has moved or changed size, so the old pointer must not be read again.
    e.texture->repoint(bitmap.width, bitmap.height, data);
    dirty();
  } else if (e.revision != revision) {
    const glm::ivec4 d = dirty();
    if (d.z > 0 && d.w > 0)
      e.texture->changed(d.x, d.y, d.z, d.w);
    else
      e.texture->repoint(bitmap.width, bitmap.height, data);
  } else {
    // Nothing changed, so the version stays put and no upload is asked for.
    return *e.texture;
  }
  e.data = data;
  e.revision = revision;
  return *e.texture;
}

}  // namespace

Texture& atlasTexture(const Font& font) {
  if (const SpriteAtlas* shared = font.sharedAtlas()) return atlasTexture(*shared);
  // Fonts pass owner 0, so the owner check cannot tell a new font from a freed one at the same
  // address; that rests on forgetAtlasTexture.
  return syncAtlas(&font, 0, font.atlas(), font.revision(), [] { return glm::ivec4(0); });
}
namespace {

void syncAtlas(AtlasEntry& e, const SpriteAtlas& atlas) {
  if (e.owner != atlas.id() || !e.texture) {
    // Assigning the whole entry drops the old texture along with the old owner's id.
    e = AtlasEntry{Texture::staged(atlas.size().x, atlas.size().y, TextureFormat::Rgba8), atlas.id()};
    e.texture->name = "sprite atlas";
  }
  if (atlas.hasBlocks())
    for (SpriteAtlas::Block& b : atlas.takeBlocks())
      e.texture->stage(b.at.x, b.at.y, b.pixels.width, b.pixels.height, std::move(b.pixels.pixels));
}

}  // namespace

Texture& atlasTexture(const SpriteAtlas& atlas) {
  AtlasEntry& e = atlasEntry(&atlas);
  if (e.owner != atlas.id() || !e.texture || atlas.hasBlocks()) [[unlikely]]
    syncAtlas(e, atlas);
  return *e.texture;
}
void forgetAtlasTexture(const void* atlas) {
  g_atlases.erase(atlas);
  // A slot left behind would point at the erased entry, and atlasEntry would return it without
  // looking in the map.
  for (RecentAtlas& r : g_recent)
    if (r.key == atlas) r = {};
}

uint8_t Texture::alphaAt(int x, int y) const {
  // Staged textures have no texels here to read, so they report alpha 0 everywhere.
  if (!data()) return 0;
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const size_t i = static_cast<size_t>(y) * width_ + x;
  return format_ == TextureFormat::Alpha8 ? data()[i] : data()[i * 4 + 3];
}

}  // namespace eng
