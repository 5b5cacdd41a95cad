#pragma once
// The testers' cheats menu: a small button that opens a panel of commands (unlock every unit
// class, clear the save, a log console, the level counters, the trophy counts, currencies, the
// time scale, the save as text, the date offset, a scene reload). One menu lives for the whole
// run, above both scenes; the button stays hidden until a tap sequence in the screen's top
// corners or the settings popup's hidden counter reveals it, and shows at every later start.
//
// Typed values are refused with a message on the popup when they are not whole numbers within
// range, and a refused command changes nothing.

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/cheats/cheats_input.h"

namespace eng {
class Preferences;
class UIDropdown;
class UILabel;
class DebugUi;
class UITextField;
}  // namespace eng

namespace game {

class CheatsDateTimeMenu;
class PopupBase;
class R;
class SaveManager;
struct GameSettings;

class CheatsMenu : public eng::Component {
 public:
  static inline const std::string kShowingKey = "CheatsMenuShowing";
  // The largest values a tester may type.
  static constexpr int kMaxLevel = 10'000;
  static constexpr int kMaxTrophies = 1'000'000'000;
  static constexpr int kMaxAmount = 1'000'000'000;

  // The live instance: the first menu of the run.
  static inline eng::Ref<CheatsMenu> cheatsMenu;

  std::vector<CheatsInputTypes> inputsToShow;
  eng::Ref<eng::Object> showButton;
  eng::Ref<eng::Object> menuCont;
  eng::Ref<eng::UILabel> globalLevelText;
  eng::Ref<eng::UIDropdown> currencyDropdown;
  eng::Ref<eng::UITextField> currencyAmountText;
  eng::Ref<PopupBase> jumpToLevelPopup;
  eng::Ref<eng::UITextField> selectLevelToGoToText;
  eng::Ref<PopupBase> trophiesPopup;
  eng::Ref<eng::UITextField> earnedTrophiesText;
  eng::Ref<eng::UITextField> collectedTrophiesText;
  eng::Ref<PopupBase> gainCurrencyPopup;
  eng::Ref<CheatsDateTimeMenu> cheatsDateTimeMenu;
  eng::Ref<PopupBase> saveJsonDisplayerPopup;
  eng::Ref<eng::UILabel> saveJsonDisplayerText;
  const GameSettings* gs = nullptr;
  std::chrono::system_clock::time_point dateCheat{};
  bool useDateCheat = false;
  bool isOn = false;
  // Where the log console opens: the debug panels of a desktop window (none elsewhere).
  eng::DebugUi* debugConsole = nullptr;

  // Why the typed value of each popup was refused (hidden while there is none).
  eng::Ref<eng::UILabel> jumpToLevelErrorText;
  eng::Ref<eng::UILabel> trophiesErrorText;
  eng::Ref<eng::UILabel> gainCurrencyErrorText;
  eng::Ref<SaveManager> saveManager;
  eng::Preferences* prefs = nullptr;  // the game's store when null

  // A root with its own canvas above every screen of both scenes, its controls bound to the
  // operations below.
  static CheatsMenu& Build(const GameSettings* settings, SaveManager& saves, eng::DebugUi* debugUi);

  int inputsDoneCount() const { return corners_.done(); }

  // After the popups and buttons below it.
  int wakeOrder() const override { return 10; }
  void onWake() override;
  void onDestroy() override;
  // The corner taps while the button is hidden, and the level label after a scene change.
  void onUpdate() override;

  void ShowButton();
  // Hides the button and watches the corner taps again from the sequence's start.
  void HideButton();
  void ShowMenu();
  void HideMenu();
  void Refresh();
  void InitCurrenciesDropDown();
  void UnlockAllMinions();
  void ClearSave();
  void InstantiateDebugConsole();
  void ProgressByOneLevel();
  void OpenJumpToLevelPopup();
  void OnClickJumpToLevelButton();
  // A negative level reads the typed one.
  void JumpToLevel(int _level);
  void OpenTrophiesPopup();
  void OnClickSetTrophiesButton();
  void OpenGainCurrencyPopup();
  void ClickGainCurrencyButton();
  void SetTimeTox1();
  void SetTimeToX3();
  void SetTimeToX5();
  void SetTimeToX10();
  void ShowSaveProgressionStateDebugger();
  void CopySaveText();
  void OpenDateTimeCheatsMenu();
  void ReloadCurrentScene();

 private:
  eng::Preferences& store() const;
  SaveManager& saves() const;
  void forceTimeScale(int scale);
  // Shows `message` on `label` (and in the log); an empty message hides the label.
  void refuse(const eng::Ref<eng::UILabel>& label, const std::string& message);

  CornerSequence corners_{{}};
  eng::Ref<R> refreshedFor_;  // the registry the level label was last read from
};

// Lets the settings popup's hidden counter reveal the live menu's button.
void installCheatsMenu();

}  // namespace game
