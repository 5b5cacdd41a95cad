/*
 * Runs the arena of a match: it keeps the lists of units, dice and projectiles, wears both towers
 * down in overtime, plays the end of a round and decides where units appear and stand. Init has to
 * come first, since it measures the distance between the towers that GetMinionPriority divides by.
 * Work that spans frames lives in coroutines, which look at the lists and refs again after a wait
 * because units may have died meanwhile. A spawned unit enters its side's list at once but claims
 * no place around a target until its gameStarted is set.
 */
#include "game/battle/field.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/battle/battle_actor.h"
#include "game/battle/controller.h"
#include "game/battle/dice_visual.h"
#include "game/battle/effect_zone.h"
#include "game/battle/enemy_controls.h"
#include "game/battle/field_dice.h"
#include "game/battle/game_manager.h"
#include "game/battle/hand.h"
#include "game/battle/minion.h"
#include "game/battle/minion_projectile.h"
#include "game/battle/player_info.h"
#include "game/battle/spawn_layout.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/u.h"

namespace game {

namespace {

// Reads R::get and its GS without a test, so the registry and the settings must be in place before
// anything here asks for a setting.
const GameSettings& settings() { return *R::get->GS; }

// The live members of a list, for walks in which members may leave it.
template <class T>
std::vector<eng::Ref<T>> liveCopy(const std::vector<eng::Ref<T>>& list) {
  std::vector<eng::Ref<T>> out;
  for (const auto& r : list)
    if (r) out.push_back(r);
  return out;
}

// Can be lower than list.size(), as a destroyed unit may leave an empty ref behind in its place.
template <class T>
int liveCount(const std::vector<eng::Ref<T>>& list) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.alive(); }));
}

}  // namespace

game::ZoneManager* Field::ZoneManager() const { return zoneManager.get(); }

// --- lookups ------------------------------------------------------------------------------------

Tower* Field::GetAlliedTower(Faction faction) const {
  // A side that is not set gives null too, so callers have to test the result even for Player and
  // Enemy.
  if (faction == Faction::Player) return PlayerSide ? PlayerSide->Tower.get() : nullptr;
  if (faction == Faction::Enemy) return EnemySide ? EnemySide->Tower.get() : nullptr;
  return nullptr;
}

Tower* Field::GetOppositeTower(Faction faction) const {
  if (faction == Faction::Player) return GetAlliedTower(Faction::Enemy);
  if (faction == Faction::Enemy) return GetAlliedTower(Faction::Player);
  return nullptr;
}

// Hands out the member list itself, not a copy: a caller that may kill units while walking it
// needs to walk a copy.
std::vector<eng::Ref<Minion>>* Field::GetAlliedMinions(Faction faction) {
  if (faction == Faction::Player) return &PlayerMinions;
  if (faction == Faction::Enemy) return &EnemyMinions;
  return nullptr;
}

std::vector<eng::Ref<Minion>>* Field::GetOppositeMinions(Faction faction) {
  if (faction == Faction::Player) return &EnemyMinions;
  if (faction == Faction::Enemy) return &PlayerMinions;
  return nullptr;
}

// Every faction but Player maps to Player, None included, whereas GetOppositeTower and
// GetOppositeMinions give null for None.
Faction Field::GetOppositeFaction(Faction faction) {
  return faction == Faction::Player ? Faction::Enemy : Faction::Player;
}

Side* Field::GetSide(Faction faction) const {
  return faction == Faction::Player ? PlayerSide.get() : EnemySide.get();
}

// --- set-up and dice ----------------------------------------------------------------------------

void Field::Init() {
  opponentInfo = ReloadSceneSettings::opponentInfo;
  if (!opponentInfo) opponentInfo = std::make_shared<PlayerInfo>("Tutorial");
  PlayerSide->Init();
  EnemySide->Init();
  towersDistance = glm::distance(EnemySide->Tower->transform().position(), PlayerSide->Tower->transform().position());
  // Written as !(d > 0) so that a NaN distance is reported as well as zero. The match goes on, and
  // GetMinionPriority then gives 0 for every unit.
  if (!(towersDistance > 0)) eng::log::error("Field: the two towers stand on the same spot", this);
}

