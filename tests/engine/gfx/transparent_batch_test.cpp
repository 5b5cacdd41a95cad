// Which transparent items share a draw (those of one style, unless something of another style
// drawn between them overlaps them on screen), and what a device that reads no contents is told.

#include <cmath>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/engine/gfx/gfx_fixture.h"

namespace gfxtest {
namespace {

constexpr int kSide = 1000;  // a fine margin between rectangles

using Draw = TriangleDrawSummary;

// Quads as triangles a-b-c, a-c-d.
std::vector<uint32_t> quadIndices(size_t quads) {
  std::vector<uint32_t> out;
  for (uint32_t b = 0; b < 4 * quads; b += 4) out.insert(out.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  return out;
}

// Back to front: A (texture x), the item under test (texture y), C (x). C spans x 0..1 at z 0
// and joins A's draw unless the item covers it on screen.
class Scene {
 public:
  template <typename Middle>
  std::vector<Draw> frame(Renderer& r, Middle&& middle) const {
    CameraSetup cam;
    cam.view.position = {0, 0, -10};
    r.addCamera(cam);
    r.drawTriangles(quad(-5, 10), one_, {x_.get()}, 0, {-4.5f, 0, 10});
    middle(r);
    r.drawTriangles(quad(0, 0), one_, {x_.get()}, 0, {0.5f, 0, 0});
    r.render(kSide, kSide);
    return triangleDraws(r);
  }
  const Texture* y() const { return y_.get(); }

 private:
  static std::vector<Vertex> quad(float x0, float z) {
    return {{{x0, -0.5f, z}, {0, 0}, glm::vec4(1)},
            {{x0 + 1, -0.5f, z}, {1, 0}, glm::vec4(1)},
            {{x0 + 1, 0.5f, z}, {1, 1}, glm::vec4(1)},
            {{x0, 0.5f, z}, {0, 1}, glm::vec4(1)}};
  }
  std::shared_ptr<Texture> x_ = Texture::create(1, 1, TextureFormat::Rgba8);
  std::shared_ptr<Texture> y_ = Texture::create(1, 1, TextureFormat::Rgba8);
  std::vector<uint32_t> one_ = quadIndices(1);
};

TEST(TransparentBatches, TrianglesSplitDrawsByEveryOneOfTheirCorners) {
  // A fan left of C, but for the corner `over` (none: -1), which lies over C.
  struct Case {
    int corners;
    int over;
  };
  const Case cases[] = {{3, -1}, {3, 2}, {4, -1}, {4, 3}, {5, 4}, {6, 4}, {7, 6}, {8, 0}, {9, -1}, {9, 8}};
  const Scene scene;
  for (const Case& k : cases) {
    std::vector<Vertex> fan;
    std::vector<uint32_t> indices;
    for (int i = 0; i < k.corners; ++i) {
      const float angle = 6.2832f * static_cast<float>(i) / static_cast<float>(k.corners);
      fan.push_back({{-3 + std::cos(angle), std::sin(angle), 5}, {0, 0}, glm::vec4(1)});
      if (i >= 2) indices.insert(indices.end(), {0u, static_cast<uint32_t>(i - 1), static_cast<uint32_t>(i)});
    }
    if (k.over >= 0) fan[k.over].position = {0.5f, 0, 5};
    Renderer r;
    const auto draws = scene.frame(r, [&](Renderer& rr) { rr.drawTriangles(fan, indices, {scene.y()}, 0, {-3, 0, 5}); });
    EXPECT_EQ(draws.size(), k.over >= 0 ? 3u : 2u) << k.corners << " corners, corner " << k.over << " over C";
  }
}

TEST(TransparentBatches, BillboardsSplitDrawsAsTrianglesWithTheirCornersWould) {
  const Scene scene;
  const Texture* y = scene.y();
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
    const std::vector<Draw> got = scene.frame(billboards, [&](Renderer& r) {
      r.drawBillboards(k.quads, y, {0, 0, 1, 1}, BlendMode::Alpha, 0, {0, 0, 5});
    });
    ASSERT_EQ(got.size(), k.draws) << k.name;
    std::vector<Vertex> corners;
    for (const DrawRecord& d : billboards.device().records())
      if (d.kind == DrawRecord::Kind::Triangles && d.textureId == y->id()) corners = d.vertices;
    ASSERT_EQ(corners.size(), 4 * k.quads.size()) << k.name;
    Renderer triangles;
    const std::vector<Draw> want = scene.frame(triangles, [&](Renderer& r) {
      r.drawTriangles(corners, quadIndices(k.quads.size()), {y}, 0, {0, 0, 5});
    });
    EXPECT_EQ(got, want) << k.name;
    // Not recording, the device reads no contents; it counts the same.
    Renderer counted;
    counted.device().setRecording(false);
    scene.frame(counted, [&](Renderer& r) {
      r.drawBillboards(k.quads, y, {0, 0, 1, 1}, BlendMode::Alpha, 0, {0, 0, 5});
    });
    const DeviceStats& on = billboards.stats();
    const DeviceStats& off = counted.stats();
    EXPECT_EQ(off.drawCalls, on.drawCalls) << k.name;
    EXPECT_EQ(off.triangles, on.triangles) << k.name;
  }
}

// Back to front: P (texture y), A (x), Q (z), C (x), T (y). Q is compared with A's draw before C
// joins it; T must then be compared with all of that draw, C too: covering C, T gets a draw of its
// own after it, else it joins P's. C comes as triangles handed over, kept triangles or billboards,
// over frames on one renderer as it moves onto T and off again.
TEST(TransparentBatches, ADrawComparedBeforeItGrowsIsComparedWithAllItHoldsLater) {
  auto x = Texture::create(1, 1, TextureFormat::Rgba8);
  auto y = Texture::create(1, 1, TextureFormat::Rgba8);
  auto z = Texture::create(1, 1, TextureFormat::Rgba8);
  auto quad = [](float x0, float depth) {
    return std::vector<Vertex>{{{x0, -0.5f, depth}, {0, 0}, glm::vec4(1)},
                               {{x0 + 1, -0.5f, depth}, {1, 0}, glm::vec4(1)},
                               {{x0 + 1, 0.5f, depth}, {1, 1}, glm::vec4(1)},
                               {{x0, 0.5f, depth}, {0, 1}, glm::vec4(1)}};
  };
  const std::vector<uint32_t> one = {0, 1, 2, 0, 2, 3};
  enum class Kind { HandedOver, Kept, Billboards };
  struct Step {
    float cx0;  // C's left edge: over T (2..3, nearer) or between Q and T
    size_t draws;
  };
  const Step steps[] = {{2, 4}, {-0.5f, 3}, {2.5f, 4}, {2.5f, 4}, {-1, 3}, {2, 4}};
  for (Kind kind : {Kind::HandedOver, Kind::Kept, Kind::Billboards}) {
    Renderer r;
    KeptTriangles kept;
    for (const Step& step : steps) {
      CameraSetup cam;
      cam.view.position = {0, 0, -10};
      r.addCamera(cam);
      r.drawTriangles(quad(-9, 10), one, {y.get()}, 0, {-8.5f, 0, 10});
      r.drawTriangles(quad(-6, 8), one, {x.get()}, 0, {-5.5f, 0, 8});
      r.drawTriangles(quad(-3, 6), one, {z.get()}, 0, {-2.5f, 0, 6});
      const glm::vec3 at{step.cx0 + 0.5f, 0, 4};
      switch (kind) {
        case Kind::HandedOver:
          r.drawTriangles(quad(step.cx0, 4), one, {x.get()}, 0, at);
          break;
        case Kind::Kept:
          if (kept.vertices().empty() || kept.vertices()[0].position.x != step.cx0) {
            kept.editVertices() = quad(step.cx0, 4);
            kept.editIndices() = one;
          }
          r.drawTriangles(kept, {x.get()}, 0, at);
          break;
        case Kind::Billboards: {
          const Billboard b{at, 1.f};
          r.drawBillboards(std::span<const Billboard>(&b, 1), x.get(), {0, 0, 1, 1}, BlendMode::Alpha, 0, at);
          break;
        }
      }
      r.drawTriangles(quad(2, 2), one, {y.get()}, 0, {2.5f, 0, 2});
      r.render(kSide, kSide);
      std::vector<uint64_t> textures;
      for (const Draw& d : triangleDraws(r)) textures.push_back(std::get<0>(d));
      const std::vector<uint64_t> apart = {y->id(), x->id(), z->id()};
      const std::vector<uint64_t> covered = {y->id(), x->id(), z->id(), y->id()};
      EXPECT_EQ(textures, step.draws == 4 ? covered : apart)
          << "C as " << static_cast<int>(kind) << ", its left edge at " << step.cx0;
    }
  }
}

// --- a device that reads no contents (the null device not recording) is told the same counts ---

TEST(UnreadContents, OpaqueAndShadowDrawsCountAsTheirInstancesWould) {
  auto box = Mesh::box();
  auto sphere = Mesh::sphere();
  auto twoParts = Mesh::box();
  twoParts->submeshes = {{0, 18}, {18, 18}};
  auto plain = Material::create("Plain");
  auto textured = Material::create("Textured");
  textured->texture = Texture::create(2, 2, TextureFormat::Rgba8);
  auto unlit = Material::create("Unlit");
  unlit->lit = false;
  struct Item {
    const Mesh* mesh;
    int submesh;
    const Material* material;
    glm::vec3 at;
    bool castShadows;
  };
  const std::vector<Item> items = {
      {box.get(), 0, plain.get(), {-2, 0, 0}, true},      {box.get(), 0, plain.get(), {0, 0, 0}, true},
      {box.get(), 0, plain.get(), {0, 0, -2}, true},
      {box.get(), 0, textured.get(), {2, 0, 0}, true},    {sphere.get(), 0, plain.get(), {0, 0, 2}, false},
      {twoParts.get(), 0, unlit.get(), {2, 0, 2}, true},  {twoParts.get(), 1, unlit.get(), {-2, 0, 2}, true},
      {sphere.get(), 0, plain.get(), {500, 0, 0}, true},  // outside the view, casting into it
  };
  auto frame = [&](Renderer& r) {
    CameraSetup c;
    c.view.position = {0, 20, 0};
    c.view.rotation = glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0));
    r.addCamera(c);
    LightSetup light;
    r.setLight(&light);
    for (const Item& d : items)
      r.drawMesh(*d.mesh, d.submesh, *d.material, glm::translate(glm::mat4(1.f), d.at), d.castShadows, true);
    r.render(kWidth, kHeight);
  };
  Renderer recorded;
  frame(recorded);
  Renderer counted;
  counted.device().setRecording(false);
  frame(counted);
  const DeviceStats& on = recorded.stats();
  const DeviceStats& off = counted.stats();
  ASSERT_GT(on.drawCallsByPass[static_cast<int>(Pass::Shadow)], 0);
  EXPECT_EQ(off.drawCalls, on.drawCalls);
  EXPECT_EQ(off.triangles, on.triangles);
  EXPECT_EQ(off.instances, on.instances);
  for (int pass = 0; pass < 5; ++pass) EXPECT_EQ(off.drawCallsByPass[pass], on.drawCallsByPass[pass]) << pass;
}

}  // namespace
}  // namespace gfxtest
