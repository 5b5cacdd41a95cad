#pragma once
// The 3D model of a die: its body and one face object per face, each face
// showing the icon of the class it spawns and its number; the side's colours
// when ready, a grey look while cooling, and a flash when it becomes ready.

#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class Material;
class MeshRenderer;
class SpriteRenderer;
class WorldText;
}  // namespace eng

namespace game {

struct DiceCustomizationData;
struct MinionClassData;

// One face object of a model.
class FaceModel : public eng::Component {
 public:
  eng::Ref<eng::SpriteRenderer> DiceFaceSprite;
  eng::Ref<eng::WorldText> SideText;
  eng::Ref<eng::MeshRenderer> PlaneColor;
  const MinionClassData* MinionData = nullptr;

  void InitVisuals(const std::string& diceFaceSprite, const std::string& sideText);
  void Init(const std::string& diceFaceSprite, const std::string& sideText, const eng::Object* correspondingMinionTemplate);
};

// A face of the model: its face object and the value copied from the die.
struct DiceVisualFace {
  eng::Ref<game::FaceModel> FaceVisuals;
  int Value = 0;
};

class DiceVisual : public eng::Component {
 public:
  std::vector<DiceVisualFace> DiceFaces;  // in the order of the die's faces
  game::Faction faction = game::Faction::None;
  eng::Ref<eng::MeshRenderer> diceMesh;
  std::shared_ptr<eng::Material> playerSideMaterial;
  std::shared_ptr<eng::Material> enemySideMaterial;
  std::vector<std::shared_ptr<eng::Material>> baseMaterials;
  const DiceCustomizationData* data = nullptr;

  void InitVisuals(game::Faction faction, const DiceCustomizationData& data);
  void InitFacesValues(const DiceCustomizationData& data);
  void SetMaterials(bool available);
  void SetMaterialsAvailableAnimated();
  // Hides the body and every face (the opponent's hidden hand).
  void HideModel();

 private:
  const std::shared_ptr<eng::Material>& currentSideLightMat() const {
    return faction == game::Faction::Player ? playerSideMaterial : enemySideMaterial;
  }
  // The faces the model and the die both have; an error line when the model has more.
  size_t sharedFaceCount(const DiceCustomizationData& data) const;
};

}  // namespace game
