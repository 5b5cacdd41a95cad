// What the renderer and the drawing components keep from one frame to the next: a frame drawn
// after another must come out as it would on its own.

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/text/text.h"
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
  // A bit, not an index: it is matched against the camera's cullingMask, so the layers used here
  // are 1, 2 and 4.
  uint32_t layer = 1;
};

struct MeshFrame {
  std::vector<MeshDraw> draws;
  glm::vec3 cameraPosition{0, 20, 0};
  // A quarter turn about x takes forward from +z to -y, so the camera looks at the ground plane
  // from 20 above it.
  glm::quat cameraRotation = glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0));  // looking down
  uint32_t cullingMask = ~4u;  // layer 4 is hidden
};

// Hands over the camera, the light and the draws before render(), afresh for each frame, so
// anything that survives between two calls on one renderer is what that renderer kept itself.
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
// Reads the records of the frame last rendered. Instances are told apart by their positions, the
// fourth column of the model matrix. Whether a draw receives shadows is not in the summary; it
// shows in which instances end up together.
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
  // Two runs of 18 indices each, so draws of one mesh can still differ by submesh.
  twoParts->submeshes = {{0, 18}, {18, 18}};
  auto plain = Material::create("Plain");
  auto other = Material::create("Other");
  auto textured = Material::create("Textured");
  textured->texture = Texture::create(2, 2, TextureFormat::Rgba8);
  auto unlit = Material::create("Unlit");
  unlit->lit = false;

  MeshFrame base;
  // Draws 0, 1 and 3 agree in mesh, submesh, texture and lighting, though not in material, so they
  // can share an opaque draw. The last sphere receives no shadows and sits in layer 2, which sets
  // it apart from the first. The cases below pick draws by their index in this list.
  base.draws = {{box, 0, plain, {-2, 0, 0}},   {box, 0, other, {0, 0, 0}},     {sphere, 0, plain, {2, 0, 0}},
                {box, 0, plain, {0, 0, 2}},    {twoParts, 0, plain, {0, 0, -2}}, {twoParts, 1, plain, {2, 0, -2}},
                {sphere, 0, plain, {-2, 0, 2}, true, false, 2}};
  struct Case {
    const char* name;
    std::function<void(MeshFrame&)> change;
  };
  // Each change works on a copy of the base frame. Some touch one pass alone, as when a mesh stops
  // casting shadows; others change which draws are visible, their grouping, or just the order
  // within a group.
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
         // From 3 up and 12 back, a pitch of 60 degrees takes the middle of the view to the ground
         // at about z = -10.3, well short of the meshes, which lie between -2 and 2.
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
    // A new renderer per case, so that no case leans on what an earlier one left behind. The base
    // is drawn twice because the second, unchanged frame is where kept results can first be used
    // again.
    Renderer warm;
    drawFrame(warm, base);
    drawFrame(warm, base);
    drawFrame(warm, changed);
    Renderer fresh;
    drawFrame(fresh, changed);
    const auto expected = meshDraws(fresh);
    // A change that left the draws as they were would prove nothing about what was kept.
    EXPECT_NE(expected, baseDraws) << c.name << ": the change shows";
    EXPECT_EQ(meshDraws(warm), expected) << c.name;
    // And back again.
    drawFrame(warm, base);
    // Going back must give the first result again, so the changed frame may not leave anything of
    // its own behind either.
    EXPECT_EQ(meshDraws(warm), baseDraws) << c.name << ", undone";
  }
}

