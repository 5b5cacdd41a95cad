#pragma once
// Physics layers: 32 named slots and the matrix of which layers collide.
// The names and the matrix come from content/project.json; until it is loaded the built-in names
// hold and every layer collides with every other.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

inline constexpr int kLayerCount = 32;
// One bit per layer.
using LayerMask = uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

// Symmetric 32 x 32 table: collides(a, b) == collides(b, a).
class CollisionMatrix {
 public:
  CollisionMatrix() { rows_.fill(kAllLayers); }
  bool collides(int a, int b) const;
  void set(int a, int b, bool collide);
  // The layers that layer `a` collides with.
  LayerMask row(int a) const { return (a >= 0 && a < kLayerCount) ? rows_[a] : 0u; }
  friend bool operator==(const CollisionMatrix&, const CollisionMatrix&) = default;

 private:
  std::array<LayerMask, kLayerCount> rows_;
};

struct LayerLoadResult {
  bool ok = true;
  std::string error;
};

class Layers {
 public:
  // The index of a named layer, or -1 (empty names never match).
  static int index(std::string_view name);
  // The name of a layer ("" for an unnamed slot or an index out of range).
  static const std::string& name(int index);
  // The mask of the named layers; unknown names add nothing.
  static LayerMask mask(std::initializer_list<std::string_view> names);
  static LayerMask mask(const std::vector<std::string>& names);
  static LayerMask bit(int index) { return (index >= 0 && index < kLayerCount) ? (1u << index) : 0u; }

  static const CollisionMatrix& matrix();
  static void setMatrix(const CollisionMatrix& m);
  static void setName(int index, std::string name);

  // Reads "layers" (32 names, "" for unused) and "ignoredLayerCollisions" (pairs of names, "*" for
  // every layer) from project JSON text. On failure nothing changes and the error names the fault.
  static LayerLoadResult loadProjectJson(std::string_view jsonText);
  static LayerLoadResult loadProjectFile(const std::string& path);
  // Back to the built-in names and an all-colliding matrix.
  static void resetToDefaults();
};

}  // namespace eng
