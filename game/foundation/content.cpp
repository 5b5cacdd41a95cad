/*
 * Turns a folder of JSON files into the typed records of a Content, and stops with a ContentError
 * at the first value it rejects. Content::load hands over to Loader::run, which first parses the
 * files of the listed types into memory and then builds the records type by type, referenced types
 * ahead of those that point at them. A record is read through an Obj, which notes the members
 * asked for so that leftovers can be refused at the end. Asset references become raw pointers into
 * the maps the Content owns, so they hold for as long as that Content lives. The getters at the
 * end look records up by file name.
 */
#include "game/foundation/content.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/storage/files.h"

namespace game {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr double kMaxContentReal = 1e6;

// One JSON object of a content file, read member by member; members that no
// reader asked for are reported as unknown by finish().
class Obj {
 public:
  // Keeps references to the value and the file name, so both must outlive the Obj; the path is its
  // own copy, empty for the root of a file. Refusing a non-object here lets the other methods look
  // up members without checking again.
  Obj(const json& j, const std::string& file, std::string path) : j_(j), file_(file), path_(std::move(path)) {
    if (!j_.is_object()) fail("expected an object, found " + std::string(j_.type_name()));
  }

  // `sub` is appended to the path as it stands and so brings its own leading slash. Because this
  // does not return, callers such as need() can dereference right after the check.
  [[noreturn]] void fail(const std::string& why, const std::string& sub = "") const {
    throw ContentError(file_, path_ + sub, why);
  }
  [[noreturn]] void failAt(const std::string& key, const std::string& why) const { fail(why, "/" + key); }

  // Marks the key as known even when it is absent. An explicit JSON null counts as present and
  // comes back as a pointer to a null value, which ref() takes as "none" and the number, text and
  // boolean readers reject.
  const json* find(const std::string& key) {
    seen_.insert(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  // Catches absence only; a value of the wrong type, null included, is left to the reader that
  // receives it.
  const json& need(const std::string& key) {
    const json* v = find(key);
    if (!v) failAt(key, "missing value");
    return *v;
  }
  std::string at(const std::string& key) const { return path_ + "/" + key; }
  const std::string& file() const { return file_; }

  // The fallback stands in for a missing member, not for a bad one: with a fallback of 6, no
  // member gives 6, while "six" or 2.5 still throws. The other readers with a fallback follow the
  // same rule.
  int integer(const std::string& key, int fallback) {
    const json* v = find(key);
    return v ? asInt(*v, at(key)) : fallback;
  }
  int integer(const std::string& key) { return asInt(need(key), at(key)); }
  float real(const std::string& key, float fallback) {
    const json* v = find(key);
    return v ? asReal(*v, at(key)) : fallback;
  }
  float real(const std::string& key) { return asReal(need(key), at(key)); }
  bool boolean(const std::string& key, bool fallback) {
    const json* v = find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) failAt(key, "expected true or false");
    return v->get<bool>();
  }
  std::string text(const std::string& key, const std::string& fallback) {
    const json* v = find(key);
    return v ? asText(*v, at(key)) : fallback;
  }
  std::string text(const std::string& key) { return asText(need(key), at(key)); }

  template <class E> E enumeration(const std::string& key, E fallback) {
    const json* v = find(key);
    return v ? asEnum<E>(*v, at(key)) : fallback;
  }
  template <class E> E enumeration(const std::string& key) { return asEnum<E>(need(key), at(key)); }

  // A reference {"<kind>": "name"}, or null for none.
  std::string ref(const std::string& key, const char* kind, bool required) {
    // When required, need() already throws for an absent member, so the "missing reference" error
    // below is reached by a member that is present but null.
    const json* v = required ? &need(key) : find(key);
    if (!v || v->is_null()) {
      if (required) failAt(key, std::string("missing ") + kind + " reference");
      return {};
    }
    return asRef(*v, at(key), kind);
  }

  // The tests run left to right and depend on it: indexing a const JSON object with a key it lacks
  // is undefined, so contains() comes first. {"asset": "Soldier"} yields "Soldier"; a second
  // member beside it is an error. Refusing an empty name lets ref() use the empty string for "no
  // reference".
  std::string asRef(const json& v, const std::string& p, const char* kind) const {
    if (!v.is_object() || v.size() != 1 || !v.contains(kind) || !v[kind].is_string() ||
        v[kind].get<std::string>().empty())
      throw ContentError(file_, p, std::string("expected {\"") + kind + "\": \"name\"}");
    return v[kind].get<std::string>();
  }
  // Numbers written with a fraction or exponent are refused, even whole ones: 6 passes, 6.0 does
  // not.
  int asInt(const json& v, const std::string& p) const {
    if (!v.is_number_integer()) throw ContentError(file_, p, "expected a whole number");
    // Read wide first and compared before narrowing, so 3000000000 is reported as out of range
    // instead of wrapping into some other int.
    const auto n = v.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) throw ContentError(file_, p, "number out of range");
    return static_cast<int>(n);
  }
  // Whole numbers are welcome too, so 6 and 6.0 give the same result. The limits are checked on
  // the double, before rounding to float.
  float asReal(const json& v, const std::string& p) const {
    if (!v.is_number()) throw ContentError(file_, p, "expected a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) throw ContentError(file_, p, "expected a finite number");
    // Speeds, times, forces and curve values all lie far inside this; beyond
    // it a value overflows the sums and conversions made from it.
    if (std::fabs(d) > kMaxContentReal)
      throw ContentError(file_, p, "number outside -1000000 to 1000000, the range the game uses");
    return static_cast<float>(d);
  }
  std::string asText(const json& v, const std::string& p) const {
    if (!v.is_string()) throw ContentError(file_, p, "expected a text");
    return v.get<std::string>();
  }
  // Enums are written by name; a number is refused even if it matches an enumerator's value. The
  // message repeats the text that was found, to make a misspelling easy to spot.
  template <class E> E asEnum(const json& v, const std::string& p) const {
    if (!v.is_string()) throw ContentError(file_, p, "expected the name of a " + std::string(enumNameOfType<E>()));
    if (auto e = enumFromName<E>(v.get<std::string>())) return *e;
    throw ContentError(file_, p, "\"" + v.get<std::string>() + "\" is not a " + enumNameOfType<E>());
  }
  // Has no general definition: an enum read through asEnum needs its own specialization below, or
  // the program fails to link.
  template <class E> static const char* enumNameOfType();

  // Runs f(element, path) over an array member (missing = empty).
  template <class F> void array(const std::string& key, F&& f) {
    const json* v = find(key);
    if (!v) return;
    // A null member is not a missing one and fails here as well.
    if (!v->is_array()) failAt(key, "expected a list");
    // The index becomes part of the path, so a fault in the third entry of "Faces" is reported
    // under /Faces/2.
    for (size_t i = 0; i < v->size(); ++i) f((*v)[i], at(key) + "/" + std::to_string(i));
  }

  // Call this after the last read, since a member not yet asked for looks unknown. It catches a
  // misspelled optional member, which would otherwise quietly leave the fallback in force. It
  // covers one level only; a nested object needs an Obj and a finish() of its own.
  void finish() const {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!seen_.count(it.key())) failAt(it.key(), "unknown field");
  }