// Opaque draws group their meshes by mesh, submesh, texture and lighting, in that order, each
// group's instances as they were handed over; the shadow pass groups by mesh and submesh. Scenes
// of few interleaved groups, and of as many groups as the renderer's grouping holds and one more,
// one after another on one renderer, each against the order worked out here.
TEST(FrameToFrame, OpaqueAndShadowDrawsComeInKeyOrderWithInstancesAsHandedOver) {
  auto box = Mesh::box();
  auto sphere = Mesh::sphere();
  auto twoParts = Mesh::box();
  twoParts->submeshes = {{0, 18}, {18, 18}};
  const std::shared_ptr<Mesh> meshes[] = {box, sphere, twoParts};
  std::vector<std::shared_ptr<Material>> materials;
  for (int i = 0; i < 140; ++i) {
    auto m = Material::create("M" + std::to_string(i));
    // Material 0 stays without a texture and so has texture id 0 in its key; the others are told
    // apart by textures of their own.
    if (i > 0) m->texture = Texture::create(1, 1, TextureFormat::Rgba8);  // every group its own key
    m->lit = i % 5 != 0;
    materials.push_back(m);
  }
  // `n` draws over `groups` materials, cycling through meshes and submeshes too.
  auto scene = [&](int n, int groups) {
    MeshFrame f;
    for (int i = 0; i < n; ++i) {
      // Stepping by 7 keeps neighbouring draws in different groups: with 128 groups, g runs 0, 7,
      // 14 and on to 126, then wraps to 5. The mesh, submesh, material and shadow flag all follow
      // from g, so draws with the same g have the same key.
      const int g = (i * 7) % groups;
      // Only the mesh in two parts has a second submesh, and it is picked when g % 3 is 2: g = 2
      // gives submesh 0, g = 5 gives 1, g = 8 gives 0 again.
      MeshDraw d{meshes[g % 3], g % 3 == 2 ? (g / 3) % 2 : 0, materials[g]};
      // A grid 13 wide at steps of 0.5, from -3 to 3 in x and, with 160 draws, in z too. The
      // positions differ, so they identify the instances, and they must stay in view because the
      // expected order below does no culling.
      d.position = {static_cast<float>(i % 13) * 0.5f - 3.f, 0.f, static_cast<float>(i / 13) * 0.5f - 3.f};
      d.receiveShadows = g % 4 != 0;
      f.draws.push_back(d);
    }
    return f;
  };
  // Works the draws out with a plain sort, apart from the renderer's own grouping: one entry per
  // draw call, sorted by key, then cut wherever the key changes.
  auto expected = [](const MeshFrame& f, Pass pass) {
    using Key = std::tuple<uint64_t, int, uint64_t, int>;
    std::vector<std::pair<Key, glm::vec3>> members;
    for (const MeshDraw& d : f.draws) {
      const bool shadow = pass == Pass::Shadow;
      // The shadow pass depends on the shape alone, so texture and flags are zeroed there. That
      // leaves at most four keys: box, sphere and the two parts.
      const uint64_t texture = !shadow && d.material->texture ? d.material->texture->id() : 0;
      // Lit is the higher bit, so unlit groups come before lit ones of the same texture, and
      // within those the ones without shadows come first.
      const int flags = shadow ? 0 : (d.material->lit ? 2 : 0) | (d.receiveShadows ? 1 : 0);
      members.push_back({{d.mesh->id(), d.submesh, texture, flags}, d.position});
    }
    // Compares the keys alone. The stable sort then leaves the members of one key in the order
    // they were handed over, which is the instance order expected.
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MeshDrawSummary> out;
    for (size_t i = 0; i < members.size(); ++i) {
      const auto& [key, at] = members[i];
      if (i == 0 || members[i - 1].first != key)
        out.emplace_back(pass, std::get<0>(key), std::get<1>(key), std::get<2>(key), (std::get<3>(key) & 2) != 0,
                         std::vector<glm::vec3>{});
      std::get<5>(out.back()).push_back(at);
    }
    return out;
  };
  auto drawsOf = [](Renderer& r, Pass pass) {
    std::vector<MeshDrawSummary> out;
    for (const MeshDrawSummary& d : meshDraws(r))
      if (std::get<0>(d) == pass) out.push_back(d);
    // Lighting is not part of the shadow key and the expected summaries hold false for it, so what
    // the record says is blanked before comparing.
    if (pass == Pass::Shadow)
      for (MeshDrawSummary& d : out) std::get<4>(d) = false;
    return out;
  };
  struct Case {
    const char* name;
    int draws, groups;
  };
  // The order matters, since one renderer runs them all: the same frame repeated, one draw less,
  // then 128 groups against 129, where the way of sorting changes, and at the end back to a few
  // groups after the large frames.
  const Case cases[] = {
      {"a few groups, interleaved", 60, 6},
      {"the same again", 60, 6},
      {"one draw fewer", 59, 6},
      {"as many groups as are grouped", 160, 128},
      {"one group more: sorted by comparison", 160, 129},
      {"all different", 140, 140},
      {"a few groups again", 60, 6},
  };
  Renderer warm;
  for (const Case& c : cases) {
    const MeshFrame f = scene(c.draws, c.groups);
    drawFrame(warm, f);
    EXPECT_EQ(drawsOf(warm, Pass::Opaque), expected(f, Pass::Opaque)) << c.name;
    EXPECT_EQ(drawsOf(warm, Pass::Shadow), expected(f, Pass::Shadow)) << c.name;
  }
}

