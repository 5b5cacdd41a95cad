// The leagues page as the menu scene builds it: the road's scroll view with its bar and cards,
// the claim-all button, and the reward and promotion screens over the menu.

#include "engine/ui/ui.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_league_rewards_screen.h"
#include "game/menu/main_menu_leagues.h"
#include "game/menu/main_menu_new_league_screen.h"
#include "game/menu/menu_art.h"
#include "game/menu/menu_layout.h"
#include "game/ui/better_fill_bar.h"
#include "game/ui/button_base.h"
#include "game/ui/button_cool.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_art.h"
#include "game/ui/kit_look.h"
#include "game/ui/notification.h"
#include "game/ui/scroll_rect_ex.h"

namespace game {

namespace {

// Cartels and headers derive their widths from this: a header is 900 wide, which is the card less
// 20 on either side, and a cartel is 880.
constexpr float kCardWidth = 940;
constexpr float kCartelHeight = 130;

// Gives an object the height that a parent built with column reads. Such a parent controls its
// children's heights, so setting the rect's size alone would not hold.
eng::UILayoutElement& sized(eng::Object& o, float height) {
  auto& e = o.addComponent<eng::UILayoutElement>();
  e.preferredHeight = height;
  return e;
}

// Makes an object stack its children and take its own height from them. Columns nest here: cartels
// size the rewards block, the blocks size the card, and the cards size the scroll content. Two
// cartels of 130 with spacing 8 make a rewards block of 268; with the header of 170, the unlocks
// row of 70 and two gaps of 10, the card is 528 high before padding.
eng::UIVerticalLayout& column(eng::Object& o, float spacing, glm::vec4 padding = glm::vec4(0)) {
  auto& v = o.addComponent<eng::UIVerticalLayout>();
  v.spacing = spacing;
  v.padding = padding;
  v.childAlignment = eng::ChildAlignment::UpperCenter;
  v.controlChildHeight = true;
  v.forceExpandHeight = false;
  auto& fit = o.addComponent<eng::UIContentFitter>();
  fit.verticalFit = eng::UIContentFitter::Fit::PreferredSize;
  return v;
}

}  // namespace

// Builds a cartel with placeholder content; the element's Init fills in texts and sprites, and its
// Refresh sets the state. The whole row is the button, so a tap anywhere on it reaches
// OnClickReward.
MainMenuLeagueOneRewardElement& MainMenuLeagues::BuildCartel(eng::Object& parent) {
  eng::Object& root = eng::Object::create("rewardCartel", &parent);
  eng::uiRect(root).setSizeDelta({kCardWidth - 60, kCartelHeight});
  sized(root, kCartelHeight);
  ButtonBase& base = ButtonBase::BuildOn(root);
  auto& cartel = root.addComponent<MainMenuLeagueOneRewardElement>();
  // Set at build time because the card's Init reads the page from its first cartel, and the
  // cartel's own Init looks up the tab through it.
  cartel.page = eng::Ref<MainMenuLeagues>(this);
  base.callback.addPersistent(eng::Ref<MainMenuLeagueOneRewardElement>(&cartel), &MainMenuLeagueOneRewardElement::OnClickReward);
  cartel.tresholdText = menu::Text(root, "tresholdText", {0, 0.5f}, {10, 0}, {170, 80}, {.text = "0", .size = 44, .color = kit::kGold});
  // Holds everything that pulses. The threshold label stays outside on the root, so the label that
  // the page measures for the bar does not scale with it.
  eng::Object& pulse = menu::Place(root, "tweenCont", {0.5f, 0.5f}, {80, 0}, {640, kCartelHeight - 16});
  // The panel covers the button, so it must not catch the pointer itself.
  kit::Panel(pulse, {0.16f, 0.22f, 0.44f, 1}, 24).object().getComponent<eng::UIImage>()->raycastTarget = false;
  cartel.tweenCont = pulse;
  // The soft and dice contents fill the same area and both start active; the cartel's Init leaves
  // just one of them showing.
  eng::Object& soft = menu::Fill(pulse, "softCont");
  cartel.softText = menu::Text(soft, "softText", {0.5f, 0.5f}, {0, 0}, {600, 90}, {.text = "100", .size = 52});
  cartel.softCont = soft;
  eng::Object& dice = menu::Fill(pulse, "diceCont");
  cartel.diceIcon = menu::Picture(dice, "diceIcon", "", {0, 0.5f}, {20, 0}, {90, 90});
  cartel.diceUnitIcon = menu::Picture(dice, "diceUnitIcon", "", {0, 0.5f}, {120, 0}, {80, 80});
  cartel.diceText = menu::Text(dice, "diceText", {1, 0.5f}, {-20, 0}, {400, 80}, {.text = "", .size = 40});
  cartel.diceCont = dice;
  cartel.check = menu::Picture(pulse, "check", menu::kCheckSprite, {1, 0.5f}, {-14, 0}, {70, 70}, {0.45f, 0.95f, 0.40f, 1});
  // Placed inside the pulsing object so that the badge moves with the reward.
  cartel.notif = Notification::Build(pulse);
  return cartel;
}

MainMenuLeagueElement& MainMenuLeagues::BuildCard() {
  // Falls back to the page's own object when the list has not been set.
  eng::Object& root = eng::Object::create("leagueCartel", leaguesParent ? &leaguesParent->object() : &object());
  eng::uiRect(root).setSizeDelta({kCardWidth, 300});
  kit::Panel(root, {0.22f, 0.32f, 0.62f, 0.95f}, 40).object().getComponent<eng::UIImage>()->raycastTarget = false;
  // The column makes the card as tall as its contents, so the 300 above is only a starting height.
  column(root, 10, {20, 20, 20, 24});
  auto& card = root.addComponent<MainMenuLeagueElement>();
  eng::Object& header = eng::Object::create("header", &root);
  eng::uiRect(header).setSizeDelta({kCardWidth - 40, 170});
  sized(header, 170);
  card.icon = menu::Picture(header, "icon", "", {0, 0.5f}, {10, 0}, {150, 150});
  card.title = menu::Text(header, "title", {0.5f, 0.5f}, {20, 0}, {500, 90}, {.text = "League", .size = 64});
  card.thresholdText = menu::Text(header, "thresholdText", {1, 0.5f}, {-16, 0}, {200, 80}, {.text = "0", .size = 50, .color = kit::kGold});
  // This row keeps its 70 units even when the card's Init hides the label for a league that
  // unlocks no shards.
  eng::Object& unlocks = eng::Object::create("unlocksShards", &root);
  eng::uiRect(unlocks).setSizeDelta({kCardWidth - 40, 70});
  sized(unlocks, 70);
  card.unlocksShardsText = menu::Text(unlocks, "unlocksShardsText", {0.5f, 0.5f}, {0, 0}, {800, 70}, {.text = "", .size = 44});
  eng::Object& rewards = eng::Object::create("rewardsParent", &root);
  eng::uiRect(rewards).setSizeDelta({kCardWidth - 40, kCartelHeight});
  column(rewards, 8);
  card.rewardsParent = rewards;
  // One cartel is added even for a league without rewards, because the card's Init needs it to
  // reach the page and build more. Init hides it when there is nothing to show.
  card.rewardCartels.emplace_back(&BuildCartel(rewards));
  return card;
}

// Creates the widgets and wires their references, but no league cards; those come from Init, which
// reads the settings and the save.
MainMenuLeagues& MainMenuLeagues::Build(eng::Object& content, eng::Object& screens, const eng::Ref<MainMenu>& shell) {
  eng::Object& page = menu::Page(content, "Leagues");
  auto& leagues = page.addComponent<MainMenuLeagues>();
  leagues.type = MainMenuTabType::Leagues;
  leagues.mainMenu = shell;

  eng::Object& view = menu::Fill(page, "scrollRect", {0, 190, 0, 0});
  // The card panels ignore the pointer, so the view brings its own hit area for drags that start
  // between the buttons.
  view.addComponent<eng::UIHitArea>();
  // The mask clips the list to the view without drawing a shape of its own.
  view.addComponent<eng::UIMask>().showGraphic = false;
  auto& scroll = view.addComponent<ScrollRectEx>();
  scroll.horizontal = false;
  scroll.vertical = true;
  eng::Object& list = eng::Object::create("leaguesParent", &view);
  eng::UIRect& lr = eng::uiRect(list);
  // Anchored and pivoted at the top edge, so the list grows downwards as cards are added and its
  // top stays in place.
  lr.setAnchors({0, 1}, {1, 1});
  lr.setPivot({0.5f, 1});
  lr.setSizeDelta({0, 400});
  column(list, 40, {0, 0, 40, 60});
  scroll.content = lr;
  leagues.scrollRect = scroll;
  leagues.leaguesParent = lr;
  eng::Object& bar = eng::Object::create("completionBarFill", &list);
  // The bar is a child of the list so that it scrolls with the cards, but it must stay out of the
  // column, which would otherwise stack it as one more card.
  bar.addComponent<eng::UILayoutElement>().ignoreLayout = true;
  eng::UIRect& barRect = eng::uiRect(bar);
  barRect.setAnchors({0, 1}, {0, 1});
  // With the pivot at the top, Refresh only has to change the height for the bar to grow down from
  // a fixed point.
  barRect.setPivot({0.5f, 1});
  barRect.setAnchoredPosition({40, -40});
  barRect.setSizeDelta({22, 0});
  auto& barImage = bar.addComponent<eng::UIImage>();
  barImage.setColor(kit::kGold);
  barImage.setCornerRadius(11);
  barImage.raycastTarget = false;
  leagues.completionBarFill = barRect;
  eng::Object& gradient = eng::Object::create("topGradient", &list);
  // Also kept out of the column: the gradient lies along the list's top edge, and Init moves it
  // behind the cards in child order.
  gradient.addComponent<eng::UILayoutElement>().ignoreLayout = true;
  eng::UIRect& gr = eng::uiRect(gradient);
  gr.setAnchors({0, 1}, {1, 1});
  gr.setPivot({0.5f, 1});
  gr.setSizeDelta({0, 40});
  leagues.topGradient = gr;

  // Parented to the page, not the list, so it stays put while the road scrolls.
  ButtonCool& claim = ButtonCool::Build(page, {.name = "getRewardsButton", .label = "Get rewards", .anchor = {0.5f, 0},
                                              .position = {0, 130}, .size = {560, 150}, .fontSize = 56});
  claim.callback.addPersistent(eng::Ref<MainMenuLeagues>(&leagues), &MainMenuLeagues::OnClickGetRewardButton);
  // Hidden until Refresh finds something to claim.
  claim.object().setActive(false);
  leagues.getRewardsButton = claim;
  // Both screens go under the separate parent for screens, so they are not part of the page that
  // the pager moves.
  leagues.rewardsScreen = MainMenuLeagueRewardsScreen::Build(screens, shell);
  leagues.newLeagueScreen = MainMenuNewLeagueScreen::Build(screens, shell);
  return leagues;
}

// Builds the whole screen once and leaves it inactive. The dice cards are absent here, since Show
// creates them anew for each showing.
MainMenuLeagueRewardsScreen& MainMenuLeagueRewardsScreen::Build(eng::Object& parent, const eng::Ref<MainMenu>& shell) {
  eng::Object& root = menu::Fill(parent, "MainMenuLeagueRewardsScreen");
  auto& screen = root.addComponent<MainMenuLeagueRewardsScreen>();
  screen.mainMenu = shell;
  const eng::Ref<MainMenuLeagueRewardsScreen> self(&screen);
  eng::Object& back = menu::Fill(root, "background");
  auto& bg = back.addComponent<eng::UIImage>();
  // The alpha matches baseAlphaBackground; Init sets it to 0 and ShowBackground brings it back.
  bg.setColor({0.02f, 0.03f, 0.08f, 0.9f});
  // Catches taps beside the gift and the buttons, so they do not reach the menu underneath.
  bg.raycastTarget = true;
  screen.background = bg;
  eng::Object& title = menu::Place(root, "titleCont", {0.5f, 1}, {0, -260}, {1000, 140});
  screen.titleText = menu::Text(title, "titleText", {0.5f, 0.5f}, {0, 0}, {1000, 140}, {.text = "New dice!", .size = 90, .color = kit::kGold});
  screen.titleCont = title;
  eng::Object& giftCont = menu::Place(root, "giftCont", {0.5f, 0.5f}, {0, 250}, {420, 420});
  screen.giftCont = giftCont;
  auto& giftImage = menu::Picture(giftCont, "gift", kit::sprites::kGift, {0.5f, 0.5f}, {0, 0}, {380, 380});
  screen.gift = giftImage;
  // The tap area is separate from the picture, so OnClickGift can switch off taps while the
  // picture is still on screen and Opening can hide the picture alone.
  eng::Object& giftTap = menu::Fill(giftCont, "giftButton");
  auto& tapImage = giftTap.addComponent<eng::UIHitArea>();
  auto& tapButton = giftTap.addComponent<eng::UIButton>();
  tapButton.onClick.addPersistent(self, &MainMenuLeagueRewardsScreen::OnClickGift);
  screen.giftButton = tapImage;
  eng::Object& dice = menu::Place(root, "dicePreviewParent", {0.5f, 0.5f}, {0, -250}, {1000, 320});
  // Spaces the cards that Show places at one and the same point. Cards keep their width of 230:
  // four of them with gaps of 24 take 992 of the 1000 available.
  auto& row = dice.addComponent<eng::UIHorizontalLayout>();
  row.spacing = 24;
  row.childAlignment = eng::ChildAlignment::MiddleCenter;
  row.forceExpandWidth = false;
  row.forceExpandHeight = false;
  screen.dicePreviewParent = eng::uiRect(dice);
  screen.softGainedText = menu::Text(root, "softGainedText", {0.5f, 0.5f}, {0, -30}, {600, 80}, {.text = "", .size = 50});
  eng::Object& buttons = menu::Place(root, "buttonsParent", {0.5f, 0}, {0, 260}, {1000, 360});
  // One group over both buttons, so a single alpha hides them during Entrance and fades them in
  // after the gift has opened.
  screen.buttonsParent = buttons.addComponent<eng::UIGroup>();
  ButtonCool& next = ButtonCool::Build(buttons, {.name = "buttonContinue", .label = "Continue", .anchor = {0.5f, 0},
                                                .position = {0, 0}, .size = {520, 150}, .color = kit::kBlue, .fontSize = 56});
  next.callback.addPersistent(self, &MainMenuLeagueRewardsScreen::ClickButtonContinue);
  screen.buttonContinue = next;
  // Sits 180 above Continue, which is 150 high, leaving a gap of 30. Opening hides this button
  // when no die was unlocked, and Continue keeps its place.
  ButtonCool& equip = ButtonCool::Build(buttons, {.name = "buttonEquipDice", .label = "Equip", .anchor = {0.5f, 0},
                                                 .position = {0, 180}, .size = {520, 150}, .fontSize = 56});
  equip.callback.addPersistent(self, &MainMenuLeagueRewardsScreen::OnClickEquip);
  screen.buttonEquipDice = equip;
  root.setActive(false);
  return screen;
}

// Builds the promotion screen hidden, with empty sprites and texts where the content depends on
// the league.
MainMenuNewLeagueScreen& MainMenuNewLeagueScreen::Build(eng::Object& parent, const eng::Ref<MainMenu>& shell) {
  eng::Object& root = menu::Fill(parent, "MainMenuNewLeagueScreen");
  auto& screen = root.addComponent<MainMenuNewLeagueScreen>();
  screen.mainMenu = shell;
  screen.canvasGroup = root.addComponent<eng::UIGroup>();
  eng::Object& back = menu::Fill(root, "background");
  auto& bg = back.addComponent<eng::UIImage>();
  bg.setColor({0.02f, 0.03f, 0.08f, 0.92f});
  // As on the reward screen, the background keeps taps from the menu below.
  bg.raycastTarget = true;
  eng::Object& congrats = menu::Place(root, "congratsCont", {0.5f, 1}, {0, -220}, {1000, 130});
  menu::Text(congrats, "congratsText", {0.5f, 0.5f}, {0, 0}, {1000, 130}, {.text = "Congratulations!", .size = 86, .color = kit::kGold});
  screen.congratsCont = congrats;
  screen.newLeagueTrophy = menu::Picture(root, "newLeagueTrophy", "", {0.5f, 0.5f}, {0, 380}, {420, 420});
  eng::Object& bar = menu::Place(root, "completionBar", {0.5f, 0.5f}, {0, 90}, {700, 60});
  screen.completionBar = BetterFillBar::Build(bar, FillBarDef{.width = 700, .height = 60, .fillColor = kit::kGold});
  eng::Object& title = menu::Place(root, "titleCont", {0.5f, 0.5f}, {0, -40}, {1040, 120});
  eng::UILabel& greeting = menu::Text(title, "titleText", {0.5f, 0.5f}, {0, 0}, {1040, 120}, {.text = "", .size = 62});
  // The greeting has no fixed text, so it may wrap within its 1040 units instead of running past
  // the edge.
  greeting.setWrap(true);
  screen.titleText = greeting;
  screen.titleCont = title;
  eng::Object& reward = menu::Place(root, "rewardCont", {0.5f, 0.5f}, {0, -300}, {1000, 360});
  screen.rewardCont = reward;
  eng::Object& rows = menu::Fill(reward, "unlockedCont");
  // Stacks the unlock lines from the top with a gap of 12. Forced expansion is off, so a few lines
  // stay together rather than spreading over the area.
  auto& list = rows.addComponent<eng::UIVerticalLayout>();
  list.spacing = 12;
  list.childAlignment = eng::ChildAlignment::UpperCenter;
  list.forceExpandHeight = false;
  list.forceExpandWidth = false;
  screen.unlockedCont = rows;
  // One line, kept as unlockedLineTemplate: the picture covers 20 to 110 from the left, and the
  // text runs from 130 to 990 within the width of 1000.
  eng::Object& line = eng::Object::create("unlockedLine0", &rows);
  eng::uiRect(line).setSizeDelta({1000, 100});
  menu::Picture(line, "unlockedHeroShard", "", {0, 0.5f}, {20, 0}, {90, 90});
  menu::Text(line, "unlockedText", {0, 0.5f}, {130, 0}, {860, 90}, {.text = "", .size = 44, .align = eng::TextAlign::Left});
  screen.unlockedLineTemplate = line;
  ButtonCool& next = ButtonCool::Build(root, {.name = "buttonContinue", .label = "Continue", .anchor = {0.5f, 0},
                                             .position = {0, 220}, .size = {520, 150}, .fontSize = 56});
  next.callback.addPersistent(eng::Ref<MainMenuNewLeagueScreen>(&screen), &MainMenuNewLeagueScreen::ClickButtonContinue);
  screen.buttonContinue = next;
  // Deactivated only after everything is wired; Init of the leagues page switches it off again on
  // each rebuild.
  root.setActive(false);
  return screen;
}

}  // namespace game
