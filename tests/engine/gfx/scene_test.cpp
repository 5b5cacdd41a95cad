// Meshes, materials, cameras, particles and batching, on the null device (no GL needed).

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

#include "tests/engine/gfx/gfx_fixture.h"

namespace gfxtest {
namespace {

// --- meshes ----------------------------------------------------------------------------------

struct MeshCase {
  const char* name;
  std::shared_ptr<Mesh> mesh;
  // The full extent of the bounding box on each axis, not half of it.
  glm::vec3 size;
};

// Checks that a mesh is whole triangles with valid indices, a unit normal per vertex and faces
// turned outward. It holds for convex shapes centred on the origin. An ASSERT in here leaves this
// helper only, and the calling test goes on.
void expectWellFormed(const Mesh& m, const char* name) {
  ASSERT_EQ(m.indices.size() % 3, 0u) << name;
  ASSERT_EQ(m.normals.size(), m.positions.size()) << name;
  int outward = 0, degenerate = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    // Checked before the indices are used, since the next lines read positions and normals through
    // them.
    for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[t + k], m.positions.size()) << name;
    const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    const glm::vec3 n = glm::cross(b - a, c - a);
    // Triangles without area have no direction to test. They are counted apart, so that the total
    // below still accounts for each triangle of the mesh.
    if (glm::length(n) < 1e-7f) {
      ++degenerate;
      continue;
    }
    // Only the sign of the dot product with this sum matters, so it is not divided by three.
    const glm::vec3 vn = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    // Convex shapes centred on the origin: faces point away from the centre.
    if (glm::dot(n, vn) > 0.f && glm::dot(n, (a + b + c) / 3.f) > -1e-5f) ++outward;
  }
  // A face counts as outward when its winding agrees with its vertex normals and also points away
  // from the centre. One flipped triangle makes the sum fall short of the triangle count.
  EXPECT_EQ(outward + degenerate, static_cast<int>(m.indices.size() / 3)) << name << ": every face turns outward";
  for (const glm::vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-4f) << name;
}

TEST(Meshes, PrimitivesHaveTheirSizeUnitNormalsAndOutwardFaces) {
  // Two cases go past a limit. A radius of 5 does not fit a box 0.4 high, yet the box must keep
  // its size. A capsule of radius 0.5 asked to be 0.5 high must still hold both caps, so it ends
  // up 2 x 0.5 = 1 high.
  const MeshCase cases[] = {
      {"box", Mesh::box({1, 2, 3}), {1, 2, 3}},
      {"roundedBox", Mesh::roundedBox({1, 1, 1}, 0.2f, 3), {1, 1, 1}},
      {"roundedBox radius clamped", Mesh::roundedBox({2, 0.4f, 2}, 5.f, 2), {2, 0.4f, 2}},
      {"sphere", Mesh::sphere(0.5f), {1, 1, 1}},
      {"capsule", Mesh::capsule(0.5f, 2.f), {1, 2, 1}},
      {"capsule shorter than its caps", Mesh::capsule(0.5f, 0.5f), {1, 1, 1}},
      {"cylinder", Mesh::cylinder(0.25f, 3.f), {0.5f, 3, 0.5f}},
      {"cone", Mesh::cone(1.f, 2.f), {2, 2, 2}},
  };
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectWellFormed(*c.mesh, c.name);
    // Size and centre are checked separately, since a mesh of the right size could still sit off
    // the origin.
    const Bounds& b = c.mesh->bounds();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(b.max[i] - b.min[i], c.size[i], 1e-3f);
      EXPECT_NEAR(b.center()[i], 0.f, 1e-3f);
    }
  }
}

TEST(Meshes, PlaneAndQuadFaceTheirSides) {
  auto plane = Mesh::plane(4, 2, 3);
  // Three segments along each side need 4 x 4 = 16 vertices.
  EXPECT_EQ(plane->positions.size(), 16u);
  EXPECT_EQ(plane->bounds().max, glm::vec3(2, 0, 1));
  for (size_t t = 0; t < plane->indices.size(); t += 3) {
    const auto& p = plane->positions;
    // The cross product of two edges gives the side the winding faces; a positive y means the
    // plane is seen from above.
    const glm::vec3 n = glm::cross(p[plane->indices[t + 1]] - p[plane->indices[t]], p[plane->indices[t + 2]] - p[plane->indices[t]]);
    EXPECT_GT(n.y, 0.f);
  }
  auto quad = Mesh::quad(1, 1);
  const auto& q = quad->positions;
  // The quad faces -z, towards a camera that looks along +z with no rotation. Its winding is
  // therefore opposite in sense to a face turned towards +z.
  EXPECT_LT(glm::cross(q[quad->indices[1]] - q[quad->indices[0]], q[quad->indices[2]] - q[quad->indices[0]]).z, 0.f);
}

// Builds one mesh from two boxes and a sphere and checks the index ranges, the bounds and the
// facing of the mirrored part.
TEST(Meshes, MergeMovesPartsKeepsSubmeshesAndFixesMirroredWinding) {
  auto box = Mesh::box();
  MeshBuilder b;
  b.add(*box, composeTransform({2, 0, 0}));
  // Scaling x by -1 turns the triangles inside out, so the builder has to swap their order to keep
  // them facing outward.
  b.add(*box, composeTransform({-2, 0, 0}, {0, 0, 0}, {-1, 1, 1}));  // mirrored: winding must flip
  // The last argument starts a new submesh. The two boxes before it share submesh 0, and the
  // sphere becomes submesh 1.
  b.add(*Mesh::sphere(0.5f, 8, 4), composeTransform({0, 3, 0}), true);
  auto merged = b.build("die");
  ASSERT_EQ(merged->submeshCount(), 2);
  EXPECT_EQ(merged->submesh(0).indexCount, box->indices.size() * 2);
  EXPECT_EQ(merged->submesh(1).firstIndex, box->indices.size() * 2);
  // The left box is centred at x = -2 and reaches 0.5 further, to -2.5. The sphere at y = 3 with
  // radius 0.5 sets the top at 3.5.
  EXPECT_NEAR(merged->bounds().min.x, -2.5f, 1e-5f);
  EXPECT_NEAR(merged->bounds().max.y, 3.5f, 1e-5f);
  // Every triangle of the mirrored box still faces away from that box's centre.
  const auto& p = merged->positions;
  // The second box's indices come straight after the first's, so they run from one box's index
  // count to twice that.
  for (size_t t = box->indices.size(); t < box->indices.size() * 2; t += 3) {
    const glm::vec3 a = p[merged->indices[t]], c1 = p[merged->indices[t + 1]], c2 = p[merged->indices[t + 2]];
    EXPECT_GT(glm::dot(glm::cross(c1 - a, c2 - a), (a + c1 + c2) / 3.f - glm::vec3(-2, 0, 0)), 0.f);
  }
}