// The body starts where the hand die was, while the rotation goes to the model alone. The die
// joins DicesPresent here and leaves it when its Depop tween ends, so the list can hold dice that
// are already vanishing.
FieldDice* Field::AddDice(HandDice& origin, glm::quat rotation) {
  FieldDice& dice = eng::instantiate(*fieldDiceTemplate, dicesParent.get());
  dice.Init(origin.transform().position(), rotation, origin.Data, origin.Faction);
  if (auto* visual = dice.DiceVisual.get()) visual->SetMaterials(true);
  DicesPresent.emplace_back(&dice);
  return &dice;
}

// --- overtime -----------------------------------------------------------------------------------

void Field::StartOvertimeDamage() {
  // The banner calls this 1.2 s after the clock ran out: a match that has
  // already ended takes no overtime damage.
  if (!MatchIsOn() || overtimeStarted_) return;
  // Set before the routine runs: its first hits land inside the startRoutine call below, and a
  // StopOvertimeDamage reached from them would return early if the flag were still false.
  overtimeStarted_ = true;
  startRoutine(OvertimeDamageRoutine(), &overtimeRoutine);
  // The first step may already have ended the match; then no effect starts.
  if (!MatchIsOn()) return;
  if (Tower* t = GetAlliedTower(Faction::Player)) t->StartOvertimeFX();
  if (Tower* t = GetAlliedTower(Faction::Enemy)) t->StartOvertimeFX();
}

eng::Routine Field::OvertimeDamageRoutine() {
  for (;;) {
    Tower* player = GetAlliedTower(Faction::Player);
    Tower* enemy = GetAlliedTower(Faction::Enemy);
    // Both towers are fetched anew at each step, so one that has been destroyed or has no HP left
    // ends the routine before another hit.
    if (!player || !enemy || player->HP <= 0 || enemy->HP <= 0) co_return;
    const int damage = settings().OvertimeDamage;
    // The order matters when a single step is enough to finish both towers: the enemy's takes the
    // blow first.
    enemy->GetHit(damage);
    player->GetHit(damage);
    co_await eng::wait::seconds(settings().OvertimeDamageInterval);
  }
}

void Field::StopOvertimeDamage() {
  if (!overtimeStarted_) return;
  eng::log::info("StopOvertimeDamage");
  stopRoutine(overtimeRoutine);
  if (Tower* t = GetAlliedTower(Faction::Player)) t->StopOvertimeFX();
  if (Tower* t = GetAlliedTower(Faction::Enemy)) t->StopOvertimeFX();
}

// --- end of the match ---------------------------------------------------------------------------

eng::Routine Field::EndAnimRoutine(Faction won, std::function<void()> onComplete) {
  // This return leaves onComplete uncalled, so a call without a winner never reaches the caller's
  // next stage.
  if (won != Faction::Player && won != Faction::Enemy) {
    eng::log::error("EndAnimRoutine needs a winner", this);
    co_return;
  }
  onEndAnim = true;
  if (auto* zones = zoneManager.get()) zones->ClearExistingZones();
  if (Controller* c = CurrentControls())
    if (auto* enemy = c->EnemyControls.get()) enemy->Stop();
  for (auto& p : liveCopy(ProjectilesPresent)) p->RemoveProjectile();
  for (auto& d : liveCopy(DicesPresent)) d->Depop(true);
  // Bound by reference, so the wait below counts the winners still alive at each frame rather than
  // those alive now.
  auto& losers = won == Faction::Player ? EnemyMinions : PlayerMinions;
  auto& winners = won == Faction::Player ? PlayerMinions : EnemyMinions;
  for (auto& m : liveCopy(losers)) m->Die();
  for (auto& m : liveCopy(winners)) m->DoWinAnim();

  float t = 0;
  // Waits at least 1.5 s, and up to 3 s while a winner still lives. If the last winner is gone at
  // 1 s, the loop ends just past 1.5 s; if one stays, it ends just past 3 s.
  while (t <= 1.5f || (liveCount(winners) > 0 && t <= 3)) {
    co_await eng::wait::nextFrame;
    t += eng::Time::delta();
  }
  // Destroyed ahead of CleanField, whose isDestroying test then passes over them; otherwise the
  // winners would be made to Die right after their win animation.
  for (auto& m : liveCopy(winners)) eng::destroy(m->object());
  CleanField();
  // Cleared before the callback, so that onComplete already sees the end animation as finished.
  onEndAnim = false;
  if (onComplete) onComplete();
}

