/*
 * Dresses a die model from its data: icons, numbers and body materials. InitVisuals has to come
 * before SetMaterials, because it stores the die data and the model's own materials that
 * SetMaterials chooses from. Face values for the rules are filled in separately by
 * InitFacesValues, with the same limit on the face count.
 */
#include "game/battle/dice_visual.h"

#include <string>

#include "engine/gfx/gfx.h"
#include "engine/tween/tween.h"
#include "game/battle/battle_assets.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"

namespace game {

void FaceModel::InitVisuals(const std::string& diceFaceSprite, const std::string& sideText) {
  // Icons stand 0.2 units tall on the face.
  if (auto* sprite = DiceFaceSprite.get()) SetSprite(*sprite, diceFaceSprite, 0.2f);
  if (auto* text = SideText.get()) text->text = sideText;
}

void FaceModel::Init(const std::string& diceFaceSprite, const std::string& sideText, const eng::Object*) {
  InitVisuals(diceFaceSprite, sideText);
}

// The smaller of the two counts, so that both lists can be indexed: a model of 6 faces with data
// for 4 logs an error and gives 4. Extra faces in the data are ignored silently.
size_t DiceVisual::sharedFaceCount(const DiceCustomizationData& d) const {
  if (DiceFaces.size() > d.Faces.size())
    eng::log::error("The die model has more faces than the die " + d.name, this);
  return std::min(DiceFaces.size(), d.Faces.size());
}

void DiceVisual::InitVisuals(game::Faction faction_, const DiceCustomizationData& data_) {
  // Kept as a pointer, so the data must outlive this visual.
  data = &data_;
  faction = faction_;
  if (auto* mesh = diceMesh.get()) baseMaterials = mesh->sharedMaterials();
  const size_t n = sharedFaceCount(data_);
  for (size_t i = 0; i < n; ++i) {
    FaceModel* face = DiceFaces[i].FaceVisuals.get();
    if (!face) continue;
    const DiceFace& dieFace = data_.Faces[i];
    // A face without a matching class gets an empty icon name but still shows its value.
    const MinionClassData* cls = MinionClassData::GetCorrespondingClassData(dieFace.FaceVisuals.minionClass);
    face->MinionData = cls;
    face->InitVisuals(cls ? cls->ClassIcon : std::string(), std::to_string(dieFace.Value));
  }
}

void DiceVisual::InitFacesValues(const DiceCustomizationData& data_) {
  const size_t n = sharedFaceCount(data_);
  for (size_t i = 0; i < n; ++i) DiceFaces[i].Value = data_.Faces[i].Value;
}

void DiceVisual::SetMaterials(bool available) {
  auto* mesh = diceMesh.get();
  if (!mesh) return;
  if (available) {
    // Dice above Common get their own look back; a Common die, or one without data, takes the
    // side's material.
    if (data && data->rarity != DiceRarity::Common) {
      mesh->setSharedMaterials(baseMaterials);
    } else if (const auto& side = currentSideLightMat()) {
      // The body's first slot takes the side's colour; any other slot keeps what it has.
      std::vector<std::shared_ptr<eng::Material>> mats = mesh->sharedMaterials();
      if (mats.empty()) mats.resize(1);
      mats[0] = side;
      mesh->setSharedMaterials(mats);
    }
    return;
  }
  const ColorScheme* colors = R::get ? R::get->colors : nullptr;
  auto grey = colors ? FindMaterial(colors->unavailableDiceMaterialLight) : nullptr;
  if (!grey) return;
  // Grey fills all slots, at least one. The own materials are not lost, as baseMaterials still
  // holds them.
  std::vector<std::shared_ptr<eng::Material>> mats(std::max<size_t>(1, mesh->sharedMaterials().size()), grey);
  mesh->setSharedMaterials(mats);
}

void DiceVisual::SetMaterialsAvailableAnimated() {
  // Has to come first, so that the colours read below are those of the available die.
  SetMaterials(true);
  auto* mesh = diceMesh.get();
  if (!mesh) return;
  eng::Ref<eng::MeshRenderer> ref(mesh);
  const auto& mats = mesh->materials();
  for (size_t i = 0; i < mats.size(); ++i) {
    const glm::vec4 c = mats[i]->color;
    mats[i]->color = glm::vec4(5);
    // Each material jumps to a colour of 5 in all channels and eases back to its own within 0.3
    // seconds. The tween outlives this call and the material list may shrink meanwhile, hence the
    // index checks.
    eng::Tween::to<glm::vec4>(
        ref, [ref, i] { return i < ref->materials().size() ? ref->materials()[i]->color : glm::vec4(1); },
        [ref, i](const glm::vec4& v) {
          if (i < ref->materials().size()) ref->materials()[i]->color = v;
        },
        c, 0.3f)
        .setEase(eng::Ease::OutCubic);
  }
}

// Hides the body and the faces but leaves the die's own object active.
void DiceVisual::HideModel() {
  if (auto* mesh = diceMesh.get()) mesh->setEnabled(false);
  for (auto& face : DiceFaces)
    if (auto* f = face.FaceVisuals.get()) f->object().setActive(false);
}

}  // namespace game