// Compares transformed() with the slow way of moving all eight corners. Corners are enough,
// because a linear map with an offset takes the extremes of a box at its corners.
TEST(Meshes, ATransformedBoxIsTheBoxAroundItsTransformedCorners) {
  const Bounds box{{-1, 0, 2}, {3, 0.5f, 5}};
  const glm::mat4 cases[] = {
      glm::mat4(1.f),
      composeTransform({4, -2, 7}),
      composeTransform({1, 2, 3}, {30, 45, 60}),
      composeTransform({0, 0, 0}, {0, 90, 0}, {2, 0.5f, 3}),
      composeTransform({-3, 1, 0}, {10, 0, 170}, {-1, 1, 1}),  // mirrored
  };
  for (const glm::mat4& m : cases) {
    // Starts inside out, with min huge and max hugely negative, so the first corner sets both.
    Bounds around{glm::vec3(1e30f), glm::vec3(-1e30f)};
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i choose max or min on x, y and z. For example, i = 5 is binary 101
      // and gives max x, min y, max z: (3, 0, 5).
      const glm::vec3 corner(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                             i & 4 ? box.max.z : box.min.z);
      const glm::vec3 p(m * glm::vec4(corner, 1.f));
      around.min = glm::min(around.min, p);
      around.max = glm::max(around.max, p);
    }
    const Bounds t = box.transformed(m);
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(t.min[a], around.min[a], 1e-4f) << a;
      EXPECT_NEAR(t.max[a], around.max[a], 1e-4f) << a;
    }
  }
}

// --- camera maths ------------------------------------------------------------------------------

TEST(CameraView, ProjectsBottomLeftOriginAndRaysGoBackThroughThePixel) {
  CameraView v;
  v.position = {1, 2, -3};
  v.rotation = Transform::fromEuler({20, -30, 0});
  v.pixelWidth = 300;
  v.pixelHeight = 600;
  // A point on the view axis must land in the middle of the 300 x 600 screen, at (150, 300),
  // whatever the rotation, and its depth is the 7 units it was moved ahead.
  const glm::vec3 ahead = v.position + v.forward() * 7.f;
  const glm::vec3 s = v.worldToScreenPoint(ahead);
  EXPECT_NEAR(s.x, 150.f, 1e-3f);
  EXPECT_NEAR(s.y, 300.f, 1e-3f);
  EXPECT_NEAR(s.z, 7.f, 1e-4f);
  // Up in the world is up on the screen, right is right.
  const glm::vec3 up = v.worldToScreenPoint(ahead + v.rotation * glm::vec3(0, 1, 0));
  const glm::vec3 right = v.worldToScreenPoint(ahead + v.rotation * glm::vec3(1, 0, 0));
  EXPECT_GT(up.y, s.y);
  EXPECT_GT(right.x, s.x);
  for (glm::vec3 p : {glm::vec3(0, 0, 5), glm::vec3(-2, 1, 4), glm::vec3(3, -1, 9)}) {
    const glm::vec3 sp = v.worldToScreenPoint(p);
    const Ray r = v.screenPointToRay(glm::vec2(sp));
    // The ray through the projected pixel has to pass through the point itself, so the nearest
    // point on the ray is at distance zero. This needs the unit direction checked on the next
    // line.
    EXPECT_NEAR(glm::length(r.at(glm::dot(p - r.origin, r.direction)) - p), 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(r.direction), 1.f, 1e-5f);
  }
}

// --- components on the null device ------------------------------------------------------------

class NullGfxTest : public GfxTest {
 protected:
  // The headless backend gives a device that keeps a record of each draw, which these tests read
  // in place of pixels.
  NullGfxTest() : GfxTest(DisplayBackend::Headless) {}
  const std::vector<DrawRecord>& records() { return graphics->renderer().device().records(); }
  // Keeps the order in which the draws were made, which the sorting tests rely on. The pointers
  // lead into the device's own list, so take them again after each tick.
  std::vector<const DrawRecord*> inPass(Pass pass) {
    std::vector<const DrawRecord*> out;
    for (const DrawRecord& r : records())
      if (r.pass == pass) out.push_back(&r);
    return out;
  }
};

