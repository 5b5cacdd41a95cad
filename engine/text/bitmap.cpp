/*
 * Reads, writes, copies and scales pixels, and finds places for rectangles in an atlas. The packer
 * works on coordinates alone and touches no pixels: a caller reserves an area with insert() and
 * can then copy an image there with blit(). Pixel positions must lie inside the bitmap, as at()
 * turns them straight into an address.
 */
#include "engine/text/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

glm::vec4 Bitmap::rgba(int x, int y) const {
  const uint8_t* p = at(x, y);
  // The single byte fills all four components, which is premultiplied white at that coverage.
  if (format == Format::Alpha8) return glm::vec4(p[0] / 255.f);
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.f;
}

void Bitmap::setRgba(int x, int y, glm::vec4 c) {
  uint8_t* p = at(x, y);
  // Clamps before rounding so the result fits a byte: 0.5 becomes 128 and 1.7 becomes 255.
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  if (format == Format::Alpha8) {
    p[0] = q(c.a);
    return;
  }
  p[0] = q(c.r), p[1] = q(c.g), p[2] = q(c.b), p[3] = q(c.a);
}

void blit(Bitmap& dst, const Bitmap& src, int x, int y) {
  const int ch = dst.channels();
  for (int row = 0; row < src.height; ++row)
    std::memcpy(dst.at(x, y + row), src.at(0, row), size_t(src.width) * ch);
}

Bitmap resized(const Bitmap& src, int w, int h) {
  Bitmap out(w, h, src.format);
  if (src.empty() || w <= 0 || h <= 0) return out;
  const int ch = src.channels();
  // Source texels per output pixel. Halving a width of 4 gives sx = 2, so output pixel 1 averages
  // texels 2 and 3.
  const float sx = float(src.width) / w, sy = float(src.height) / h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Box filter over the source footprint (at least one texel wide).
      const float x0 = x * sx, x1 = std::max(x0 + 1.f, (x + 1) * sx);
      const float y0 = y * sy, y1 = std::max(y0 + 1.f, (y + 1) * sy);
      float acc[4] = {0, 0, 0, 0};
      float total = 0;
      for (int yy = int(y0); yy < int(std::ceil(y1)) && yy < src.height; ++yy) {
        // The weight is the overlap of texel and footprint. Growing a width of 2 to 4, output
        // pixel 1 spans 0.5 to 1.5 and takes half of texels 0 and 1.
        const float wy = std::min(y1, yy + 1.f) - std::max(y0, float(yy));
        for (int xx = int(x0); xx < int(std::ceil(x1)) && xx < src.width; ++xx) {
          const float wx = std::min(x1, xx + 1.f) - std::max(x0, float(xx));
          const float wgt = wx * wy;
          if (wgt <= 0) continue;
          const uint8_t* p = src.at(xx, yy);
          for (int c = 0; c < ch; ++c) acc[c] += p[c] * wgt;
          total += wgt;
        }
      }
      uint8_t* o = out.at(x, y);
      // Dividing by the weight gathered, not the footprint's area, keeps edges from darkening
      // where the footprint runs past the source.
      for (int c = 0; c < ch; ++c) o[c] = static_cast<uint8_t>(std::lround(total > 0 ? acc[c] / total : 0));
    }
  }
  return out;
}

glm::ivec2 ShelfPacker::insert(int w, int h) {
  if (w > width_ || h > height_ || w <= 0 || h <= 0) return {-1, -1};
  // Best fit: the start segment where the item's bottom ends highest, then the narrowest gap.
  size_t best = skyline_.size();
  int bestY = 0, bestBottom = 0, bestWidth = 0;
  for (size_t i = 0; i < skyline_.size(); ++i) {
    const int x = skyline_[i].x;
    // Segments run left to right, so every later start would overrun the width too.
    if (x + w > width_) break;
    int y = 0;
    // The item rests on the lowest-reaching segment it spans, so the largest y counts.
    for (size_t k = i; k < skyline_.size() && skyline_[k].x < x + w; ++k) y = std::max(y, skyline_[k].y);
    if (y + h > height_) continue;
    if (best == skyline_.size() || y + h < bestBottom || (y + h == bestBottom && skyline_[i].width < bestWidth)) {
      best = i;
      bestY = y;
      bestBottom = y + h;
      bestWidth = skyline_[i].width;
    }
  }
  if (best == skyline_.size()) return {-1, -1};
  const int x = skyline_[best].x;
  // The new segment replaces what it covers; a segment it covers in part keeps its right end.
  std::vector<Segment> next;
  next.reserve(skyline_.size() + 2);
  next.insert(next.end(), skyline_.begin(), skyline_.begin() + static_cast<std::ptrdiff_t>(best));
  // With width 10, a 4x3 item leaves {0,3,4},{4,0,6}. A 5x2 item then ends at row 2 from x = 4 but
  // at row 5 from x = 0, so it goes to (4, 0) and leaves {0,3,4},{4,2,5},{9,0,1}.
  next.push_back({x, bestBottom, w});
  for (size_t k = best; k < skyline_.size(); ++k) {
    const Segment& s = skyline_[k];
    const int end = s.x + s.width;
    if (end <= x + w) continue;
    if (s.x < x + w)
      next.push_back({x + w, s.y, end - (x + w)});
    else
      next.push_back(s);
  }
  // Neighbours at the same row become one.
  skyline_.clear();
  for (const Segment& s : next) {
    if (!skyline_.empty() && skyline_.back().y == s.y)
      skyline_.back().width += s.width;
    else
      skyline_.push_back(s);
  }
  return {x, bestY};
}

}  // namespace eng
