#pragma once
// The UI kit's demo screen: a popup, buttons in each state, purchase buttons affordable and not,
// badges, fill bars, floating texts, the info message, the top bar and a flying-currency burst.
// Its balances live in a save of their own, in a temporary folder.

#include <string>

namespace game::scenes {

// Loads the content and registers the demo as the only scene; false (with the error text) when
// the content is bad.
bool registerKitDemo(std::string& error);
void buildKitDemoScene();

}  // namespace game::scenes