// Follows a material from shared to owned and back, through materials(), instantiate() and
// setSharedMaterials(), and then checks that owned copies do not cost extra draws.
TEST_F(NullGfxTest, MaterialsAreCopiedPerRendererOnFirstUseOnly) {
  auto shared = Material::create("Body", {1, 1, 1, 1});
  auto box = Mesh::box();
  MeshRenderer& a = meshObject("A", box, shared, {0, 0, 0});
  MeshRenderer& b = meshObject("B", box, shared, {2, 0, 0});
  EXPECT_EQ(a.sharedMaterial(), shared);
  // The first materials() call makes the copy; until then the renderer holds the shared pointer
  // itself.
  Material* first = a.materials()[0].get();
  EXPECT_EQ(a.materials()[0].get(), first) << "a second call keeps the copy";
  EXPECT_NE(first, shared.get());
  EXPECT_EQ(first->name, "Body (Instance)");
  first->color = {5, 5, 5, 5};
  EXPECT_EQ(shared->color, glm::vec4(1));
  EXPECT_EQ(b.sharedMaterial(), shared);

  // An instantiated copy starts sharing the source's material, and copies it for itself on use.
  MeshRenderer& copy = instantiate(a);
  // The copy points at the material that a owns, not at the one a was created with, so it starts
  // out with the colour of 5.
  EXPECT_EQ(copy.sharedMaterial().get(), first);
  EXPECT_NE(copy.materials()[0].get(), first);

  // Assigning materials again makes them shared until the next materials() call.
  a.setSharedMaterials({shared, shared});
  // Assigning drops the owned copy, and with it the flash colour: the next materials() call copies
  // the white shared material afresh, once per slot.
  EXPECT_FALSE(a.ownsMaterial(0));
  EXPECT_TRUE(a.materials().size() == 2 && a.ownsMaterial(1));

  camera({0, 0, -10}, {0, 0, 0});
  engine.tick();
  // Instanced by mesh: each colour travels with its own instance (only the copy still flashes).
  auto opaque = inPass(Pass::Opaque);
  // All three renderers use the same box mesh, so they fit in one instanced draw although their
  // materials are now separate objects.
  ASSERT_EQ(opaque.size(), 1u);
  ASSERT_EQ(opaque[0]->instances.size(), 3u);
  int flashed = 0;
  // Counts the instances that still carry the flash colour. That is the instantiated copy alone,
  // since a went back to white and b was never changed.
  for (const MeshInstance& i : opaque[0]->instances) flashed += i.color == glm::vec4(5) ? 1 : 0;
  EXPECT_EQ(flashed, 1);
}

