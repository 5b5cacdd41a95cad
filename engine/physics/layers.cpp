/*
 * Holds the program's single table of layer names and colliding layers, and replaces it from
 * project JSON. The Layers functions reach it through table(), so a change shows in the next
 * lookup. Loading fills a separate table and moves it in only after the last check. References
 * returned by name() and matrix() point into the live table, so their contents change with it.
 */
#include "engine/physics/layers.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace eng {
namespace {

struct LayerTable {
  std::array<std::string, kLayerCount> names;
  CollisionMatrix matrix;
};

LayerTable builtIn() {
  LayerTable t;
  t.names[0] = "Default";
  t.names[1] = "UI";
  t.names[6] = "Ground";
  t.names[7] = "HandDice";
  t.names[8] = "FieldDice";
  t.names[9] = "PlayerMinions";
  t.names[10] = "EnemyMinions";
  t.names[11] = "Borders";
  t.names[12] = "Zones";
  t.names[13] = "Projectiles";
  return t;
}

LayerTable& table() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static LayerTable t = builtIn();
  return t;
}

int indexIn(const LayerTable& t, std::string_view name) {
  // Unused slots hold empty names, so without this check an empty name would match the first of
  // them.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (t.names[i] == name) return i;
  return -1;
}

}  // namespace

bool CollisionMatrix::collides(int a, int b) const {
  // Also keeps the shift below 32, beyond which it is undefined.
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (rows_[a] >> b) & 1u;
}

void CollisionMatrix::set(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
  if (collide) {
    // Both rows change together to keep the matrix symmetric: set(7, 9, false) clears bit 9 of row
    // 7 and bit 7 of row 9.
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  } else {
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  }
}

int Layers::index(std::string_view name) { return indexIn(table(), name); }

const std::string& Layers::name(int index) {
  static const std::string none;
  if (index < 0 || index >= kLayerCount) return none;
  return table().names[index];
}

LayerMask Layers::mask(std::initializer_list<std::string_view> names) {
  LayerMask m = 0;
  // An unknown name gives index -1, for which bit() returns 0. With the built-in names, "Default"
  // and "Ground" give 1 | 64 = 65.
  for (std::string_view n : names) m |= bit(index(n));
  return m;
}

LayerMask Layers::mask(const std::vector<std::string>& names) {
  LayerMask m = 0;
  for (const std::string& n : names) m |= bit(index(n));
  return m;
}

const CollisionMatrix& Layers::matrix() { return table().matrix; }
void Layers::setMatrix(const CollisionMatrix& m) { table().matrix = m; }

void Layers::setName(int index, std::string name) {
  if (index >= 0 && index < kLayerCount) table().names[index] = std::move(name);
}

LayerLoadResult Layers::loadProjectJson(std::string_view jsonText) {
  using nlohmann::json;
  // With exceptions turned off, bad JSON comes back as a discarded value.
  json doc = json::parse(jsonText, nullptr, false);
  if (doc.is_discarded()) return {false, "project file is not valid JSON"};
  if (!doc.is_object()) return {false, "project file must hold an object"};

  LayerTable t;  // all names empty, everything collides
  auto layers = doc.find("layers");
  if (layers == doc.end() || !layers->is_array() || layers->size() != kLayerCount)
    return {false, "\"layers\" must be an array of 32 names"};
  for (int i = 0; i < kLayerCount; ++i) {
    const json& n = (*layers)[i];
    if (!n.is_string()) return {false, "layer " + std::to_string(i) + " is not a string"};
    std::string s = n.get<std::string>();
    // Reserved, since the ignored pairs use it to mean every layer.
    if (s == "*") return {false, "\"*\" is not a layer name"};
    // Only the slots filled so far are searched, so a match is an earlier duplicate. Empty names
    // may repeat.
    if (!s.empty() && indexIn(t, s) >= 0) return {false, "layer name \"" + s + "\" is used twice"};
    t.names[i] = std::move(s);
  }

  auto ignored = doc.find("ignoredLayerCollisions");
  if (ignored != doc.end()) {
    if (!ignored->is_array()) return {false, "\"ignoredLayerCollisions\" must be an array of pairs"};
    for (const json& pair : *ignored) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        return {false, "each ignored collision must be a pair of layer names"};
      const std::string a = pair[0].get<std::string>();
      const std::string b = pair[1].get<std::string>();
      // Names are looked up in the new table, not the live one. "*" yields all 32 indices, unnamed
      // slots included.
      auto resolve = [&](const std::string& n, std::vector<int>& out) {
        if (n == "*") {
          for (int i = 0; i < kLayerCount; ++i) out.push_back(i);
          return true;
        }
        const int i = indexIn(t, n);
        if (i < 0) return false;
        out.push_back(i);
        return true;
      };
      std::vector<int> as, bs;
      if (!resolve(a, as)) return {false, "unknown layer \"" + a + "\" in ignoredLayerCollisions"};
      if (!resolve(b, bs)) return {false, "unknown layer \"" + b + "\" in ignoredLayerCollisions"};
      // Clears every combination of the two sides: "*" with one named layer makes 32 calls,
      // including that layer with itself.
      for (int x : as)
        for (int y : bs) t.matrix.set(x, y, false);
    }
  }
  // Comes after every check, so a failed load leaves the live table as it was.
  table() = std::move(t);
  return {};
}

LayerLoadResult Layers::loadProjectFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {false, "cannot open " + path};
  std::ostringstream ss;
  ss << in.rdbuf();
  LayerLoadResult r = loadProjectJson(ss.str());
  // Adds the path to parse errors, which know only the text.
  if (!r.ok) r.error = path + ": " + r.error;
  return r;
}

void Layers::resetToDefaults() { table() = builtIn(); }

}  // namespace eng