 private:
  const json& j_;
  const std::string& file_;
  std::string path_;
  std::set<std::string> seen_;
};

// These stand ahead of Loader because a specialization must be declared before the first use that
// would instantiate it.
template <> const char* Obj::enumNameOfType<MinionClass>() { return "MinionClass"; }
template <> const char* Obj::enumNameOfType<CurrencyType>() { return "CurrencyType"; }
template <> const char* Obj::enumNameOfType<DiceRarity>() { return "DiceRarity"; }
template <> const char* Obj::enumNameOfType<DiceStyle>() { return "DiceStyle"; }
template <> const char* Obj::enumNameOfType<RangeType>() { return "RangeType"; }
template <> const char* Obj::enumNameOfType<TargetType>() { return "TargetType"; }
template <> const char* Obj::enumNameOfType<FieldEffectType>() { return "FieldEffectType"; }

// Takes either "#RRGGBBAA" or a list of four numbers; any other shape, a six-digit colour
// included, falls through to the error at the end.
glm::vec4 parseColor(const Obj& o, const json& v, const std::string& p) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // Nine characters are the '#' and four pairs of digits. "#FF8000FF" becomes 1, 128/255 (about
    // 0.502), 0 and 1.
    if (s.size() == 9 && s[0] == '#') {
      glm::vec4 c;
      for (int i = 0; i < 4; ++i) {
        const std::string byte = s.substr(1 + 2 * i, 2);
        // Both digits are checked before std::stoi, which would accept "+5", read "5x" as 5, and
        // throw its own exception type on "xx". The cast matters because isxdigit is undefined for
        // negative char values.
        if (!std::isxdigit(static_cast<unsigned char>(byte[0])) || !std::isxdigit(static_cast<unsigned char>(byte[1])))
          throw ContentError(o.file(), p, "expected a colour \"#RRGGBBAA\"");
        c[i] = static_cast<float>(std::stoi(byte, nullptr, 16)) / 255.0f;
      }
      return c;
    }
  } else if (v.is_array() && v.size() == 4) {
    glm::vec4 c;
    // List components are stored as given: no division by 255, and no limit beyond the one in
    // asReal.
    for (int i = 0; i < 4; ++i) c[i] = o.asReal(v[i], p + "/" + std::to_string(i));
    return c;
  }
  throw ContentError(o.file(), p, "expected a colour \"#RRGGBBAA\" or [r, g, b, a]");
}

