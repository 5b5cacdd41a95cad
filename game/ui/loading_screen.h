#pragma once
// A full-screen cover with a group alpha. In the loading scene it boots the
// game: once the analytics and consent SDK is ready it loads the next scene,
// the battle scene for a new player. In the menu and battle scenes it is the
// cover shown while a scene changes. While it is visible it takes every tap.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/core.h"

namespace eng {
class UIGroup;
}

namespace game {

class LoadingScreen : public eng::Component {
 public:
  // The tutorial key whose absence sends a new player to the battle scene.
  static constexpr const char* kFirstGameplayTuto = "FirstGameplayTuto";
  // Build index of the battle scene "Game".
  static constexpr int kGameSceneIndex = 2;

  eng::Ref<eng::UIGroup> canvasGroup;
  bool shouldAutoLoadScene = false;
  int autoLoadSceneID = 1;
  eng::LoadOp sceneLoading;

  // Activates the cover: alpha 1 at once, or a 0.2 s in-quad fade from 0 (scaled time).
  void Show(bool instant);
  // Fades the alpha to 0 over 0.25 s (in-quad, scaled) after `delay` seconds, then deactivates
  // the cover; `instant` does not change this.
  void Hide(bool instant, float delay);
  // Active in the hierarchy with an alpha above 0.
  bool visible() const;
  // Progress of the running scene load, 0 to 1.
  float LoadingProgress() const { return sceneLoading.progress(); }

  // The SDK's end-of-initialisation handler: starts the boot, once per cover however often the
  // SDK calls (a consent change may raise the event again).
  void StartLoading();
  bool bootStarted() const { return bootStarted_; }

  // "Player" followed by `number` (0 to 9999) written with four digits.
  static std::string DefaultPlayerName(int number);

  void onWake() override;

 private:
  eng::Routine BootRoutine();
  bool bootStarted_ = false;
};

// What the cover looks like and does.
struct LoadingScreenDef {
  std::string name = "loadingScreen";
  int sortOrder = 100;                           // above every other canvas of the scene
  bool bootsGame = false;                        // shouldAutoLoadScene
  int autoLoadSceneID = 1;                       // the menu scene
  bool startsVisible = false;                    // active and opaque when the scene starts
  glm::vec4 color{0.11f, 0.14f, 0.27f, 1};
};
LoadingScreenDef DefaultLoadingScreenDef();

// Builds a cover on its own overlay canvas, a new root object of the scene being built.
LoadingScreen& BuildLoadingScreen(const LoadingScreenDef& def = DefaultLoadingScreenDef());

}  // namespace game
