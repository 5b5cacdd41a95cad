/*
 * Holds the small operations on the save records and converts those records to JSON text and back.
 * Writing goes through saveToJson and then a dump to text. Reading goes through saveFromJson,
 * which builds each top-level record afresh and passes the JSON path down so that an error can
 * name the spot. Values of the wrong type throw, while unknown classes and surplus entries are
 * only listed in `dropped`. The operations create a null collection on first use, so even a getter
 * can change the record it reads.
 */
#include "game/foundation/save_data.h"

#include <algorithm>
#include <limits>

#include "game/foundation/dice_data.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/minion_class_data.h"

namespace game {

// ---- record operations ----

int ProgressionSaveData::GetLevelAttempts(int levelIndex) {
  // After this call a null list has become an empty one, so the next save writes an empty array
  // instead of null.
  if (!levelAttempts) levelAttempts.emplace();
  // An index outside the list, negative ones included, reads as 0 attempts and adds no entry.
  if (levelIndex >= 0 && levelIndex < static_cast<int>(levelAttempts->size())) return (*levelAttempts)[levelIndex];
  return 0;
}

// An appended count is found again under levelIndex only when that index equals the list's size
// before the call: with two entries, index 2 appends the third.
void ProgressionSaveData::SetLevelAttempts(int levelIndex, int attemptsCount) {
  if (!levelAttempts) levelAttempts.emplace();
  if (levelIndex >= 0 && levelIndex < static_cast<int>(levelAttempts->size()))
    (*levelAttempts)[levelIndex] = attemptsCount;
  else
    levelAttempts->push_back(attemptsCount);
}

// Names are compared exactly, case included, by a linear search; the list is bounded to a few
// dozen entries on load.
bool ProgressionSaveData::GetTutorialSeen(const std::string& tutoName) {
  if (!tutorialsSeen) tutorialsSeen.emplace();
  return std::find(tutorialsSeen->begin(), tutorialsSeen->end(), tutoName) != tutorialsSeen->end();
}

void ProgressionSaveData::SetTutorialSeen(const std::string& tutoName) {
  // GetTutorialSeen creates a null list before it searches, so the push_back has a list to work
  // on. The check keeps a name from being added twice.
  if (!GetTutorialSeen(tutoName)) tutorialsSeen->push_back(tutoName);
}

int CurrenciesSaveData::GetCurrencyValue(const std::string& saveKey) {
  if (!values) values.emplace();
  // The added 0 is part of the record, so a key that was merely asked for appears in the next
  // save.
  return values->getOrAdd(saveKey, 0);
}

void CurrenciesSaveData::SetCurrencyValue(const std::string& saveKey, int value) {
  if (!values) values.emplace();
  values->set(saveKey, value);
}

void MetaSaveData::LevelUpMinion(MinionClass minionClass) {
  if (!minionsProgression) minionsProgression.emplace();
  // The reference points into the dictionary, so the increment edits the stored level. A class
  // without an entry starts at 0 and ends this call at 1.
  int& level = minionsProgression->getOrAdd(minionClass, 0);
  // At the top of the int range the level stays put, because incrementing it would be signed
  // overflow, which is undefined.
  if (level < std::numeric_limits<int>::max()) ++level;
}

int MetaSaveData::GetMinionLevel(MinionClass minionClass) {
  if (!minionsProgression) minionsProgression.emplace();
  return minionsProgression->getOrAdd(minionClass, 0);
}

std::vector<MinionClass>& MetaSaveData::GetMinionsInUse() {
  // Callers get the record's own list: changes made through the reference change the save, and the
  // reference dies when the list is reset or the record is replaced.
  if (!minionsInUse) minionsInUse.emplace();
  return *minionsInUse;
}

bool MetaSaveData::CheckIfMinionInUse(MinionClass minionClass) {
  auto& squad = GetMinionsInUse();
  return std::find(squad.begin(), squad.end(), minionClass) != squad.end();
}

void MetaSaveData::SetMinionInUse(int index, MinionClass minionClass) {
  auto& squad = GetMinionsInUse();
  // The index is tested while still signed, before the cast to size_t would turn -1 into a huge
  // number. SaveManager::ReplaceMinion makes the same test first, so it logs instead of meeting
  // this exception.
  if (index < 0 || index >= static_cast<int>(squad.size()))
    throw std::out_of_range("squad slot " + std::to_string(index) + " does not exist");
  squad[static_cast<size_t>(index)] = minionClass;
}

int MetaSaveData::GetDiceIDInUseForClass(MinionClass minionClass) {
  if (!diceInUseForEachMinion) diceInUseForEachMinion.emplace();
  return diceInUseForEachMinion->getOrAdd(minionClass, -1);
}

bool MetaSaveData::CheckIfDiceInUse(const DiceCustomizationData& diceData) {
  // The die is compared with the entry of its own class. A class with nothing equipped holds -1,
  // so dice with other IDs do not match it.
  return GetDiceIDInUseForClass(diceData.minionType) == diceData.ID;
}

void MetaSaveData::SetDiceInUse(MinionClass minionClass, const DiceCustomizationData& newDiceUsed) {
  if (!diceInUseForEachMinion) diceInUseForEachMinion.emplace();
  diceInUseForEachMinion->set(minionClass, newDiceUsed.ID);
}

// Meant to run after a load or a reset. Records that are present are kept as they are, and Meta
// must exist before the squad below is looked at.
void SerializableSaveData::Init(const GameSettings* settings) {
  if (!Progression) Progression.emplace();
  if (!Currencies) Currencies.emplace();
  if (!Meta) Meta.emplace();
  // A null and an empty squad are treated alike. A squad with even one member is left alone here;
  // SaveManager::GetMinionsInUse deals with short ones.
  if (!Meta->minionsInUse || Meta->minionsInUse->empty()) {
    auto& squad = Meta->GetMinionsInUse();
    // Without settings the squad ends up empty but no longer null.
    if (settings) {
      for (const MinionClassData* c : settings->AvailableMinions) {
        // Classes that need dice progression are left out. For the others the level goes up along
        // with joining the squad, so a class with no stored level starts at 1.
        if (!c || c->unlockAtDiceProgression != 0) continue;
        Meta->LevelUpMinion(c->Class);
        squad.push_back(c->Class);
      }
    }
  }
  if (!Version) Version.emplace();
}

// ---- writer ----

namespace {

using ojson = nlohmann::ordered_json;

// A missing value is written as an explicit null rather than left out, which matters on reading: a
// null resets the member, while an absent one leaves it untouched. `write` has to return an ojson
// so that both branches have one type.
template <class T, class F> ojson nullable(const std::optional<T>& v, F&& write) {
  return v ? write(*v) : ojson(nullptr);
}

ojson optString(const std::optional<std::string>& s) { return s ? ojson(*s) : ojson(nullptr); }

ojson classDict(const std::optional<OrderedDict<MinionClass, int>>& d) {
  return nullable(d, [](const OrderedDict<MinionClass, int>& dict) {
    ojson o = ojson::object();
    // Keys are names, so these dictionaries do not depend on the numeric values of the
    // enumeration, unlike the squad list in Meta.
    for (const auto& [k, v] : dict) o[enumName(k)] = v;
    return o;
  });
}

}  // namespace

// ordered_json keeps insertion order, so the order of these assignments is the order in the file.
// The member names must match the ones the readers below look up.
ojson saveToJson(const SerializableSaveData& d) {
  ojson root = ojson::object();
  root["Progression"] = nullable(d.Progression, [](const ProgressionSaveData& p) {
    ojson o = ojson::object();
    o["currentLevelGlobal"] = p.currentLevelGlobal;
    o["gameLoop"] = p.gameLoop;
    o["maxLevelGlobal"] = p.maxLevelGlobal;
    o["levelAttempts"] = nullable(p.levelAttempts, [](const std::vector<int>& v) { return ojson(v); });
    o["tutorialsSeen"] = nullable(p.tutorialsSeen, [](const std::vector<std::string>& v) { return ojson(v); });
    o["winsInARow"] = p.winsInARow;
    return o;
  });
  root["Currencies"] = nullable(d.Currencies, [](const CurrenciesSaveData& c) {
    ojson o = ojson::object();
    o["values"] = nullable(c.values, [](const OrderedDict<std::string, int>& dict) {
      ojson v = ojson::object();
      for (const auto& [k, n] : dict) v[k] = n;
      return v;
    });
    return o;
  });
  root["Version"] = nullable(d.Version, [](const VersionSaveData& v) {
    ojson o = ojson::object();
    o["transitionToSaveNotDone"] = v.transitionToSaveNotDone;
    o["hasInit"] = v.hasInit;
    o["versionID"] = optString(v.versionID);
    return o;
  });
  root["Meta"] = nullable(d.Meta, [](const MetaSaveData& m) {
    ojson o = ojson::object();
    o["trophiesCount"] = m.trophiesCount;
    o["trophiesRedeemed"] = m.trophiesRedeemed;
    o["minionsInUse"] = nullable(m.minionsInUse, [](const std::vector<MinionClass>& v) {
      ojson a = ojson::array();
      // The squad is stored as numbers, so changing the numeric value of a MinionClass changes
      // what existing saves mean.
      for (MinionClass c : v) a.push_back(static_cast<int>(c));
      return a;
    });
    o["diceInUseForEachMinion"] = classDict(m.diceInUseForEachMinion);
    o["minionsProgression"] = classDict(m.minionsProgression);
    o["highestLeaguePopupShown"] = m.highestLeaguePopupShown;
    return o;
  });
  root["hasInit"] = d.hasInit;
  root["versionID"] = optString(d.versionID);
  return root;
}

std::string saveToText(const SerializableSaveData& data) {
  // With the replace handler, bytes that are not valid UTF-8 become the replacement character; the
  // default handler would throw and no text would be produced. Valid non-ASCII text is written
  // unescaped.
  return saveToJson(data).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// ---- reader ----

namespace {

using json = nlohmann::ordered_json;

std::string typeName(const json& v) { return v.type_name(); }

// Being noreturn lets readInt end with this call without returning a value.
[[noreturn]] void wrongType(const std::string& path, const char* expected, const json& v) {
  throw SaveFormatError("(" + path + ") type must be " + expected + ", but is " + typeName(v));
}

// Escapes the key as JSON Pointer does, so a slash inside a key is not taken for a level: key
// "a/b~c" under "/Meta" gives "/Meta/a~1b~0c". The characters are handled one by one, so an
// inserted tilde is not escaped again.
std::string child(const std::string& path, const std::string& key) {
  std::string k;
  for (char c : key) {
    if (c == '~') k += "~0";
    else if (c == '/') k += "~1";
    else k += c;
  }
  return path + "/" + k;
}

// Accepts integers only; 3.0 is a floating-point number to the parser and is refused. Range is
// checked before narrowing, so a value is never silently wrapped.
int readInt(const json& v, const std::string& path) {
  if (v.is_number_integer()) {
    // The parser stores non-negative integers as unsigned. They are read as such first, because a
    // value above the signed 64-bit range would turn negative if read as int64. For example,
    // 3000000000 exceeds 2147483647 and throws.
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        throw SaveFormatError("(" + path + ") value " + std::to_string(u) + " is too large for a 32-bit integer");
      return static_cast<int>(u);
    }
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
      throw SaveFormatError("(" + path + ") value " + std::to_string(n) + " does not fit a 32-bit integer");
    return static_cast<int>(n);
  }
  wrongType(path, "an integer", v);
}

bool readBool(const json& v, const std::string& path) {
  if (!v.is_boolean()) wrongType(path, "boolean", v);
  return v.get<bool>();
}

std::optional<std::string> readOptString(const json& v, const std::string& path) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) wrongType(path, "string", v);
  return v.get<std::string>();
}