// Works in two passes: the first reads the keys, the second fills in tangents that were not given,
// which needs the neighbours on both sides. A curve object without "keys" gives a curve built from
// no keys.
eng::Curve parseCurve(const Obj& parent, const json& v, const std::string& p) {
  Obj o(v, parent.file(), p);
  std::vector<eng::CurveKey> keys;
  o.array("keys", [&](const json& k, const std::string& kp) {
    if (!k.is_array() || (k.size() != 2 && k.size() != 4))
      throw ContentError(parent.file(), kp, "expected a key [time, value] or [time, value, in, out]");
    eng::CurveKey key;
    key.time = o.asReal(k[0], kp + "/0");
    key.value = o.asReal(k[1], kp + "/1");
    if (k.size() == 4) {
      key.inTangent = o.asReal(k[2], kp + "/2");
      key.outTangent = o.asReal(k[3], kp + "/3");
    }
    keys.push_back(key);
  });
  o.finish();
  // Equal times fail too: times 0, 1, 1 are reported at /keys/2. The slopes below divide by the
  // time differences, so this must come before them. The comparison uses the stored floats, so two
  // times that round to the same float are also refused.
  for (size_t i = 1; i < keys.size(); ++i)
    if (!(keys[i].time > keys[i - 1].time))
      throw ContentError(parent.file(), p + "/keys/" + std::to_string(i), "key times must rise");
  // Keys given as [time, value] join with straight lines.
  for (size_t i = 0; i < keys.size(); ++i) {
    // Index i fits both lists, as the first pass pushed one key for each element; for the same
    // reason "keys" is known to exist once this loop has anything to do.
    const json& k = v["keys"][i];
    // A four-number key keeps the tangents it came with, even next to keys whose tangents are
    // computed.
    if (k.size() == 4) continue;
    const float in = i > 0 ? (keys[i].value - keys[i - 1].value) / (keys[i].time - keys[i - 1].time) : 0.0f;
    const float out =
        i + 1 < keys.size() ? (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time) : 0.0f;
    // An end key has a neighbour on one side and uses that slope for both tangents; a lone key
    // gets 0 for both. With keys (0,0), (2,4), (3,4) the first gets 2 and 2, the middle 2 in and 0
    // out, the last 0 and 0.
    keys[i].inTangent = i > 0 ? in : out;
    keys[i].outTangent = i + 1 < keys.size() ? out : in;
  }
  return eng::Curve(std::move(keys));
}

}  // namespace

// Fills the Content it is given in place. It keeps the parsed JSON only for its own lifetime, as
// the finished records hold copies of the values and pointers to other records, not to the JSON.
class Content::Loader {
 public:
  Loader(Content& c, std::string dir) : c_(c), dir_(std::move(dir)) {}

  void run() {
    // The root folder has to exist, whereas the folder of a single type may be missing; see
    // scan().
    if (!fs::is_directory(dir_)) throw ContentError(dir_, "", "content folder not found");
    // Parsing everything first means a syntax error in any scanned file is reported before a bad
    // value in another.
    for (const auto& type : kTypes) scan(type);
    // The order of these calls matters: resolve() searches tables as they are at that moment, so a
    // type is read after those it points at. Dice come before MinionClassData, dice and leagues
    // before LeagueSettings, loots and costs before EconomyGlobalConfig, and GameSettings last.
    // Reading one too early turns a good reference into "no asset". A LevelData takes only its
    // name, so its file must be an empty object, or finish() reports an unknown field.
    each("LevelData", [&](const std::string& n, Obj& o) { c_.levels_[n] = std::make_unique<LevelData>(LevelData{n}); });
    each("FieldEffectZoneData", [&](const std::string& n, Obj& o) { c_.zones_[n] = readZone(n, o); });
    each("DiceCustomizationData", [&](const std::string& n, Obj& o) { c_.dice_[n] = readDice(n, o); });
    each("MinionSettings", [&](const std::string& n, Obj& o) { c_.minionSettings_[n] = readMinionSettings(n, o); });
    each("LeagueData", [&](const std::string& n, Obj& o) { c_.leagues_[n] = readLeague(n, o); });
    each("MinionClassData", [&](const std::string& n, Obj& o) { c_.classes_[n] = readClass(n, o); });
    each("LeagueSettings", [&](const std::string& n, Obj& o) { c_.leagueSettings_[n] = readLeagueSettings(n, o); });
    each("LootsEconomyData", [&](const std::string& n, Obj& o) { c_.loots_[n] = readLoots(n, o); });
    // As with LevelData, the record is just its name, and any member in the file is refused.
    each("CostsEconomyData", [&](const std::string& n, Obj& o) {
      c_.costs_[n] = std::make_unique<CostsEconomyData>(CostsEconomyData{n});
    });
    each("EconomyGlobalConfig", [&](const std::string& n, Obj& o) { c_.economy_[n] = readEconomy(n, o); });
    each("ColorScheme", [&](const std::string& n, Obj& o) { c_.colors_[n] = readColors(n, o); });
    each("SoundTable", [&](const std::string& n, Obj& o) { c_.sounds_[n] = readSounds(n, o); });
    each("GameSettings", [&](const std::string& n, Obj& o) { c_.settings_[n] = readSettings(n, o); });
  }

