#pragma once
// A full-screen cover with a group alpha. In the loading scene it boots the
// game: once the analytics and consent SDK is ready it loads the next scene,
// the battle scene for a new player.

#include "engine/core/core.h"

namespace eng {
class UIGroup;
}

namespace game {

class LoadingScreen : public eng::Component {
 public:
  eng::Ref<eng::UIGroup> canvasGroup;
  bool shouldAutoLoadScene = false;
  int autoLoadSceneID = 1;
  eng::LoadOp sceneLoading;

  void Show(bool instant);
  void Hide(bool instant, float delay);
  bool visible() const;
  float LoadingProgress() const { return sceneLoading.progress(); }

  void onWake() override;

 private:
  void StartLoading();
  eng::Routine BootRoutine();
};

}  // namespace game
