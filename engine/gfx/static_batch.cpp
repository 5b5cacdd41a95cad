/*
 * Walks a tree for drawable renderers, sorts their submeshes into groups that one draw can serve,
 * and gives each group a new child object with a single merged mesh. A renderer goes in with all
 * its material slots or not at all, and each part carries a matrix into the root's space. The work
 * runs in three steps: group, build, then switch the sources off. That order matters because the
 * groups only borrow the renderers and materials, so nothing may be released until the last mesh
 * is built.
 */
#include "engine/gfx/static_batch.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_renderer.h"

namespace eng {

namespace {

struct Part {
  MeshRenderer* renderer;
  int submesh;
  const Material* material;
  glm::mat4 toRoot;
};

struct Group {
  int layer;
  const Texture* texture;
  bool lit, castShadows, receiveShadows;
  // Owns a share of the texture for the merged material to take over; the raw pointer serves only
  // the comparison in same().
  std::shared_ptr<Texture> textureRef;
  std::vector<Part> parts;
  bool same(int l, const Material& m, const MeshRenderer& r) const {
    return layer == l && texture == m.texture.get() && lit == m.lit && castShadows == r.castShadows &&
           receiveShadows == r.receiveShadows;
  }
};

// The renderers below `o` that are on, with the objects on the way there active (the root's
// own state and its parents do not count: templates are built inactive).
void collect(Object& o, std::vector<MeshRenderer*>& out) {
  for (const auto& c : o.components())
    if (auto* r = componentCast<MeshRenderer>(c.get()); r && r->enabled() && r->mesh) out.push_back(r);
  for (Object* child : o.children())
    if (child->activeSelf()) collect(*child, out);
}

}  // namespace

int combineStatic(Object& root) {
  std::vector<MeshRenderer*> renderers;
  collect(root, renderers);
  // Takes world poses into the root's space: with an unrotated, unscaled root at x = 10, a part at
  // x = 12 lands at 2.
  const glm::mat4 fromWorld = glm::inverse(root.transform().localToWorld());
  std::vector<Group> groups;
  int merged = 0;
  for (MeshRenderer* r : renderers) {
    const auto& mats = r->sharedMaterials();
    const int slots = std::min(r->mesh->submeshCount(), static_cast<int>(mats.size()));
    const bool opaque = slots > 0 && std::all_of(mats.begin(), mats.begin() + slots, [](const auto& m) {
                          return m && !m->transparent();
                        });
    // One missing or transparent material keeps the whole renderer out, because merging ends with
    // the renderer off and its other submeshes would vanish with it.
    if (!opaque) continue;
    const int layer = r->object().layer();
    const glm::mat4 toRoot = fromWorld * r->transform().localToWorld();
    for (int i = 0; i < slots; ++i) {
      const Material& m = *mats[i];
      auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.same(layer, m, *r); });
      if (g == groups.end())
        g = groups.insert(groups.end(), Group{layer, m.texture.get(), m.lit, r->castShadows, r->receiveShadows,
                                              m.texture, {}});
      g->parts.push_back({r, i, &m, toRoot});
    }
    ++merged;
  }
  for (Group& g : groups) {
    // In the order the parts drew in before (by mesh), so equal depths resolve as they did.
    std::stable_sort(g.parts.begin(), g.parts.end(), [](const Part& a, const Part& b) {
      return std::pair(a.renderer->mesh->id(), a.submesh) < std::pair(b.renderer->mesh->id(), b.submesh);
    });
    MeshBuilder builder;
    for (const Part& p : g.parts) builder.addSubmesh(*p.renderer->mesh, p.submesh, p.toRoot, p.material->drawColor());
    Object& o = Object::create("StaticBatch", &root);
    o.setLayer(g.layer);
    auto material = Material::create("StaticBatch");
    material->texture = g.textureRef;
    material->lit = g.lit;
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = builder.build("StaticBatch");
    r.setSharedMaterial(std::move(material));
    r.castShadows = g.castShadows;
    r.receiveShadows = g.receiveShadows;
  }
  // This needs its own loop, since a renderer with two materials can have parts in two groups:
  // clearing its mesh while building the first would leave the second nothing to read.
  for (Group& g : groups)
    for (const Part& p : g.parts) {
      p.renderer->setEnabled(false);
      p.renderer->mesh.reset();
      p.renderer->setSharedMaterials({});
    }
  return merged;
}

}  // namespace eng