void Field::DoEndAnim(Faction won, std::function<void()> onComplete) {
  startRoutine(EndAnimRoutine(won, std::move(onComplete)));
}

// Without dicesParent nothing happens and DicesPresent keeps its entries. CleanProjectiles follows
// the same rule with its own parent.
void Field::CleanDices() {
  if (auto* parent = dicesParent.get()) U::ClearStuffInAList(DicesPresent, *parent);
}

void Field::CleanProjectiles() {
  if (auto* parent = projectilesParent.get()) U::ClearStuffInAList(ProjectilesPresent, *parent);
}

void Field::CleanField() {
  CleanDices();
  CleanProjectiles();
  // Searches all units, inactive ones included, so one that is missing from both lists dies too.
  // The lists are cleared afterwards, which also drops refs to units already being destroyed.
  for (auto& m : eng::findAll<Minion>(eng::IncludeInactive::Yes))
    if (m && !m->object().isDestroying()) m->Die();
  PlayerMinions.clear();
  EnemyMinions.clear();
}

// --- spawning -----------------------------------------------------------------------------------

void Field::SpawnMinions(const MinionClassData* minionClass, int count, Faction faction, glm::vec3 from) {
  startRoutine(SpawnMinionsRoutine(minionClass, count, faction, from));
}

eng::Routine Field::SpawnMinionsRoutine(const MinionClassData* minionClass, int count, Faction faction,
                                        glm::vec3 from) {
  // The height of the die is dropped, so the units are laid out at ground level however high the
  // die's centre lies.
  const glm::vec3 center(from.x, 0, from.z);
  const auto minionTemplate = minionClass ? eng::Templates::find(minionClass->CorrespondingMinionTemplate)
                                          : eng::Ref<eng::Object>();
  if (!minionTemplate && count > 0) eng::log::error("No minion template for the die's class", this);
  const Minion* templateMinion = minionTemplate ? minionTemplate->getComponent<Minion>().get() : nullptr;
  const float unitSize = templateMinion ? templateMinion->GetRadius() : 0.5f;

  // Without a template the list stays empty, so the loop below, which dereferences minionTemplate,
  // is not entered.
  std::vector<glm::vec3> positions = templateMinion ? GetMinionSpawnPoints(center, count, 0.5f, unitSize)
                                                    : std::vector<glm::vec3>();
  for (auto& p : positions) p = GetFieldBorderProofMinionPosition(p, center, unitSize);
  // Sorted after the border correction, because that step can move a point and so change its
  // distance from the center.
  SortByDistance(positions, center);

  std::vector<eng::Ref<Minion>> spawned;
  for (const glm::vec3& p : positions) {
    eng::Object& obj = eng::instantiate(*minionTemplate, nullptr, eng::AtWorld(center));
    obj.transform().setPosition(p);
    auto minion = obj.getComponent<Minion>();
    minion->Init(faction, center, minionClass);
    if (auto* model = minion->ModelObject()) {
      // Read before the next line overwrites it, as it is the scale the tween has to return to.
      // The growth and the hop move the model alone; the unit itself stands at p from the start.
      const glm::vec3 scale = model->transform().localScale();
      model->transform().setLocalScale(glm::vec3(0.5f));
      eng::Ref<eng::Object> modelRef(model);
      eng::Tween::scale(modelRef, scale, 0.25f).setEase(eng::Ease::OutBack);
      eng::Tween::system()
          .jump(eng::tweenTarget(modelRef), [modelRef] { return modelRef->transform().localPosition(); },
                [modelRef](const glm::vec3& v) { modelRef->transform().setLocalPosition(v); }, glm::vec3(0), 0.5f, 1,
                0.25f)
          .setEase(eng::Ease::Linear);
    }
    if (faction == Faction::Enemy) obj.transform().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    // Keeps this batch apart from the side's list, so that the last loop starts these units and no
    // others. For the side's list, every faction but Enemy counts as Player.
    spawned.push_back(minion);
    (faction == Faction::Enemy ? EnemyMinions : PlayerMinions).push_back(minion);
    co_await eng::wait::seconds(0.05);
  }
  // Lets the last unit's 0.25 s pop finish, then the whole batch starts together. Four units
  // appear at about 0, 0.05, 0.10 and 0.15 s and start at about 0.45 s; one that died meanwhile is
  // skipped.
  co_await eng::wait::seconds(0.25);
  for (auto& m : spawned)
    if (m) m->StartGame();
}