// --- kept triangles: their screen rectangles, which decide what shares a draw -------------------

// A unit quad at depth z spanning x0..x0+1 (y -0.5..0.5), facing the camera.
std::vector<Vertex> quadAt(float x0, float z) {
  // Corners run from the lower left to the lower right, upper right and upper left, which is the
  // order that setQuad's two triangles count on.
  return {{{x0, -0.5f, z}, {0, 0}, glm::vec4(1)},
          {{x0 + 1, -0.5f, z}, {1, 0}, glm::vec4(1)},
          {{x0 + 1, 0.5f, z}, {1, 1}, glm::vec4(1)},
          {{x0, 0.5f, z}, {0, 1}, glm::vec4(1)}};
}

// Replaces the vertices on each call but writes the indices once, as the two triangles join the
// same corners wherever the quad stands.
void setQuad(KeptTriangles& k, float x0, float z) {
  k.editVertices() = quadAt(x0, z);
  if (k.indices().empty()) k.editIndices() = {0, 1, 2, 0, 2, 3};
}

// Back to front: A (style X), B (style Y), C (style X). C shares A's draw unless it overlaps
// B on screen.
struct KeptFrame {
  // Seen from z = -10, B at depth 15 spans 2/15 to 3/15, about 0.13 to 0.2, and C at depth 10
  // spans 0.4 to 0.5, so they start out apart.
  float cx0 = 4.f;  // C's left edge (B spans 2..3)
  glm::vec3 cameraPosition{0, 0, -10};
};

TEST(FrameToFrame, KeptTrianglesShareADrawByWhereTheyAreNowAndWhereTheCameraIs) {
  auto x = Texture::create(1, 1, TextureFormat::Rgba8);
  auto y = Texture::create(1, 1, TextureFormat::Rgba8);
  struct Scene {
    KeptTriangles a, b, c;
    void draw(Renderer& r, const KeptFrame& f, const Texture* x, const Texture* y) {
      setQuadOnce(a, -0.5f, 10);
      setQuadOnce(b, 2, 5);
      // C is rewritten just when its edge has moved. In the camera case its vertices stay
      // untouched, so a screen rectangle kept from the earlier view would go unnoticed if only
      // edits were looked at. The test for empty comes first because there is no vertex 0 before
      // the first draw.
      if (c.vertices().empty() || c.vertices()[0].position.x != f.cx0) setQuad(c, f.cx0, 0);
      CameraSetup cam;
      cam.view.position = f.cameraPosition;
      r.addCamera(cam);
      // The last argument is the middle of the quad, which places it in the back-to-front order: A
      // at z 10, B at 5, C at 0.
      r.drawTriangles(a, {x}, 0, {0, 0, 10});
      r.drawTriangles(b, {y}, 0, {2.5f, 0, 5});
      r.drawTriangles(c, {x}, 0, {f.cx0 + 0.5f, 0, 0});
      r.render(kWidth, kHeight);
    }
    // A and B are filled on the first draw and not edited again, so later frames depend on what is
    // kept for them.
    static void setQuadOnce(KeptTriangles& k, float x0, float z) {
      if (k.vertices().empty()) setQuad(k, x0, z);
    }
  };
  struct Case {
    const char* name;
    KeptFrame frame;
  };
  // With C's edge at 1.5 it spans 0.15 to 0.25 on screen and covers part of B. With the camera at
  // x = 8, B spans -0.4 to about -0.33 and C -0.4 to -0.3, so they overlap though neither has
  // moved.
  const Case cases[] = {
      {"C moves over B", {1.5f, {0, 0, -10}}},
      {"the camera moves aside: B and C line up", {4.f, {8, 0, -10}}},
  };
  Renderer alone;
  Scene aloneScene;
  aloneScene.draw(alone, {}, x.get(), y.get());
  const auto baseDraws = triangleDraws(alone);
  // A and C go out together, followed by B. That is allowed because C does not cover B, so drawing
  // C early cannot be seen.
  EXPECT_EQ(baseDraws.size(), 2u) << "C joins A";
  for (const Case& c : cases) {
    Renderer warm;
    Scene warmScene;
    warmScene.draw(warm, {}, x.get(), y.get());
    warmScene.draw(warm, {}, x.get(), y.get());
    warmScene.draw(warm, c.frame, x.get(), y.get());
    Renderer fresh;
    Scene freshScene;
    freshScene.draw(fresh, c.frame, x.get(), y.get());
    const auto expected = triangleDraws(fresh);
    // A, B and C apart: if C were still drawn with A, B would come out on top of it although it is
    // farther away.
    EXPECT_EQ(expected.size(), 3u) << c.name << ": C now draws after B";
    EXPECT_EQ(triangleDraws(warm), expected) << c.name;
    // Puts C and the camera back, so that C must join A's draw again.
    warmScene.draw(warm, {}, x.get(), y.get());
    EXPECT_EQ(triangleDraws(warm), baseDraws) << c.name << ", undone";
  }
}

