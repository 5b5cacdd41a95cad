/*
 * Presents rewards as a gift to tap open, credits them and hands control back to the game manager.
 * Build creates the widgets, Init hides the screen, and Show stores the rewards and runs
 * AnimShowRoutine, which prepares the cards and brings in the gift and title. The first tap runs
 * OpenRoutine, which takes the gift apart, unlocks classes, credits the rewards one by one and
 * only then shows the continue button. The routines check their widgets before use, so a missing
 * one costs its animation and not the reward.
 */
#include "game/battle/screens/loot_screen.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/battle/game_manager.h"
#include "game/battle/screens/screen_art.h"
#include "game/battle/screens/screen_parts.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/ui/bank.h"
#include "game/ui/button_cool.h"
#include "game/ui/generic_currency_cartel.h"
#include "game/ui/kit_art.h"
#include "game/ui/menu_top.h"
#include "game/ui/ui_manager.h"

namespace game {

using namespace screens;

// Relies on the enum's order: each currency declared with a value above Hard counts as a shard.
bool IsShardCurrency(CurrencyType type) { return static_cast<int>(type) > static_cast<int>(CurrencyType::Hard); }

// Valid only for shard currencies, and only while both enums keep matching order: currency value 2
// gives class value 0, and 5 gives 3.
MinionClass ClassOfShard(CurrencyType type) { return static_cast<MinionClass>(static_cast<int>(type) - 2); }

namespace {

eng::Ref<eng::Object> objectOf(const eng::Component* c) {
  return c ? eng::Ref<eng::Object>(&c->object()) : eng::Ref<eng::Object>();
}

eng::Ref<eng::UIGraphic> graphic(eng::UIGraphic* g) { return eng::Ref<eng::UIGraphic>(g); }

// Scale from 0 (out-back, 0.3 s), local x from 0 (out-cubic, 0.3 s), alpha from 0 (out-quad, 0.2 s).
void ornamentIn(eng::UIImage& image) {
  const eng::Ref<eng::Object> o = objectOf(&image);
  eng::Tween::scale(o, 0.0f, 0.3f).setEase(eng::Ease::OutBack).from();
  eng::Tween::moveLocalX(o, 0.0f, 0.3f).setEase(eng::Ease::OutCubic).from();
  eng::UITween::alpha(graphic(&image), 0, 0.2f).setEase(eng::Ease::OutQuad).from();
}

}  // namespace

void LootScreen::Init() {
  baseBgAlpha = baseAlphaBackground;
  if (auto* bg = background.get()) bg->setAlpha(0);
  Hide(false);
}

void LootScreen::Show(const std::vector<CurrencyWithAmount>& rewards_) {
  // A copy is kept because the routines read the rewards over many frames, after the caller's list
  // may be gone.
  rewards = rewards_;
  opened_ = false;
  // Hide leaves the object inactive, so it is switched on before the routine starts.
  object().setActive(true);
  startRoutine(AnimShowRoutine());
}

void LootScreen::Hide(bool) { object().setActive(false); }

void LootScreen::ShowBackground(bool instant) {
  eng::UIImage* bg = background.get();
  if (!bg) return;
  if (instant)
    bg->setAlpha(baseBgAlpha);
  else
    eng::UITween::alpha(graphic(bg), baseBgAlpha, 0.2f).setEase(eng::Ease::OutQuad);
}

// Sets all widgets to their starting state in the first step, then brings in the gift and rays
// after 0.2 s and the title 0.2 s later. The continue button stays hidden until OpenRoutine has
// finished.
eng::Routine LootScreen::AnimShowRoutine() {
  if (auto* button = buttonContinue.get()) button->object().setActive(false);
  // Rewards fill the cards from the left and the cards left over are hidden: two rewards on three
  // cards hide the third.
  for (size_t i = 0; i < rewardsCartels.size(); ++i) {
    GenericCurrencyCartel* card = rewardsCartels[i].get();
    if (!card) continue;
    if (i < rewards.size())
      card->Init(rewards[i].type, rewards[i].amount, "");
    else
      card->Hide();
  }
  centreCards();
  ShowBackground(false);
  // At zero scale the gift is invisible while the background fades in.
  if (auto* c = giftCont.get()) c->transform().setLocalScale(glm::vec3(0));
  if (auto* g = gift.get()) {
    g->transform().setLocalScale(glm::vec3(1));
    g->setEnabled(true);
  }
  // The closed gift is a single image; the lid and box are separate ones that OpenRoutine switches
  // on in its place.
  if (auto* lid = giftTop.get()) lid->setEnabled(false);
  if (auto* box = giftBottom.get()) box->setEnabled(false);
  if (auto* r = ray.get()) r->transform().setLocalScale(glm::vec3(0));
  if (auto* t = titleCont.get()) t->object().setActive(false);
  if (auto* r = ray.get())
    eng::Tween::rotateLocal(objectOf(r), glm::vec3(0, 0, 360), 6, eng::RotateMode::Euler)
        .setEase(eng::Ease::Linear)
        .setLoops(-1, eng::LoopType::Restart);

  co_await eng::wait::seconds(0.2);
  if (auto* c = giftCont.get()) eng::Tween::scale(objectOf(c), 1.0f, 0.4f).setEase(eng::Ease::OutBack);
  // The pulse repeats without end, and its id is how OpenRoutine stops it.
  if (auto* g = gift.get())
    eng::Tween::punchScale(objectOf(g), glm::vec3(0.25f), 0.8f, 1, 1).setLoops(-1, eng::LoopType::Restart).setId(
        kPulseTweenId);
  if (auto* r = ray.get()) {
    eng::Tween::scale(objectOf(r), 1.0f, 0.25f).setEase(eng::Ease::OutBack);
    eng::UITween::alpha(graphic(r), 0, 0.15f).setEase(eng::Ease::OutQuad).from();
  }

  co_await eng::wait::seconds(0.2);
  // Switched on only now, in the same step as the tweens that start from zero, so the title is not
  // seen at full size beforehand.
  if (auto* t = titleCont.get()) t->object().setActive(true);
  if (auto* l = leftTitle.get()) ornamentIn(*l);
  if (auto* r = rightTitle.get()) ornamentIn(*r);
  if (auto* text = titleText.get()) {
    eng::UITween::alpha(graphic(text), 0, 0.2f).setEase(eng::Ease::OutQuad).from();
    eng::Tween::scale(objectOf(text), 0.0f, 0.3f).setEase(eng::Ease::OutBack).from();
  }
}

void LootScreen::centreCards() {
  // The cards in use sit centred in the row, keeping the row's spacing.
  if (rewardsCartels.size() < 2 || !rewardsCartels[0] || !rewardsCartels[1]) return;
  auto first = rewardsCartels[0]->getComponent<eng::UIRect>(), second = rewardsCartels[1]->getComponent<eng::UIRect>();
  if (!first || !second) return;
  // The spacing is measured once, before any card is moved. With cards at -260, 0 and 260, a
  // single reward moves the first card to 0, and measuring again would then give a spacing of 0.
  if (!hasRowSpacing_) {
    rowSpacing_ = second->anchoredPosition().x - first->anchoredPosition().x;
    hasRowSpacing_ = true;
  }
  const size_t used = std::min(rewards.size(), rewardsCartels.size());
  // Two cards at a spacing of 260 land at -130 and 130. With no rewards the loop does not run, so
  // the unsigned used - 1 is not evaluated at zero.
  for (size_t i = 0; i < used; ++i)
    if (auto rect = rewardsCartels[i] ? rewardsCartels[i]->getComponent<eng::UIRect>() : eng::Ref<eng::UIRect>())
      rect->setAnchoredPositionX((static_cast<float>(i) - static_cast<float>(used - 1) / 2) * rowSpacing_);
}

void LootScreen::OnClickGift() {
  // Only the first tap counts; a second OpenRoutine would credit the same rewards again.
  if (opened_) return;
  opened_ = true;
  if (auto* target = giftButton.get()) target->raycastTarget = false;
  startRoutine(OpenRoutine());
}

// Hands one reward on by exactly one of two routes. The bank's effect needs a card to start from
// and a panel for that currency; without either, the amount goes straight to the economy manager.
void LootScreen::credit(const CurrencyWithAmount& reward, const GenericCurrencyCartel* card) {
  R* r = registry.get();
  UIManager* ui = r ? r->ui.get() : nullptr;
  MenuTop* top = ui ? ui->menuTop.get() : nullptr;
  Bank* bank = top ? top->bank.get() : nullptr;
  if (bank && card && bank->HasPanel(reward.type)) {
    bank->ShowCurrencyFX(reward.type, card->transform().position(), reward.amount, true,
                         PlacementTransaction::LootScreen, true, 1);
  } else if (EconomyManager* economy = r ? r->economyManager.get() : nullptr) {
    economy->AddCurrency(reward.type, reward.amount, PlacementTransaction::LootScreen, false);
  }
}

eng::Routine LootScreen::OpenRoutine() {
  // The closed image is exchanged for the lid and box in one step, so the gift does not flicker
  // between them.
  if (auto* g = gift.get()) g->setEnabled(false);
  if (auto* lid = giftTop.get()) lid->setEnabled(true);
  if (auto* box = giftBottom.get()) box->setEnabled(true);
  eng::Tween::kill(kPulseTweenId);
  if (auto* c = giftCont.get()) eng::Tween::punchScale(objectOf(c), glm::vec3(0.2f), 0.6f, 1, 1);
  if (auto* lid = giftTop.get()) {
    eng::Tween::moveLocal(objectOf(lid), glm::vec3(-63, 187, 0), 0.6f).setEase(eng::Ease::OutCubic);
    eng::Tween::rotateLocal(objectOf(lid), glm::vec3(0, 0, 18), 0.4f).setEase(eng::Ease::OutQuad);
    // The lid, box and rays start to fade at 0.7 s, when the first cards are already being shown.
    eng::UITween::alpha(graphic(lid), 0, 0.15f).setEase(eng::Ease::InQuad).setDelay(0.7f);
  }
  if (auto* box = giftBottom.get())
    eng::UITween::alpha(graphic(box), 0, 0.15f).setEase(eng::Ease::InQuad).setDelay(0.7f);
  if (auto* r = ray.get()) eng::UITween::alpha(graphic(r), 0, 0.1f).setEase(eng::Ease::InQuad).setDelay(0.7f);
  co_await eng::wait::seconds(0.3);

  // The loop suspends between rewards, so it walks its own copy, which a new call of Show cannot
  // change halfway.
  const std::vector<CurrencyWithAmount> toCredit = rewards;
  for (size_t i = 0; i < toCredit.size(); ++i) {
    const CurrencyWithAmount& reward = toCredit[i];
    // Rewards beyond the cards are still credited, without a card to show them.
    GenericCurrencyCartel* card = i < rewardsCartels.size() ? rewardsCartels[i].get() : nullptr;
    if (IsShardCurrency(reward.type)) {
      const MinionClass cls = ClassOfShard(reward.type);
      // Level 0 means the class is still locked; its first shards raise it a level before they are
      // credited themselves.
      if (SaveManager::get->GetMinionLevel(cls) == 0) {
        SaveManager::get->LevelUpMinion(cls);
        eng::log::info("unlocking " + enumName(cls));
        if (card && unlockedUnitsVisualsTemplate) {
          // Each unlock gets its own copy of the inactive template, placed over the card that
          // brought it.
          eng::Object& mark = eng::instantiate(unlockedUnitsVisualsTemplate->object(), &object());
          mark.setActive(true);
          if (auto rect = getComponent<eng::UIRect>()) rect->setAsFirstSibling();
          mark.transform().setPosition(card->transform().position());
        }
      }
    }
    // The card is shown 0.2 s before the credit, so a bank effect starts from a card that is
    // already there.
    if (card) card->Show(false);
    co_await eng::wait::seconds(0.2);
    credit(reward, card);
  }
  // One save after the loop covers all the rewards credited in it.
  if (R* r = registry.get())
    if (EconomyManager* economy = r->economyManager.get()) economy->SaveAllCurrencyValues();
  co_await eng::wait::seconds(0.35);
  // Appears only after the save, so the player cannot continue with rewards still unpaid.
  if (auto* button = buttonContinue.get()) button->object().setActive(true);
}

void LootScreen::ClickButtonContinue() {
  // The screen is hidden first, so it is already inactive when the game manager moves on.
  Hide(false);
  if (GameManager* gm = registry ? registry->game.get() : nullptr) gm->ContinueAfterLootScreen();
}

// Builds the whole screen under the canvas with the given number of cards. It does not call Init,
// so the caller must do that before Show. The registry is kept as a pointer and has to outlive the
// screen.
LootScreen& LootScreen::Build(eng::Object& canvas, R& registry, int cards) {
  EnsureBattleScreenArt();
  eng::Object& root = FullScreen(canvas, "LootScreen");
  auto& loot = root.addComponent<LootScreen>();
  loot.registry = &registry;
  const eng::Ref<LootScreen> self(&loot);

  eng::Object& bgObject = FullScreen(root, "background");
  auto& bg = bgObject.addComponent<eng::UIImage>();
  bg.setColor(glm::vec4(0.03f, 0.04f, 0.12f, 1));
  bg.raycastTarget = true;  // the screen takes the taps meant for the arena behind it
  loot.background = &bg;

  // The gift over its rays, in the upper half.
  eng::UIRect& giftCont = Rect(root, "giftCont", {0.5f, 0.5f}, {0, 330}, {520, 520});
  loot.giftCont = &giftCont;
  loot.ray = &Image(giftCont.object(), "ray", kit::sprites::kRays, {0.5f, 0.5f}, {0, 0}, {1300, 1300},
                    glm::vec4(1, 0.86f, 0.4f, 0.9f));
  loot.gift = &Image(giftCont.object(), "gift", kit::sprites::kGift, {0.5f, 0.5f}, {0, 0}, {480, 480});
  // The opened gift: the box's top edge where the closed gift's lid ends, the lid above it.
  constexpr float kLidShare = 0.42f;
  // The box is 278.4 high around -100.8 and the lid 201.6 high around 139.2, so both meet at 38.4
  // and together span -240 to 240, just like the closed gift.
  loot.giftBottom = &Image(giftCont.object(), "giftBottom", kit::sprites::kGiftBox, {0.5f, 0.5f},
                           {0, -240 * kLidShare}, {480, 480 * (1 - kLidShare)});
  loot.giftTop = &Image(giftCont.object(), "giftTop", kit::sprites::kGiftLid, {0.5f, 0.5f},
                        {0, 240 * (1 - kLidShare)}, {480, 480 * kLidShare});
  // The tap target is an object of its own, so it does not depend on the gift image, which pulses
  // and is switched off on opening.
  eng::Object& targetObject = Rect(giftCont.object(), "giftButton", {0.5f, 0.5f}, {0, 0}, {480, 480}).object();
  auto& target = targetObject.addComponent<eng::UIHitArea>();
  target.raycastTarget = true;
  targetObject.addComponent<eng::UIButton>().onClick.addPersistent(self, &LootScreen::OnClickGift);
  loot.giftButton = &target;

  // The title with an ornament at each side.
  eng::UIRect& titleCont = Rect(root, "titleCont", {0.5f, 0.5f}, {0, 820}, {1000, 200});
  loot.titleCont = &titleCont;
  loot.titleText = &Label(titleCont.object(), "titleText", "Victory!", 120, {0.5f, 0.5f}, {0, 0}, {640, 180},
                          glm::vec4(1, 0.9f, 0.45f, 1));
  loot.leftTitle = &Image(titleCont.object(), "leftTitle", kSpriteOrnament, {0.5f, 0.5f}, {-380, 0}, {110, 110},
                          glm::vec4(1, 0.9f, 0.5f, 1));
  loot.rightTitle = &Image(titleCont.object(), "rightTitle", kSpriteOrnament, {0.5f, 0.5f}, {380, 0}, {110, 110},
                           glm::vec4(1, 0.9f, 0.5f, 1));

  // The reward cards in a row under the gift.
  constexpr float kCardWidth = 240, kGap = 20;
  // Three cards give 3 x 240 + 2 x 20 = 760, which puts their centres at -260, 0 and 260.
  // centreCards takes its spacing from the first two.
  const float rowWidth = static_cast<float>(cards) * kCardWidth + static_cast<float>(cards - 1) * kGap;
  for (int i = 0; i < cards; ++i) {
    CurrencyCartelDef def = DefaultCurrencyCartelDef();
    def.name = "rewardsCartel" + std::to_string(i);
    def.size = {kCardWidth, 300};
    def.position = {-rowWidth / 2 + kCardWidth / 2 + static_cast<float>(i) * (kCardWidth + kGap), -260};
    def.fontSize = 64;
    loot.rewardsCartels.emplace_back(&BuildCurrencyCartel(root, def));
  }

  // The mark over a card whose shards unlock a class.
  eng::UIRect& mark = Rect(root, "unlockedUnitsVisualsTemplate", {0.5f, 0.5f}, {0, 0}, {240, 300});
  eng::UIImage& markIcon = Image(mark.object(), "icon", kSpriteUnlocked, {0.5f, 1}, {0, 10}, {110, 110});
  (void)markIcon;
  Label(mark.object(), "text", "Unlocked!", 46, {0.5f, 0}, {0, -30}, {300, 70}, glm::vec4(0.55f, 1, 0.55f, 1));
  // The template itself stays inactive; OpenRoutine activates only the copies.
  mark.object().setActive(false);
  loot.unlockedUnitsVisualsTemplate = &mark;

  auto& next = ButtonCool::Build(root, ButtonCoolDef{.name = "buttonContinue", .label = "Continue",
                                                     .position = {0, -800}, .size = {620, 180}});
  next.callback.addPersistent(self, &LootScreen::ClickButtonContinue);
  loot.buttonContinue = &next;
  return loot;
}

}  // namespace game