// Returns its argument so that the check can sit inside an expression, as in record().
const json& requireObject(const json& v, const std::string& path) {
  if (!v.is_object()) wrongType(path, "object", v);
  return v;
}

// Runs `f(value, path)` for a member that the object holds.
template <class F> void member(const json& o, const std::string& path, const char* key, F&& f) {
  // When the key is absent `f` does not run, so the target keeps whatever it held.
  auto it = o.find(key);
  if (it != o.end()) f(*it, child(path, key));
}

// How many leading entries of a list to read: at most `bound`, the rest reported.
size_t bounded(const json& list, size_t bound, const std::string& path, std::vector<std::string>& dropped) {
  // For an object, size() counts its members. A list of exactly `bound` entries passes unreported;
  // 70 currencies against a bound of 64 give 64 and one report for the whole list.
  if (list.size() <= bound) return list.size();
  dropped.push_back("(" + path + ") holds " + std::to_string(list.size()) + " entries; only the first " +
                    std::to_string(bound) + " are kept");
  return bound;
}

// A MinionClass written as a number or as a name; none for values outside the enumeration.
std::optional<MinionClass> readClassValue(const json& v, const std::string& path) {
  // An unknown name or an unlisted number yields none, which the caller reports and skips. A value
  // of another type, or one too large for an int, throws from readInt and fails the whole load.
  if (v.is_string()) return enumFromName<MinionClass>(v.get<std::string>());
  const int n = readInt(v, path);
  if (!enumInRange<MinionClass>(n)) return std::nullopt;
  return static_cast<MinionClass>(n);
}

