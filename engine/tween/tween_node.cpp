/*
 * Turns a node's local time into a pass number and a raw progress, applies that value through
 * applyAt and then calls onUpdate, after begin() has captured the start on the first seek past the
 * delay.
 */
#include "engine/tween/tween_node.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng::tweendetail {

int Node::passes() const {
  // A child needs a finite length, so endless counts as one pass inside a sequence.
  if (loops < 0) return parent ? 1 : -1;
  return loops <= 1 ? 1 : loops;
}

double Node::length() const {
  const int n = passes();
  if (n < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(delay) + static_cast<double>(n) * std::max(0.0, static_cast<double>(duration));
}

bool Node::seek(TweenSystem& system, double local) {
  if (local < delay) {
    // Only a sequence moves a tween back before its delay: show its start.
    if (begun && parent) {
      pass = 0;
      applyAt(system, 0, 0.0f);
      fireCallback(system, "onUpdate", *this, onUpdate);
    }
    return false;
  }
  if (!begun) {
    begun = true;
    begin();
  }
  const double t = local - delay;
  const int n = passes();
  // A zero duration ends here, before the division below.
  if (duration <= 0.0f || (n > 0 && t >= static_cast<double>(n) * duration)) {
    applyFinal(system);
    fireCallback(system, "onUpdate", *this, onUpdate);
    return true;
  }
  // Duration 2 and t = 5 give x = 2.5: pass 2 at progress 0.5.
  const double x = t / duration;
  // x >= 0 here: below 2^62 its truncation is its floor.
  const double whole = x < 4.6e18 ? static_cast<double>(static_cast<std::int64_t>(x)) : std::floor(x);
  pass = whole >= 1e9 ? 1000000000 : static_cast<int>(whole);
  applyAt(system, pass, static_cast<float>(x - whole));
  fireCallback(system, "onUpdate", *this, onUpdate);
  return false;
}

void Node::applyFinal(TweenSystem& system) {
  const int n = passes();
  if (n > 0) pass = n - 1;
  applyAt(system, pass, 1.0f);
}

}  // namespace eng::tweendetail
