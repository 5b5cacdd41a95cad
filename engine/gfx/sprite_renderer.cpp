/*
 * Turns an atlas sprite or a whole texture into a world-space quad for the renderer, and rebuilds
 * it only when its inputs change. Setting one source clears the other, and the size, texture,
 * coordinate and alpha queries choose by which is set. Sprites and lines enter a list per type
 * when enabled and leave it when disabled.
 */
#include "engine/gfx/sprite_renderer.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/gfx/float4.h"
#include "engine/gfx/registry.h"

namespace eng {

// Copies the sprite but keeps only the atlas's address, so the atlas must outlive its use here.
void SpriteRenderer::setSprite(const SpriteAtlas& atlas, const AtlasSprite& sprite) {
  atlas_ = &atlas;
  sprite_ = sprite;
  texture_.reset();
}

bool SpriteRenderer::setSprite(const SpriteAtlas& atlas, std::string_view name) {
  if (const AtlasSprite* s = atlas.find(name)) {
    setSprite(atlas, *s);
    return true;
  }
  // An unknown name also drops the sprite shown before.
  clearSprite();
  return false;
}

// Clearing atlas_ also switches blend() to straight alpha. A null texture leaves nothing to draw.
void SpriteRenderer::setTexture(std::shared_ptr<Texture> texture) {
  atlas_ = nullptr;
  sprite_.reset();
  texture_ = std::move(texture);
}

void SpriteRenderer::clearSprite() {
  atlas_ = nullptr;
  sprite_.reset();
  texture_.reset();
}

glm::vec2 SpriteRenderer::size() const {
  // Zero or negative falls back to 100, which avoids dividing by zero: 64 x 32 pixels become 0.64
  // x 0.32 units.
  const float ppu = pixelsPerUnit > 0.f ? pixelsPerUnit : 100.f;
  if (sprite_) return glm::vec2(sprite_->size) / ppu;
  if (texture_) return glm::vec2(texture_->width(), texture_->height()) / ppu;
  return glm::vec2(0.f);
}

const Texture* SpriteRenderer::texture() const {
  if (atlas_ && sprite_) return &atlasTexture(*atlas_);
  return texture_.get();
}

glm::vec4 SpriteRenderer::uvRect() const {
  glm::vec2 lo(0.f, 1.f), hi(1.f, 0.f);  // bottom-left, top-right
  if (sprite_) {
    lo = {sprite_->uvMin.x, sprite_->uvMax.y};
    hi = {sprite_->uvMax.x, sprite_->uvMin.y};
  }
  // Flips swap texture coordinates and leave the geometry alone, so alphaAt follows them too: u
  // from 0.25 to 0.5 becomes 0.5 to 0.25.
  if (flipX) std::swap(lo.x, hi.x);
  if (flipY) std::swap(lo.y, hi.y);
  return {lo, hi};
}

void SpriteRenderer::submit(Renderer& renderer) {
  if (!hasSprite()) return;
  const Transform& t = transform();
  const glm::mat4& m = t.localToWorld();
  const glm::vec4 uv = uvRect();
  const glm::vec2 s = size();
  Quad& q = quad_;
  // Texture, blend and sorting order are missing from this test because they are passed anew with
  // each draw. Flips show up through uv. Rebuilding needlessly would mark the triangles changed
  // and lose their kept screen rectangle.
  if (!q.valid || q.pose != t.version() || q.size != s || q.pivot != pivot || q.uv != uv || q.color != color) {
    const Float4 c0 = column(m, 0), c1 = column(m, 1), c2 = column(m, 2), c3 = column(m, 3);
    std::vector<Vertex>& v = q.triangles.editVertices();
    v.resize(4);
    auto put = [&](Vertex& to, glm::vec2 corner, glm::vec2 tex) {
      // With a centred pivot and a width of 0.64, x runs from -0.32 to 0.32.
      const glm::vec2 l = (corner - pivot) * s;
      const Float4 p = (c0 * l.x + c1 * l.y) + (c2 * 0.f + c3);  // transformPoint(m, (l, 0))
      to = {{p[0], p[1], p[2]}, tex, color};
    };
    put(v[0], {0, 0}, {uv.x, uv.y});
    put(v[1], {1, 0}, {uv.z, uv.y});
    put(v[2], {1, 1}, {uv.z, uv.w});
    put(v[3], {0, 1}, {uv.x, uv.w});
    // Two-sided: the quad shows from both faces.
    if (q.triangles.indices().empty()) q.triangles.editIndices() = {0, 1, 2, 0, 2, 3};
    q.valid = true;
    q.pose = t.version();
    q.size = s;
    q.pivot = pivot;
    q.uv = uv;
    q.color = color;
  }
  // Sorts by the object's origin, which is where the pivot lies, not by the quad's centre. Masking
  // the layer keeps the shift within 32 bits.
  renderer.drawTriangles(q.triangles, BatchStyle{texture(), blend()}, sortingOrder, glm::vec3(m[3]),
                         1u << (object().layer() & 31));
}

float SpriteRenderer::alphaAt(glm::vec2 p) const {
  const glm::vec4 uv = uvRect();
  // Going through uvRect makes a flipped sprite read the texel it shows there. With u from 0.25 to
  // 0.5 and flipX, p.x = 0.2 gives t.x = 0.45, which is 0.8 across the mask.
  const glm::vec2 t = glm::mix(glm::vec2(uv.x, uv.y), glm::vec2(uv.z, uv.w), glm::clamp(p, 0.f, 1.f));
  if (atlas_ && sprite_) {
    // The sprite's own mask: the atlas's pixels are gone once its texture holds them.
    const glm::vec2 extent = sprite_->uvMax - sprite_->uvMin;
    // A sprite with no extent on an axis reads the middle of its mask instead of dividing by zero.
    const glm::vec2 at(extent.x > 0 ? (t.x - sprite_->uvMin.x) / extent.x : 0.5f,
                       extent.y > 0 ? (t.y - sprite_->uvMin.y) / extent.y : 0.5f);
    return sprite_->alphaAt(at);
  }
  if (texture_)
    return texture_->alphaAt(static_cast<int>(t.x * texture_->width()), static_cast<int>(t.y * texture_->height())) /
           255.f;
  return 0.f;
}

// Uses the same formula as submit's corners, so results match the drawn quad before the object's
// transform. p is not clamped.
glm::vec3 SpriteRenderer::localPoint(glm::vec2 p) const {
  const glm::vec2 s = size();
  return glm::vec3((p - pivot) * s, 0.f);
}

const std::vector<SpriteRenderer*>& SpriteRenderer::all() { return detail::Registry<SpriteRenderer>::list(); }
void SpriteRenderer::onEnable() { detail::Registry<SpriteRenderer>::add(this); }
void SpriteRenderer::onDisable() { detail::Registry<SpriteRenderer>::remove(this); }

// Never grows the list; setPositionCount has to make room first.
void LineRenderer::setPosition(int index, const glm::vec3& p) {
  if (index >= 0 && index < positionCount()) positions[index] = p;
}

// An index out of range gives the origin, which looks the same as a real point there.
glm::vec3 LineRenderer::getPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions[index] : glm::vec3(0.f);
}

const std::vector<LineRenderer*>& LineRenderer::all() { return detail::Registry<LineRenderer>::list(); }
void LineRenderer::onEnable() { detail::Registry<LineRenderer>::add(this); }
void LineRenderer::onDisable() { detail::Registry<LineRenderer>::remove(this); }

}  // namespace eng
