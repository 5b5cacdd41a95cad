/*
 * Shows hits and death on a model through tweens that are found again by identifier or by target.
 * Remember and TellApartBy come first, since they set the scale and the identifiers the other
 * calls use. Flash and Punch complete their own running tween before starting over, so quick hits
 * don't pile up.
 */
#include "game/battle/minion_hit_visuals.h"

#include "engine/gfx/gfx.h"
#include "engine/tween/tween.h"

namespace game {

namespace {

const glm::vec4 kOverBright{60, 60, 60, 60};

void setColors(eng::MeshRenderer& mesh, glm::vec4 color) {
  for (const auto& m : mesh.materials())
    if (m) m->color = color;
}

// Every material's colour tweened to `to`; the first material's colour is the one read back.
eng::TweenHandle tweenColors(eng::MeshRenderer& mesh, glm::vec4 to, float seconds) {
  // The tween may outlive the mesh, so both callbacks hold a Ref and test it on each call.
  eng::Ref<eng::MeshRenderer> meshRef(&mesh);
  return eng::Tween::to<glm::vec4>(
      meshRef, [meshRef] { return meshRef ? meshRef->material().color : glm::vec4(1); },
      [meshRef](const glm::vec4& c) {
        if (meshRef) setColors(*meshRef, c);
      },
      to, seconds);
}

}  // namespace

void MinionHitVisuals::Remember(const eng::Object* model) {
  if (model) meshOriginalScale = model->transform().localScale();
  originalColor = glm::vec4(1);
}

void MinionHitVisuals::TellApartBy(const std::string& unitName) {
  flashId_ = "HitWhiteFlash" + unitName;
  punchId_ = "HitPunchScale" + unitName;
}

void MinionHitVisuals::Flash(eng::MeshRenderer* mesh, bool fadeBack) {
  eng::Tween::complete(flashId_);
  if (!mesh) return;
  setColors(*mesh, kOverBright);
  if (fadeBack) tweenColors(*mesh, originalColor, 0.2f).setEase(eng::Ease::OutCubic).setId(flashId_);
}

void MinionHitVisuals::Punch(eng::Object* model) {
  eng::Tween::complete(punchId_);
  if (!model) return;
  // Starting from the remembered scale keeps repeated punches from adding up.
  model->transform().setLocalScale(meshOriginalScale);
  eng::Tween::punchScale(eng::Ref<eng::Object>(model), 0.01f * meshOriginalScale, 0.2f, 10, 1).setId(punchId_);
}

void MinionHitVisuals::StopAll(eng::Object* model) {
  eng::Tween::complete(flashId_);
  eng::Tween::complete(punchId_);
  eng::Tween::kill(punchId_);
  // This also ends tweens of the model that carry neither identifier.
  if (model) eng::Tween::kill(eng::Ref<eng::Object>(model));
}

void MinionHitVisuals::SwellOverBright(eng::MeshRenderer* mesh) {
  // No identifier is set here, so a later Flash doesn't complete this tween.
  if (mesh) tweenColors(*mesh, kOverBright, 0.2f);
}

}  // namespace game
