// Which transparent items share a draw: those of one style, unless something of another style
// drawn between them overlaps them on screen.

#include <tuple>
#include <vector>

#include "tests/engine/gfx/gfx_fixture.h"

namespace gfxtest {
namespace {

constexpr int kSide = 1000;  // a fine margin between rectangles

using Draw = std::tuple<uint64_t, int, std::vector<glm::vec3>>;  // texture, indices, positions
std::vector<Draw> transparentDraws(Renderer& r) {
  std::vector<Draw> out;
  for (const DrawRecord& d : r.device().records()) {
    if (d.kind != DrawRecord::Kind::Triangles) continue;
    std::vector<glm::vec3> at;
    for (const Vertex& v : d.vertices) at.push_back(v.position);
    out.emplace_back(d.textureId, d.indexCount, at);
  }
  return out;
}

// Quads as triangles a-b-c, a-c-d.
std::vector<uint32_t> quadIndices(size_t quads) {
  std::vector<uint32_t> out;
  for (uint32_t b = 0; b < 4 * quads; b += 4) out.insert(out.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  return out;
}

TEST(TransparentBatches, BillboardsSplitDrawsAsTrianglesWithTheirCornersWould) {
  auto x = Texture::create(1, 1, TextureFormat::Rgba8);
  auto y = Texture::create(1, 1, TextureFormat::Rgba8);
  // Back to front: A (x), the billboards (y), C (x). C spans x 0..1 at z 0 and joins A's draw
  // unless the billboards cover it on screen.
  const std::vector<Vertex> a = {{{-5, -0.5f, 10}, {0, 0}, glm::vec4(1)},
                                 {{-4, -0.5f, 10}, {1, 0}, glm::vec4(1)},
                                 {{-4, 0.5f, 10}, {1, 1}, glm::vec4(1)},
                                 {{-5, 0.5f, 10}, {0, 1}, glm::vec4(1)}};
  const std::vector<Vertex> c = {{{0, -0.5f, 0}, {0, 0}, glm::vec4(1)},
                                 {{1, -0.5f, 0}, {1, 0}, glm::vec4(1)},
                                 {{1, 0.5f, 0}, {1, 1}, glm::vec4(1)},
                                 {{0, 0.5f, 0}, {0, 1}, glm::vec4(1)}};
  const std::vector<uint32_t> one = quadIndices(1);
  auto frame = [&](Renderer& r, auto&& middle) {
    CameraSetup cam;
    cam.view.position = {0, 0, -10};
    r.addCamera(cam);
    r.drawTriangles(a, one, {x.get()}, 0, {-4.5f, 0, 10});
    middle(r);
    r.drawTriangles(c, one, {x.get()}, 0, {0.5f, 0, 0});
    r.render(kSide, kSide);
    return transparentDraws(r);
  };
  struct Case {
    const char* name;
    std::vector<Billboard> quads;
    size_t draws;
  };
  const Case cases[] = {
      {"clear of C", {{{-1.2f, 0, 5}, 2.f}}, 2},
      {"turned onto C", {{{-1.2f, 0, 5}, 2.f, glm::vec4(1), 45.f}}, 3},
      {"the last of several over C", {{{-6, 0, 5}, 1.f}, {{-3, 1, 5}, 1.f}, {{0.5f, 0, 5}, 0.5f}}, 3},
      // Seen through the eye it would land left of C; behind, it covers all the screen.
      {"one of them behind the eye", {{{-3, 0, 5}, 1.f}, {{3, 0, -11}, 1.f}, {{-6, 0, 5}, 1.f}}, 3},
  };
  for (const Case& k : cases) {
    Renderer billboards;
    const std::vector<Draw> got = frame(billboards, [&](Renderer& r) {
      r.drawBillboards(k.quads, y.get(), {0, 0, 1, 1}, BlendMode::Alpha, 0, {0, 0, 5});
    });
    ASSERT_EQ(got.size(), k.draws) << k.name;
    std::vector<Vertex> corners;
    for (const DrawRecord& d : billboards.device().records())
      if (d.kind == DrawRecord::Kind::Triangles && d.textureId == y->id()) corners = d.vertices;
    ASSERT_EQ(corners.size(), 4 * k.quads.size()) << k.name;
    Renderer triangles;
    const std::vector<Draw> want = frame(triangles, [&](Renderer& r) {
      r.drawTriangles(corners, quadIndices(k.quads.size()), {y.get()}, 0, {0, 0, 5});
    });
    EXPECT_EQ(got, want) << k.name;
    // Not recording, the device reads no contents; it counts the same.
    Renderer counted;
    counted.device().setRecording(false);
    frame(counted, [&](Renderer& r) {
      r.drawBillboards(k.quads, y.get(), {0, 0, 1, 1}, BlendMode::Alpha, 0, {0, 0, 5});
    });
    const DeviceStats& on = billboards.stats();
    const DeviceStats& off = counted.stats();
    EXPECT_EQ(off.drawCalls, on.drawCalls) << k.name;
    EXPECT_EQ(off.triangles, on.triangles) << k.name;
  }
}

}  // namespace
}  // namespace gfxtest