// A mesh renderer keeps its world box and sphere until its pose (or a parent's) or its mesh
// changes: read after any change, they are bit for bit those of a renderer made afresh there.
TEST_F(NullGfxTest, KeptCullBoundsFollowEveryChangeOfPoseAndMesh) {
  struct Scene {
    Object* parent;
    MeshRenderer* renderer;
  };
  // Builds a second renderer with the same local pose, parent and mesh. It has nothing kept from
  // earlier, so its bounds are worked out from scratch and serve as the expected value.
  auto make = [&](Object& parent, const MeshRenderer& like) {
    Object& o = Object::create("Part", &parent);
    o.transform().setLocalPosition(like.transform().localPosition());
    o.transform().setLocalRotation(like.transform().localRotation());
    o.transform().setLocalScale(like.transform().localScale());
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.mesh = like.mesh;
    return &r;
  };
  // Compares the bytes, not values within a tolerance, so even a last-bit difference between kept
  // and fresh bounds shows.
  auto same = [](const CullBounds& a, const CullBounds& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  auto other = Mesh::sphere(0.7f);
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
  };
  // Each case is one way for kept bounds to go stale: the object's own pose, its parent's pose,
  // both at once, or its mesh.
  const Case cases[] = {
      {"it moves", [](Scene& s) { s.renderer->transform().setLocalPosition({1, 2, 3}); }},
      {"it turns", [](Scene& s) { s.renderer->transform().setLocalEulerAngles({0, 30, 10}); }},
      {"the parent turns", [](Scene& s) { s.parent->transform().setLocalEulerAngles({45, 0, 0}); }},
      {"the parent scales", [](Scene& s) { s.parent->transform().setLocalScale({1, 3, 1}); }},
      {"the parent moves while its own pose waits to be worked out", [](Scene& s) {
         // The child's change is not read before the parent moves, so both are pending together.
         // Bounds that took in just one of them would differ from the fresh ones.
         s.renderer->transform().setLocalScale({2, 2, 2});
         s.parent->transform().setLocalPosition({0, -4, 0});
       }},
      {"another mesh", [&](Scene& s) { s.renderer->mesh = other; }},
      {"its mesh is edited", [](Scene& s) {
         // The mesh pointer stays the same when positions are edited in place, so changed() has to
         // announce the edit.
         for (glm::vec3& p : s.renderer->mesh->positions) p *= 2.f;
         s.renderer->mesh->changed();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& parent = Object::create("Parent");
    parent.transform().setLocalPosition({5, 0, 0});
    Object& part = Object::create("Part", &parent);
    MeshRenderer& r = part.addComponent<MeshRenderer>();
    r.mesh = Mesh::box({1, 2, 1});
    Scene s{&parent, &r};
    // The first read fills in the kept bounds. Without it the change below would have nothing
    // stale to expose.
    const CullBounds before = r.cullBounds();
    EXPECT_TRUE(same(r.cullBounds(), before)) << "kept while nothing changes";
    c.change(s);
    const CullBounds after = r.cullBounds();
    // Guards the case itself: if the change left the bounds alone, the comparison with a fresh
    // renderer would prove nothing.
    EXPECT_FALSE(same(after, before)) << "the change shows";
    EXPECT_TRUE(same(after, make(parent, r)->cullBounds()));
    // Removes the part and the renderer made for comparison too, as both are children of this
    // parent.
    destroy(parent);
  }
}

// Fills a scene with 200 minions, 10 dice, a ground and 500 particles and checks that instancing
// and merging keep the draw count low, then that the counters agree with recording off.
TEST_F(NullGfxTest, BattleSizedSceneStaysUnderFiftyDrawCalls) {
  camera({0, 40, 0}, {90, 0, 0});
  light({0.3f, -1, 0.4f});
  auto capsule = Mesh::capsule();
  auto box = Mesh::roundedBox({0.5f, 0.5f, 0.5f}, 0.08f);
  auto team = Material::create("Team", {0.2f, 0.4f, 1, 1});
  auto enemy = Material::create("Enemy", {1, 0.3f, 0.2f, 1});
  meshObject("Ground", Mesh::plane(12, 20), Material::create("Ground"), {0, 0, 0}).castShadows = false;
  // Lays the minions out in 10 rows of 20 with alternating materials. Each one also calls
  // materials(), so each owns a copy, and the draws must still be instanced.
  for (int i = 0; i < 200; ++i)
    meshObject("Minion", capsule, i % 2 ? team : enemy, {(i % 20) * 0.5f - 5, 1, (i / 20) * 1.5f - 7})
        .materials()[0]
        ->color.a = 1;
  // The dice reuse one mesh and the team material, so they add instances but hardly any draws.
  for (int i = 0; i < 10; ++i) meshObject("Die", box, team, {i - 5.f, 0.25f, 3});
  // Five systems with a burst of 100 each give 500 particles. The lifetime of 10 s keeps all of
  // them alive in the measured frame.
  for (int i = 0; i < 5; ++i) {
    Object& o = Object::create("Sparks");
    ParticleSystem& ps = o.addComponent<ParticleSystem>();
    ps.rateOverTime = 0.f;
    ps.bursts = {{0.f, 100.f}};
    ps.startLifetime = 10.f;
  }
  engine.tick();
  const DeviceStats& s = graphics->renderer().stats();
  EXPECT_LT(s.drawCalls, 50);
  // The 210 casters appear in the shadow and the opaque pass and the ground once: 210 x 2 + 1 =
  // 421. Transparent draws count one instance each, so they are taken off first.
  EXPECT_EQ(s.instances - s.drawCallsByPass[static_cast<int>(Pass::Transparent)], (200 + 10) * 2 + 1)
      << "shadow and opaque passes draw each mesh once (the ground casts no shadow)";
  int particles = 0;
  // A particle is a quad of two triangles, hence six indices.
  for (const DrawRecord* r : inPass(Pass::Transparent)) particles += r->indexCount / 6;
  EXPECT_EQ(particles, 500);
  // Without records the merged draws are only counted, alike.
  const DeviceStats recorded = s;
  graphics->renderer().device().setRecording(false);
  engine.tick();
  const DeviceStats& counted = graphics->renderer().stats();
  EXPECT_EQ(counted.drawCalls, recorded.drawCalls);
  EXPECT_EQ(counted.triangles, recorded.triangles);
  EXPECT_EQ(counted.instances, recorded.instances);
  for (int p = 0; p < 5; ++p) EXPECT_EQ(counted.drawCallsByPass[p], recorded.drawCallsByPass[p]) << p;
}

// Sprites are created out of depth order, so neither the creation order nor its reverse gives the
// expected result.
TEST_F(NullGfxTest, SpritesSortBackToFrontByOrderAndMergeIntoOneDraw) {
  camera({0, 0, 0}, {0, 0, 0});
  auto tex = Texture::create(4, 4, TextureFormat::Rgba8);
  for (float z : {3.f, 9.f, 6.f}) {
    Object& o = Object::create("Sprite");
    o.transform().setPosition({0, 0, z});
    SpriteRenderer& s = o.addComponent<SpriteRenderer>();
    s.setTexture(tex);
    // The alpha carries the sprite's depth, so the merged vertices below can tell which sprite
    // they came from.
    s.color = {1, 1, 1, z / 10};
  }
  Object& front = Object::create("OnTop");
  // This sprite is the farthest away and would be drawn first by depth alone. Its sorting order of
  // 1 has to win over that.
  front.transform().setPosition({0, 0, 20});
  SpriteRenderer& top = front.addComponent<SpriteRenderer>();
  top.setTexture(Texture::create(2, 2, TextureFormat::Rgba8));
  top.sortingOrder = 1;
  engine.tick();
  auto t = inPass(Pass::Transparent);
  // The three equal sprites merge into one draw, far to near; the higher order comes last.
  ASSERT_EQ(t.size(), 2u);
  // Three quads of four vertices each. Vertices 0, 4 and 8 begin a new sprite, with alphas 0.9,
  // 0.6 and 0.3 for z 9, 6 and 3.
  ASSERT_EQ(t[0]->vertices.size(), 12u);
  EXPECT_FLOAT_EQ(t[0]->vertices[0].color.a, 0.9f);
  EXPECT_FLOAT_EQ(t[0]->vertices[4].color.a, 0.6f);
  EXPECT_FLOAT_EQ(t[0]->vertices[8].color.a, 0.3f);
  EXPECT_EQ(t[1]->textureId, top.texture()->id());
}

// A near item may move into an earlier draw of its own style only if it overlaps nothing of what
// it would jump over. The cases change which sprites cover each other and leave depths and
// textures alone.
TEST_F(NullGfxTest, TransparentItemsOfOneStyleShareADrawOnlyPastItemsTheyDoNotOverlap) {
  // Far to near: an A sprite, a B sprite, an A sprite (A and B differ in texture).
  struct Case {
    const char* name;
    float farA, b, nearA;  // x of each, at z 10, 8 and 6
    std::vector<char> draws;
  };
  // In the third case B covers the far A, but the near A stands apart at x = 3. Drawing it before
  // B changes no pixel, so it may join the far one.
  const Case cases[] = {
      {"all apart: the near A joins the far one", -3, 0, 3, {'A', 'B'}},
      {"B over the near A: drawn between the two", -3, 0, 0, {'A', 'B', 'A'}},
      {"B over the far A only: the near A may still join", 0, 0, 3, {'A', 'B'}},
      {"all over each other", 0, 0, 0, {'A', 'B', 'A'}},
  };
  auto texA = Texture::create(4, 4, TextureFormat::Rgba8), texB = Texture::create(4, 4, TextureFormat::Rgba8);
  camera({0, 0, 0}, {0, 0, 0});
  for (const Case& c : cases) {
    std::vector<Object*> made;
    for (auto [x, z, tex] : {std::tuple{c.farA, 10.f, texA}, {c.b, 8.f, texB}, {c.nearA, 6.f, texA}}) {
      Object& o = Object::create("Sprite");
      o.transform().setPosition({x, 0, z});
      SpriteRenderer& s = o.addComponent<SpriteRenderer>();
      s.setTexture(tex);
      s.pixelsPerUnit = 4.f;  // 1 x 1 unit
      // Depths 10, 8 and 6 become alphas 1, 0.8 and 0.6, which identify the sprites once they are
      // merged.
      s.color = {1, 1, 1, z / 10};
      made.push_back(&o);
    }
    engine.tick();
    std::vector<char> got;
    for (const DrawRecord* r : inPass(Pass::Transparent)) got.push_back(r->textureId == texA->id() ? 'A' : 'B');
    EXPECT_EQ(got, c.draws) << c.name;
    // Within a draw the far sprite still comes first.
    const auto t = inPass(Pass::Transparent);
    // Eight vertices mean that two sprites share the first draw, which here can only be the far
    // and the near A.
    if (!t.empty() && t[0]->vertices.size() == 8u) {
      EXPECT_FLOAT_EQ(t[0]->vertices[0].color.a, 1.f) << c.name;
      EXPECT_FLOAT_EQ(t[0]->vertices[4].color.a, 0.6f) << c.name;
    }
    for (Object* o : made) destroy(*o);
    // A frame without these sprites is run in between, so that the next case starts from an empty
    // scene.
    engine.tick();
  }
}

// Five overlapping quads need only three draws, because differences between glyphs and pictures
// can travel with the vertices, while an additive blend or another texture cannot.
TEST_F(NullGfxTest, GlyphsAndPicturesOfOneTextureShareADrawThatCarriesTheirStyles) {
  camera({0, 0, 0}, {0, 0, 0});
  auto atlas = Texture::create(4, 4, TextureFormat::Rgba8), other = Texture::create(4, 4, TextureFormat::Rgba8);
  // The third field marks a distance-field glyph and the fourth is the edge value at which it is
  // cut. Bold is the same glyph style with a lower edge, 0.42 in place of 0.5.
  const BatchStyle text{atlas.get(), BlendMode::Alpha, true, 0.5f}, bold{atlas.get(), BlendMode::Alpha, true, 0.42f};
  const BatchStyle picture{atlas.get(), BlendMode::Premultiplied}, glow{atlas.get(), BlendMode::Additive};
  const BatchStyle elsewhere{other.get(), BlendMode::Alpha};
  // All over each other, far to near.
  const std::pair<BatchStyle, float> quads[] = {{text, 10}, {picture, 9}, {bold, 8}, {glow, 7}, {elsewhere, 6}};
  // Called while the frame is drawn, so the captured quads and the textures behind their styles
  // must still exist at the tick.
  graphics->addDrawer([&](Renderer& r) {
    for (const auto& [style, z] : quads) {
      const Vertex v[4] = {{{-1, -1, z}}, {{1, -1, z}}, {{1, 1, z}}, {{-1, 1, z}}};
      const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
      r.drawTriangles(v, idx, style, 0, {0, 0, z});
    }
  });
  engine.tick();
  const auto t = inPass(Pass::Transparent);
  ASSERT_EQ(t.size(), 3u) << "glyphs and pictures; the additive glow; the other texture";
  // Straight and premultiplied quads share this draw. It is issued as premultiplied, and the
  // second style value tells for each vertex whether its colour is straight.
  EXPECT_EQ(t[0]->blend, BlendMode::Premultiplied);
  // Three quads of four vertices: text, picture and bold, in that order. The first value is the
  // glyph edge, or -1 for a quad that is not a distance field.
  ASSERT_EQ(t[0]->vertexStyles.size(), 12u);
  EXPECT_EQ(t[0]->vertexStyles[0], glm::vec2(0.5f, 1)) << "distance field, straight alpha";
  EXPECT_EQ(t[0]->vertexStyles[4], glm::vec2(-1, 0)) << "premultiplied picture";
  EXPECT_EQ(t[0]->vertexStyles[8], glm::vec2(0.42f, 1)) << "bold glyphs, their own edge";
  EXPECT_EQ(t[1]->blend, BlendMode::Additive);
  EXPECT_TRUE(t[1]->vertexStyles.empty()) << "a draw of one style carries none";
  EXPECT_EQ(t[2]->textureId, other->id());
}

// Transparent meshes are instanced when mesh and material agree. Here one odd item differs in
// material and the other in mesh.
TEST_F(NullGfxTest, TransparentMeshesOfOneMeshAndMaterialAreInstancedOthersNever) {
  camera({0, 10, 0}, {90, 0, 0});
  auto quad = Mesh::plane(1, 1);
  auto glass = Material::create("Glass", {0.2f, 0.4f, 1, 0.5f});
  auto smoke = Material::create("Smoke", {1, 1, 1, 0.5f});
  glass->blend = BlendMode::Alpha;
  smoke->blend = BlendMode::Additive;
  // The panes are 1 unit wide and 1.5 apart, at x -3, -1.5, 0 and 1.5, so they do not overlap.
  for (int i = 0; i < 4; ++i) meshObject("Pane", quad, glass, {i * 1.5f - 3, 0, 0});
  meshObject("Puff", quad, smoke, {0, 0, 2});
  // Same size and material as the panes, but a separate Mesh object with its own id. Equal
  // contents are not enough to share a draw.
  meshObject("Other", Mesh::plane(1, 1), glass, {0, 0, -2});
  engine.tick();
  const auto t = inPass(Pass::Transparent);
  ASSERT_EQ(t.size(), 3u) << "the panes, the puff (another blend) and the pane of another mesh";
  int panes = 0;
  // The order of the three draws is not part of the check, so the panes are found by their
  // instance count.
  for (const DrawRecord* r : t) {
    if (r->instanceCount == 4) {
      ++panes;
      EXPECT_EQ(r->meshId, quad->id());
      EXPECT_EQ(r->blend, BlendMode::Alpha);
    } else {
      EXPECT_EQ(r->instanceCount, 1);
    }
  }
  EXPECT_EQ(panes, 1);
}

// Checks what combineStatic does to the scene itself: which renderers it takes, how it groups
// them, where vertices and colours go, and how the result is drawn.
TEST_F(NullGfxTest, StaticSceneryMergesIntoOneMeshPerWayOfDrawingAndKeepsItsColours) {
  camera({0, 20, 0}, {90, 0, 0});
  light({0, -1, 0});
  Object& root = Object::create("Scenery");
  // The root is off the origin on purpose, to tell positions relative to the root from world
  // positions.
  root.transform().setPosition({1, 0, 0});
  auto box = Mesh::box();
  auto red = Material::create("Red", {1, 0, 0, 1}), blue = Material::create("Blue", {0, 0, 1, 1});
  auto unlit = Material::create("Unlit", {0, 1, 0, 1});
  unlit->lit = false;
  auto glass = Material::create("Glass", {1, 1, 1, 0.5f});
  glass->blend = BlendMode::Alpha;
  auto part = [&](const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m, glm::vec3 at) -> MeshRenderer& {
    Object& o = Object::create(name, &root);
    o.transform().setLocalPosition(at);
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.setSharedMaterial(std::move(m));
    return r;
  };
  MeshRenderer& a = part("A", box, red, {-2, 0, 0});
  part("B", box, blue, {2, 0, 0});
  part("C", Mesh::sphere(), red, {0, 0, 2});
  part("Unlit", box, unlit, {0, 0, -2});
  part("NoShadow", box, red, {0, 0, 4}).castShadows = false;
  MeshRenderer& window = part("Window", box, glass, {0, 2, 0});
  // Kept to show later that merging takes the mesh from the part but leaves its object in place.
  const Object* aObject = &a.object();

  // The return value counts the merged renderers: A, B, C, Unlit and NoShadow. The window is
  // transparent and stays on its own.
  EXPECT_EQ(combineStatic(root), 5) << "all but the transparent one";
  EXPECT_FALSE(a.enabled());
  EXPECT_EQ(a.mesh, nullptr) << "the merged part lets its mesh go";
  EXPECT_TRUE(window.enabled());
  std::vector<MeshRenderer*> batches;
  // The merged meshes are added as children of the root under this name. The indices used below
  // follow the order of those children.
  for (Object* c : root.children())
    if (c->name() == "StaticBatch") batches.push_back(c->getComponent<MeshRenderer>().get());
  ASSERT_EQ(batches.size(), 3u) << "lit with shadows, unlit, lit without casting";
  const Mesh& lit = *batches[0]->mesh;
  EXPECT_TRUE(batches[0]->castShadows);
  // The first batch holds A, B and C: two boxes and a sphere. Red and blue share it because the
  // colour moves into the vertices.
  EXPECT_EQ(lit.positions.size(), box->positions.size() * 2 + Mesh::sphere()->positions.size());
  ASSERT_EQ(lit.colors.size(), lit.positions.size());
  // The parts keep their places (under the root) and colours.
  int reds = 0, blues = 0;
  for (size_t i = 0; i < lit.positions.size(); ++i) {
    if (lit.colors[i] == glm::vec4(0, 0, 1, 1)) {
      ++blues;
      // B sits at x = 2 below the root, so its vertices lie within 0.5 of 2. In world coordinates
      // they would be around 3.
      EXPECT_NEAR(lit.positions[i].x, 2.f, 0.5f + 1e-5f);
    }
    reds += lit.colors[i] == glm::vec4(1, 0, 0, 1);
  }
  EXPECT_EQ(blues, static_cast<int>(box->positions.size()));
  EXPECT_EQ(reds, static_cast<int>(box->positions.size() + Mesh::sphere()->positions.size()));
  EXPECT_FALSE(batches[1]->sharedMaterial()->lit);
  EXPECT_FALSE(batches[2]->castShadows);
  EXPECT_EQ(aObject->name(), "A") << "the objects stay";

  engine.tick();
  EXPECT_EQ(inPass(Pass::Opaque).size(), 3u);
  // The third batch comes from the part that casts no shadow, so its mesh must be missing from the
  // shadow pass.
  for (const DrawRecord* r : inPass(Pass::Shadow)) EXPECT_NE(r->meshId, batches[2]->mesh->id());
  EXPECT_EQ(inPass(Pass::Transparent).size(), 1u);
  for (const DrawRecord* r : inPass(Pass::Opaque)) {
    ASSERT_EQ(r->instanceCount, 1);
    // The fourth column of the model matrix is the translation. It carries the root's offset,
    // which the merged vertices leave out.
    EXPECT_EQ(glm::vec3(r->instances[0].model[3]), glm::vec3(1, 0, 0)) << "drawn where the root is";
  }
}

// --- particles -------------------------------------------------------------------------------

class ParticleTest : public NullGfxTest {
 protected:
  // Returns a system that is not running and has no emission of its own. The test adds what it
  // needs and then calls play() or emit().
  ParticleSystem& system(const char* name = "Particles", Object* parent = nullptr) {
    // Built inactive, so it is set up before it enables (and would play on awake).
    Object& o = Object::create(name, parent);
    o.setActive(false);
    ParticleSystem& ps = o.addComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.rateOverTime = 0.f;
    ps.startLifetime = 1.f;
    ps.startSpeed = 0.f;
    o.setActive(true);
    return ps;
  }
  void seconds(double s) {
    // Runs 60 ticks for each second. Rounding matters, because a product such as 0.3 * 60 may come
    // out just under the whole number and lose a tick if it were cut off.
    for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i) engine.tick();
  }
};

// Runs each system for a set time and compares the total it has emitted. Live particles equal
// emitted ones here, since none dies during the run.
TEST_F(ParticleTest, RateAndBurstsEmitTheirCounts) {
  struct Case {
    const char* name;
    float rate;
    std::vector<ParticleBurst> bursts;
    float duration;
    bool looping;
    double run;
    int want;  // emitted in total
  };
  // A burst lists time, count, cycles and interval. The three-cycle one fires at 0.1, 0.3 and 0.5
  // s, giving 3 x 4 = 12. The looping one fires at 0, 0.5 and 1.0 s within 1.25 s, giving 15. The
  // non-looping rate runs for 0.5 s at 20 a second, giving 10.
  const Case cases[] = {
      {"rate 30 for 1 s", 30, {}, 5, true, 1.0, 30},
      {"one burst", 0, {{0.f, 7.f}}, 5, true, 1.0, 7},
      {"burst of three cycles", 0, {{0.1f, 4.f, 3, 0.2f}}, 5, true, 1.0, 12},
      {"looping burst repeats each cycle", 0, {{0.f, 5.f}}, 0.5f, true, 1.25, 15},
      {"non-looping stops after its duration", 20, {}, 0.5f, false, 2.0, 10},
      {"zero-particle burst", 0, {{0.f, 0.f}}, 0.5f, false, 1.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem& ps = system(c.name);
    ps.rateOverTime = c.rate;
    ps.bursts = c.bursts;
    ps.duration = c.duration;
    ps.looping = c.looping;
    ps.startLifetime = 100.f;  // none dies during the run
    ps.play();
    seconds(c.run);
    EXPECT_EQ(ps.particleCount(), c.want);
    destroy(ps.object());
  }
}

// Separates two states: emitting ends at stop(), while playing lasts until the last particle has
// died. Both calls reach child systems unless told not to.
TEST_F(ParticleTest, StopEmittingLetsLiveParticlesFinishAndPlayIncludesChildren) {
  ParticleSystem& parent = system("Parent");
  ParticleSystem& child = system("Child", &parent.object());
  for (ParticleSystem* ps : {&parent, &child}) {
    ps->rateOverTime = 50.f;
    ps->startLifetime = 0.5f;
  }
  parent.play();
  EXPECT_TRUE(child.isPlaying()) << "play() starts the children";
  seconds(0.3);
  // Makes sure there are particles to outlive the stop; otherwise the checks after it would mean
  // nothing.
  ASSERT_GT(child.particleCount(), 0);
  parent.stop();
  EXPECT_FALSE(child.isEmitting());
  EXPECT_TRUE(child.isPlaying()) << "still playing while its particles live";
  const int live = child.particleCount();
  engine.tick();
  EXPECT_LE(child.particleCount(), live) << "no new particles after stop";
  // Longer than the 0.5 s lifetime, so even a particle born just before the stop is gone.
  seconds(0.6);
  EXPECT_EQ(child.particleCount(), 0);
  EXPECT_FALSE(child.isPlaying());
  EXPECT_FALSE(parent.isPlaying());

  parent.play(false);
  EXPECT_FALSE(child.isPlaying()) << "play(false) leaves the children alone";
  // Clearing removes the live particles at once, so the system stops playing without another tick.
  parent.stop(true, StopBehavior::StopEmittingAndClear);
  EXPECT_EQ(parent.particleCount(), 0);
  EXPECT_FALSE(parent.isPlaying());
}

TEST_F(ParticleTest, ScaledClockStopsAtTimeScaleZeroUnlessTheSystemRunsOnRealTime) {
  ParticleSystem& scaled = system("Scaled");
  ParticleSystem& real = system("Real");
  // Takes this system off the scaled clock; the other one keeps the default.
  real.useRealTime = true;
  for (ParticleSystem* ps : {&scaled, &real}) {
    ps->rateOverTime = 60.f;
    ps->startLifetime = 100.f;
    ps->play();
  }
  Time::setTimeScale(0.f);
  seconds(0.5);
  // The time scale is static, shared state, so it is put back before the checks.
  Time::setTimeScale(1.f);
  EXPECT_EQ(scaled.particleCount(), 0);
  // Half a second at 60 a second gives 30, counted in real time although the scaled clock stood
  // still.
  EXPECT_EQ(real.particleCount(), 30);
}

// Emits one particle from each of two systems, moves both emitters and checks which particle came
// along.
TEST_F(ParticleTest, LocalParticlesFollowTheEmitterWorldParticlesStayWithGravity) {
  ParticleSystem& local = system("Local");
  ParticleSystem& world = system("World");
  world.simulationSpace = SimulationSpace::World;
  world.gravityModifier = 1.f;
  for (ParticleSystem* ps : {&local, &world}) {
    ps->shape = EmitShape::Point;
    ps->bursts = {{0.f, 1.f}};
    ps->startLifetime = 10.f;
    ps->play();
  }
  // The burst has to go off while both emitters are still at the origin, so this tick comes before
  // the move.
  engine.tick();
  for (ParticleSystem* ps : {&local, &world}) ps->transform().setPosition({5, 0, 0});
  seconds(1.0);
  ASSERT_EQ(local.particleCount(), 1);
  ASSERT_EQ(world.particleCount(), 1);
  EXPECT_NEAR(glm::length(local.worldPosition(local.particles()[0]) - glm::vec3(5, 0, 0)), 0.f, 1e-4f);
  const glm::vec3 w = world.worldPosition(world.particles()[0]);
  EXPECT_NEAR(w.x, 0.f, 1e-4f) << "world particles stay where they were emitted";
  // Half of g times t squared is about 4.9 units after one second. The margin of 0.2 allows for
  // the fall being added up frame by frame.
  EXPECT_NEAR(w.y, -0.5f * 9.81f * 1.f, 0.2f) << "and fall under gravity";
}

// Emits 200 particles from each shape directly, without play(), and checks each one against the
// limits of its shape.
TEST_F(ParticleTest, ShapesEmitFromTheirVolumes) {
  ParticleSystem& box = system("Box");
  box.shape = EmitShape::Box;
  box.boxSize = {2, 4, 6};
  ParticleSystem& sphere = system("Sphere");
  sphere.shape = EmitShape::Sphere;
  sphere.radius = 2.f;
  // A thickness of zero leaves only the surface, so each particle starts exactly 2 units from the
  // centre, not somewhere inside.
  sphere.radiusThickness = 0.f;
  ParticleSystem& cone = system("Cone");
  cone.shape = EmitShape::Cone;
  // With no base radius, all particles leave from one point and only their directions differ.
  cone.radius = 0.f;
  cone.angle = 30.f;
  cone.startSpeed = 1.f;
  for (ParticleSystem* ps : {&box, &sphere, &cone}) ps->emit(200);
  for (const auto& p : box.particles())
    EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(p.position), glm::vec3(1, 2, 3))));
  for (const auto& p : sphere.particles()) EXPECT_NEAR(glm::length(p.position), 2.f, 1e-4f);
  for (const auto& p : cone.particles()) {
    // The cone opens along +z. A direction within 30 degrees of that axis has a normalised z of at
    // least cos 30, about 0.866.
    EXPECT_GE(glm::normalize(p.velocity).z, std::cos(glm::radians(30.f)) - 1e-4f);
  }
}

