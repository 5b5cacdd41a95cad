/*
 * Runs the testers' cheats menu, which outlives scene changes and is reached through the static
 * cheatsMenu reference. A sequence of corner taps, or the callback installed at the end, reveals
 * its button; the menu then edits the save, the currencies, the time scale and the date offset.
 * Actions that need the save or the scene's registry run inside guarded(), where a missing one
 * becomes a log line. Those that change the level, the trophies or the whole save reload the scene
 * afterwards.
 */
#include "game/cheats/cheats_menu.h"

#include <exception>

#include "engine/clipboard/clipboard.h"
#include "engine/input/input.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "game/cheats/cheats_date_time_menu.h"
#include "game/cheats/date_time_manager.h"
#include "game/cheats/debug_console.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_data.h"
#include "game/foundation/save_manager.h"
#include "game/ui/popup_base.h"
#include "game/ui/popup_settings.h"

namespace game {

namespace {

constexpr const char* kError = "Error in cheats menu :";

// Runs `step`, logging a failure as the menu's error line.
template <class F>
void guarded(F&& step) {
  // A throw skips the rest of the step but undoes nothing already done, so the order inside a step
  // matters. Only exceptions derived from std::exception are caught.
  try {
    step();
  } catch (const std::exception& e) {
    eng::log::error(std::string(kError) + e.what());
  }
}

R& registry() {
  // Throws instead of returning null, so callers can use the result directly; they must be inside
  // guarded().
  if (!R::get) throw eng::MissingReference("no registry in this scene");
  return *R::get;
}

void showPopup(const eng::Ref<PopupBase>& popup) {
  if (auto* p = popup.get()) p->Show(false, false, 0, 0);
}

void hidePopup(const eng::Ref<PopupBase>& popup) {
  if (auto* p = popup.get()) p->Hide(false);
}

std::string textOf(const eng::Ref<eng::UITextField>& field) { return field ? field->text() : std::string(); }

}  // namespace

eng::Preferences& CheatsMenu::store() const { return prefs ? *prefs : eng::prefs(); }

SaveManager& CheatsMenu::saves() const {
  if (!saveManager) throw eng::MissingReference("no SaveManager");
  return *saveManager;
}

void CheatsMenu::onWake() {
  // The menu persists across scenes, so a scene that holds its own copy would add a second one.
  // The newcomer removes itself before it touches any shared state.
  if (CheatsMenu* first = cheatsMenu.get(); first && first != this) {
    eng::destroy(object());
    return;
  }
  cheatsMenu = eng::Ref<CheatsMenu>(this);
  eng::makePersistent(object());
  corners_ = CornerSequence(inputsToShow);
  // Each step on its own, so that an unreadable date offset still leaves the button and the
  // popups set up.
  guarded([&] { useDateCheat = dateCheat > DateTimeManager::GetNowDateTime(store()); });
  guarded([&] {
    isOn = store().getInt(kShowingKey, 0) == 1;
    if (isOn)
      ShowButton();
    else
      HideButton();
  });
  guarded([&] { HideMenu(); });
  // Converted to the base type so that it can join the list. Each popup is guarded on its own, so
  // one failing Init does not keep the others from theirs.
  const eng::Ref<PopupBase> dateTimeMenu(cheatsDateTimeMenu.get());
  for (const eng::Ref<PopupBase>& popup :
       {jumpToLevelPopup, gainCurrencyPopup, saveJsonDisplayerPopup, dateTimeMenu, trophiesPopup})
    guarded([&] {
      if (auto* p = popup.get()) p->Init();
    });
}

void CheatsMenu::onDestroy() {
  // A duplicate destroyed in onWake also comes through here and must not clear the reference to
  // the first menu.
  if (cheatsMenu.get() == this) cheatsMenu = {};
}

void CheatsMenu::onUpdate() {
  // A new scene's registry: the label reads its counters.
  if (menuCont && menuCont->activeSelf() && R::get && refreshedFor_.get() != R::get) Refresh();
  // Taps count only while the button is hidden, so a completed sequence is not fed further
  // presses.
  if (isOn || !eng::Input::pointerDown()) return;
  guarded([&] {
    const glm::vec2 screen(static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height()));
    if (corners_.OnPress(eng::Input::pointerDownPosition(), screen)) ShowButton();
  });
}

void CheatsMenu::ShowButton() {
  isOn = true;
  // Remembered in the store, so the button is back at the next start without the taps.
  store().setInt(kShowingKey, 1);
  if (auto* b = showButton.get()) b->setActive(true);
}

