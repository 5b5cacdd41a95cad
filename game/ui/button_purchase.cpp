/*
 * Sells something for a currency price or through the RV mode, and keeps the button's look in step
 * with the balance. A set-up call (SetCurrencyPrice, SetToCurrencyRVFallback or SetRV) stores the
 * terms and the actions, marks setupDone and calls Refresh. Both currency set-ups also subscribe
 * to balance changes, which call Refresh again. A tap goes to OnClickPurchase, which checks the
 * balance anew and either debits through DoPurchase, grants without a debit or runs the not-enough
 * action.
 */
#include "game/ui/button_purchase.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/u.h"
#include "game/ui/kit_art.h"

namespace game {

namespace {

// Adding and removing both build their listener here, so they name the same object and method.
auto refreshOf(ButtonPurchase* b) {
  return eng::Listener::member(eng::Ref<ButtonPurchase>(b), &ButtonPurchase::Refresh);
}

}  // namespace

ButtonPurchase& ButtonPurchase::Build(eng::Object& parent, const ButtonPurchaseDef& def) {
  const Parts parts = BuildParts(parent, def.button);
  auto& b = parts.root->addComponent<ButtonPurchase>();
  // OnClick is left unbound: the tap runs OnClickPurchase, bound below, and callback is not
  // invoked by it.
  Wire(b, parts, def.button, false);
  parts.text->object().setActive(true);  // the price always shows
  b.autoRefresh = def.autoRefresh;
  parts.button->onClick.addPersistent(eng::Ref<ButtonPurchase>(&b), &ButtonPurchase::OnClickPurchase);
  eng::Object& rv = eng::Object::create("RVIcon", parts.root);
  auto& rect = eng::uiRect(rv);
  rect.setAnchors({1, 0.5f}, {1, 0.5f});
  // At a height of 170 the icon sits 68 in from the right edge with a side of 85.
  rect.setAnchoredPosition({-def.button.size.y * 0.4f, 0});
  rect.setSizeDelta(glm::vec2(def.button.size.y * 0.5f));
  auto& icon = rv.addComponent<eng::UIImage>();
  icon.setSprite(kit::sprites::kRV);
  icon.setPreserveAspect(true);
  icon.raycastTarget = false;
  rv.setActive(false);
  b.RVIcon = &icon;
  parts.root->setActive(true);
  return b;
}

// Fills only empty references, so a manager assigned beforehand is kept. It is called again on
// subscribing and on each balance check, in case the registry did not exist at wake.
void ButtonPurchase::takeServices() {
  if (!R::get) return;
  if (!economy) economy = R::get->economyManager;
  if (!events) events = R::get->eventManager;
}

void ButtonPurchase::onWake() {
  ButtonCool::onWake();
  takeServices();
  if (auto* label = text.get()) {
    // Taken before a set-up paints the label white; Refresh later writes this colour into the
    // price text.
    originalPriceColor = label->color();
    textShadow = label->getComponent<eng::UISoftShadow>();
  }
  Refresh();
}

void ButtonPurchase::subscribe() {
  // Set-up may run many times on one button, but one subscription is enough. Without an event
  // manager the flag stays false and the next set-up tries again.
  if (!autoRefresh || subscribed_) return;
  takeServices();
  if (auto* hub = events.get()) {
    hub->AddCallbackToEvent(ActionType::onCurrencyValueChanged, refreshOf(this));
    subscribed_ = true;
  }
}

void ButtonPurchase::onDestroy() {
  ButtonCool::onDestroy();
  if (auto* hub = events.get(); hub && subscribed_)
    hub->RemoveCallbackToEvent(ActionType::onCurrencyValueChanged, refreshOf(this));
  subscribed_ = false;
}

void ButtonPurchase::SetCurrencyPrice(int _price, CurrencyType _currencyType,
                                      std::function<void()> _onPurchaseSuccessful,
                                      std::function<void()> _onClickWithNotEnoughCurrency,
                                      const std::string& _textBefore, PlacementTransaction _transactionPlacement) {
  textBefore = _textBefore;
  type = ButtonPurchaseType::Currency;
  currencyType = _currencyType;
  if (auto* rv = RVIcon.get()) rv->object().setActive(false);
  // DoPurchase adds the negated price, so a price of -5 would pay the player 5.
  if (_price < 0) {
    eng::log::warning("A purchase button's price below 0 is taken as 0", *this);
    _price = 0;
  }
  price = _price;
  onPurchaseSuccessful = std::move(_onPurchaseSuccessful);
  onClickWithNotEnoughCurrency = std::move(_onClickWithNotEnoughCurrency);
  transactionPlacement = _transactionPlacement;
  if (auto* label = text.get()) label->setColor(glm::vec4(1));
  // Must precede Refresh, which only logs a warning until this is set.
  setupDone = true;
  subscribe();
  Refresh();
}

void ButtonPurchase::SetToCurrencyRVFallback(int _price, CurrencyType _currencyType,
                                             std::function<void()> _onPurchaseSuccessful,
                                             const std::string& _textBefore,
                                             PlacementTransaction _transactionPlacement) {
  textBefore = _textBefore;
  type = ButtonPurchaseType::CurrencyRVFallback;
  currencyType = _currencyType;
  if (auto* rv = RVIcon.get()) rv->object().setActive(false);
  price = std::max(0, _price);
  onPurchaseSuccessful = std::move(_onPurchaseSuccessful);
  // This mode has no not-enough case, since a short balance leads to the RV branch; an action from
  // an earlier set-up is dropped.
  onClickWithNotEnoughCurrency = nullptr;
  transactionPlacement = _transactionPlacement;
  setupDone = true;
  subscribe();
  Refresh();
}

void ButtonPurchase::SetRV(std::function<void()> _onPurchaseSuccessful, const std::string& displayedMessage,
                           PlacementTransaction _transactionPlacement) {
  Enable();
  type = ButtonPurchaseType::RV;
  if (auto* rv = RVIcon.get()) rv->object().setActive(true);
  transactionPlacement = _transactionPlacement;
  if (auto* label = text.get()) label->setText(displayedMessage);
  onPurchaseSuccessful = std::move(_onPurchaseSuccessful);
  setupDone = true;
  Refresh();
}

void ButtonPurchase::SetPriceText(const std::string& _textBefore, int _price, CurrencyType priceType,
                                  const std::string& colorText) {
  // The text "Buy" and a price of 35 give "Buy 35" followed by the glyph. The colour tags wrap the
  // number only, so neither the leading text nor the glyph is tinted.
  std::string s = _textBefore;
  if (!colorText.empty()) s += "<color=#" + colorText + ">";
  s += " " + std::to_string(_price);
  if (!colorText.empty()) s += "</color>";
  s += "<sprite name=" + EconomyManager::GetCurrency(priceType).currencySpriteAtlasSpriteName + ">";
  // The label's shadow is drawn over its inline sprites too.
  if (auto* label = text.get()) label->setText(s);
}

bool ButtonPurchase::CanPurchase() {
  takeServices();
  EconomyManager* eco = economy.get();
  // A balance equal to the price is enough: 35 buys at 35. Without an economy manager nothing is
  // affordable.
  return eco && eco->GetValue(currencyType) >= price;
}

void ButtonPurchase::Refresh() {
  // Runs first because it stops the effects and enables the button; the branches below may then
  // disable it again.
  ButtonCool::Refresh();
  if (!setupDone) {
    eng::log::warning("Trying to refresh a purchase button that's not setup", *this);
    return;
  }
  // Checked ahead of the balance, so a balance change cannot re-enable a button held disabled.
  if (forceDisable) {
    Disable();
    return;
  }
  const glm::vec4 tooExpensive = R::get && R::get->colors ? R::get->colors->priceTooExpensiveColor : kit::kRed;
  switch (type) {
    case ButtonPurchaseType::Currency:
      if (CanPurchase()) {
        SetPriceText(textBefore, price, currencyType, U::ColorToHex(originalPriceColor));
        Enable();
      } else {
        SetPriceText(textBefore, price, currencyType, U::ColorToHex(tooExpensive));
        Disable();
      }
      break;
    case ButtonPurchaseType::CurrencyRVFallback: {
      const bool can = CanPurchase();
      SetPriceText(textBefore, price, currencyType, can ? "" : U::ColorToHex(tooExpensive));
      // Stays tappable when the balance is short, because the RV branch remains; the icon then
      // tells which of the two a tap will use.
      Enable();
      if (auto* rv = RVIcon.get()) rv->object().setActive(!can);
      break;
    }
    // The text was written by SetRV and the button was enabled above, and no balance matters here.
    case ButtonPurchaseType::RV: break;
  }
}

void ButtonPurchase::OnClickPurchase() {
  if (!setupDone) {
    // Going on would charge the default price for nothing.
    eng::log::warning("This button isnt setup!" + object().name(), object());
    return;
  }
  // The balance is read at the tap, not taken from the last Refresh. In fallback mode a price of
  // 35 with a balance of 20 goes this way and debits nothing.
  if (type == ButtonPurchaseType::RV || (type == ButtonPurchaseType::CurrencyRVFallback && !CanPurchase())) {
    // Stored before the action runs, so the action can read how it was paid.
    lastPurchasePaymentType = LastPurchasePaymentType::RV;
    if (onPurchaseSuccessful) onPurchaseSuccessful();
  } else if (CanPurchase()) {
    DoPurchase();
  } else if (onClickWithNotEnoughCurrency) {
    onClickWithNotEnoughCurrency();
  }
}

void ButtonPurchase::DoPurchase() {
  lastPurchasePaymentType = LastPurchasePaymentType::Currency;
  EconomyManager* eco = economy.get();
  // A price of 35 is added as -35. A missing manager counts as -1, the same as a failed debit, so
  // the success action does not run.
  const int result = eco ? eco->AddCurrency(currencyType, -price, transactionPlacement, true) : -1;
  if (result < 0) {
    eng::log::warning("A purchase whose debit failed is not granted", *this);
    return;
  }
  if (onPurchaseSuccessful) onPurchaseSuccessful();
}

void ButtonPurchase::ForceDisable() {
  forceDisable = true;
  Refresh();
}

void ButtonPurchase::StopForceDisable() {
  forceDisable = false;
  Refresh();
}

void ButtonPurchase::FailFeedback() {
  const eng::Ref<eng::Object> self(&object());
  // Ends a shake still running, so that repeated failures do not start from a tilted angle.
  eng::Tween::complete(self, false);
  eng::Tween::shakeRotation(self, glm::vec3(0, 0, 45), 0.5f, 5, 45, true);
}

}  // namespace game
