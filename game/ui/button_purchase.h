#pragma once
// A call-to-action button that charges a price in one currency: it shows the price with the
// currency's glyph, greys itself out with the price in the too-expensive colour while the balance
// is short, follows every balance change, and on a tap debits the price through EconomyManager
// and runs the success action, or runs the not-enough action.
//
//   auto& buy = ButtonPurchase::Build(card, ButtonPurchaseDef{{.name = "upgradeBtn"}});
//   buy.SetCurrencyPrice(35, CurrencyType::Soft, onBought, onTooExpensive, "", PlacementTransaction::Upgrades);

#include <functional>
#include <string>

#include <glm/vec4.hpp>

#include "game/ui/button_cool.h"

namespace eng {
class UISoftShadow;
}

namespace game {

class EconomyManager;
class EventManager;

struct ButtonPurchaseDef {
  ButtonCoolDef button{.name = "buttonPurchase", .label = " 10", .color = kit::kOrange};
  bool autoRefresh = true;
};

class ButtonPurchase : public ButtonCool {
 public:
  enum class ButtonPurchaseType { Currency = 0, RV = 1, CurrencyRVFallback = 2 };
  enum class LastPurchasePaymentType { Currency = 0, RV = 1 };

  eng::Ref<eng::UIImage> RVIcon;
  bool autoRefresh = true;
  ButtonPurchaseType type = ButtonPurchaseType::Currency;
  CurrencyType currencyType = CurrencyType::Soft;
  int price = 10;
  bool setupDone = false;
  std::function<void()> onPurchaseSuccessful;
  std::function<void()> onClickWithNotEnoughCurrency;
  PlacementTransaction transactionPlacement = PlacementTransaction::NotSpecified;
  glm::vec4 originalPriceColor{1};
  std::string textBefore;
  LastPurchasePaymentType lastPurchasePaymentType = LastPurchasePaymentType::Currency;
  eng::Ref<eng::UISoftShadow> textShadow;
  bool forceDisable = false;
  // The balances and their change event; the registry's when not set at wake.
  eng::Ref<EconomyManager> economy;
  eng::Ref<EventManager> events;

  static ButtonPurchase& Build(eng::Object& parent, const ButtonPurchaseDef& def = {});

  // The button's wake, the label's colour and shadow, Refresh.
  void onWake() override;
  void onEnable() override { Refresh(); }
  // Shows the price state: affordable (enabled) or too expensive (greyed out); held disabled by
  // ForceDisable. Logs and changes nothing more before a set-up.
  void Refresh() override;

  // The tap. Before any set-up it only logs.
  virtual void OnClickPurchase();
  virtual bool CanPurchase();
  // Debits the price; the success action runs only when the debit went through.
  virtual void DoPurchase();
  virtual void SetCurrencyPrice(int _price, CurrencyType _currencyType, std::function<void()> _onPurchaseSuccessful,
                                std::function<void()> _onClickWithNotEnoughCurrency, const std::string& _textBefore,
                                PlacementTransaction _transactionPlacement);
  virtual void SetToCurrencyRVFallback(int _price, CurrencyType _currencyType,
                                       std::function<void()> _onPurchaseSuccessful, const std::string& _textBefore,
                                       PlacementTransaction _transactionPlacement);
  // textBefore, the price (in colour tags when colorText is not empty), the currency's glyph.
  virtual void SetPriceText(const std::string& _textBefore, int _price, CurrencyType priceType,
                            const std::string& colorText);

  void ForceDisable();
  void StopForceDisable();
  void SetRV(std::function<void()> _onPurchaseSuccessful, const std::string& displayedMessage,
             PlacementTransaction _transactionPlacement);
  // A short shake of the rotation.
  void FailFeedback();

  void onDestroy() override;

 private:
  void takeServices();
  void subscribe();
  bool subscribed_ = false;
};

}  // namespace game
