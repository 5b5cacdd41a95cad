#pragma once
// Whether a label is edged in a dark colour on every side (left, right, above, below), so it reads
// over a light fill as well as a dark track.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game::test {

inline ::testing::AssertionResult OutlinedAllAround(const eng::Object& label) {
  bool side[4] = {false, false, false, false};  // +x, -x, +y, -y
  for (const auto& s : label.getComponents<eng::UISoftShadow>()) {
    const glm::vec4 c = s->color();
    if (s->inset() || c.a < 0.6f || c.r + c.g + c.b > 0.6f) continue;
    const glm::vec2 o = s->offset();
    side[0] |= o.x >= 1;
    side[1] |= o.x <= -1;
    side[2] |= o.y >= 1;
    side[3] |= o.y <= -1;
  }
  const char* names[4] = {"right", "left", "above", "below"};
  for (int i = 0; i < 4; ++i)
    if (!side[i]) return ::testing::AssertionFailure() << label.name() << " has no dark edge " << names[i];
  return ::testing::AssertionSuccess();
}

}  // namespace game::test
