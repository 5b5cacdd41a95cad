#pragma once
// CPU-side pixel buffers for atlases: one byte per pixel (coverage or distance) or RGBA8.
// Rows run top to bottom. RGBA bitmaps hold premultiplied alpha.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct Bitmap {
  enum class Format { Alpha8, Rgba8 };

  int width = 0;
  int height = 0;
  Format format = Format::Rgba8;
  std::vector<uint8_t> pixels;

  Bitmap() = default;
  Bitmap(int w, int h, Format f = Format::Rgba8)
      : width(w), height(h), format(f), pixels(size_t(w) * h * (f == Format::Rgba8 ? 4 : 1), 0) {}

  int channels() const { return format == Format::Rgba8 ? 4 : 1; }
  bool empty() const { return width <= 0 || height <= 0; }
  uint8_t* at(int x, int y) { return pixels.data() + (size_t(y) * width + x) * channels(); }
  const uint8_t* at(int x, int y) const { return pixels.data() + (size_t(y) * width + x) * channels(); }
  // Premultiplied colour at a pixel of an RGBA bitmap, components 0..1.
  glm::vec4 rgba(int x, int y) const;
  void setRgba(int x, int y, glm::vec4 premultiplied);
};

// Copies `src` into `dst` at (x, y); both must have the same format and src must fit.
void blit(Bitmap& dst, const Bitmap& src, int x, int y);
// Area-averaged resize (good for downscaling; bilinear when growing).
Bitmap resized(const Bitmap& src, int w, int h);

// Packer for atlas rectangles: a skyline of the lowest free row across the width; each item goes
// where its bottom ends highest up, so rows of mixed heights leave little unused space.
class ShelfPacker {
 public:
  ShelfPacker(int width, int height) : width_(width), height_(height), skyline_{{0, 0, width}} {}
  // Top-left of a free w x h area, or {-1, -1} when the atlas is full.
  glm::ivec2 insert(int w, int h);
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Segment {
    int x, y, width;  // the span [x, x + width) is used down to row y
  };
  int width_, height_;
  std::vector<Segment> skyline_;  // left to right, covering the whole width
};

}  // namespace eng
