/*
 * Builds the start overlay and drives what happens around a match: the opening countdown, the
 * result text and the between-rounds panel. Build wires the countdown's end to ClickButtonStart,
 * so the match starts without a tap on this overlay. The between-rounds panel is only a template
 * here; WaitAndShowInterround copies it under the overlay when its wait is over. The tutorial hint
 * and the result text are built switched off and wait for other calls to turn them on.
 */
#include "game/battle/screens/menu_start.h"

#include "engine/ui/ui.h"
#include "game/battle/game_manager.h"
#include "game/battle/round_timer.h"
#include "game/battle/screens/interround_manager.h"
#include "game/battle/screens/screen_art.h"
#include "game/battle/screens/screen_parts.h"
#include "game/battle/screens/tuto_hand_tap.h"

namespace game {

using namespace screens;

void MenuStart::ShowThenHideRoundTitle() { startRoutine(RoundTitleRoutine()); }

eng::Routine MenuStart::RoundTitleRoutine() { co_await eng::wait::seconds(2.5); }

void MenuStart::ClickButtonStart() {
  // With no current game the call does nothing, so a countdown that outlasts its match is harmless
  // here.
  if (GameManager* gm = CurrentGame()) gm->StartGame();
}

void MenuStart::WaitAndShowInterround(float waitTime) { startRoutine(WaitAndShowInterroundRoutine(waitTime)); }

eng::Routine MenuStart::WaitAndShowInterroundRoutine(float waitTime) {
  co_await eng::wait::seconds(waitTime);
  // The template is checked after the wait, because it may have gone while the routine slept.
  if (!InterroundManagerTemplate) co_return;
  // Each call makes its own copy as a child of this overlay and leaves the template as it was. The
  // copy is switched on and initialised before its countdown starts.
  InterroundManager& panel = eng::instantiate(*InterroundManagerTemplate, &object());
  panel.object().setActive(true);
  panel.Init();
  panel.ShowAndStartCooldown();
}

void MenuStart::ShowAndUpdateIcons(bool won) {
  if (auto* text = VictoryDefeatText.get()) {
    // Build leaves this label inactive, so it needs switching on as well as a text; showing the
    // overlay alone would not reveal it.
    text->object().setActive(true);
    text->setText(won ? "You win!" : "You lose.");
  }
  Show();
}

namespace {

// The between-rounds panel's template: two player cards, a countdown and the tap hint.
InterroundManager& buildInterroundTemplate() {
  // Templates are looked up by name first, so building the overlay again reuses the panel instead
  // of creating a second one under the same name.
  if (auto built = eng::Templates::find("UI/InterroundPanel")) return *built->getComponent<InterroundManager>();
  eng::Object& root = eng::Templates::create("UI/InterroundPanel");
  root.addComponent<eng::UIRect>().stretch();
  auto& panel = root.addComponent<InterroundManager>();
  panel.canvasGroup = &root.addComponent<eng::UIGroup>();
  Image(root, "Dim", "", {0.5f, 0.5f}, {0, 0}, {4000, 4000}, glm::vec4(0.03f, 0.04f, 0.1f, 0.85f));
  // One row per player card. The pointers lead to the panel's own reference fields, so one loop
  // can build both cards and fill in the right fields for each.
  struct Card {
    const char* name;
    float y;
    eng::Ref<eng::UILabel>* pseudo;
    eng::Ref<eng::UILabel>* status;
    eng::Ref<eng::UIImage>* background;
    eng::Ref<eng::UIImage>* league;
  };
  // Cards are 420 high and placed by their centres: the enemy's spans y 210 to 630, the player's
  // -430 to -10. The countdown at y 100, 200 high, takes 0 to 200 and fits the gap between them.
  const Card cards[] = {
      {"Enemy", 420, &panel.enemyPseudo, &panel.enemyStatus, &panel.enemyIconBackground, &panel.enemyLeagueIcon},
      {"Player", -220, &panel.playerPseudo, &panel.playerStatus, &panel.playerIconBackground, &panel.playerLeagueIcon}};
  for (const Card& c : cards) {
    eng::UIImage& bg = Image(root, std::string(c.name) + "Card", "", {0.5f, 0.5f}, {0, c.y}, {960, 420});
    bg.setCornerRadius(48);
    *c.background = &bg;
    *c.league = &Image(bg.object(), "League", "", {0, 0.5f}, {150, 0}, {200, 200});
    *c.pseudo = &PlainLabel(bg.object(), "Pseudo", 72, {0.5f, 0.5f}, {90, 70}, {640, 110});
    eng::UIRect& statusHolder = Rect(bg.object(), "StatusHolder", {0.5f, 0.5f}, {90, -70}, {640, 110});
    *c.status = &Label(statusHolder.object(), "Status", "", 60, {0.5f, 0.5f}, {0, 0}, {640, 110},
                       glm::vec4(1, 0.95f, 0.7f, 1));
  }
  eng::UILabel& countdownLabel = Label(root, "Countdown", "", 160, {0.5f, 0.5f}, {0, 100}, {600, 200});
  auto& countdown = countdownLabel.object().addComponent<CountdownText>();
  countdown.countdownText = &countdownLabel;
  countdown.Strings = {"5", "4", "3", "2", "1"};
  panel.countdownText = &countdown;
  panel.tapWhenYouAreReadyText =
      &Label(root, "TapWhenReady", "Tap when you are ready", 64, {0.5f, 0.5f}, {0, -620}, {1000, 120});
  return panel;
}

}  // namespace

MenuStart& MenuStart::Build(eng::Object& canvas) {
  EnsureBattleScreenArt();
  eng::Object& root = FullScreen(canvas, "MenuStart");
  auto& start = root.addComponent<MenuStart>();
  eng::Object& vignette = FullScreen(root, "Vignette");
  auto& vignetteImage = vignette.addComponent<eng::UIImage>();
  vignetteImage.setColor(glm::vec4(0, 0, 0, 0.35f));
  // The vignette covers the whole screen, so as a touch target it could take taps meant for what
  // lies below.
  vignetteImage.raycastTarget = false;
  start.countdownVignette = &vignette.addComponent<eng::UIGroup>();

  eng::UILabel& countdownLabel = Label(root, "Countdown", "", 260, {0.5f, 0.5f}, {0, 150}, {900, 400});
  auto& countdown = countdownLabel.object().addComponent<CountdownText>();
  countdown.countdownText = &countdownLabel;
  countdown.Strings = {"3", "2", "1"};
  // This binding is what starts the match: when the countdown ends, ClickButtonStart asks the
  // current game to start.
  countdown.OnCountdownEnd.addPersistent(eng::Ref<MenuStart>(&start), &MenuStart::ClickButtonStart);
  start.countdownText = &countdown;

  eng::UILabel& result = Label(root, "VictoryDefeat", "", 150, {0.5f, 0.5f}, {0, 450}, {1100, 220},
                               glm::vec4(1, 0.9f, 0.4f, 1));
  result.object().setActive(false);
  start.VictoryDefeatText = &result;

  // The tutorial's hint: the highlight circle, the hand and the two texts.
  eng::Object& hint = FullScreen(root, "TutoHand");
  auto& tuto = hint.addComponent<TutoHandTap>();
  tuto.canvasGroup = &hint.addComponent<eng::UIGroup>();
  tuto.menuStart = &start;
  // Anchored to the lower-left corner, so a position given to the circle is measured from there
  // and not from the middle of the screen. The hand below uses the same origin.
  eng::UIImage& circle = Image(hint, "aimCircle", kSpriteHighlight, {0, 0}, {0, 0}, {260, 260});
  tuto.circle = &circle;
  // Both fields refer to the same object, once as an image and once as its rectangle.
  tuto.aimCircle = circle.object().getComponent<eng::UIRect>();
  eng::UIImage& hand = Image(hint, "hand", kSpriteHand, {0, 0}, {0, 0}, {190, 190});
  hand.object().getComponent<eng::UIRect>()->setPivot({0.45f, 0.95f});  // the fingertip on the point
  hand.object().setActive(false);
  tuto.hand = &hand;
  tuto.tutoTxt1 = &Label(hint, "tutoTxt1", "Drag the ready die onto the field", 76, {0.5f, 0.5f}, {0, 560},
                         {1050, 200});
  tuto.tutoTxt2 = &Label(hint, "tutoTxt2", "Let go in the circle to throw it", 76, {0.5f, 0.5f}, {0, 560},
                         {1050, 200});
  // The two texts share one place at y 560, so they would overlap if both were on; the hint begins
  // with the first.
  tuto.tutoTxt2->object().setActive(false);
  hint.setActive(false);
  start.tutoHand = &tuto;
  start.InterroundManagerTemplate = &buildInterroundTemplate();
  return start;
}

}  // namespace game