// --- the transparent sort: each frame starts from the last frame's order -------------------

TEST(FrameToFrame, TransparentItemsSortAsIfEachFrameWereTheFirst) {
  // Items of textures of their own never share a draw, so the draws come in sorted order.
  std::vector<std::shared_ptr<Texture>> textures;
  for (int i = 0; i < 40; ++i) textures.push_back(Texture::create(1, 1, TextureFormat::Rgba8));
  struct Item {
    int texture;
    int sortOrder;
    float z;
  };
  // Returns the texture ids in the order drawn. An item's texture is its identity, and it also
  // sets the quad's x, so the items stand side by side.
  auto draw = [&](Renderer& r, const std::vector<Item>& items) {
    CameraSetup cam;
    cam.view.position = {0, 0, -10};
    r.addCamera(cam);
    for (const Item& i : items) {
      const std::vector<Vertex> quad = quadAt(static_cast<float>(i.texture), i.z);
      const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
      r.drawTriangles(quad, indices, {textures[i.texture].get()}, i.sortOrder, {i.texture + 0.5f, 0, i.z});
    }
    r.render(kWidth, kHeight);
    std::vector<uint64_t> order;
    for (const DrawRecord& d : r.device().records()) order.push_back(d.textureId);
    return order;
  };
  // Item i gets depth z0 + step * i. From 0 with step 1 the items arrive near to far, the reverse
  // of the drawing order; from 29 with step -1 they arrive already back to front.
  auto spread = [](int n, float z0, float step) {
    std::vector<Item> items;
    for (int i = 0; i < n; ++i) items.push_back({i, 0, z0 + step * i});
    return items;
  };
  struct Frame {
    const char* name;
    std::vector<Item> items;
  };
  std::vector<Frame> frames;
  frames.push_back({"near to far", spread(30, 0, 1)});
  frames.push_back({"the same again", spread(30, 0, 1)});
  {
    auto f = spread(30, 0, 1);
    // Next to the frame before, just one pair is out of place, the lightest work for a sort that
    // starts from the old order.
    std::swap(f[3].z, f[4].z);
    frames.push_back({"two neighbours swap", f});
  }
  frames.push_back({"all turned round", spread(30, 29, -1)});
  {
    auto f = spread(30, 29, -1);
    // Item 0 goes from the far end at 29 to 5 in front of the camera, nearer than the item at 0,
    // so it has to travel through the whole order.
    f[0].z = -5;
    frames.push_back({"the farthest comes to the front", f});
  }
  {
    auto f = spread(30, 29, -1);
    // With equal depths the order handed over decides. A sort started from the last frame's order
    // must not let that older order settle the tie.
    for (Item& i : f) i.z = 3;
    frames.push_back({"all at one distance: as handed over", f});
  }
  {
    auto f = spread(30, 29, -1);
    // Item 10 is drawn first and item 20 last, whatever their depths of 19 and 9: the depth counts
    // just between items of equal sortOrder.
    f[10].sortOrder = -1;
    f[20].sortOrder = 1;
    frames.push_back({"orders before distances", f});
  }
  {
    auto f = spread(30, 29, -1);
    // From here on the items after the gap have moved down by one place, so an index remembered
    // from the last frame points at another item.
    f.erase(f.begin() + 7);
    frames.push_back({"one fewer", f});
  }
  {
    auto f = spread(30, 29, -1);
    // Both fall between item 16 at depth 13 and item 17 at depth 12, and, being equal, keep 35
    // before 36.
    f.push_back({35, 0, 12.5f});
    f.push_back({36, 0, 12.5f});
    frames.push_back({"two more, at one distance", f});
  }
  {
    auto f = spread(32, 29, -1);
    // Swaps the places in the list, depths included, so the drawing order stays by depth while the
    // positions the items are handed over in change.
    std::swap(f[5], f[6]);
    frames.push_back({"handed over in another order", f});
  }
  // One renderer runs through the frames in turn, so each is sorted from the order of the one
  // before; a new renderer gives the order to compare with.
  Renderer warm;
  for (const Frame& f : frames) {
    Renderer fresh;
    const std::vector<uint64_t> expected = draw(fresh, f.items);
    // One draw per item is what makes the list of textures a record of the order; a merged or
    // dropped item would make the comparison meaningless.
    ASSERT_EQ(expected.size(), f.items.size()) << f.name;
    EXPECT_EQ(draw(warm, f.items), expected) << f.name;
  }
}

