#pragma once
// How a unit's model shows a hit and a death: a white flash that fades back, a punch of its scale,
// and the over-bright swell it dies with.

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace eng {
class MeshRenderer;
class Object;
}  // namespace eng

namespace game {

class MinionHitVisuals {
 public:
  // The model's scale to punch from, and white as the colour to fade back to.
  void Remember(const eng::Object* model);
  // The unit's (final) name, which tells its tweens apart from those of other units.
  void TellApartBy(const std::string& unitName);
  // Completes a running flash, then turns every material over-bright; with `fadeBack`, tweens
  // them back to the original colour.
  void Flash(eng::MeshRenderer* mesh, bool fadeBack);
  // Completes a running punch and punches the model's scale from the original one.
  void Punch(eng::Object* model);
  // Ends the flash and the punch, and every tween of the model.
  void StopAll(eng::Object* model);
  // Tweens every material over-bright.
  void SwellOverBright(eng::MeshRenderer* mesh);

 private:
  glm::vec4 originalColor{1};
  glm::vec3 meshOriginalScale{1};
  std::string flashId_ = "HitWhiteFlash";
  std::string punchId_ = "HitPunchScale";
};

}  // namespace game
