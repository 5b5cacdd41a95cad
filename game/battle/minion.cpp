#include "game/battle/minion.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/gfx/gfx.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/foundation/u.h"

namespace game {

namespace {

void removeFrom(std::vector<eng::Ref<Minion>>* list, const Minion* m) {
  if (!list) return;
  list->erase(std::remove_if(list->begin(), list->end(), [m](const auto& r) { return !r || r.get() == m; }),
              list->end());
}

}  // namespace

void MinionLog::Log(const std::string& text, eng::log::Level logType) {
  currentLog += std::to_string(eng::Time::sceneTime()) + ":" + text + "\n";
  if (!logInConsole) return;
  if (logType == eng::log::Level::Error)
    eng::log::error(text, this);
  else if (logType == eng::log::Level::Warning)
    eng::log::warning(text, this);
  else
    eng::log::info(text);
}

void Minion::Init(Faction faction_, glm::vec3, const MinionClassData* data) {
  minionLog = &object().addComponent<MinionLog>();
  minionLog->Init();
  minionData = data;
  currentLevel = data && SaveManager::get ? SaveManager::get->GetMinionLevel(data->Class) : 0;
  BattleActor::Init(faction_, data ? data->GetIntStatAtLevel(Stat::HP, currentLevel, false) : 1);
  capsuleCollider = getComponentInChildren<eng::CapsuleCollider>(eng::IncludeInactive::Yes);
  U::SetLayerAllChildren(object(), eng::Layers::index(faction_ == Faction::Player ? "PlayerMinions" : "EnemyMinions"));
  auto* holder = refHolder.get();
  const ColorScheme* colors = R::get ? R::get->colors : nullptr;
  if (holder && colors) {
    if (auto* circle = holder->factionCircle.get())
      circle->setColor(faction_ == Faction::Player ? colors->playerMinionsColor : colors->enemyMinionsColor);
    if (faction_ == Faction::Enemy && holder->factionMaterial)
      if (auto* mesh = holder->meshRenderer.get()) mesh->setSharedMaterials({holder->factionMaterial});
  }
  startedChasing = true;
  gameStarted = false;
  init = true;
  if (auto* collider = capsuleCollider.get()) collider->setEnabled(false);
  if (holder && holder->Rb) holder->Rb->setKinematic(true);
  object().setName(object().name() + std::to_string(ID));
}

void Minion::StartGame() {
  if (isDying) return;
  gameStarted = true;
  if (auto* collider = capsuleCollider.get()) collider->setEnabled(true);
  if (auto* holder = refHolder.get())
    if (auto* rb = holder->Rb.get()) {
      rb->setKinematic(false);
      rb->setVelocity(glm::vec3(0));
    }
}

bool Minion::targetable() const {
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  const float invulnerable = gs && gs->minionSettings ? gs->minionSettings->invicibilityAfterSpawnComplete : 0.75f;
  return timeSinceSpawn >= invulnerable;
}

void Minion::GetHit(int damage) { BattleActor::GetHit(damage); }

void Minion::UpdateHPVisualisation() { BattleActor::UpdateHPVisualisation(); }

void Minion::Die() {
  if (isDying) return;
  isDying = true;
  if (Field* field = CurrentField()) removeFrom(field->GetAlliedMinions(faction), this);
  if (auto* collider = capsuleCollider.get()) collider->setEnabled(false);
  eng::Ref<eng::Object> self(&object());
  eng::Tween::scale(self, 0.0f, 0.3f).setEase(eng::Ease::InBack);
  eng::destroy(object(), 2.0);
}

float Minion::GetRadius() const {
  const eng::CapsuleCollider* capsule = capsuleCollider.get();
  if (!capsule) capsule = getComponentInChildren<eng::CapsuleCollider>(eng::IncludeInactive::Yes).get();
  if (!capsule) return 0.5f;
  return capsule->radius * glm::length(transform().worldScale());
}

void Minion::GetHitByDice(FieldDice*, int diceDamage) { GetHit(diceDamage); }

void Minion::GetBumped(glm::vec3 origin, float force, bool, bool, bool) {
  auto* holder = refHolder.get();
  auto* rb = holder ? holder->Rb.get() : nullptr;
  if (!rb || !gameStarted || isDying) return;
  glm::vec3 away = transform().position() - origin;
  away.y = 0;
  const float len = glm::length(away);
  if (len < 0.00001f) return;
  rb->addForce(away / len * force, eng::ForceMode::Impulse);
}

glm::vec3 Minion::GetAgentDestination() const { return transform().position(); }

float Minion::GetPrioForDestination(glm::vec3 dest) const {
  const Field* field = CurrentField();
  const float priority = field ? field->GetMinionPriority(*this) : 0;
  return priority / std::max(1.0f, glm::distance(transform().position(), dest));
}

eng::Object* Minion::ModelObject() const {
  auto* holder = refHolder.get();
  auto* mesh = holder ? holder->meshRenderer.get() : nullptr;
  return mesh ? &mesh->object() : nullptr;
}

void Minion::onUpdate() {
  if (isDying) return;
  if (gameStarted) timeSinceSpawn += eng::Time::delta();
}

void Minion::DoWinAnim() { startRoutine(WinAnimRoutine()); }

eng::Routine Minion::WinAnimRoutine() {
  gameStarted = false;
  Field* field = CurrentField();
  const Tower* home = field ? field->GetAlliedTower(faction) : nullptr;
  if (auto* holder = refHolder.get())
    if (auto* rb = holder->Rb.get()) rb->setKinematic(true);
  if (home) {
    const glm::vec3 target = home->transform().position();
    const float speed = minionData && minionData->Speed > 0 ? minionData->Speed : 1.5f;
    while (glm::distance(transform().position() * glm::vec3(1, 0, 1), target * glm::vec3(1, 0, 1)) > 1.5f) {
      glm::vec3 step = target - transform().position();
      step.y = 0;
      transform().lookAlong(step);
      transform().setPosition(transform().position() + glm::normalize(step) * speed * eng::Time::delta());
      co_await eng::wait::nextFrame;
    }
  }
  if ((field = CurrentField())) removeFrom(field->GetAlliedMinions(faction), this);
  eng::Ref<eng::Object> self(&object());
  eng::Tween::scale(self, 0.0f, 0.25f).onComplete([self] {
    if (self) eng::destroy(*self);
  });
}

}  // namespace game