// --- atlas textures: the last few looked up are kept at hand -----------------------------------

TEST(FrameToFrame, AtlasTexturesFollowTheirAtlasesAsTheyGrowAndGo) {
  // On the heap, so that it can be destroyed in the middle of the test while b lives on.
  auto a = std::make_unique<SpriteAtlas>(64);
  SpriteAtlas b(64);
  Texture* ta = &atlasTexture(*a);
  Texture* tb = &atlasTexture(b);
  EXPECT_NE(ta, tb);
  EXPECT_EQ(&atlasTexture(*a), ta) << "asked for in turn, each atlas keeps its texture";
  EXPECT_EQ(&atlasTexture(b), tb);

  // An image packed after a lookup reaches the texture at the next one.
  const size_t staged = tb->stagedBlocks().size();
  Bitmap red(4, 4);
  // Four bytes to a pixel: the first and the fourth are set to 255 and the rest left as they were.
  for (size_t i = 0; i < red.pixels.size(); i += 4) red.pixels[i] = red.pixels[i + 3] = 255;
  ASSERT_NE(b.add("red", red), nullptr);
  EXPECT_EQ(&atlasTexture(b), tb);
  // The lookup itself passes the new image on: the texture has more staged blocks than before, and
  // the atlas has none left waiting.
  EXPECT_GT(tb->stagedBlocks().size(), staged);
  EXPECT_FALSE(b.hasBlocks());

  // A forgotten atlas starts afresh, also when it was the last one looked up.
  atlasTexture(*a);
  // The id is read before the texture is forgotten, as ta may not be used after that. Ids are
  // compared rather than addresses because a new texture could be given the old one's address.
  const uint64_t oldId = ta->id();
  forgetAtlasTexture(a.get());
  EXPECT_NE(atlasTexture(*a).id(), oldId);
  // Forgotten first and destroyed second, so that no lookup is left for an atlas that no longer
  // exists.
  forgetAtlasTexture(a.get());
  a.reset();
  SpriteAtlas c(64);
  // A new atlas must get a texture of its own and not the one found for b in the lookup before
  // last.
  EXPECT_NE(&atlasTexture(c), tb);
  EXPECT_EQ(&atlasTexture(b), tb);
  // The lookup is shared beyond this test while b and c end with it, so their entries are removed
  // here.
  forgetAtlasTexture(&c);
  forgetAtlasTexture(&b);
}