std::vector<glm::vec3> Field::GetMinionSpawnPoints(glm::vec3 center, int count, float idealRadius, float unitSize) {
  // The game:: prefix picks the free function. Without it the name would find this member, and the
  // call would recurse without end.
  return game::GetMinionSpawnPoints(center, count, idealRadius, unitSize);
}

glm::vec3 Field::GetFieldBorderProofMinionPosition(glm::vec3 minionPos, glm::vec3 spawnFrom, float minionRadius) const {
  const eng::LayerMask mask = eng::Layers::mask(settings().fieldBordersLayermask);
  // The free function works out the position and looks for borders through this callback, where
  // nullopt means that no border lies within maxDistance.
  return game::GetFieldBorderProofMinionPosition(
      minionPos, spawnFrom, minionRadius,
      [mask](glm::vec3 origin, glm::vec3 direction, float maxDistance) -> std::optional<glm::vec3> {
        if (auto hit = eng::Physics::raycast(origin, direction, maxDistance, mask)) return hit->point;
        return std::nullopt;
      });
}

// Finds a spot for `from` around `target`: it begins with the direct approach and turns in equal
// steps to either side until a spot is free or its holder has no higher priority. Taking a held
// spot resets the holder's destination, so a call can change another unit.
glm::vec3 Field::GetPositionForTarget(BattleActor& target, glm::vec3 currentDestination,
                                      const MinionAttackData& attack, Minion& from) {
  const glm::vec3 targetPos = target.transform().position();
  const glm::vec3 fromPos = from.transform().position();
  const float contact = target.GetRadius() + from.GetRadius();
  // Aims at three quarters of the attack range or at contact, whichever is larger, capped at the
  // present distance so that the unit does not back away. Radii 1 and 0.5 with Range 4 give
  // max(1.5, 3) = 3; a unit only 2 away gets 2.
  const float ringRadius = std::min(std::max(contact, 0.75f * attack.Range), glm::distance(targetPos, fromPos));
  const glm::vec3 toFrom = fromPos - targetPos;
  const float len = glm::length(toFrom);
  // Two actors on the same point have no direction between them; the zero vector avoids a division
  // by zero.
  const glm::vec3 dir = len < 0.00001f ? glm::vec3(0) : toFrom / len;
  // A destination already within contact distance of the target is kept as the first spot to try,
  // so a unit that is closing in is not sent back out to the ring.
  const glm::vec3 offset =
      glm::distance(currentDestination, targetPos) <= contact ? currentDestination - targetPos : dir * ringRadius;

  const float ownRadius = from.GetRadius();
  // One slot for each own radius along the contact circle: contact 1.5 and own radius 0.5 give
  // floor(18.85) = 18 slots, 20 degrees apart. A radius of 0 gets a single slot.
  const int slots = ownRadius > 0 ? std::max(1, static_cast<int>(std::floor(2 * 3.14159265f * contact / ownRadius))) : 1;
  // Every spot lies on the circle of the offset's length around the target: only the claims near
  // that circle can clash with one.
  CollectClaimsNearRing(from.faction, from, targetPos, glm::length(glm::vec2(offset.x, offset.z)));
  for (int i = 0; i < slots; ++i) {
    const float angle = 360.0f / static_cast<float>(slots) * static_cast<float>(i);
    // Both signs are tried at each angle, so the search fans out from the approach: with 18 slots,
    // 0, then -20, 20, -40, 40 and so on.
    for (const float sign : {-1.0f, 1.0f}) {
      const glm::vec3 candidate =
          targetPos + glm::angleAxis(glm::radians(sign * angle), glm::vec3(0, 1, 0)) * offset;
      // The first unit in list order whose destination clashes.
      const auto clash = std::find_if(claims_.begin(), claims_.end(), [&](const DestinationClaim& c) {
        return glm::distance(c.at, candidate) < c.reach;
      });
      if (clash != claims_.end()) {
        if (from.minionLog) from.minionLog->Log("Already a minion in ", candidate);
        Minion* other = clash->minion;
        // A holder keeps its spot just when its priority is strictly higher; on a tie the asking
        // unit takes it. The holder is then reset so that the two do not head for the same place.
        if (other->GetPrioForDestination(candidate) > from.GetPrioForDestination(candidate)) continue;
        other->ResetDestination();
        return candidate;
      }
      return candidate;
    }
  }
  // Reached when a holder of higher priority blocked every spot tried. The unit gets the first
  // spot all the same, and no holder is reset.
  if (from.minionLog) from.minionLog->Log("Already a Minion in all positions, returning startingPoint");
  return targetPos + offset;
}

