/*
 * Keeps the hit points of arena actors and lets towers shoot, react to hits and end the match. A
 * hit lowers HP and then leads either to Die or to a display refresh, both virtual, so a tower's
 * overrides run from the shared base code. The base Die marks the actor and destroys it, while a
 * tower is only deactivated and can come back through ResetTower. Tower shots run on the fixed
 * step and depend on the match being on.
 */
#include "game/battle/battle_actor.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "engine/gfx/gfx.h"
#include "engine/tween/tween.h"
#include "game/battle/screens/menu_ingame.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/minion.h"
#include "game/battle/minion_projectile.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/ui/better_fill_bar.h"

namespace game {

// --- BattleActor ---------------------------------------------------------------------------------

void BattleActor::Init(Faction faction_, int hp) {
  ID = object().instanceId();
  maxHP = hp;
  faction = faction_;
  HP = hp;
  // Virtual, so a tower's bar is updated here as well; HP and maxHP must be set before this call.
  UpdateHPVisualisation();
}

void BattleActor::GetHit(int damage) {
  if (isDying) return;
  // The cap matters for negative damage, which raises HP. There is no lower limit, so a killing
  // hit can leave HP below 0.
  HP = std::min(HP - damage, maxHP);
  ShowFloatingText(std::to_string(damage), faction == Faction::Player ? FloatingTextType::Bad : FloatingTextType::Normal,
                   transform().position() + glm::vec3(0, 1, 0));
  if (HP <= 0)
    Die();
  else
    UpdateHPVisualisation();
}

void BattleActor::GetHealed(int amount) {
  if (isDying) return;
  ShowFloatingText(std::to_string(amount), FloatingTextType::Heal, transform().position() + glm::vec3(0, 1, 0));
  HP = std::min(HP + amount, maxHP);
  UpdateHPVisualisation();
}

void BattleActor::UpdateHPVisualisation() {
  if (auto* label = hpTxt.get()) label->text = std::to_string(HP);
}

void BattleActor::Die() {
  // From here on GetHit and GetHealed return early, so an actor waiting for destruction cannot die
  // twice.
  isDying = true;
  eng::destroy(object(), 2.0);
}

// --- Tower ---------------------------------------------------------------------------------------

void Tower::Init(Faction faction_) {
  if (auto* bar = hpFillBar.get()) bar->SetMax();
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  // Without game or league settings the tower starts with its plain StartHP.
  const int bonus = gs && gs->leagueSettings ? gs->leagueSettings->GetTowerBonusHP() : 0;
  BattleActor::Init(faction_, data.StartHP + bonus);
}

void Tower::UpdateHPVisualisation() {
  BattleActor::UpdateHPVisualisation();
  if (auto* bar = hpFillBar.get())
    bar->TweenBarToFill(maxHP > 0 ? static_cast<float>(HP) / static_cast<float>(maxHP) : 0.0f, 0.1f, 0);
}

void Tower::GetHit(int damage) {
  BattleActor::GetHit(damage);
  if (tower) {
    // The running punch is completed first, so quick hits do not stack punches on the same target.
    eng::Tween::complete(tower);
    eng::Tween::punchScale(tower, glm::vec3(0.1f), 0.1f, 10, 1);
  }
  if (auto* mesh = towerMesh.get()) {
    eng::Ref<eng::Object> meshObject(&mesh->object());
    eng::Tween::complete(meshObject);
    // Starts far above the normal colour of 1 and fades back to it after a delay of one fixed
    // step. The callbacks hold a Ref and check it, because the mesh may be gone while the tween
    // still runs.
    mesh->material().color = glm::vec4(10);
    eng::Ref<eng::MeshRenderer> meshRef(mesh);
    eng::Tween::to<glm::vec4>(
        meshObject, [meshRef] { return meshRef ? meshRef->material().color : glm::vec4(1); },
        [meshRef](const glm::vec4& c) {
          if (meshRef) meshRef->material().color = c;
        },
        glm::vec4(1), 0.2f)
        .setDelay(eng::Time::fixedDelta())
        .setEase(eng::Ease::OutSine);
  }
}

// Does not call the base Die: isDying stays false and the object survives, which ResetTower relies
// on.
void Tower::Die() {
  // Once the match has ended a tower no longer falls.
  if (!MatchIsOn()) return;
  if (GameManager* gm = CurrentGame()) gm->StopGame(faction);
  if (auto* fx = destroyFX.get()) {
    eng::Object& instance = fx->Show();
    // Detached before the tower is deactivated below, so the effect does not go inactive with it.
    instance.setParent(nullptr, eng::KeepWorld);
    instance.transform().setLocalScale(glm::vec3(2));
  }
  if (auto* fx = overtimeFX.get()) fx->StopEmission();
  object().setActive(false);
}

void Tower::StartOvertimeFX() {
  if (auto* fx = overtimeFX.get()) fx->Show();
}

void Tower::StopOvertimeFX() {
  if (auto* fx = overtimeFX.get()) fx->StopEmission();
}

void Tower::DoWinAnim() {
  if (auto* fx = winFX.get()) fx->Show();
}

void Tower::StopWinAnim() {
  if (auto* fx = winFX.get()) fx->Hide();
}

void Tower::ResetTower() {
  object().setActive(true);
  StopOvertimeFX();
  // HP has to be restored before the refresh, which reads it for both the label and the bar.
  HP = maxHP;
  if (auto* bar = hpFillBar.get()) bar->SetMax();
  UpdateHPVisualisation();
  eng::Ref<eng::Object> self(&object());
  object().transform().setLocalScale(glm::vec3(0));
  eng::Tween::scale(self, 1.0f, 0.4f);
}

void Tower::onFixedUpdate() {
  if (!MatchIsOn()) return;
  // The step that brings the cooldown to 0 or less still returns, so the shot comes one step later
  // at the earliest. With no target the cooldown stays spent, and the tower fires on the first
  // step an enemy is in range.
  if (towerAtkCooldown > 0) {
    towerAtkCooldown -= eng::Time::fixedDelta();
    return;
  }
  Field* field = CurrentField();
  if (!field) return;
  auto* enemies = field->GetOppositeMinions(faction);
  if (!enemies) return;
  const glm::vec3 here = transform().position();
  Minion* best = nullptr;
  // Starting at the range makes one comparison do both jobs: with range 4, enemies at 3 and 2
  // select the one at 2, and one at exactly 4 is left out.
  float bestDistance = data.TowerRange;
  for (auto& ref : *enemies) {
    Minion* m = ref.get();
    if (!m || m->isDying) continue;
    const float d = glm::distance(m->transform().position(), here);
    if (d < bestDistance) {
      best = m;
      bestDistance = d;
    }
  }
  if (!best) return;
  const std::string& arrow = faction == Faction::Player ? data.TowerArrowAlly : data.TowerArrowEnemy;
  const auto arrowTemplate = eng::Templates::find(arrow);
  if (!arrowTemplate) {
    eng::log::error("No tower projectile template " + arrow, this);
    // The cooldown is charged without a shot too, so the error is logged once per cooldown rather
    // than on each step.
    towerAtkCooldown = data.TowerCooldown;
    return;
  }
  eng::Object& shot = eng::instantiate(*arrowTemplate, field->ProjectilesParent(), eng::AtWorld(here));
  if (auto projectile = shot.getComponent<MinionProjectile>())
    projectile->Init(this, best, best->faction, data.TowerAttack, false, 0);
  towerAtkCooldown = data.TowerCooldown;
}

}  // namespace game
