#pragma once
// The UI kit's demo screen (--ui-demo): a popup with reward cards, buttons in each state, purchase
// buttons affordable and not, badges, fill bars, a floating text and an info message, and the top
// bar with its counters receiving bursts of flying currency.

namespace game::scenes {

// Registers the demo as the only scene, at build index 0.
void registerKitDemo();

void buildKitDemoScene();

}  // namespace game::scenes
