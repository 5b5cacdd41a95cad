#pragma once
// A headless-clock engine with the Graphics service on an offscreen GL context (pixel tests)
// or on the null device (draw records), and helpers to build small scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/gfx.h"
#include "tests/support/offscreen_gl.h"

namespace gfxtest {

using namespace eng;

inline constexpr int kWidth = 64;
inline constexpr int kHeight = 96;

class GfxTest : public ::testing::Test {
 protected:
  explicit GfxTest(DisplayBackend backend = DisplayBackend::Offscreen) {
    log::setEcho(false);
    GraphicsConfig c = testgl::offscreen({kWidth, kHeight});
    c.window.backend = backend;
    graphics = &engine.addService<Graphics>(c);
    RenderSettings::setAmbientLight(glm::vec3(0.2f));
  }
  ~GfxTest() override { log::setEcho(true); }

  void SetUp() override { testgl::requireContext(*graphics); }

  // Runs one frame and reads it back.
  Image frame() { return testgl::frame(engine, *graphics); }

  Camera& camera(glm::vec3 position, glm::vec3 euler, glm::vec4 background = {0, 0, 0, 1}) {
    Object& o = Object::create("Camera");
    o.setTag("MainCamera");
    o.transform().setPosition(position);
    o.transform().setEulerAngles(euler);
    Camera& c = o.addComponent<Camera>();
    c.backgroundColor = background;
    return c;
  }

  Light& light(glm::vec3 direction, float intensity = 1.f) {
    Object& o = Object::create("Light");
    o.transform().lookAlong(direction);
    Light& l = o.addComponent<Light>();
    l.intensity = intensity;
    return l;
  }

  MeshRenderer& meshObject(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                           glm::vec3 position) {
    Object& o = Object::create(name);
    o.transform().setPosition(position);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.setSharedMaterial(std::move(material));
    return r;
  }

  // The pixel where a world point lands, as (x, y) from the bottom left.
  glm::ivec2 pixelOf(glm::vec3 world) const {
    const glm::vec3 s = Camera::main()->worldToScreenPoint(world);
    return {static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y))};
  }

  Engine engine;
  Graphics* graphics = nullptr;
};

// A pixel (x, y from the bottom left) of a top-down image.
inline glm::ivec4 pixel(const Image& img, glm::ivec2 p) {
  const glm::u8vec4 c = img.at(p.x, img.height - 1 - p.y);
  return glm::ivec4(c);
}

// Expected 8-bit value of a 0..1 channel.
inline int byte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Within one step per channel (rgb).
inline ::testing::AssertionResult nearColor(glm::ivec4 got, glm::vec3 want01) {
  const glm::ivec3 w(byte(want01.r), byte(want01.g), byte(want01.b));
  for (int i = 0; i < 3; ++i)
    if (std::abs(got[i] - w[i]) > 1)
      return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                           << w.r << ", " << w.g << ", " << w.b << ")";
  return ::testing::AssertionSuccess();
}

// The triangle draws of the last frame (null device, recording): texture, indices, positions.
using TriangleDrawSummary = std::tuple<uint64_t, int, std::vector<glm::vec3>>;
inline std::vector<TriangleDrawSummary> triangleDraws(Renderer& r) {
  std::vector<TriangleDrawSummary> out;
  for (const DrawRecord& d : r.device().records()) {
    if (d.kind != DrawRecord::Kind::Triangles) continue;
    std::vector<glm::vec3> at;
    for (const Vertex& v : d.vertices) at.push_back(v.position);
    out.emplace_back(d.textureId, d.indexCount, at);
  }
  return out;
}

}  // namespace gfxtest