std::optional<OrderedDict<MinionClass, int>> readClassDict(const json& v, const std::string& path,
                                                           std::vector<std::string>& dropped) {
  if (v.is_null()) return std::nullopt;
  requireObject(v, path);
  OrderedDict<MinionClass, int> dict;
  const size_t n = bounded(v, kMaxSavedClassEntries, path, dropped);
  size_t i = 0;
  for (auto it = v.begin(); it != v.end() && i < n; ++it, ++i) {
    const std::string p = child(path, it.key());
    // This inner n is the entry's value and hides the entry count, which the loop condition still
    // uses. The value is read before the key is looked up, so a wrong type throws even under an
    // unknown class.
    const int n = readInt(it.value(), p);
    if (auto c = enumFromKey<MinionClass>(it.key())) dict.set(*c, n);
    else dropped.push_back("(" + p + ") \"" + it.key() + "\" is not a minion class");
  }
  return dict;
}

// Starts from a default record, so a member missing from the JSON gets its default here. The same
// holds for the other record readers.
ProgressionSaveData readProgression(const json& o, const std::string& path, std::vector<std::string>& dropped) {
  ProgressionSaveData p;
  member(o, path, "currentLevelGlobal", [&](const json& v, const std::string& q) { p.currentLevelGlobal = readInt(v, q); });
  member(o, path, "gameLoop", [&](const json& v, const std::string& q) { p.gameLoop = readInt(v, q); });
  member(o, path, "maxLevelGlobal", [&](const json& v, const std::string& q) { p.maxLevelGlobal = readInt(v, q); });
  member(o, path, "levelAttempts", [&](const json& v, const std::string& q) {
    // Null and an empty array stay distinct, so a record survives a write and a read unchanged.
    if (v.is_null()) { p.levelAttempts.reset(); return; }
    if (!v.is_array()) wrongType(q, "array", v);
    std::vector<int> list;
    const size_t n = bounded(v, kMaxSavedLevelAttempts, q, dropped);
    // Entries past the bound are not looked at, so a wrong type among them does not throw.
    for (size_t i = 0; i < n; ++i) list.push_back(readInt(v[i], q + "/" + std::to_string(i)));
    p.levelAttempts = std::move(list);
  });
  member(o, path, "tutorialsSeen", [&](const json& v, const std::string& q) {
    if (v.is_null()) { p.tutorialsSeen.reset(); return; }
    if (!v.is_array()) wrongType(q, "array", v);
    std::vector<std::string> list;
    const size_t n = bounded(v, kMaxSavedTutorials, q, dropped);
    for (size_t i = 0; i < n; ++i) {
      if (!v[i].is_string()) wrongType(q + "/" + std::to_string(i), "string", v[i]);
      list.push_back(v[i].get<std::string>());
    }
    p.tutorialsSeen = std::move(list);
  });
  member(o, path, "winsInARow", [&](const json& v, const std::string& q) { p.winsInARow = readInt(v, q); });
  return p;
}