TEST_F(ParticleTest, SpriteShapeEmitsOnlyFromOpaqueTexels) {
  // 8 x 8 texture, only the right half opaque.
  std::vector<uint8_t> texels(8 * 8 * 4, 0);
  // Sets the alpha byte, the fourth of each texel, for columns 4 to 7. The colour bytes stay zero,
  // so alpha alone decides where particles may start.
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) texels[(y * 8 + x) * 4 + 3] = 255;
  Object& holder = Object::create("Icon");
  holder.transform().setPosition({10, 0, 0});
  SpriteRenderer& sr = holder.addComponent<SpriteRenderer>();
  sr.setTexture(Texture::create(8, 8, TextureFormat::Rgba8, texels.data()));
  sr.pixelsPerUnit = 4.f;  // 2 x 2 units, centred
  ParticleSystem& ps = system("FromSprite");
  ps.shape = EmitShape::Sprite;
  ps.shapeSprite = sr;
  // In world space the particle positions can be compared directly with the sprite's place in the
  // scene.
  ps.simulationSpace = SimulationSpace::World;
  ps.emit(300);
  ASSERT_EQ(ps.particleCount(), 300);
  for (const auto& p : ps.particles()) {
    // The sprite is 2 units wide around x = 10, so it covers 9 to 11 and its opaque half 10 to 11.
    // A particle below 10 would have come from a transparent texel.
    EXPECT_GE(p.position.x, 10.f - 0.02f);
    EXPECT_LE(p.position.x, 11.f + 0.02f);
    EXPECT_LE(std::abs(p.position.y), 1.f + 0.02f);
  }
}

