#pragma once
// Where a named UI element can be tapped, for scripts and tests that drive whole flows by name.
//
//   UITapTarget t = locateTapTarget("Soldier/upgradeBtn");
//   if (!t) fail(t.problem);                 // "no object is named ...", "... is covered by ..."
//   else input.inject(Input::PointerAction::Down, t.point);
//
// The name path is matched as findAllByPathEnd does; the first match active in the hierarchy is
// used. The element must sit on an enabled screen-overlay canvas, have area on screen (clipped by
// the screen and its masks), no group above it at alpha 0 or blocking raycasts, and for a tap the
// hit test at the centre of that area must land on it or one of its descendants.

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/ui/rect.h"

namespace eng {

struct UITapTarget {
  enum class Status { Ready, NotFound, Hidden, OffScreen, Covered, NoHit };
  Status status = Status::NotFound;
  Ref<Object> object;   // the match used, when one is live
  glm::vec2 point{0};   // screen pixels from the bottom-left: the centre of the visible area
  UIRectF screenArea;   // the visible area on screen
  std::string problem;  // why it cannot be tapped; empty when ready
  explicit operator bool() const { return status == Status::Ready; }
};

// Tap: the hit test at the point must reach the element. Visible: only on screen and not hidden
// (where a drag ends).
enum class UITapCheck { Tap, Visible };

// Lays the UI out first when a UI service runs, so the answer holds for the current state.
UITapTarget locateTapTarget(std::string_view namePath, UITapCheck check = UITapCheck::Tap);

}  // namespace eng
