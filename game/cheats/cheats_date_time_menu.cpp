/*
 * Builds and runs the popup that edits the game's date offset. The buttons and the typed date
 * change only cacheGap, a working copy that Show loads from the store, and each change redraws the
 * resulting date. The store is written in one place, OnClickValidateButton, which then asks for a
 * scene reload. The builder creates the widgets, hands them to the popup's references and binds
 * the buttons to its methods, so it has to run before Show has anything to fill in.
 */
#include "game/cheats/cheats_date_time_menu.h"

#include <algorithm>

#include "engine/storage/prefs.h"
#include "engine/ui/ui.h"
#include "game/ui/button_cool.h"
#include "game/ui/kit_build.h"
#include "game/ui/text_input.h"

namespace game {

// Looked up at each use, so the builder can set prefs after the popup object exists.
eng::Preferences& CheatsDateTimeMenu::store() const { return prefs ? *prefs : eng::prefs(); }

void CheatsDateTimeMenu::Show(bool instant, bool forceInstantBackground, float delay, float globalDelay) {
  PopupBase::Show(instant, forceInstantBackground, delay, globalDelay);
  if (errorMessage) errorMessage->object().setActive(false);
  // The store is read twice for different needs: ReadTimeGap gives the raw text and whether it was
  // unreadable, for the note, and GetTimeGap gives the offset to start editing from. Edits left
  // over from an earlier opening are overwritten here.
  const StoredTimeGap stored = DateTimeManager::ReadTimeGap(store());
  cacheGap = DateTimeManager::GetTimeGap(store());
  if (unreadableGapText) {
    unreadableGapText->object().setActive(stored.unreadable);
    unreadableGapText->setText("The stored offset is unreadable, so none is set: \"" + stored.text + "\"");
  }
  RefreshDisplayedDate();
}

void CheatsDateTimeMenu::RefreshDisplayedDate() {
  // The clock is read at the moment of the call, so the label shows a snapshot and does not tick
  // by itself while the popup stays open.
  if (displayedDateText)
    displayedDateText->setText(FormatLocalDateTime(DateTimeManager::AddGap(std::chrono::system_clock::now(), cacheGap)));
}

void CheatsDateTimeMenu::AddTimeInMinutes(int value) {
  // The sum is clamped, not refused: a step that would pass kMaxTimeGap stops exactly at it, and
  // further presses the same way change nothing.
  cacheGap = std::clamp(cacheGap + std::chrono::duration_cast<TimeSpan>(std::chrono::minutes(value)), -kMaxTimeGap,
                        kMaxTimeGap);
  RefreshDisplayedDate();
}

void CheatsDateTimeMenu::ResetAllDateCheats() {
  // Only the working copy goes to zero; the stored offset stays until Validate.
  cacheGap = TimeSpan::zero();
  RefreshDisplayedDate();
}

void CheatsDateTimeMenu::GoToTypedDate() {
  const std::string typed = dateInputField ? dateInputField->text() : std::string();
  const std::optional<DateTime> moment = ParseLocalDateTime(typed);
  // The gap is measured from the real clock, not from the date on display, so it replaces cacheGap
  // instead of adding to it. With the clock at 10:00 and an offset of +1 h, typing 12:00 of the
  // same day gives +2 h, not +1 h. The zero for an unparsed text is a filler that the test below
  // never lets through.
  const TimeSpan gap = moment ? std::chrono::duration_cast<TimeSpan>(*moment - std::chrono::system_clock::now())
                              : TimeSpan::zero();
  // A date that parses but lies too far from now is refused as well, with the same message. The
  // return comes before cacheGap is assigned, so a refusal keeps the offset and the date on
  // display.
  if (!moment || !TimeGapInRange(gap)) {
    if (errorMessage) errorMessage->object().setActive(true);
    return;
  }
  cacheGap = gap;
  RefreshDisplayedDate();
  if (errorMessage) errorMessage->object().setActive(false);
}

void CheatsDateTimeMenu::OnClickValidateButton() {
  // Stored before the reload, so that the offset is already in place when the scene starts again.
  // Without a reload callback it is stored all the same and only a warning is logged.
  DateTimeManager::SetTimeGap(store(), cacheGap);
  if (reloadCurrentScene)
    reloadCurrentScene();
  else
    eng::log::warning("The date offset is stored; no scene reload is set", *this);
  // This still uses the popup after the callback has run, so the callback must not destroy it on
  // the spot.
  Hide(false);
}

CheatsDateTimeMenu& BuildCheatsDateTimeMenu(eng::Object& canvas, CheatsDateTimeMenuDef def) {
  const glm::vec2 size{960, 1560};
  CheatsDateTimeMenu& popup = PopupBase::Build<CheatsDateTimeMenu>(
      canvas, PopupDef{.name = def.name, .title = "Date offset", .size = size, .position = {0, 40}});
  popup.prefs = def.prefs;
  popup.reloadCurrentScene = std::move(def.reloadCurrentScene);
  eng::Object& cont = popup.refHolder->cont->object();
  const eng::Ref<CheatsDateTimeMenu> self(&popup);
  const glm::vec2 centre{0.5f, 0.5f};
  // Rows are placed downwards from the top edge, 780 above the centre: the caption at top - 270
  // sits at 510, the typed date at top - 1070 at -290.
  const float top = size.y * 0.5f;

  // The date and time the game would see.
  kit::Text(cont, "displayedDateCaption", "The game's date", 50, centre, {0, top - 270}, {860, 80}, {1, 1, 1, 0.8f});
  eng::UILabel& shown = kit::Text(cont, "displayedDateText", "", 80, centre, {0, top - 370}, {860, 110});
  shown.setRichText(false);
  popup.displayedDateText = &shown;
  eng::UILabel& note =
      kit::Text(cont, "unreadableGapText", "", 40, centre, {0, top - 480}, {860, 110}, kit::kOrange);
  // The note quotes whatever text the store holds, so markup in it is shown literally, and
  // wrapping, a smaller font and an ellipsis keep a long one within its box.
  note.setRichText(false);
  note.setWrap(true);
  note.setMinFontSize(28);
  note.setEllipsis(true);
  // Hidden until Show has read the store and knows whether the note applies.
  note.object().setActive(false);
  popup.unreadableGapText = &note;

  // The steps, in minutes.
  struct Step {
    const char* name;
    const char* label;
    int minutes;
  };
  const Step steps[] = {{"addMinus1Day", "-1 day", -1440},
                        {"addMinus1Hour", "-1 h", -60},
                        {"addPlus1Hour", "+1 h", 60},
                        {"addPlus1Day", "+1 day", 1440}};
  // Four buttons of 200 placed 220 apart, at -330, -110, 110 and 330, leave gaps of 20 and fill
  // the 860 width of the text rows.
  float x = -330;
  for (const Step& step : steps) {
    ButtonCool& b = ButtonCool::Build(cont, ButtonCoolDef{.name = step.name,
                                                          .label = step.label,
                                                          .position = {x, top - 620},
                                                          .size = {200, 140},
                                                          .color = kit::kBlue,
                                                          .fontSize = 52});
    // One method serves the whole row; each button passes its own minutes, negative for the steps
    // back.
    b.callback.addPersistent(self, &CheatsDateTimeMenu::AddTimeInMinutes, step.minutes);
    x += 220;
  }
  ButtonCool& reset = ButtonCool::Build(cont, ButtonCoolDef{.name = "ResetAllDateCheats",
                                                            .label = "No offset",
                                                            .position = {0, top - 800},
                                                            .size = {440, 140},
                                                            .color = kit::kOrange,
                                                            .fontSize = 56});
  reset.callback.addPersistent(self, &CheatsDateTimeMenu::ResetAllDateCheats);

  // A typed date to jump to.
  kit::Text(cont, "dateInputCaption", std::string("Go to a date (") + kDateInputFormat + ")", 46, centre,
            {0, top - 960}, {860, 80}, {1, 1, 1, 0.8f});
  popup.dateInputField = &BuildTextInput(cont, TextInputDef{.name = "dateInputField",
                                                            .placeholder = kDateInputFormat,
                                                            .position = {-110, top - 1070},
                                                            .size = {620, 130},
                                                            .fontSize = 56,
                                                            .characterLimit = 19});
  ButtonCool& go = ButtonCool::Build(cont, ButtonCoolDef{.name = "GoToTypedDate",
                                                         .label = "Go",
                                                         .position = {330, top - 1070},
                                                         .size = {200, 130},
                                                         .color = kit::kBlue,
                                                         .fontSize = 56});
  go.callback.addPersistent(self, &CheatsDateTimeMenu::GoToTypedDate);
  eng::UILabel& error = kit::Text(cont, "errorMessage", std::string("Not a date: type ") + kDateInputFormat + " (1900-2199)", 44,
                                  centre, {0, top - 1180}, {860, 80}, kit::kRed);
  error.object().setActive(false);
  popup.errorMessage = &error;

  // Anchored to the bottom edge, unlike the rows above, so it keeps its distance from that edge if
  // the popup's height changes.
  ButtonCool& validate = ButtonCool::Build(cont, ButtonCoolDef{.name = "OnClickValidateButton",
                                                               .label = "Validate",
                                                               .anchor = {0.5f, 0},
                                                               .position = {0, 140},
                                                               .size = {560, 170}});
  validate.callback.addPersistent(self, &CheatsDateTimeMenu::OnClickValidateButton);
  return popup;
}

}  // namespace game
