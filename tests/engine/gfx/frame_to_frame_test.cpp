// What the renderer and the drawing components keep from one frame to the next: a frame drawn
// after another must come out as it would on its own.

#include <functional>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "tests/engine/gfx/gfx_fixture.h"

namespace gfxtest {
namespace {

// --- the renderer's opaque and shadow passes ------------------------------------------------

struct MeshDraw {
  std::shared_ptr<Mesh> mesh;
  int submesh = 0;
  std::shared_ptr<Material> material;
  glm::vec3 position{0.f};
  bool castShadows = true;
  bool receiveShadows = true;
  uint32_t layer = 1;
};

struct MeshFrame {
  std::vector<MeshDraw> draws;
  glm::vec3 cameraPosition{0, 20, 0};
  glm::quat cameraRotation = glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0));  // looking down
  uint32_t cullingMask = ~4u;  // layer 4 is hidden
};

void drawFrame(Renderer& r, const MeshFrame& f) {
  CameraSetup c;
  c.view.position = f.cameraPosition;
  c.view.rotation = f.cameraRotation;
  c.cullingMask = f.cullingMask;
  r.addCamera(c);
  LightSetup light;
  r.setLight(&light);
  for (const MeshDraw& d : f.draws)
    r.drawMesh(*d.mesh, d.submesh, *d.material, glm::translate(glm::mat4(1.f), d.position), d.castShadows,
               d.receiveShadows, d.layer);
  r.render(kWidth, kHeight);
}

// The mesh draws of a frame, comparable: pass, mesh, submesh, texture, lighting, instances.
using MeshDrawSummary = std::tuple<Pass, uint64_t, int, uint64_t, bool, std::vector<glm::vec3>>;
std::vector<MeshDrawSummary> meshDraws(Renderer& r) {
  std::vector<MeshDrawSummary> out;
  for (const DrawRecord& d : r.device().records()) {
    if (d.kind != DrawRecord::Kind::Mesh) continue;
    std::vector<glm::vec3> at;
    for (const MeshInstance& i : d.instances) at.push_back(glm::vec3(i.model[3]));
    out.emplace_back(d.pass, d.meshId, d.submesh, d.textureId, d.lit, at);
  }
  return out;
}

TEST(FrameToFrame, OpaqueAndShadowDrawsFollowEveryChangeOfTheirMeshes) {
  auto box = Mesh::box();
  auto sphere = Mesh::sphere();
  auto twoParts = Mesh::box();
  twoParts->submeshes = {{0, 18}, {18, 18}};
  auto plain = Material::create("Plain");
  auto other = Material::create("Other");
  auto textured = Material::create("Textured");
  textured->texture = Texture::create(2, 2, TextureFormat::Rgba8);
  auto unlit = Material::create("Unlit");
  unlit->lit = false;

  MeshFrame base;
  base.draws = {{box, 0, plain, {-2, 0, 0}},   {box, 0, other, {0, 0, 0}},     {sphere, 0, plain, {2, 0, 0}},
                {box, 0, plain, {0, 0, 2}},    {twoParts, 0, plain, {0, 0, -2}}, {twoParts, 1, plain, {2, 0, -2}},
                {sphere, 0, plain, {-2, 0, 2}, true, false, 2}};
  struct Case {
    const char* name;
    std::function<void(MeshFrame&)> change;
  };
  const Case cases[] = {
      {"a mesh moves", [](MeshFrame& f) { f.draws[0].position.x -= 1; }},
      {"a mesh leaves the view", [](MeshFrame& f) { f.draws[1].position.x = 500; }},
      {"a mesh turns into another", [&](MeshFrame& f) { f.draws[3].mesh = sphere; }},
      {"a draw takes the other submesh", [](MeshFrame& f) { f.draws[4].submesh = 1; }},
      {"a material gains a texture", [&](MeshFrame& f) { f.draws[2].material = textured; }},
      {"a material is unlit", [&](MeshFrame& f) { f.draws[3].material = unlit; }},
      {"a mesh stops receiving shadows", [](MeshFrame& f) { f.draws[0].receiveShadows = false; }},
      {"a mesh stops casting shadows", [](MeshFrame& f) { f.draws[2].castShadows = false; }},
      {"a mesh goes to another layer", [](MeshFrame& f) { f.draws[3].layer = 4; }},
      {"the camera leaves a layer out", [](MeshFrame& f) { f.cullingMask = ~(2u | 4u); }},
      {"the camera turns away from half", [](MeshFrame& f) {
         f.cameraRotation = glm::angleAxis(glm::radians(60.f), glm::vec3(1, 0, 0));
         f.cameraPosition = {0, 3, -12};
       }},
      {"the draws come in reverse", [](MeshFrame& f) { std::reverse(f.draws.begin(), f.draws.end()); }},
      {"one draw fewer", [](MeshFrame& f) { f.draws.erase(f.draws.begin() + 1); }},
      {"one draw more", [&](MeshFrame& f) { f.draws.push_back({sphere, 0, other, {0, 0, 4}}); }},
  };
  Renderer alone;
  drawFrame(alone, base);
  const auto baseDraws = meshDraws(alone);
  for (const Case& c : cases) {
    MeshFrame changed = base;
    c.change(changed);
    Renderer warm;
    drawFrame(warm, base);
    drawFrame(warm, base);
    drawFrame(warm, changed);
    Renderer fresh;
    drawFrame(fresh, changed);
    const auto expected = meshDraws(fresh);
    EXPECT_NE(expected, baseDraws) << c.name << ": the change shows";
    EXPECT_EQ(meshDraws(warm), expected) << c.name;
    // And back again.
    drawFrame(warm, base);
    EXPECT_EQ(meshDraws(warm), baseDraws) << c.name << ", undone";
  }
}

}  // namespace
}  // namespace gfxtest
