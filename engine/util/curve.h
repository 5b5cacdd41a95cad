#pragma once
// A keyframed curve: cubic Hermite between keys, held at the first and last
// value outside them. All arithmetic is float, in one evaluator, so a value
// that is rounded up afterwards gives the same integer everywhere.

#include <vector>

namespace eng {

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
  bool operator==(const CurveKey&) const = default;
};

class Curve {
 public:
  Curve() = default;
  // Keys in any order; they are sorted by time.
  explicit Curve(std::vector<CurveKey> keys);
  // Two keys joined by a straight line.
  static Curve linear(float t0, float v0, float t1, float v1);

  // The value at t; 0 for a curve without keys.
  float evaluate(float t) const;
  // Inserts a key in time order and returns its index, or -1 (and changes
  // nothing) when a key already sits at that time.
  int addKey(CurveKey key);
  void clear() { keys_.clear(); }
  const std::vector<CurveKey>& keys() const { return keys_; }
  bool operator==(const Curve&) const = default;

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace eng