CurrenciesSaveData readCurrencies(const json& o, const std::string& path, std::vector<std::string>& dropped) {
  CurrenciesSaveData c;
  member(o, path, "values", [&](const json& v, const std::string& q) {
    if (v.is_null()) { c.values.reset(); return; }
    requireObject(v, q);
    OrderedDict<std::string, int> dict;
    const size_t n = bounded(v, kMaxSavedCurrencies, q, dropped);
    size_t i = 0;
    // The key is escaped only for the error path; the dictionary gets it as written.
    for (auto it = v.begin(); it != v.end() && i < n; ++it, ++i)
      dict.set(it.key(), readInt(it.value(), child(q, it.key())));
    c.values = std::move(dict);
  });
  return c;
}

// It has no lists to bound and nothing to drop, so it matches the shape record() calls and is
// passed there directly.
VersionSaveData readVersion(const json& o, const std::string& path) {
  VersionSaveData r;
  member(o, path, "transitionToSaveNotDone",
         [&](const json& v, const std::string& q) { r.transitionToSaveNotDone = readBool(v, q); });
  member(o, path, "hasInit", [&](const json& v, const std::string& q) { r.hasInit = readBool(v, q); });
  member(o, path, "versionID", [&](const json& v, const std::string& q) { r.versionID = readOptString(v, q); });
  return r;
}