void Field::CollectClaimsNearRing(Faction faction, const Minion& from, glm::vec3 center, float ringRadius) {
  // Refilled at each call, so its contents and raw pointers serve a single search. For an unknown
  // faction it stays empty, and the first candidate then counts as free.
  claims_.clear();
  auto* list = GetAlliedMinions(faction);
  if (!list) {
    eng::log::error("CollectClaimsNearRing needs Player or Enemy", this);
    return;
  }
  const float excludeRadius = from.GetRadius();
  // Covers the rounding of a spot turned about the center.
  const float slack = 1e-3f + 1e-4f * ringRadius;
  for (auto& ref : *list) {
    Minion* m = ref.get();
    // Units that are still spawning hold no claim, and `from` must not clash with its own
    // destination.
    if (!m || !m->gameStarted || m == &from) continue;
    const glm::vec3 dest = m->GetAgentDestination();
    const float reach = m->GetRadius() + excludeRadius;
    // A spot nearer than `reach` in 3D is nearer in x and z, so the claim's distance from the
    // center differs from the circle's radius by less than `reach`.
    const float fromCenter = glm::length(glm::vec2(dest.x - center.x, dest.z - center.z));
    // With a ring radius of 3 and a reach of 1, destinations between 2 and 4 from the center are
    // kept, give or take a slack of 0.0013.
    if (std::fabs(fromCenter - ringRadius) > reach + slack) continue;
    claims_.push_back({dest, reach, m});
  }
}

const UnitGrid* Field::MinionsByPosition(Faction faction) {
  const std::vector<eng::Ref<Minion>>* list = GetAlliedMinions(faction);
  if (!list) return nullptr;
  SideGrid& side = sideGrids_[faction == Faction::Player ? 0 : 1];
  const bool fixed = eng::Time::inFixedStep();
  const uint64_t frame = eng::Time::frameCount();
  const uint64_t step = eng::Time::fixedStepCount();
  // The list's storage and size belong to the key, so a unit appended during the step changes the
  // size and forces a rebuild.
  if (fixed && side.built && side.frame == frame && side.step == step && side.list == list->data() &&
      side.count == list->size())
    return &side.grid;
  side.grid.clear();
  // Added in place of an emptied ref instead of skipping it, so that later units keep the same
  // index in the grid as in the list.
  const glm::vec3 none(std::numeric_limits<float>::quiet_NaN());
  for (const auto& ref : *list) {
    const Minion* m = ref.get();
    side.grid.add(m ? m->transform().position() : none);
  }
  side.grid.build();
  // Stays false outside a fixed step, which keeps that grid from being reused. The returned
  // pointer refers to shared storage that the next rebuild for this side overwrites.
  side.built = fixed;
  side.frame = frame;
  side.step = step;
  side.list = list->data();
  side.count = list->size();
  return &side.grid;
}

// Rises from 0 to 1 as the unit nears the opposite tower: with the towers 20 apart, a unit 5 away
// gets 1 - 5/20 = 0.75. Anything farther than towersDistance is clamped to 0.
float Field::GetMinionPriority(const Minion& minion) const {
  const Tower* opposite = GetOppositeTower(minion.faction);
  if (!opposite || !(towersDistance > 0)) return 0;
  const float d = glm::distance(minion.transform().position(), opposite->transform().position());
  return 1 - std::clamp(d / towersDistance, 0.0f, 1.0f);
}

}  // namespace game
