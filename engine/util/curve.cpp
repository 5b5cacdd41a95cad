/*
 * Evaluates keyframed curves by finding the two keys around a time and blending their values and
 * tangents. The constructor and addKey() keep the keys sorted, which the binary searches rely on.
 */
#include "engine/util/curve.h"

#include <algorithm>

namespace eng {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
  // linear(0, 0, 2, 10) gets slope 5; equal times would divide by zero and get 0.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

int Curve::addKey(CurveKey key) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const CurveKey& k, float t) { return k.time < t; });
  if (it != keys_.end() && it->time == key.time) return -1;
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

float Curve::evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  if (!(t > keys_.front().time)) return keys_.front().value;  // also NaN
  if (t >= keys_.back().time) return keys_.back().value;
  // The returns above leave t strictly inside the range, so hi has a key before it and k0.time <=
  // t < k1.time keeps dt positive.
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                             [](float x, const CurveKey& k) { return x < k.time; });
  const CurveKey& k1 = *hi;
  const CurveKey& k0 = *(hi - 1);
  const float dt = k1.time - k0.time;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the segment.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace eng