TEST(FrameToFrame, AtlasTexturesStayTheirsWhateverOrderTheyAreAskedIn) {
  // More atlases than are kept at hand, asked for in the orders drawing mixes them in.
  std::vector<std::unique_ptr<SpriteAtlas>> atlases;
  std::vector<Texture*> textures;
  for (int i = 0; i < 6; ++i) {
    atlases.push_back(std::make_unique<SpriteAtlas>(32));
    textures.push_back(&atlasTexture(*atlases.back()));
  }
  // Two in alternation, a full round backwards, strides that return to earlier ones, repeats of
  // one atlas, and a full round that comes back to the first after five others.
  const std::vector<std::vector<int>> orders = {
      {0, 1, 0, 1, 0, 1}, {5, 4, 3, 2, 1, 0}, {0, 2, 4, 1, 3, 5, 0, 5}, {3, 3, 3, 1, 3, 1}, {0, 1, 2, 3, 4, 5, 0}};
  for (size_t o = 0; o < orders.size(); ++o)
    for (int i : orders[o]) EXPECT_EQ(&atlasTexture(*atlases[i]), textures[i]) << "order " << o << ", atlas " << i;

  // Forgetting one that was asked for recently, but not last, starts it afresh and leaves the
  // others theirs.
  atlasTexture(*atlases[2]);
  // After these lookups atlas 2 is the third most recent, so forgetting it has to reach past the
  // latest entry.
  atlasTexture(*atlases[1]);
  atlasTexture(*atlases[0]);
  const uint64_t oldId = textures[2]->id();
  forgetAtlasTexture(atlases[2].get());
  // Asked for before atlas 2 is looked up again, so it shows that forgetting 2 did not disturb the
  // others; atlas 1 is checked after 2 has its new texture.
  EXPECT_EQ(&atlasTexture(*atlases[0]), textures[0]);
  EXPECT_NE(atlasTexture(*atlases[2]).id(), oldId);
  EXPECT_EQ(&atlasTexture(*atlases[1]), textures[1]);
  for (auto& a : atlases) forgetAtlasTexture(a.get());
}

// --- sprites and world text: the world triangles they keep --------------------------------------

class KeptComponentTest : public GfxTest {
 protected:
  // Headless, so the tests read what was recorded for drawing and need no window.
  KeptComponentTest() : GfxTest(DisplayBackend::Headless) {}
  // The world vertices drawn this frame in the transparent pass.
  std::vector<Vertex> drawn() {
    // Runs one whole frame of the engine, so two calls in a row are two frames, and the second may
    // use what the first kept.
    engine.tick();
    std::vector<Vertex> out;
    for (const DrawRecord& r : graphics->renderer().device().records())
      if (r.pass == Pass::Transparent) out.insert(out.end(), r.vertices.begin(), r.vertices.end());
    return out;
  }
  // Exact comparison, order of the vertices included: kept triangles should equal newly made ones,
  // not just come close.
  static bool same(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].position != b[i].position || a[i].uv != b[i].uv || a[i].color != b[i].color) return false;
    return true;
  }
  // Builds one from scratch, changes it as `change` says; another built and drawn for a few
  // frames, then changed, must draw alike (and unlike before the change).
  template <typename T>
  void expectFollows(const char* name, const std::function<T&()>& build, const std::function<void(T&)>& change) {
    // The warm component is drawn in two frames before the change, so its triangles are kept by
    // then. The fresh one is changed before its first frame and has nothing older to fall back on.
    T& warm = build();
    drawn();
    const std::vector<Vertex> before = drawn();
    change(warm);
    const std::vector<Vertex> after = drawn();
    // Every transparent vertex of the frame is collected, so the warm object is switched off
    // before the fresh one is drawn, and the fresh one before the next case.
    warm.object().setActive(false);
    T& fresh = build();
    change(fresh);
    const std::vector<Vertex> expected = drawn();
    fresh.object().setActive(false);
    // Two empty frames would compare as alike, so the expected one must hold something.
    EXPECT_FALSE(expected.empty()) << name;
    EXPECT_FALSE(same(before, expected)) << name << ": the change shows";
    EXPECT_TRUE(same(after, expected)) << name;
  }
};

