// The settings popup and its switches: stored settings shown, taps that flip and persist, the
// shared punch, the player name stored as typed and shown literally, the hidden counter.

#include <string>

#include "engine/text/utf8.h"
#include "game/foundation/haptic_manager.h"
#include "game/ui/popup_settings.h"
#include "game/ui/toggle_button.h"
#include "kit_fixture.h"

namespace game::test {
namespace {

class SettingsTest : public KitTest {
 protected:
  PopupSettings* popup = nullptr;
  // Static because the hook's lambda captures nothing. It therefore outlives each test, and SetUp
  // has to zero it.
  static inline int revealed = 0;

  void SetUp() override {
    KitTest::SetUp();
    revealed = 0;
    // The hook is a static of the popup class, so it stays set after the popup is gone; TearDown
    // clears it to keep later tests from counting here.
    PopupSettings::ShowCheatsButton = [] { ++revealed; };
    popup = &BuildPopupSettings(*canvas, *r);
    popup->Init();
    frames(20);
  }
  void TearDown() override { PopupSettings::ShowCheatsButton = nullptr; }

  void open() {
    popup->Show();
    frames(45);
  }
  void close() {
    // The hide is animated and over within 17 frames (see HideAlwaysAnimates), so after 20 the
    // popup is inactive and the next open() starts from a closed one.
    popup->Hide(false);
    frames(20);
  }
  static glm::vec3 knobOf(const ToggleButton& t) { return t.knob->transform().localPosition(); }
  // The -1 default tells a key that was never written from a switch stored as off, which is 0.
  int pref(const char* key) { return w.prefs->getInt(key, -1); }
};

TEST_F(SettingsTest, ShowReadsTheStoredSettings) {
  struct Case {
    bool music, sfx, haptics;
  };
  const Case cases[] = {{true, true, false}, {false, true, true}, {false, false, false}, {true, false, true}};
  // One popup is reopened for all cases with the settings changed while it is closed, so values
  // read once in Init would fail from the second case on.
  for (const Case& c : cases) {
    r->hasMusic = c.music;
    r->hasSFX = c.sfx;
    w.manager().SetHaptics(c.haptics);
    w.manager().SetPlayerName("Ann");
    open();
    EXPECT_EQ(popup->music->isOn, c.music);
    EXPECT_EQ(popup->sfx->isOn, c.sfx);
    EXPECT_EQ(popup->haptics->isOn, c.haptics);
    EXPECT_EQ(popup->playerName->text(), "Ann");
    EXPECT_EQ(popup->music->backgroundYes->enabled(), c.music);
    EXPECT_EQ(popup->music->backgroundNo->enabled(), !c.music);
    close();
  }
}

TEST_F(SettingsTest, TapsFlipTheSwitchesAndStoreThem) {
  r->hasMusic = true;
  r->hasSFX = true;
  open();
  tap(popup->music->object());
  EXPECT_FALSE(r->hasMusic);
  EXPECT_FALSE(popup->music->isOn);
  EXPECT_EQ(pref("HasMusic"), 0);
  tap(popup->sfx->object());
  EXPECT_FALSE(r->hasSFX);
  EXPECT_EQ(pref("HasSFX"), 0);
  // Nothing in this test sets haptics beforehand; the tap is expected to turn it on, so it relies
  // on haptics starting off.
  tap(popup->haptics->object());
  EXPECT_TRUE(r->haptics->HapticActived());
  EXPECT_TRUE(popup->haptics->isOn);
  EXPECT_EQ(pref("HasHaptic"), 1);
  // A second tap takes music from 0 back to 1, so the stored value has to follow both directions.
  // Sounds were tapped once and stay off.
  tap(popup->music->object());
  EXPECT_TRUE(r->hasMusic);
  EXPECT_EQ(pref("HasMusic"), 1);
  // What a next start reads.
  EXPECT_TRUE(w.manager().CheckIfHasMusic());
  EXPECT_FALSE(w.manager().CheckIfHasSFX());
  EXPECT_TRUE(w.manager().CheckIfHasHaptics());
}

TEST_F(SettingsTest, TheKnobKeepsItsTwoPlacesOverReopenings) {
  r->hasMusic = true;
  open();
  // Taken from the first opening as the reference. If a reopening measured the two places again
  // from wherever the knob stood, they could drift or swap.
  const glm::vec3 on = knobOf(*popup->music);
  close();
  open();
  EXPECT_EQ(knobOf(*popup->music), on);
  tap(popup->music->object());
  const glm::vec3 off = knobOf(*popup->music);
  EXPECT_NE(off, on);
  tap(popup->music->object());
  EXPECT_EQ(knobOf(*popup->music), on);
  EXPECT_EQ(popup->music->buttonPosNo, off);
  EXPECT_EQ(popup->music->buttonPosYes, on);
}

TEST_F(SettingsTest, OnlyTheLastSwitchPunchesAndHapticsIsSetWithoutOne) {
  r->hasMusic = true;
  r->hasSFX = true;
  w.manager().SetHaptics(true);
  // Show() is called directly because open() runs 45 frames, by which time a punch could have
  // settled. Here it must be caught under way.
  popup->Show();
  // The sounds switch's change ended the music switch's punch at rest.
  EXPECT_FLOAT_EQ(scaleOf(popup->music->object()), 1);
  frames(5);
  EXPECT_FLOAT_EQ(scaleOf(popup->music->object()), 1);
  EXPECT_FLOAT_EQ(scaleOf(popup->haptics->object()), 1);
  // The punch is shared, so starting one on the sounds switch finishes the music switch's at scale
  // 1. After five frames only this switch is off its rest scale, and haptics was set without a
  // punch.
  EXPECT_NE(scaleOf(popup->sfx->object()), 1.f);
  EXPECT_TRUE(popup->haptics->isOn);
}

TEST_F(SettingsTest, TheNameIsStoredAsTypedAndShownLiterally) {
  const std::string names[] = {"", "Bob", "<b>Bold</b> <color=#FF0000>red", "A very long name that never fits in the box"};
  for (const std::string& typed : names) {
    SCOPED_TRACE(typed);
    open();
    popup->playerName->setText(typed);
    popup->OnExitPlayerName();
    EXPECT_EQ(w.manager().GetPlayerName(), typed);
    close();
    // The reopening makes the popup fill the field from the stored name, so the label checks do
    // not just see the text set above.
    open();
    eng::UILabel& label = *popup->playerName->textLabel;
    EXPECT_FALSE(label.richText());
    EXPECT_EQ(label.text(), typed);
    // Brings the layout up to date with the new text before its width is measured; the 1 added
    // below allows for rounding.
    eng::UI::get().layoutNow();
    // Drawn within its box: smaller, and cut with an ellipsis when still too wide.
    EXPECT_LE(label.layout().preferredSize.x, eng::uiRect(label.object()).width() + 1);
    close();
  }
  // The field still holds the last name of the loop, the long one. Only its drawing is cut: the
  // stored name keeps its full length.
  eng::UILabel& label = *popup->playerName->textLabel;
  EXPECT_TRUE(label.isTruncated());
  EXPECT_EQ(w.manager().GetPlayerName(), names[3]);
}

TEST_F(SettingsTest, TypingAndLeavingTheFieldStoresTheName) {
  open();
  tap(popup->playerName->object());
  ASSERT_TRUE(popup->playerName->isFocused());
  // Clears the field so that the injected text is all it holds. The frames after the injection
  // deliver it before the focus goes, and losing the focus is what stores the name.
  popup->playerName->setText("");
  input->injectText("Kim");
  frames();
  popup->playerName->unfocus();
  EXPECT_EQ(w.manager().GetPlayerName(), "Kim");
}

TEST_F(SettingsTest, TheHiddenCounterRevealsTheCheatsButtonFromTheEighthTap) {
  open();
  eng::Object& spot = *eng::findByName("CheatCode");
  struct Step {
    int taps;      // taps so far
    int revealed;  // calls of the cheats menu's ShowButton so far
  };
  // Each tap from the eighth on calls the hook, so the calls are taps - 7: 8 gives 1, and 12 gives
  // 5.
  const Step steps[] = {{1, 0}, {7, 0}, {8, 1}, {9, 2}, {12, 5}};
  int done = 0;
  for (const Step& s : steps) {
    while (done < s.taps) {
      tap(spot);
      ++done;
    }
    EXPECT_EQ(popup->nbClicks(), s.taps);
    EXPECT_EQ(revealed, s.revealed) << s.taps;
  }
}

TEST_F(SettingsTest, HideAlwaysAnimates) {
  open();
  // Even with true, where close() passes false, the popup is still active two frames later and
  // gone only after fifteen more.
  popup->Hide(true);
  frames(2);
  EXPECT_TRUE(popup->object().activeSelf());
  frames(15);
  EXPECT_FALSE(popup->object().activeSelf());
}

TEST_F(SettingsTest, PrivacyOnlyReportsItIsNotThere) {
  eng::log::Capture logs;
  open();
  tap(*eng::findByName("OnClickPrivacy"));
  EXPECT_EQ(logs.count(LogLevel::Warning, "not implemented"), 1u);
}

}  // namespace
}  // namespace game::test
