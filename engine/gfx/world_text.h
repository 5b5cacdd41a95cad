#pragma once
// Text in the world: a label on its object's xy plane (facing -z), laid out by engine/text
// and drawn from the font's distance-field atlas in the transparent pass.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/gfx/device.h"
#include "engine/gfx/renderer.h"
#include "engine/text/font.h"
#include "engine/text/sprite_atlas.h"
#include "engine/text/text_layout.h"

namespace eng {

class WorldText : public Component {
 public:
  std::string text;
  Font* font = nullptr;                 // required; not owned
  const SpriteAtlas* sprites = nullptr;  // for <sprite> tags
  glm::vec4 color{1.f};
  float fontSize = 1.f;      // one em, in local units
  glm::vec2 boxSize{0.f};    // local units; 0 wide: no wrapping. The box is centred on the object.
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  bool richText = true;
  int sortingOrder = 0;

  // Builds this frame's triangles (in world space) and hands them to the renderer.
  void submit(Renderer& renderer);
  // The layout in local units (redone when text or settings change).
  const TextLayout& layout();

  static const std::vector<WorldText*>& all();
  void onEnable() override;
  void onDisable() override;

 private:
  struct Cache {
    Cache() = default;
    Cache(const Cache&) {}
    Cache& operator=(const Cache&) { return *this; }
    std::string text;
    const Font* font = nullptr;
    uint32_t fontRevision = 0;
    float size = 0.f;
    glm::vec2 box{0.f};
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool rich = false;
    bool valid = false;
    uint32_t stamp = 0;  // counts layouts
    TextLayout layout;
  } cache_;
  // The world triangles of the last submit, kept while the layout, pose and colour stay:
  // glyphs, bold glyphs, inline sprites.
  struct Built {
    Built() = default;
    Built(const Built&) {}
    Built& operator=(const Built&) { return *this; }
    bool valid = false;
    uint32_t layout = 0;
    uint32_t transform = 0;
    glm::vec4 color{0.f};
    bool sprites = false;
    KeptTriangles runs[3];
  } built_;
  void build(const TextLayout& layout, const glm::mat4& model);
};

}  // namespace eng