TEST_F(ParticleTest, OverLifetimeCurvesScaleSizeAndColour) {
  ParticleSystem& ps = system();
  ps.startSize = 2.f;
  ps.startColor = glm::vec4(1, 1, 1, 1);
  ps.sizeOverLifetime = Curve::linear(0, 1, 1, 0);
  ps.colorOverLifetime = ColorGradient::fade({1, 1, 1, 1}, {1, 0, 0, 0});
  ps.emit(1);
  // Half of the 1 s lifetime, where the size is 2 x 0.5 = 1 and green and alpha have both fallen
  // to 0.5. The tolerances leave room for one frame, which shifts the size by about 0.033 and the
  // colour by 0.017.
  seconds(0.5);
  ASSERT_EQ(ps.particleCount(), 1);
  const auto& p = ps.particles()[0];
  EXPECT_NEAR(ps.currentSize(p), 1.f, 0.05f);
  EXPECT_NEAR(ps.currentColor(p).g, 0.5f, 0.03f);
  EXPECT_NEAR(ps.currentColor(p).a, 0.5f, 0.03f);
}

// --- headless ----------------------------------------------------------------------------------

bool glLibraryLoaded() {
  // On Linux this file lists what is mapped into the process, shared libraries included, so it
  // also shows those loaded at run time. If it cannot be opened, no line is read and the answer is
  // false.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    for (const char* lib : {"libGL.so", "libGLX", "libEGL", "libGLES", "libOpenGL", "swrast_dri"})
      if (line.find(lib) != std::string::npos) return true;
  return false;
}