void CheatsMenu::HideButton() {
  isOn = false;
  // Starts the sequence afresh, otherwise a completed one would refuse the next corner tap. The
  // stored flag is left alone, so hiding lasts only until the menu next wakes.
  corners_.Reset();
  if (auto* b = showButton.get()) b->setActive(false);
}

void CheatsMenu::ShowMenu() {
  if (auto* m = menuCont.get()) m->setActive(true);
  guarded([&] { InitCurrenciesDropDown(); });
  Refresh();
}

void CheatsMenu::HideMenu() {
  if (auto* m = menuCont.get()) m->setActive(false);
}

void CheatsMenu::Refresh() {
  guarded([&] {
    // Recorded before the steps that can throw, so that onUpdate does not call again on each frame
    // for the same registry.
    refreshedFor_ = eng::Ref<R>(R::get);
    const int level = registry().currentLevelGlobal;
    // Levels count from 0 but are shown from 1. Widening before the addition keeps the largest int
    // from overflowing.
    if (auto* l = globalLevelText.get()) l->setText("Level " + std::to_string(static_cast<long long>(level) + 1));
  });
}

void CheatsMenu::InitCurrenciesDropDown() {
  eng::UIDropdown* dropdown = currencyDropdown.get();
  if (!dropdown) return;
  dropdown->options.clear();
  for (int i = 0; i < eng::enumCount<CurrencyType>(); ++i) {
    const auto type = static_cast<CurrencyType>(i);
    // The option's text is the enum name because ClickGainCurrencyButton turns the selected text
    // back into a type.
    dropdown->options.push_back({enumName(type), EconomyManager::GetCurrency(type).icon});
  }
  dropdown->setValueWithoutNotify(0);
  dropdown->refreshShownValue();
}

void CheatsMenu::UnlockAllMinions() {
  guarded([&] {
    SaveManager& s = saves();
    for (int i = 0; i < eng::enumCount<MinionClass>(); ++i) {
      const auto minion = static_cast<MinionClass>(i);
      // Only minions at level 0 are raised, so those already unlocked keep their level and a
      // second click does not level them up again.
      if (s.GetMinionLevel(minion) == 0) s.LevelUpMinion(minion);
    }
  });
}

void CheatsMenu::ClearSave() {
  guarded([&] {
    // This also erases the flag that shows the button, but isOn is untouched, so the button stays
    // visible for now.
    store().deleteAll();
    saves().DeleteSave();
  });
  // Outside the guard, so the scene reloads even if one of the deletions failed.
  ReloadCurrentScene();
}

void CheatsMenu::InstantiateDebugConsole() { game::InstantiateDebugConsole(debugConsole); }

void CheatsMenu::ProgressByOneLevel() {
  guarded([&] { registry().CompleteCurrentLevel(); });
  Refresh();
}

void CheatsMenu::OpenJumpToLevelPopup() {
  refuse(jumpToLevelErrorText, {});
  showPopup(jumpToLevelPopup);
}

void CheatsMenu::OnClickJumpToLevelButton() { JumpToLevel(-1); }

void CheatsMenu::JumpToLevel(int _level) {
  guarded([&] {
    // A negative level means "read the field", since 0 is a valid level. Only the typed path
    // checks kMaxLevel; a level passed in directly is used as it is.
    if (_level < 0) {
      const TypedNumber typed = ReadWholeNumber(textOf(selectLevelToGoToText), 0, kMaxLevel, "Level");
      if (!typed.value) return refuse(jumpToLevelErrorText, typed.error);
      _level = *typed.value;
    }
    refuse(jumpToLevelErrorText, {});
    // If neither source of the count exists, registry() throws here, before anything is written to
    // the save.
    const int levels = gs ? gs->GetLevelsCount() : registry().levelsCount();
    const int loops = LoopCountForLevel(_level, levels);
    saves().SetLevelValues(_level, _level, loops, _level);
    ReloadCurrentScene();
    Refresh();
  });
}

void CheatsMenu::OpenTrophiesPopup() {
  guarded([&] {
    refuse(trophiesErrorText, {});
    // The fields start from the saved counts, so validating without typing writes the same numbers
    // back.
    if (auto* f = earnedTrophiesText.get()) f->setText(std::to_string(saves().GetTrophiesCount()));
    if (auto* f = collectedTrophiesText.get()) f->setText(std::to_string(saves().GetRedeemedTrophiesCount()));
    showPopup(trophiesPopup);
  });
}

