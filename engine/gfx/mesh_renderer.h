#pragma once
// Draws a mesh with one material per submesh.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"

namespace eng {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  // A copy (instantiate) shares the source's materials, including its per-renderer copies;
  // its own materials() then makes copies of its own.
  MeshRenderer(const MeshRenderer& o);

  std::shared_ptr<Mesh> mesh;
  bool castShadows = true;
  bool receiveShadows = true;

  // The materials as assigned, shared with whoever else uses them. Slot i draws submesh i.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // Slot 0 (null when there is none).
  std::shared_ptr<Material> sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> material);

  // This renderer's own materials: on first call each shared slot is replaced by a copy, so
  // changing them touches no other renderer. Later calls return the same copies.
  const std::vector<std::shared_ptr<Material>>& materials();
  // materials()[0], made if the renderer has no material yet.
  Material& material();
  // Assigns materials; the next materials() call copies them again.
  void setMaterials(std::vector<std::shared_ptr<Material>> materials) { setSharedMaterials(std::move(materials)); }
  // True when slot i is this renderer's own copy.
  bool ownsMaterial(size_t i) const { return i < owned_.size() && owned_[i]; }

  // World-space box of the mesh; zero-sized at the object when there is no mesh. Kept until
  // the transform or the mesh changes.
  const Bounds& bounds() const { return cullBounds().box; }
  // The same with its sphere, kept alike.
  const CullBounds& cullBounds() const {
    const Transform& t = transform();
    if (boundsValid_ && boundsTransform_ == t.version() && boundsMesh_ == (mesh ? mesh->id() : 0) &&
        boundsMeshVersion_ == (mesh ? mesh->version() : 0)) [[likely]]
      return bounds_;
    return refreshBounds(t);
  }

  static const std::vector<MeshRenderer*>& all();
  void onEnable() override;
  void onDisable() override;

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;
  const CullBounds& refreshBounds(const Transform& t) const;
  // cullBounds() as last computed, and what it was computed from.
  mutable CullBounds bounds_;
  mutable bool boundsValid_ = false;
  mutable uint32_t boundsTransform_ = 0;
  mutable uint64_t boundsMesh_ = 0;
  mutable uint32_t boundsMeshVersion_ = 0;
};

}  // namespace eng