// Runs in a fresh process, so nothing else in this test binary has loaded GL before.
void headlessFrames() {
  {
    // The inner block makes the engine shut down before std::exit, which does not destroy local
    // objects. The library check after it then covers start, frames and shutdown.
    Engine engine;
    GraphicsConfig c;
    c.window.backend = DisplayBackend::Headless;
    engine.addService<Graphics>(c);
    Object::create("Camera").addComponent<Camera>();
    Object::create("Light").addComponent<Light>();
    Object& box = Object::create("Box");
    MeshRenderer& m = box.addComponent<MeshRenderer>();
    m.mesh = Mesh::box();
    m.setSharedMaterial(Material::create());
    Object::create("Sparks").addComponent<ParticleSystem>();
    for (int i = 0; i < 30; ++i) engine.tick();
    // Each failure has its own exit code: 2 when nothing was drawn, 3 when a capture claims
    // success without pixels, 1 when a GL library was loaded.
    if (Graphics::current()->renderer().stats().drawCalls == 0) std::exit(2);
    if (Graphics::current()->capturePng("/dev/null")) std::exit(3);
  }
  std::exit(glLibraryLoaded() ? 1 : 0);
}

TEST(Headless, RunsFramesWithoutLoadingAnyGlLibrary) {
  // This style starts the test binary anew for the child process instead of only forking it, so GL
  // libraries loaded by earlier tests are not carried over.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(headlessFrames(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace gfxtest