 private:
  // Folder names under the content root. They must match the strings passed to each() in run(): a
  // type missing here is not scanned, and each() then finds no files and loads nothing, without an
  // error. Their order here is free.
  static constexpr const char* kTypes[] = {"LevelData",        "FieldEffectZoneData",   "DiceCustomizationData", "MinionSettings",
                                           "LeagueData",       "MinionClassData",       "LeagueSettings",
                                           "LootsEconomyData", "CostsEconomyData",      "EconomyGlobalConfig",
                                           "ColorScheme",      "SoundTable",            "GameSettings"};
  // The path is kept beside the JSON because Obj holds references to both while a record is being
  // read.
  struct File {
    std::string path;
    json j;
  };

  void scan(const std::string& type) {
    const fs::path folder = fs::path(dir_) / type;
    // A missing folder means no assets of that type. If something refers to one, resolve() reports
    // it later.
    if (!fs::is_directory(folder)) return;
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(folder)) {
      if (e.path().extension() != ".json") continue;
      // Regular files, and links that lead to one or to nothing (the latter reported below).
      std::error_code ec;
      // The error_code overloads keep a file system error on one entry from throwing here. A
      // dangling link is kept on purpose, so that reading it fails with a message instead of the
      // asset silently not existing.
      if (e.is_regular_file(ec) || (e.is_symlink(ec) && !e.exists(ec))) paths.push_back(e.path());
    }
    // Directory iteration has no defined order; sorting makes the first bad file reported the same
    // from run to run.
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
      eng::files::ReadResult read = eng::files::readText(p.string());
      if (!read.ok()) {
        // The reason without the "Cannot read <path>: " the file name already gives.
        const std::string& error = read.status.error;
        // Searches from the end because the path itself may contain ": ". An error without that
        // separator is shown whole.
        const auto colon = error.rfind(": ");
        throw ContentError(p.string(), "",
                           "cannot be opened: " + (colon == std::string::npos ? error : error.substr(colon + 2)));
      }
      std::string text = std::move(read.text);
      File f{p.string(), {}};
      try {
        f.j = json::parse(text);
      } catch (const json::parse_error& e) {
        throw ContentError(f.path, "", std::string("not valid JSON: ") + e.what());
      }
      // The file name without its extension is the asset's name: Soldier.json is found as
      // "Soldier", both by references and by the getters.
      files_[type][p.stem().string()] = std::move(f);
    }
  }

  // Runs f on the files of one type in name order. finish() is called here once f has made its
  // reads, so the top-level readers below leave their own `o` alone and finish only the nested
  // objects. A type without files gives an empty map and no calls.
  template <class F> void each(const std::string& type, F&& f) {
    for (auto& [name, file] : files_[type]) {
      Obj o(file.j, file.path, "");
      f(name, o);
      o.finish();
    }
  }

  // "Type/Name" of a reference, checked to exist.
  std::pair<std::string, std::string> split(const Obj& o, const std::string& p, const std::string& ref,
                                            const std::string& type) {
    // A bare name takes the expected type: where a MinionClassData is wanted, "Soldier" and
    // "MinionClassData/Soldier" mean the same, and "LeagueData/Soldier" is refused. Only the type
    // is compared here; whether the asset exists is tested in resolve().
    const auto slash = ref.find('/');
    const std::string t = slash == std::string::npos ? type : ref.substr(0, slash);
    const std::string n = slash == std::string::npos ? ref : ref.substr(slash + 1);
    if (t != type) throw ContentError(o.file(), p, "expected a reference to a " + type + ", found \"" + ref + "\"");
    return {t, n};
  }

  // The result is a borrowed pointer. The table owns the record through a unique_ptr, so later
  // insertions into the map do not move it. The table must already be filled for this type.
  template <class T>
  const T* resolve(const Obj& o, const std::string& p, const std::string& ref, const std::string& type,
                   const std::map<std::string, std::unique_ptr<T>>& table) {
    const auto [t, n] = split(o, p, ref, type);
    auto it = table.find(n);
    if (it == table.end()) throw ContentError(o.file(), p, "no asset " + type + "/" + n);
    return it->second.get();
  }

  template <class T>
  const T* assetRef(Obj& o, const std::string& key, const std::string& type,
                    const std::map<std::string, std::unique_ptr<T>>& table, bool required) {
    const std::string r = o.ref(key, "asset", required);
    // Reached with an empty name only for an optional reference that is absent or null, so a
    // required one does not give a null pointer.
    if (r.empty()) return nullptr;
    return resolve(o, o.at(key), r, type, table);
  }

  // Keeps the order and any repeats of the file. A null entry is an error, so the list holds no
  // null pointers; a missing member gives an empty list.
  template <class T>
  std::vector<const T*> assetList(Obj& o, const std::string& key, const std::string& type,
                                  const std::map<std::string, std::unique_ptr<T>>& table) {
    std::vector<const T*> out;
    o.array(key, [&](const json& v, const std::string& p) { out.push_back(resolve(o, p, o.asRef(v, p, "asset"), type, table)); });
    return out;
  }

  // Unlike assetList, this returns bare names: their form is checked, but they are not looked up
  // in any table.
  std::vector<std::string> refList(Obj& o, const std::string& key, const char* kind) {
    std::vector<std::string> out;
    o.array(key, [&](const json& v, const std::string& p) { out.push_back(o.asRef(v, p, kind)); });
    return out;
  }

  template <class E> std::vector<E> enumList(Obj& o, const std::string& key) {
    std::vector<E> out;
    o.array(key, [&](const json& v, const std::string& p) { out.push_back(o.asEnum<E>(v, p)); });
    return out;
  }

  // A missing curve is a default-constructed one, not an error; a null one fails because
  // parseCurve expects an object.
  eng::Curve curve(Obj& o, const std::string& key) {
    const json* v = o.find(key);
    if (!v) return {};
    return parseCurve(o, *v, o.at(key));
  }

  std::unique_ptr<DiceCustomizationData> readDice(const std::string& n, Obj& o) {
    auto d = std::make_unique<DiceCustomizationData>();
    d->name = n;
    d->ID = o.integer("ID");
    d->minionType = o.enumeration<MinionClass>("minionType");
    d->NbFaces = o.integer("NbFaces", 6);
    o.array("Faces", [&](const json& v, const std::string& p) {
      // A face and its FaceVisuals are separate objects, so each gets its own Obj and finish();
      // skipping one would let unknown fields through at that level.
      Obj f(v, o.file(), p);
      DiceFace face;
      const json& visuals = f.need("FaceVisuals");
      Obj fv(visuals, o.file(), p + "/FaceVisuals");
      face.FaceVisuals.minionClass = fv.enumeration<MinionClass>("minionClass");
      face.FaceVisuals.templateName = fv.ref("model", "template", false);
      fv.finish();
      face.Value = f.integer("Value");
      // Zero is allowed, so a die may have a face that spawns nothing.
      if (face.Value < 0) f.failAt("Value", "a face spawns 0 or more minions");
      f.finish();
      d->Faces.push_back(face);
    });
    // Also catches a missing "Faces" member, which array() treats as empty. NbFaces is read as a
    // number of its own and not derived from this list.
    if (d->Faces.empty()) o.failAt("Faces", "a die needs at least one face");
    d->DiceCooldown = o.real("DiceCooldown", 6);
    d->rarity = o.enumeration<DiceRarity>("rarity", DiceRarity::Common);
    d->style = o.enumeration<DiceStyle>("style", DiceStyle::Normal);
    d->damageToMinions = o.integer("damageToMinions", 3);
    d->DiceCooldownModifier = o.real("DiceCooldownModifier", 1);
    return d;
  }

  // Every member has a default, so an empty object is a complete file; startDiceOrder is then
  // empty.
  std::unique_ptr<MinionSettings> readMinionSettings(const std::string& n, Obj& o) {
    auto s = std::make_unique<MinionSettings>();
    s->name = n;
    s->chaseSpeed = o.real("chaseSpeed", 1);
    s->attackMoveMultiplier = o.real("attackMoveMultiplier", 1);
    s->invulFromSameDice = o.real("invulFromSameDice", 0.5f);
    s->cooldownOnSameMinion = o.real("cooldownOnSameMinion", 0.2f);
    s->minionVelocityClamp = o.real("minionVelocityClamp", 10);
    s->maxBumpForce = o.real("maxBumpForce", 10);
    s->invicibilityAfterSpawnComplete = o.real("invicibilityAfterSpawnComplete", 0.75f);
    s->startDiceOrder = enumList<MinionClass>(o, "startDiceOrder");
    return s;
  }

  std::unique_ptr<LeagueData> readLeague(const std::string& n, Obj& o) {
    auto l = std::make_unique<LeagueData>();
    // The league's name comes from the file name, not from a member inside the file.
    l->fullName = n;
    l->trophyThreshold = o.integer("trophyThreshold", 0);
    l->icon = o.ref("icon", "sprite", false);
    l->arenaPreview = o.ref("arenaPreview", "sprite", false);
    l->trophiesPerWin = o.integer("trophiesPerWin", 5);
    l->trophiesPerDefeat = o.integer("trophiesPerDefeat", -3);
    l->softReward = o.integer("softReward", 0);
    l->shardsPerWin = o.integer("shardsPerWin", 5);
    l->difficultyMultiplier = o.real("difficultyMultiplier", 0.5f);
    l->minionShardsUnlocked = enumList<MinionClass>(o, "minionShardsUnlocked");
    l->arenaTemplate = o.ref("arenaTemplate", "template", false);
    // Without this member the colour keeps the value LeagueData starts with.
    if (const json* c = o.find("mainColor")) l->mainColor = parseColor(o, *c, o.at("mainColor"));
    o.array("mainGradient", [&](const json& v, const std::string& p) { l->mainGradient.push_back(parseColor(o, v, p)); });
    return l;
  }

  // The block itself is required, since need() throws when it is absent, but an empty object is
  // enough because its members all have defaults. Being nested, it calls finish() itself.
  MinionAttackData readAttack(Obj& parent, const std::string& key) {
    MinionAttackData a;
    Obj o(parent.need(key), parent.file(), parent.at(key));
    a.BaselineAttackStat = o.integer("BaselineAttackStat", 0);
    a.BaselineFirerateStat = o.real("BaselineFirerateStat", 0);
    a.attackCurve = curve(o, "attackCurve");
    a.firerateCurve = curve(o, "firerateCurve");
    a.aoeRangeCurve = curve(o, "aoeRangeCurve");
    a.DetectionRadius = o.real("DetectionRadius", 2);
    a.Range = o.real("Range", 0);
    a.HasAoE = o.boolean("HasAoE", false);
    a.BaseAoERange = o.real("BaseAoERange", 0);
    a.RangeType = o.enumeration<RangeType>("RangeType", RangeType::None);
    a.TargetType = o.enumeration<TargetType>("TargetType", TargetType::AllEnemies);
    a.ProjectileTemplatePlayer = o.ref("ProjectileTemplatePlayer", "template", false);
    a.ProjectileTemplateEnemy = o.ref("ProjectileTemplateEnemy", "template", false);
    a.ProjectileKnocksBack = o.boolean("ProjectileKnocksBack", false);
    a.KnockbackForce = o.real("KnockbackForce", 4);
    a.ProjectileSpeed = o.real("ProjectileSpeed", 4);
    a.AttackFX = o.ref("AttackFX", "template", false);
    a.AdditionalFX = o.ref("AdditionalFX", "template", false);
    a.percentageOfDamageToSelf = o.real("percentageOfDamageToSelf", 0);
    // Both ends are allowed: 0 and 100 pass, 100.5 fails.
    if (a.percentageOfDamageToSelf < 0 || a.percentageOfDamageToSelf > 100)
      o.failAt("percentageOfDamageToSelf", "expected a percentage from 0 to 100");
    o.finish();
    return a;
  }

  // Needs c_.dice_ filled. `name` is the file name that references use, while `Name` is a text the
  // file must supply.
  std::unique_ptr<MinionClassData> readClass(const std::string& n, Obj& o) {
    auto c = std::make_unique<MinionClassData>();
    c->name = n;
    c->Class = o.enumeration<MinionClass>("Class");
    c->Name = o.text("Name");
    c->ClassIcon = o.ref("ClassIcon", "sprite", false);
    c->MenuSprite = o.ref("MenuSprite", "sprite", false);
    c->BaseDiceCooldown = o.real("BaseDiceCooldown", 16);
    c->BaselineBaseHP = o.integer("BaselineBaseHP", 0);
    c->hpCurve = curve(o, "hpCurve");
    c->alwaysUnlockedDices = assetList(o, "alwaysUnlockedDices", "DiceCustomizationData", c_.dice_);
    c->defaultDice = assetRef(o, "defaultDice", "DiceCustomizationData", c_.dice_, true);
    c->attackBias = o.real("attackBias", 0);
    c->Speed = o.real("Speed", 0);
    c->CorrespondingMinionTemplate = o.ref("CorrespondingMinionTemplate", "template", false);
    c->primaryAttackData = readAttack(o, "primaryAttackData");
    c->hasSecondaryAttack = o.boolean("hasSecondaryAttack", false);
    // The flag makes the block mandatory. A block present while the flag is off is still read and
    // checked, so it can stay in the file without being reported as unknown. With neither, the
    // record keeps its default attack data.
    if (c->hasSecondaryAttack || o.find("secondaryAttackData")) c->secondaryAttackData = readAttack(o, "secondaryAttackData");
    c->kickbackPercentReduction = o.real("kickbackPercentReduction", 0);
    c->unlockAtDiceProgression = o.integer("unlockAtDiceProgression", 0);
    c->Description = o.text("Description", "No special effect.");
    c->CorrespondingCurrency = o.enumeration<CurrencyType>("CorrespondingCurrency");
    return c;
  }

  // Needs the league and dice tables filled. Both lists keep the order written in the file and may
  // be missing, which leaves them empty.
  std::unique_ptr<LeagueSettings> readLeagueSettings(const std::string& n, Obj& o) {
    auto s = std::make_unique<LeagueSettings>();
    s->name = n;
    s->leagues = assetList(o, "leagues", "LeagueData", c_.leagues_);
    s->subrewardEveryXTrophy = o.integer("subrewardEveryXTrophy", 50);
    s->softSubReward = o.integer("softSubReward", 100);
    s->diceUnlockOrder = assetList(o, "diceUnlockOrder", "DiceCustomizationData", c_.dice_);
    s->newDiceEveryXReward = o.integer("newDiceEveryXReward", 0);
    s->extraTowerHPPerLeague = o.integer("extraTowerHPPerLeague", 0);
    return s;
  }

  std::unique_ptr<LootsEconomyData> readLoots(const std::string& n, Obj& o) {
    auto l = std::make_unique<LootsEconomyData>();
    l->name = n;
    l->maxParticleCurrencyIngame = o.integer("maxParticleCurrencyIngame", 0);
    l->maxParticleCurrencySoft = o.integer("maxParticleCurrencySoft", 0);
    l->maxParticleCurrencyHard = o.integer("maxParticleCurrencyHard", 0);
    l->endGameRewardsRVMultiplier = o.integer("endGameRewardsRVMultiplier", 0);
    return l;
  }

  // Needs the loot and cost tables filled. Both asset lists and currenciesSetup may be missing and
  // are then empty.
  std::unique_ptr<EconomyGlobalConfig> readEconomy(const std::string& n, Obj& o) {
    auto e = std::make_unique<EconomyGlobalConfig>();
    e->name = n;
    e->LootsEconomyDatas = assetList(o, "LootsEconomyDatas", "LootsEconomyData", c_.loots_);
    e->CostsEconomyDatas = assetList(o, "CostsEconomyDatas", "CostsEconomyData", c_.costs_);
    o.array("currenciesSetup", [&](const json& v, const std::string& p) {
      Obj r(v, o.file(), p);
      Currency c;
      c.type = r.enumeration<CurrencyType>("type");
      c.icon = r.ref("icon", "sprite", false);
      c.fullName = r.text("fullName");
      c.fullName_key = r.text("fullName_key", "");
      c.saveKey = r.text("saveKey");
      // text() rejects a missing key but accepts "", so the empty case needs its own test.
      if (c.saveKey.empty()) r.failAt("saveKey", "a currency needs a save key");
      c.soundWhenGained = r.text("soundWhenGained", "");
      c.currencySpriteAtlasSpriteName = r.text("currencySpriteAtlasSpriteName", "");
      r.finish();
      e->currenciesSetup.push_back(c);
    });
    return e;
  }

  std::unique_ptr<FieldEffectZoneData> readZone(const std::string& n, Obj& o) {
    auto z = std::make_unique<FieldEffectZoneData>();
    z->name = n;
    z->EffectIcon = o.ref("EffectIcon", "sprite", false);
    z->Type = o.enumeration<FieldEffectType>("Type");
    z->ZoneText = o.text("ZoneText", "");
    z->ZoneFX = o.ref("ZoneFX", "template", false);
    return z;
  }

  // The three colours are required and the two materials optional. parseColor gets a value rather
  // than a key, so the path for its messages is passed along.
  std::unique_ptr<ColorScheme> readColors(const std::string& n, Obj& o) {
    auto c = std::make_unique<ColorScheme>();
    c->name = n;
    c->priceTooExpensiveColor = parseColor(o, o.need("priceTooExpensiveColor"), o.at("priceTooExpensiveColor"));
    c->playerMinionsColor = parseColor(o, o.need("playerMinionsColor"), o.at("playerMinionsColor"));
    c->enemyMinionsColor = parseColor(o, o.need("enemyMinionsColor"), o.at("enemyMinionsColor"));
    c->unavailableDiceMaterialLight = o.ref("unavailableDiceMaterialLight", "material", false);
    c->unavailableDiceFaceMaterialDark = o.ref("unavailableDiceFaceMaterialDark", "material", false);
    return c;
  }

  // The member names here are sound names rather than a fixed set, so the outer object is walked
  // directly and only the sounds inside go through an Obj. nlohmann::json keeps object members
  // sorted by key, so the result is filled in name order, not in the order of the file.
  OrderedDict<std::string, SoundData> soundDict(Obj& o, const std::string& key) {
    OrderedDict<std::string, SoundData> out;
    const json* v = o.find(key);
    if (!v) return out;
    if (!v->is_object()) o.failAt(key, "expected an object of sounds by name");
    for (auto it = v->begin(); it != v->end(); ++it) {
      Obj s(it.value(), o.file(), o.at(key) + "/" + it.key());
      SoundData d;
      d.place = s.text("place", "");
      s.array("clips", [&](const json& c, const std::string& p) { d.clips.push_back(s.asRef(c, p, "clip")); });
      d.volume = s.real("volume", 1);
      d.mixer = s.text("mixer", "");
      s.finish();
      out.set(it.key(), d);
    }
    return out;
  }

  std::unique_ptr<SoundTable> readSounds(const std::string& n, Obj& o) {
    auto t = std::make_unique<SoundTable>();
    t->name = n;
    t->DefaultSFXMixer = o.text("DefaultSFXMixer", "SFX");
    t->ignoreSoundDebugLogs = o.boolean("ignoreSoundDebugLogs", false);
    t->dicoLoops = soundDict(o, "dicoLoops");
    t->dicoSFX = soundDict(o, "dicoSFX");
    return t;
  }

  // Runs last, as it points into five other tables. The minionSettings and leagueSettings
  // references must be present; the lists may be missing and are then empty.
  std::unique_ptr<GameSettings> readSettings(const std::string& n, Obj& o) {
    auto s = std::make_unique<GameSettings>();
    s->name = n;
    s->levels = assetList(o, "levels", "LevelData", c_.levels_);
    s->EffectZones = assetList(o, "EffectZones", "FieldEffectZoneData", c_.zones_);
    // Plain texts, not references: an empty string is accepted here.
    o.array("fakePseudos", [&](const json& v, const std::string& p) { s->fakePseudos.push_back(o.asText(v, p)); });
    o.array("fieldBordersLayermask",
            [&](const json& v, const std::string& p) { s->fieldBordersLayermask.push_back(o.asText(v, p)); });
    s->minionSettings = assetRef(o, "minionSettings", "MinionSettings", c_.minionSettings_, true);
    s->leagueSettings = assetRef(o, "leagueSettings", "LeagueSettings", c_.leagueSettings_, true);
    s->startDiceGravityMultiplier = o.real("startDiceGravityMultiplier", 2);
    s->endDiceGravityMultiplier = o.real("endDiceGravityMultiplier", 10);
    s->timeBetweenGravityMultipliers = o.real("timeBetweenGravityMultipliers", 2);
    s->DiceBumpOnMinionsForce = o.real("DiceBumpOnMinionsForce", 3);
    s->UseZones = o.boolean("UseZones", false);
    s->AvailableMinions = assetList(o, "AvailableMinions", "MinionClassData", c_.classes_);
    s->MinDifferentTypesOfShardsOnWin = o.integer("MinDifferentTypesOfShardsOnWin", 2);
    s->MaxDifferentTypesOfShardsOnWin = o.integer("MaxDifferentTypesOfShardsOnWin", 4);
    s->BaseRoundTime = o.real("BaseRoundTime", 180);
    s->OvertimeDamage = o.integer("OvertimeDamage", 5);
    s->OvertimeDamageInterval = o.real("OvertimeDamageInterval", 1);
    s->diceStyleSprites = refList(o, "diceStyleSprites", "sprite");
    s->diceRarityTemplates = refList(o, "diceRarityTemplates", "template");
    s->PlayerLifebar = o.ref("PlayerLifebar", "template", false);
    s->EnemyLifebar = o.ref("EnemyLifebar", "template", false);
    s->opponentTotalMinionLevelLessThanPlayer = o.integer("opponentTotalMinionLevelLessThanPlayer", 2);
    s->opponentTotalMinionLevelMoreThanPlayer = o.integer("opponentTotalMinionLevelMoreThanPlayer", 4);
    s->LevelMax = o.integer("LevelMax", 20);
    // Level 1 is the least a game can have, so 0 and negative values stop the load.
    if (s->LevelMax < 1) o.failAt("LevelMax", "LevelMax must be 1 or more");
    return s;
  }

  Content& c_;
  std::string dir_;
  // Type, then asset name, to parsed file. Map nodes stay put, which the references held by Obj
  // rely on.
  std::map<std::string, std::map<std::string, File>> files_;
};