TEST_F(KeptComponentTest, SpriteQuadsFollowPoseSizeUvAndColour) {
  camera({0, 0, -10}, {0, 0, 0});
  auto wide = Texture::create(4, 2, TextureFormat::Rgba8);
  auto tall = Texture::create(2, 6, TextureFormat::Rgba8);
  const std::function<SpriteRenderer&()> build = [&]() -> SpriteRenderer& {
    // The sprite hangs under a holder so that one case can move the parent without touching the
    // sprite's own local pose.
    Object& parent = Object::create("Holder");
    parent.transform().setPosition({0.5f, 0, 0});
    Object& o = Object::create("Sprite", &parent);
    o.transform().setLocalPosition({0, 0.25f, 1});
    SpriteRenderer& s = o.addComponent<SpriteRenderer>();
    s.setTexture(wide);
    s.pixelsPerUnit = 2;
    return s;
  };
  struct Case {
    const char* name;
    std::function<void(SpriteRenderer&)> change;
  };
  const Case cases[] = {
      {"moved", [](SpriteRenderer& s) { s.transform().setPosition({-1, 0, 2}); }},
      {"turned", [](SpriteRenderer& s) { s.transform().setEulerAngles({0, 0, 30}); }},
      {"scaled", [](SpriteRenderer& s) { s.transform().setLocalScale({2, 1, 1}); }},
      {"its parent moved", [](SpriteRenderer& s) { s.transform().parent()->setPosition({0, -1, 0}); }},
      {"recoloured", [](SpriteRenderer& s) { s.color = {1, 0, 0, 0.5f}; }},
      {"flipped", [](SpriteRenderer& s) { s.flipX = true; }},
      {"pivoted", [](SpriteRenderer& s) { s.pivot = {0, 1}; }},
      {"denser", [](SpriteRenderer& s) { s.pixelsPerUnit = 4; }},
      {"another texture", [&](SpriteRenderer& s) { s.setTexture(tall); }},
  };
  // Each case starts from a new build, so changes do not add up from one to the next.
  for (const Case& c : cases) expectFollows<SpriteRenderer>(c.name, build, c.change);

  // A copy draws where it is, not where its source was.
  SpriteRenderer& source = build();
  // The source is drawn before it is copied, so it already has kept triangles when instantiate()
  // runs.
  drawn();
  const std::vector<Vertex> alone = drawn();
  Object& copy = instantiate(source.object());
  copy.transform().setPosition({-2, 1, 0});
  source.object().setActive(false);
  const std::vector<Vertex> copied = drawn();
  ASSERT_EQ(copied.size(), 4u);
  EXPECT_FALSE(same(alone, copied));
  const SpriteRenderer& cs = *copy.getComponent<SpriteRenderer>();
  // The first corner is worked out from the copy's own transform and compared exactly; triangles
  // taken over from the source would put it elsewhere.
  EXPECT_EQ(copied[0].position, copy.transform().transformPoint(cs.localPoint({0, 0})));
}

TEST_F(KeptComponentTest, WorldTextTrianglesFollowTextPoseAndColour) {
  camera({0, 0, -10}, {0, 0, 0});
  std::string error;
  auto font = Font::load(kDefaultFontPath, {}, &error);
  // Without a font there are no glyphs to compare, so the test is skipped and reports why loading
  // failed.
  if (!font) GTEST_SKIP() << error;
  const std::function<WorldText&()> build = [&]() -> WorldText& {
    Object& o = Object::create("Label");
    o.transform().setPosition({0, 0, 1});
    WorldText& t = o.addComponent<WorldText>();
    // The label gets a bare pointer; the font held by the test outlives the cases and keeps it
    // valid for the labels built in them.
    t.font = font.get();
    t.text = "12";
    return t;
  };
  struct Case {
    const char* name;
    std::function<void(WorldText&)> change;
  };
  // The new text is as long as the old "12", so a check of the length alone would not notice it.
  // Several other cases leave the text alone and change just its pose, colour or size.
  const Case cases[] = {
      {"new text", [](WorldText& t) { t.text = "13"; }},
      {"moved", [](WorldText& t) { t.transform().setPosition({1, 2, 3}); }},
      {"turned", [](WorldText& t) { t.transform().setEulerAngles({0, 40, 0}); }},
      {"recoloured", [](WorldText& t) { t.color = {0, 1, 0, 1}; }},
      {"bigger", [](WorldText& t) { t.fontSize = 2; }},
      {"left aligned in a box", [](WorldText& t) {
         // The box and the alignment are set together, since the alignment places the text within
         // the box.
         t.boxSize = {4, 1};
         t.align = TextAlign::Left;
       }},
  };
  for (const Case& c : cases) expectFollows<WorldText>(c.name, build, c.change);
}

}  // namespace
}  // namespace gfxtest
