#pragma once
// Text and sprite sources for the UI: FreeType glyph atlases (SDF), colour emoji, sprite images
// drawn by code, a named sprite atlas, rich-text parsing and line layout. CPU only; engine/gfx
// uploads the atlases.

#include "engine/text/art.h"
#include "engine/text/bitmap.h"
#include "engine/text/font.h"
#include "engine/text/rich_text.h"
#include "engine/text/sprite_atlas.h"
#include "engine/text/text_layout.h"
#include "engine/text/utf8.h"

namespace eng {

// Where the game's fonts live on this system.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/opentype/dosis/Dosis-ExtraBold.otf";
inline constexpr const char* kEmojiFontPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

}  // namespace eng
