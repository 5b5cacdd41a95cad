/*
 * Turns a label's text into world-space triangles and redoes only what has changed. submit() asks
 * layout() for the quads, has build() place them with the object's matrix, then draws up to three
 * runs: regular glyphs, bold glyphs and sprites. Two caches work in a chain: a new layout raises a
 * stamp, and the triangles are rebuilt when that stamp, the pose, the colour or the presence of
 * sprites differs. Enabled labels are listed in a registry.
 */
#include "engine/gfx/world_text.h"

#include "engine/core/object.h"
#include "engine/gfx/registry.h"
#include "engine/gfx/renderer.h"
#include "engine/text/rich_text.h"

namespace eng {

const TextLayout& WorldText::layout() {
  Cache& c = cache_;
  if (!font) {
    c.layout = {};
    // Makes the next call with a font lay out afresh, even if it is the same font as before.
    c.valid = false;
    return c.layout;
  }
  if (c.valid && c.text == text && c.font == font && c.fontRevision == font->revision() && c.size == fontSize &&
      c.box == boxSize && c.align == align && c.valign == valign && c.rich == richText)
    return c.layout;
  TextLayoutSettings s;
  s.size = fontSize;
  s.align = align;
  s.valign = valign;
  s.box = boxSize;
  s.wrap = boxSize.x > 0.f;
  c.layout = layoutText(*font, sprites, parseRichText(text, richText), s);
  // Laying out may rasterise glyphs and so move the atlas on; remember the revision after it.
  c.text = text;
  c.font = font;
  c.fontRevision = font->revision();
  c.size = fontSize;
  c.box = boxSize;
  c.align = align;
  c.valign = valign;
  c.rich = richText;
  c.valid = true;
  // Lets submit() notice a new layout by comparing one number instead of the quads.
  ++c.stamp;
  return c.layout;
}

void WorldText::submit(Renderer& renderer) {
  if (!font || text.empty()) return;
  const TextLayout& l = layout();
  if (l.quads.empty()) return;
  const glm::mat4& m = transform().localToWorld();
  const glm::vec3 centre(m[3]);
  const uint32_t pose = transform().version();
  Built& b = built_;
  // The sorting order and layer are not compared, because they are passed with each draw and are
  // not part of the triangles.
  if (!b.valid || b.layout != cache_.stamp || b.transform != pose || b.color != color || b.sprites != (sprites != nullptr)) {
    build(l, m);
    b.valid = true;
    b.layout = cache_.stamp;
    b.transform = pose;
    b.color = color;
    b.sprites = sprites != nullptr;
  }
  for (int pass = 0; pass < 3; ++pass) {
    const KeptTriangles& run = b.runs[pass];
    if (run.indices().empty()) continue;
    BatchStyle style;
    if (pass == 2) {
      // Sprites cannot be null here: build() leaves this run empty without them, and losing them
      // forces a rebuild before this loop.
      style.texture = &atlasTexture(*sprites);
      style.blend = BlendMode::Premultiplied;
    } else {
      style.texture = &atlasTexture(*font);
      style.blend = BlendMode::Alpha;
      style.sdf = font->settings().sdf;
      style.sdfEdge = pass == 1 ? 0.42f : 0.5f;
    }
    renderer.drawTriangles(run, style, sortingOrder, centre, 1u << object().layer());
  }
}

void WorldText::build(const TextLayout& l, const glm::mat4& m) {
  // Shifts the box so that its centre is the object's origin: a 4 by 2 box starts at (-2, -1).
  const glm::vec2 origin = -boxSize * 0.5f;
  // Glyphs (regular, then bold) and inline sprites go in separate runs: they differ in style.
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<Vertex>& vertices = built_.runs[pass].editVertices();
    std::vector<uint32_t>& indices = built_.runs[pass].editIndices();
    vertices.clear();
    indices.clear();
    for (const TextQuad& q : l.quads) {
      const bool isSprite = q.sprite != nullptr;
      // Sprites are tested first, so a sprite marked bold still goes to pass 2 and nowhere else.
      if ((pass == 2) != isSprite || (!isSprite && (pass == 1) != q.bold)) continue;
      if (isSprite && !sprites) continue;
      // Sprites keep their own colours and take only the label's alpha. A quad's own colour
      // replaces the label's, but the alphas multiply: 0.5 in a label at 0.5 gives 0.25.
      const glm::vec4 c = isSprite ? glm::vec4(1.f, 1.f, 1.f, color.a) : (q.hasColor ? q.color * glm::vec4(1, 1, 1, color.a) : color);
      const uint32_t base = static_cast<uint32_t>(vertices.size());
      const glm::vec2 lo = q.min + origin, hi = q.max + origin;
      auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.f, 1.f)); };
      // uvMin is the top-left corner, v downwards.
      vertices.push_back({at(lo.x, lo.y), {q.uvMin.x, q.uvMax.y}, c});
      vertices.push_back({at(hi.x, lo.y), {q.uvMax.x, q.uvMax.y}, c});
      vertices.push_back({at(hi.x, hi.y), {q.uvMax.x, q.uvMin.y}, c});
      vertices.push_back({at(lo.x, hi.y), {q.uvMin.x, q.uvMin.y}, c});
      // Two triangles share the diagonal from the first corner to the third; the second quad, with
      // base 4, adds 4 5 6 and 4 6 7.
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
}

const std::vector<WorldText*>& WorldText::all() { return detail::Registry<WorldText>::list(); }
void WorldText::onEnable() { detail::Registry<WorldText>::add(this); }
void WorldText::onDisable() { detail::Registry<WorldText>::remove(this); }

}  // namespace eng