// If run() throws, the half-filled Content is destroyed with `c`, so a caller gets a fully read
// one or an exception. The Loader is a temporary, and its JSON is freed as soon as run() returns.
// The checks of validate() are not run here.
std::unique_ptr<Content> Content::load(const std::string& dataDir) {
  auto c = std::unique_ptr<Content>(new Content());
  c->dir_ = dataDir;
  Loader(*c, dataDir).run();
  return c;
}

namespace {
// Uses find() because operator[] would insert a missing name and cannot be called on a const map.
// The caller borrows the record and must not delete it.
template <class T>
T* findIn(const std::map<std::string, std::unique_ptr<T>>& m, const std::string& n) {
  auto it = m.find(n);
  return it == m.end() ? nullptr : it->second.get();
}
}  // namespace

const GameSettings* Content::gameSettings(const std::string& n) const { return findIn(settings_, n); }
const ColorScheme* Content::colorScheme(const std::string& n) const { return findIn(colors_, n); }
// The one getter here that hands out a record that can be changed; a change is seen by everyone
// using the same Content.
EconomyGlobalConfig* Content::economyConfig(const std::string& n) const { return findIn(economy_, n); }
const SoundTable* Content::soundTable(const std::string& n) const { return findIn(sounds_, n); }
const DiceCustomizationData* Content::dice(const std::string& n) const { return findIn(dice_, n); }
const MinionClassData* Content::minionClass(const std::string& n) const { return findIn(classes_, n); }
const LeagueData* Content::league(const std::string& n) const { return findIn(leagues_, n); }

}  // namespace game