void CheatsMenu::OnClickSetTrophiesButton() {
  guarded([&] {
    // Both fields are read before either is written, so a refusal changes nothing.
    const TypedNumber earned = ReadWholeNumber(textOf(earnedTrophiesText), 0, kMaxTrophies, "Trophies");
    if (!earned.value) return refuse(trophiesErrorText, earned.error);
    const TypedNumber redeemed = ReadWholeNumber(textOf(collectedTrophiesText), 0, kMaxTrophies, "Redeemed");
    if (!redeemed.value) return refuse(trophiesErrorText, redeemed.error);
    refuse(trophiesErrorText, {});
    saves().SetTrophiesCount(*earned.value);
    saves().SetRedeemedTrophiesCount(*redeemed.value);
    hidePopup(trophiesPopup);
    ReloadCurrentScene();
  });
}

void CheatsMenu::OpenGainCurrencyPopup() {
  refuse(gainCurrencyErrorText, {});
  showPopup(gainCurrencyPopup);
}

void CheatsMenu::ClickGainCurrencyButton() {
  guarded([&] {
    const std::optional<CurrencyType> type =
        currencyDropdown ? eng::enumFromName<CurrencyType>(currencyDropdown->selectedText()) : std::nullopt;
    // A selection that matches no currency adds nothing, and the popup just closes.
    if (type) {
      EconomyManager& economy = *registry().economyManager;
      const std::string text = textOf(currencyAmountText);
      int amount = 0;
      if (!text.empty() && text.front() == '-') {
        // A leading minus takes away the whole balance, whatever follows it: with 300 held, "-5"
        // gives an amount of -300.
        amount = -economy.GetValue(*type);
      } else {
        const TypedNumber typed = ReadWholeNumber(text, 0, kMaxAmount, "Amount");
        if (!typed.value) return refuse(gainCurrencyErrorText, typed.error);
        amount = *typed.value;
      }
      economy.AddCurrency(*type, amount, PlacementTransaction::Cheat, false);
    }
    refuse(gainCurrencyErrorText, {});
    hidePopup(gainCurrencyPopup);
  });
}

void CheatsMenu::forceTimeScale(int scale) {
  guarded([&] {
    R& r = registry();
    // Set before RestoreTimeScale, so that the call runs with the new value in place.
    r.cheatForceTimeScale = scale;
    r.RestoreTimeScale();
  });
}

void CheatsMenu::SetTimeTox1() { forceTimeScale(-1); }
void CheatsMenu::SetTimeToX3() { forceTimeScale(3); }
void CheatsMenu::SetTimeToX5() { forceTimeScale(5); }
void CheatsMenu::SetTimeToX10() { forceTimeScale(10); }

void CheatsMenu::ShowSaveProgressionStateDebugger() {
  guarded([&] {
    // The text is produced when the popup opens; CopySaveText copies the label, so later changes
    // to the save are not in the copy.
    if (auto* l = saveJsonDisplayerText.get()) l->setText(saveToText(saves().GetDataForCheatsMenu()));
    showPopup(saveJsonDisplayerPopup);
  });
}

void CheatsMenu::CopySaveText() {
  if (auto* l = saveJsonDisplayerText.get()) eng::Clipboard::setText(l->text());
}

void CheatsMenu::OpenDateTimeCheatsMenu() {
  if (auto* p = cheatsDateTimeMenu.get()) p->Show(false, false, 0, 0);
}

void CheatsMenu::ReloadCurrentScene() {
  // Has its own guard, so a failed reload is logged here and a caller's remaining steps still run.
  guarded([] { eng::reloadActiveScene(); });
}

void CheatsMenu::refuse(const eng::Ref<eng::UILabel>& label, const std::string& message) {
  // An empty message means "clear the error": nothing is logged and the label is hidden. A real
  // one is logged even when there is no label to show it.
  if (!message.empty()) eng::log::warning(std::string(kError) + message);
  if (auto* l = label.get()) {
    l->setText(message);
    l->object().setActive(!message.empty());
  }
}

void installCheatsMenu() {
  PopupSettings::ShowCheatsButton = [] {
    // The menu is looked up when the callback runs, so this can be installed before a menu exists;
    // until then the callback does nothing.
    if (CheatsMenu* menu = CheatsMenu::cheatsMenu.get()) menu->ShowButton();
  };
}

}  // namespace game
