#pragma once
// The GL device; internal to engine/gfx.

#include <memory>
#include <string>

#include "engine/gfx/device.h"

namespace eng::detail {

bool windowHasGl(Window& window);
// Loads GL through the window and compiles the shaders; null with *error on failure.
std::unique_ptr<Device> createGlDevice(Window& window, std::string* error);

}  // namespace eng::detail
