/*
 * Checks loaded game content against the rules the game needs and collects one readable message
 * per problem found. Content::validate runs the helpers in a fixed order, and they append to the
 * same list, so one call reports many problems instead of stopping at the first. Missing game
 * settings end the run at once, because most helpers read them. A helper whose own asset is
 * missing reports that and returns. Two results pass between steps: the starting classes go from
 * the class check to the league check, and the sound table goes to the economy check. An empty
 * list means none of these checks found a problem.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "game/foundation/content.h"

namespace game {
namespace {

// Builds the path shown in messages from the asset's name, not from its Class value, so it points
// to the right asset even when Class is wrong.
std::string classFile(const MinionClassData& c) { return "MinionClassData/" + c.name + ".json"; }

// Looks only at the first and last key, so it relies on the keys being in time order. Gaps between
// keys are accepted.
void checkCurve(std::vector<std::string>& out, const std::string& where, const eng::Curve& curve, int levelMax) {
  // Without this return, front() and back() below would be called on an empty list, which is
  // undefined behaviour.
  if (curve.keys().empty()) {
    out.push_back(where + ": the curve has no keys");
    return;
  }
  // Key times are levels. With levelMax 20, keys at 1 and 20 pass, as do 0 and 25, while a curve
  // from 2 to 20 or from 1 to 19 is reported.
  if (curve.keys().front().time > 1 || curve.keys().back().time < static_cast<float>(levelMax))
    out.push_back(where + ": the curve must cover the levels 1 to " + std::to_string(levelMax));
}

// Shared by primary and secondary attacks; `where` already holds the file and the attack's field,
// and each message appends the failing member to it.
void checkAttack(std::vector<std::string>& out, const std::string& where, const MinionAttackData& a, int levelMax) {
  checkCurve(out, where + "/attackCurve", a.attackCurve, levelMax);
  checkCurve(out, where + "/firerateCurve", a.firerateCurve, levelMax);
  // The area curve is checked only for attacks that use it, so other attacks may leave it empty.
  if (a.HasAoE) checkCurve(out, where + "/aoeRangeCurve", a.aoeRangeCurve, levelMax);
  // Written as !(x > 0) rather than x <= 0 so that NaN, which fails every ordered comparison, is
  // reported too. The other float checks here follow the same form.
  if (!(a.DetectionRadius > 0)) out.push_back(where + "/DetectionRadius: must be above 0");
  if (!(a.Range > 0)) out.push_back(where + "/Range: must be above 0");
  if (a.RangeType == RangeType::None) out.push_back(where + "/RangeType: an attack is Melee or Range");
  if (a.TargetType == TargetType::None) out.push_back(where + "/TargetType: an attack needs a target type");
  // Evaluates each whole level, because keys that cover the range can still give a rate of 0 or
  // less somewhere in it.
  for (int l = 1; l <= levelMax; ++l)
    if (!(a.firerateCurve.evaluate(static_cast<float>(l)) > 0)) {
      // Stops at the first bad level, so a curve that is wrong throughout gives one message
      // instead of one per level.
      out.push_back(where + "/firerateCurve: must stay above 0 (level " + std::to_string(l) + ")");
      break;
    }
}


// A fixed path rather than one built from the asset's name, since it is also needed when the
// settings asset itself is absent.
const std::string kSettingsFile = "GameSettings/GameSettings.json";

// The game's own settings: the lists it cannot do without and the amounts that must be positive.
void checkGameSettings(std::vector<std::string>& out, const GameSettings& gs) {
  if (gs.levels.empty()) out.push_back(kSettingsFile + ": /levels is empty");
  if (gs.fakePseudos.empty()) out.push_back(kSettingsFile + ": /fakePseudos is empty");
  if (gs.diceStyleSprites.empty()) out.push_back(kSettingsFile + ": /diceStyleSprites is empty");
  if (gs.diceRarityTemplates.empty()) out.push_back(kSettingsFile + ": /diceRarityTemplates is empty");
  // Equal values are accepted and simply leave no spread between the two limits.
  if (gs.MinDifferentTypesOfShardsOnWin > gs.MaxDifferentTypesOfShardsOnWin)
    out.push_back(kSettingsFile + ": MinDifferentTypesOfShardsOnWin is above MaxDifferentTypesOfShardsOnWin");
  if (!(gs.BaseRoundTime > 0)) out.push_back(kSettingsFile + ": /BaseRoundTime must be above 0");
  // An empty zone list is an error only while zones are switched on.
  if (gs.UseZones && gs.EffectZones.empty())
    out.push_back(kSettingsFile + ": /EffectZones is empty while UseZones is on");
  if (gs.PlayerLifebar.empty()) out.push_back(kSettingsFile + ": /PlayerLifebar missing");
  if (gs.EnemyLifebar.empty()) out.push_back(kSettingsFile + ": /EnemyLifebar missing");
}

// Classes: one per MinionClass, the first four exactly the starting ones. Returns the starting
// classes (those unlocked at dice progression 0).
std::vector<MinionClass> checkClassList(std::vector<std::string>& out, const GameSettings& gs) {
  if (gs.AvailableMinions.size() < 4) out.push_back(kSettingsFile + ": /AvailableMinions needs at least four classes");
  // Collects the classes seen so far. It exposes duplicates during this loop and missing classes
  // in the next one.
  std::set<MinionClass> classes;
  for (const auto* c : gs.AvailableMinions) {
    if (c->Class == MinionClass::None) out.push_back(classFile(*c) + ": /Class must not be None");
    if (!classes.insert(c->Class).second)
      out.push_back(kSettingsFile + ": /AvailableMinions lists " + enumName(c->Class) + " twice");
  }
  // Starts at 1 to skip None, which is not a playable class. A class added to the enum is
  // therefore demanded here automatically.
  for (int v = 1; v < enumCount<MinionClass>(); ++v)
    if (!classes.count(static_cast<MinionClass>(v)))
      out.push_back(kSettingsFile + ": /AvailableMinions has no " + enumName(static_cast<MinionClass>(v)));
  std::vector<MinionClass> starting, firstFour;
  // One pass fills both lists: classes that need no dice progression, and classes that stand in
  // the first four places. A list shorter than four is just taken as far as it goes.
  for (size_t i = 0; i < gs.AvailableMinions.size(); ++i) {
    const auto* c = gs.AvailableMinions[i];
    if (c->unlockAtDiceProgression == 0) starting.push_back(c->Class);
    if (i < 4) firstFour.push_back(c->Class);
  }
  // Sorted copies make the comparison ignore order, while `starting` keeps list order for the
  // caller. If a fifth class also has unlockAtDiceProgression 0, the lists hold five and four
  // entries and the check fails.
  auto a = starting, b = firstFour;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a != b)
    out.push_back(kSettingsFile + ": the first four AvailableMinions must be exactly the classes with "
                           "unlockAtDiceProgression 0");
  return starting;
}

// Dice: unique IDs of 0 or more, faces that match the count and show the die's own class.
void checkDice(std::vector<std::string>& out,
               const std::map<std::string, std::unique_ptr<DiceCustomizationData>>& dice) {
  // Maps each ID to the first die that used it. emplace leaves an existing entry alone, so if
  // three dice share ID 7, the second and third are both reported against the first. Dice are
  // visited in name order.
  std::map<int, std::string> ids;
  for (const auto& [name, d] : dice) {
    const std::string f = "DiceCustomizationData/" + name + ".json";
    if (d->ID < 0) out.push_back(f + ": /ID must be 0 or more");
    auto [it, fresh] = ids.emplace(d->ID, name);
    if (!fresh) out.push_back(f + ": /ID " + std::to_string(d->ID) + " is also the ID of " + it->second);
    if (d->minionType == MinionClass::None) out.push_back(f + ": /minionType must not be None");
    // Only the first face is compared with the die's class; later faces may show others. The empty
    // test must come first because front() needs an element.
    if (!d->Faces.empty() && d->Faces.front().FaceVisuals.minionClass != d->minionType)
      out.push_back(f + ": /Faces/0 must show the die's own class");
    // The cast makes this a signed comparison, so a negative NbFaces is reported as a mismatch
    // instead of turning into a huge unsigned number.
    if (static_cast<int>(d->Faces.size()) != d->NbFaces)
      out.push_back(f + ": /Faces holds " + std::to_string(d->Faces.size()) + " faces, NbFaces says " +
                    std::to_string(d->NbFaces));
    if (!(d->DiceCooldownModifier > 0)) out.push_back(f + ": /DiceCooldownModifier must be above 0");
  }
}

// Each class: its dice of its own class, its currency, positive amounts, and curves covering
// every level with hit points above 0.
void checkClasses(std::vector<std::string>& out, const GameSettings& gs) {
  for (const auto* c : gs.AvailableMinions) {
    const std::string f = classFile(*c);
    // The missing case must be tested first, because the else branch reads through the pointer.
    if (!c->defaultDice) out.push_back(f + ": /defaultDice missing");
    else if (c->defaultDice->minionType != c->Class) out.push_back(f + ": /defaultDice belongs to another class");
    for (const auto* d : c->alwaysUnlockedDices)
      if (d->minionType != c->Class) out.push_back(f + ": /alwaysUnlockedDices holds " + d->name + " of another class");
    // Shard currencies follow the class order two places later: Soldier is 1 and SoldierShard is
    // 3, up to Healer 8 and HealerShard 10. Renumbering either enum breaks this rule.
    if (c->CorrespondingCurrency != static_cast<CurrencyType>(static_cast<int>(c->Class) + 2))
      out.push_back(f + ": /CorrespondingCurrency must be the class's shard currency");
    if (!(c->Speed > 0)) out.push_back(f + ": /Speed must be above 0");
    if (!(c->BaseDiceCooldown > 0)) out.push_back(f + ": /BaseDiceCooldown must be above 0");
    checkCurve(out, f + ": /hpCurve", c->hpCurve, gs.LevelMax);
    checkAttack(out, f + ": /primaryAttackData", c->primaryAttackData, gs.LevelMax);
    // Secondary attack data is ignored unless the class declares such an attack, so unused
    // defaults raise no messages.
    if (c->hasSecondaryAttack) checkAttack(out, f + ": /secondaryAttackData", c->secondaryAttackData, gs.LevelMax);
    // Tests the integer hit points the class reports for each level rather than the raw curve
    // value, and reports only the first level that fails.
    for (int l = 1; l <= gs.LevelMax; ++l)
      if (c->GetIntStatAtLevel(Stat::HP, l, false) <= 0) {
        out.push_back(f + ": /hpCurve must stay above 0 (level " + std::to_string(l) + ")");
        break;
      }
  }
}

// The unit tuning: every amount 0 or more.
void checkMinionSettings(std::vector<std::string>& out, const GameSettings& gs) {
  if (!gs.minionSettings) {
    out.push_back(kSettingsFile + ": /minionSettings missing");
    return;
  }
  const MinionSettings& ms = *gs.minionSettings;
  const std::string f = "MinionSettings/" + ms.name + ".json";
  // Pairs each amount with its key in the message, so one loop applies the same rule to the whole
  // table. A new amount has to be added here to be checked.
  const std::pair<const char*, float> amounts[] = {
      {"chaseSpeed", ms.chaseSpeed},
      {"attackMoveMultiplier", ms.attackMoveMultiplier},
      {"invulFromSameDice", ms.invulFromSameDice},
      {"cooldownOnSameMinion", ms.cooldownOnSameMinion},
      {"minionVelocityClamp", ms.minionVelocityClamp},
      {"maxBumpForce", ms.maxBumpForce},
      {"invicibilityAfterSpawnComplete", ms.invicibilityAfterSpawnComplete},
  };
  // Zero is allowed here, unlike for speeds and cooldowns of classes; negative values and NaN are
  // reported.
  for (const auto& [key, value] : amounts)
    if (!(value >= 0)) out.push_back(f + ": /" + key + " must be 0 or more");
}

// Leagues: thresholds rising from 0, each class unlocked by exactly one league, the starting
// classes by the first, and a dice unlock order free of repeats and of dice every player has.
void checkLeagues(std::vector<std::string>& out, const GameSettings& gs, const std::vector<MinionClass>& starting) {
  const LeagueSettings* ls = gs.leagueSettings;
  if (!ls) {
    out.push_back(kSettingsFile + ": /leagueSettings missing");
    return;
  }
  const std::string lsFile = "LeagueSettings/" + ls->name + ".json";
  // An empty list is reported but does not end the function. The else keeps front() from being
  // called on it, and each class is then also reported as unlocked by 0 leagues.
  if (ls->leagues.empty()) out.push_back(lsFile + ": /leagues is empty");
  else if (ls->leagues.front()->trophyThreshold != 0)
    out.push_back(lsFile + ": the first league's threshold must be 0");
  for (const auto* l : ls->leagues)
    if (!(l->difficultyMultiplier >= 0))
      out.push_back("LeagueData/" + l->fullName + ".json: /difficultyMultiplier must be 0 or more");
  // Starts at 1 so that each league has a predecessor. Equal thresholds fail too: with 0, 100, 100
  // the entry at index 2 is reported.
  for (size_t i = 1; i < ls->leagues.size(); ++i)
    if (ls->leagues[i]->trophyThreshold <= ls->leagues[i - 1]->trophyThreshold)
      out.push_back(lsFile + ": /leagues/" + std::to_string(i) + " (" + ls->leagues[i]->fullName +
                    ") must have a higher threshold than the league before it");
  for (int v = 1; v < enumCount<MinionClass>(); ++v) {
    const auto mc = static_cast<MinionClass>(v);
    // Counts occurrences across all leagues, so a class listed twice inside one league gives 2 and
    // fails just like a class listed in two leagues.
    int n = 0;
    for (const auto* l : ls->leagues)
      n += static_cast<int>(std::count(l->minionShardsUnlocked.begin(), l->minionShardsUnlocked.end(), mc));
    if (n != 1)
      out.push_back(lsFile + ": " + enumName(mc) + " is unlocked by " + std::to_string(n) +
                    " leagues (exactly one expected)");
  }
  // The exactly-one rule above would accept a starting class placed in a later league, so its
  // presence in the first one is checked separately.
  for (const MinionClass mc : starting)
    if (!ls->leagues.empty() &&
        std::count(ls->leagues.front()->minionShardsUnlocked.begin(),
                   ls->leagues.front()->minionShardsUnlocked.end(), mc) == 0)
      out.push_back(lsFile + ": the starting class " + enumName(mc) + " must be unlocked by the first league");
  if (ls->newDiceEveryXReward < 1) out.push_back(lsFile + ": /newDiceEveryXReward must be 1 or more");
  if (ls->subrewardEveryXTrophy < 1) out.push_back(lsFile + ": /subrewardEveryXTrophy must be 1 or more");
  // Dice are compared by address, here and against the class lists below, so two assets with equal
  // contents still count as different dice.
  std::set<const DiceCustomizationData*> seen;
  for (const auto* d : ls->diceUnlockOrder) {
    if (!seen.insert(d).second) out.push_back(lsFile + ": /diceUnlockOrder lists " + d->name + " twice");
    for (const auto* c : gs.AvailableMinions) {
      if (c->defaultDice == d) out.push_back(lsFile + ": /diceUnlockOrder lists the default die " + d->name);
      if (std::count(c->alwaysUnlockedDices.begin(), c->alwaysUnlockedDices.end(), d))
        out.push_back(lsFile + ": /diceUnlockOrder lists the always-unlocked die " + d->name);
    }
  }
}

// Economy: one row per currency with a unique save key and a known gain sound.
void checkEconomy(std::vector<std::string>& out, const EconomyGlobalConfig* eco, const SoundTable* sounds) {
  if (!eco) {
    out.push_back("EconomyGlobalConfig/EconomyGlobalConfig.json: missing");
    return;
  }
  const std::string f = "EconomyGlobalConfig/" + eco->name + ".json";
  std::set<std::string> keys;
  // Starts at 0, unlike the class loops, because the first currency, Soft, is a real one and needs
  // a row.
  for (int v = 0; v < enumCount<CurrencyType>(); ++v) {
    const auto type = static_cast<CurrencyType>(v);
    const auto n = std::count_if(eco->currenciesSetup.begin(), eco->currenciesSetup.end(),
                                 [&](const Currency& c) { return c.type == type; });
    if (n != 1) out.push_back(f + ": " + enumName(type) + " has " + std::to_string(n) + " rows (exactly one expected)");
  }
  for (const auto& c : eco->currenciesSetup) {
    if (!keys.insert(c.saveKey).second) out.push_back(f + ": the save key " + c.saveKey + " is used twice");
    // A gain sound may be listed among the effects or the loops. Without a sound table the lookup
    // is skipped, since validate reports the missing table itself and each currency would
    // otherwise add a misleading message.
    if (c.soundWhenGained.empty()) out.push_back(f + ": " + enumName(c.type) + " has no gain sound");
    else if (sounds && !sounds->dicoSFX.contains(c.soundWhenGained) && !sounds->dicoLoops.contains(c.soundWhenGained))
      out.push_back(f + ": the gain sound " + c.soundWhenGained + " of " + enumName(c.type) + " is not in the sound table");
    if (c.currencySpriteAtlasSpriteName.empty()) out.push_back(f + ": " + enumName(c.type) + " has no glyph name");
  }
  if (eco->LootsEconomyDatas.empty()) out.push_back(f + ": /LootsEconomyDatas is empty");
  if (eco->CostsEconomyDatas.empty()) out.push_back(f + ": /CostsEconomyDatas is empty");
}

// Every sound has clips.
void checkSounds(std::vector<std::string>& out, const SoundTable& sounds) {
  // Iterates over pointers to the two dictionaries, so neither is copied into the list.
  for (const auto* dict : {&sounds.dicoSFX, &sounds.dicoLoops})
    for (const auto& [name, s] : *dict)
      if (s.clips.empty()) out.push_back("SoundTable/" + sounds.name + ".json: " + name + " has no clips");
}

}  // namespace

std::vector<std::string> Content::validate() const {
  std::vector<std::string> out;
  const GameSettings* gs = gameSettings();
  // The remaining checks take the settings by reference, so nothing further can run without them.
  if (!gs) {
    out.push_back(kSettingsFile + ": missing");
    return out;
  }
  checkGameSettings(out, *gs);
  if (!colorScheme()) out.push_back("ColorScheme/ColorScheme.json: missing");
  const std::vector<MinionClass> starting = checkClassList(out, *gs);
  checkDice(out, allDice());
  checkClasses(out, *gs);
  checkMinionSettings(out, *gs);
  checkLeagues(out, *gs, starting);
  // Fetched before the economy check, which accepts null, while checkSounds takes a reference and
  // is therefore guarded.
  const SoundTable* sounds = soundTable();
  if (!sounds) out.push_back("SoundTable/SoundTable.json: missing");
  checkEconomy(out, economyConfig(), sounds);
  if (sounds) checkSounds(out, *sounds);
  return out;
}

}  // namespace game
