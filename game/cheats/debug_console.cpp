#include "game/cheats/debug_console.h"

#include "engine/core/log.h"
#include "engine/gfx/debug_ui.h"

namespace game {

bool InstantiateDebugConsole(eng::DebugUi* debugUi) {
  if (!debugUi || !debugUi->available()) {
    eng::log::info("The log console needs the debug panels of a desktop GL window; none here");
    return false;
  }
  return debugUi->showLogPanel(kDebugConsoleName);
}

}  // namespace game
