#pragma once
// The cheats menu's on-screen log console: a debug panel listing the recent log lines. Only where
// debug panels exist (a desktop GL window); elsewhere it writes a note and does nothing else.

namespace eng {
class DebugUi;
}

namespace game {

inline constexpr const char* kDebugConsoleName = "Log console";

// Opens the console on `debugUi` (once; later calls show it again). False, with an info line,
// when `debugUi` is null or cannot show panels.
bool InstantiateDebugConsole(eng::DebugUi* debugUi);

}  // namespace game
