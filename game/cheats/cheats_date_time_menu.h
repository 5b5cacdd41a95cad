#pragma once
// The cheats menu's date-offset popup: the offset date and time as it would be, steps of an hour
// or a day either way, a reset, a typed date to jump to, and Validate, which stores the offset
// and reloads the scene. Closing it any other way leaves the stored offset as it was.
//
//   CheatsDateTimeMenu& menu = BuildCheatsDateTimeMenu(canvas, {.reloadCurrentScene = [] { ... }});
//   menu.Init();   // hidden until shown
//   menu.Show();

#include <functional>
#include <string>

#include "engine/core/core.h"
#include "game/cheats/date_time_manager.h"
#include "game/ui/popup_base.h"

namespace eng {
class Preferences;
class UILabel;
class UITextField;
}  // namespace eng

namespace game {

class CheatsDateTimeMenu : public PopupBase {
 public:
  eng::Ref<eng::UITextField> dateInputField;
  eng::Ref<eng::UILabel> errorMessage;
  eng::Ref<eng::UILabel> displayedDateText;
  TimeSpan cacheGap{0};
  // Shown while the stored offset could not be read (the popup then starts from no offset).
  eng::Ref<eng::UILabel> unreadableGapText;
  // The store of "DateGap"; the game's store when null.
  eng::Preferences* prefs = nullptr;
  // The cheats menu's ReloadCurrentScene, called by Validate.
  std::function<void()> reloadCurrentScene;

  // Shows the popup, hides the error, starts from the stored offset.
  void Show(bool instant, bool forceInstantBackground, float delay, float globalDelay) override;
  using PopupBase::Show;
  // The offset date and time (local now + cacheGap).
  void RefreshDisplayedDate();
  // cacheGap + `value` minutes (negative goes back), kept within kMaxTimeGap.
  void AddTimeInMinutes(int value);
  void ResetAllDateCheats();
  // Reads dateInputField as kDateInputFormat: cacheGap := that moment - now; a text that is not
  // one shows errorMessage and changes nothing.
  void GoToTypedDate();
  // Stores cacheGap, reloads the current scene, hides.
  void OnClickValidateButton();

 private:
  eng::Preferences& store() const;
};

struct CheatsDateTimeMenuDef {
  std::string name = "cheatsDateTimeMenu";
  eng::Preferences* prefs = nullptr;         // the game's store when null
  std::function<void()> reloadCurrentScene;  // the cheats menu's ReloadCurrentScene
};

// The popup under `canvas` (an overlay canvas), hidden until its Init and Show. Its objects are
// named after its fields and operations: displayedDateText, the steps addMinus1Day,
// addMinus1Hour, addPlus1Hour, addPlus1Day, ResetAllDateCheats, dateInputField, GoToTypedDate,
// errorMessage, OnClickValidateButton, and the close button baseButtonClose.
CheatsDateTimeMenu& BuildCheatsDateTimeMenu(eng::Object& canvas, CheatsDateTimeMenuDef def = {});

}  // namespace game
