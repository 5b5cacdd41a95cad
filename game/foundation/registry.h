#pragma once
// The per-scene service registry and the records that cross scene loads.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/camera.h"
#include "game/foundation/enums.h"

namespace game {

class EconomyManager;
class EventManager;
class HapticManager;
class LevelManager;
class SoundManager;
struct ColorScheme;
struct DiceCustomizationData;
struct GameSettings;
struct LevelData;
struct PlayerInfo;
// Owned by the battle, UI and menu subsystems.
class GameManager;
class UIManager;
class MainMenu;

// A counter of balances on a top bar.
class CurrencyDisplay {
 public:
  virtual ~CurrencyDisplay() = default;
  virtual void UpdateValue(CurrencyType type, int value, bool pulse) = 0;
};

class R : public eng::Component {
 public:
  static inline R* get = nullptr;

  game::Mode mode = game::Mode::Menu;
  eng::Ref<GameManager> game;
  eng::Ref<LevelManager> levelManager;
  eng::Ref<EconomyManager> economyManager;
  eng::Ref<EventManager> eventManager;
  eng::Ref<UIManager> ui;
  eng::Ref<HapticManager> haptics;
  eng::Ref<MainMenu> mainMenu;
  eng::Ref<eng::Camera> mainCamera;  // the camera of the child "Main Camera"
  const GameSettings* GS = nullptr;
  const ColorScheme* colors = nullptr;
  int currentLevel = 0;
  int currentLevelGlobal = 0;
  int maxLevelGlobal = 0;
  int gameLoop = 0;
  bool hasMusic = false;
  bool hasSFX = false;
  int cheatForceTimeScale = -1;

  // Scene hooks, set only by installMenuScene (game/scenes/menu_scene.h) and
  // installBattleScene (game/scenes/battle_scene.h); the UI demo scene sets the
  // menu's pair in registerKitDemo.
  // The top-bar counters of the current scene, provided by the UI and menu
  // subsystems (they read `ui`.menuTop.bank and `mainMenu`.menuTop.bank).
  static inline CurrencyDisplay* (*battleBank)(R&) = nullptr;
  static inline CurrencyDisplay* (*menuBank)(R&) = nullptr;
  // Start-up steps owned by the menu, battle and UI subsystems. initMainMenu
  // finds `mainMenu` on the object "MainMenu" and calls its Init;
  // bindGameScene sets `game` (on this object) and `ui` (the first UIManager
  // of the scene, inactive ones included) and activates the ui's object.
  static inline void (*initMainMenu)(R&) = nullptr;
  static inline void (*bindGameScene)(R&) = nullptr;
  static inline void (*initGameManager)(R&) = nullptr;
  static inline void (*initUIManager)(R&) = nullptr;

  int wakeOrder() const override { return 100; }
  void onWake() override;
  void onDestroy() override;

  void RestoreTimeScale();
  void LoadMainMenu();
  void CompleteCurrentLevel();
  void LoadLevelScene(const std::string& sceneName, bool newRoom);
  eng::Routine LoadLevelSceneRoutine(std::string sceneName);
  void LoadNextLevel();
  const LevelData* GetNextLevelData() const;
  void SetCurrentLevelGlobal(int value);
  void SetToPreviousLevel();
  void SetToNextLevel();
  void SetCurrentLevelToMaxLevel();
  void Clean() {}

  int levelsCount() const;

 private:
  void saveCounters();
};

// The static record that crosses scene loads; never saved.
struct ReloadSceneSettings {
  static inline bool clickedHomeAfterPlayingLevel = false;
  static inline const LevelData* currentLevelData = nullptr;
  static inline std::shared_ptr<PlayerInfo> opponentInfo;
  static inline std::vector<const DiceCustomizationData*> chosenPlayerDices;

  static void Clear() { clickedHomeAfterPlayingLevel = false; }
};

// Component on a scenery template.
class Level : public eng::Component {
 public:
  std::string musicName;
  void Init() {}
};

// Places the scenery of the battle scene.
class LevelManager : public eng::Component {
 public:
  eng::Ref<Level> level;                   // the scenery in use
  std::vector<const eng::Object*> levels;  // scenery templates, each carrying a Level
  void Init();
};

}  // namespace game
