/*
 * Holds a renderer's material slots and recomputes its cached world bounds. materials_ and owned_
 * run in parallel, and each method that changes one changes the other; an owned slot is not cloned
 * again until it is assigned anew.
 */
#include "engine/gfx/mesh_renderer.h"

#include "engine/core/object.h"
#include "engine/gfx/registry.h"

namespace eng {

// Copied slots start as not owned, so the copy's first materials() call clones them and leaves the
// source's alone. The bounds cache is not copied and is computed on first use.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Component(o),
      mesh(o.mesh),
      castShadows(o.castShadows),
      receiveShadows(o.receiveShadows),
      materials_(o.materials_),
      owned_(o.materials_.size(), false) {}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    owned_.push_back(false);
  } else {
    materials_[0] = std::move(material);
    owned_[0] = false;
  }
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) {
    if (owned_[i]) continue;
    materials_[i] = materials_[i] ? materials_[i]->clone() : Material::create("Material (Instance)");
    owned_[i] = true;
  }
  return materials_;
}

Material& MeshRenderer::material() {
  if (materials_.empty()) {
    materials_.push_back(Material::create("Material (Instance)"));
    owned_.push_back(true);
  }
  // Goes through materials() so a shared slot 0 is cloned before the caller can change it; the
  // other slots are cloned along with it.
  return *materials()[0];
}

const CullBounds& MeshRenderer::refreshBounds(const Transform& t) const {
  // Id 0 and version 0 stand for no mesh and must match the comparison in cullBounds().
  const uint64_t meshId = mesh ? mesh->id() : 0;
  const uint32_t meshVersion = mesh ? mesh->version() : 0;
  const glm::mat4& m = t.localToWorld();
  if (mesh) {
    bounds_ = CullBounds::around(mesh->bounds().transformed(m));
  } else {
    const glm::vec3 p(m[3]);
    bounds_ = CullBounds::around({p, p});
  }
  boundsValid_ = true;
  boundsTransform_ = t.version();
  boundsMesh_ = meshId;
  boundsMeshVersion_ = meshVersion;
  return bounds_;
}

const std::vector<MeshRenderer*>& MeshRenderer::all() { return detail::Registry<MeshRenderer>::list(); }
void MeshRenderer::onEnable() { detail::Registry<MeshRenderer>::add(this); }
void MeshRenderer::onDisable() { detail::Registry<MeshRenderer>::remove(this); }

}  // namespace eng
