#pragma once
// Rendering: meshes made by code, materials, cameras and a directional light with shadows,
// sprites, lines, particles and world text, on a GL 3.3 / GLES 3.0 device or a null recorder;
// frame capture to PNG; the Graphics engine service; debug panels.

#include "engine/gfx/camera.h"
#include "engine/gfx/debug_ui.h"
#include "engine/gfx/device.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/static_batch.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/view.h"
#include "engine/gfx/world_text.h"