MetaSaveData readMeta(const json& o, const std::string& path, std::vector<std::string>& dropped) {
  // The squad defaults to an empty list, not null, when the member is missing;
  // SerializableSaveData::Init seeds either.
  MetaSaveData m;
  member(o, path, "trophiesCount", [&](const json& v, const std::string& q) { m.trophiesCount = readInt(v, q); });
  member(o, path, "trophiesRedeemed", [&](const json& v, const std::string& q) { m.trophiesRedeemed = readInt(v, q); });
  member(o, path, "minionsInUse", [&](const json& v, const std::string& q) {
    if (v.is_null()) { m.minionsInUse.reset(); return; }
    if (!v.is_array()) wrongType(q, "array", v);
    std::vector<MinionClass> list;
    // The bound counts entries examined, not entries kept: of 20 entries the first 16 are tried,
    // even if some of those are dropped.
    const size_t n = bounded(v, kMaxSavedSquad, q, dropped);
    for (size_t i = 0; i < n; ++i) {
      const std::string p = q + "/" + std::to_string(i);
      // Dropped entries leave no gap, so later members move up a slot: three entries with an
      // unknown second one give a squad of two.
      if (auto c = readClassValue(v[i], p)) list.push_back(*c);
      else dropped.push_back("(" + p + ") " + v[i].dump() + " is not a minion class");
    }
    m.minionsInUse = std::move(list);
  });
  member(o, path, "diceInUseForEachMinion",
         [&](const json& v, const std::string& q) { m.diceInUseForEachMinion = readClassDict(v, q, dropped); });
  member(o, path, "minionsProgression",
         [&](const json& v, const std::string& q) { m.minionsProgression = readClassDict(v, q, dropped); });
  member(o, path, "highestLeaguePopupShown",
         [&](const json& v, const std::string& q) { m.highestLeaguePopupShown = readInt(v, q); });
  return m;
}

// Reads one top-level record. A null clears `out`, an absent key leaves it alone, and an object
// replaces it whole. The empty parent path makes errors start at "/Progression" and the like.
template <class T, class F>
void record(const json& o, const char* key, std::optional<T>& out, F&& read) {
  member(o, "", key, [&](const json& v, const std::string& q) {
    if (v.is_null()) out.reset();
    else out = read(requireObject(v, q), q);
  });
}

}  // namespace

// Records are assigned one after another, so an exception part way leaves the earlier ones already
// replaced in `d`. A caller that needs all or nothing reads into a temporary, as
// SaveJSON::LoadSave does.
void saveFromJson(const nlohmann::ordered_json& j, SerializableSaveData& d, std::vector<std::string>& dropped) {
  requireObject(j, "");
  record(j, "Progression", d.Progression, [&](const json& o, const std::string& q) { return readProgression(o, q, dropped); });
  record(j, "Currencies", d.Currencies, [&](const json& o, const std::string& q) { return readCurrencies(o, q, dropped); });
  record(j, "Version", d.Version, readVersion);
  record(j, "Meta", d.Meta, [&](const json& o, const std::string& q) { return readMeta(o, q, dropped); });
  member(j, "", "hasInit", [&](const json& v, const std::string& q) { d.hasInit = readBool(v, q); });
  member(j, "", "versionID", [&](const json& v, const std::string& q) { d.versionID = readOptString(v, q); });
}

}  // namespace game
