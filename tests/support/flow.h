#pragma once
// Whole-flow test helpers: find UI elements by name and tap or drag them through the input, as a
// player would, stepping the engine. Works with any engine that runs the Input and UI services
// (app::boot with --headless, or a test's own engine).
//
//   ASSERT_TRUE(flow::waitTappable(*rt.engine, "giftButton"));   // steps until it can be tapped
//   ASSERT_TRUE(flow::tap(*rt.engine, "Soldier/upgradeBtn"));     // down, a frame, up, a frame
//   ASSERT_TRUE(flow::drag(*rt.engine, "dieCard", "slot"));       // press, move over frames, lift
//
// A name path is one name or names separated by '/' that end an object's path; the first live
// match in hierarchy order wins (eng::findAllByPathEnd). Each call returns a gtest assertion
// result whose message says why it failed: no such name, hidden, off screen, covered by what.

#include <gtest/gtest.h>

#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace flow {

// The first live object whose path ends with `namePath`, or an empty ref.
eng::Ref<eng::Object> find(std::string_view namePath);

// Success when the element can be tapped now; else the reason.
::testing::AssertionResult tappable(std::string_view namePath);

// Taps the centre of the element's visible area: the press runs one frame, the release the next.
::testing::AssertionResult tap(eng::Engine& engine, std::string_view namePath);

// Presses the element, moves to the centre of `toName` (which must be on screen, not tappable)
// or by `by` screen pixels (x right, y up) over `seconds` of frames, and lifts there.
::testing::AssertionResult drag(eng::Engine& engine, std::string_view fromName, std::string_view toName,
                                double seconds = 0.3);
::testing::AssertionResult dragBy(eng::Engine& engine, std::string_view fromName, glm::vec2 by,
                                  double seconds = 0.3);

// Steps the engine until the element can be tapped; fails after `timeoutSeconds` of the engine's
// unscaled clock (scripts' `wait` uses the same limit).
::testing::AssertionResult waitTappable(eng::Engine& engine, std::string_view namePath, double timeoutSeconds = 30);

}  // namespace flow
