// The purchase button: price states, the debit and its actions, refreshes on balance changes.

#include "game/foundation/economy_manager.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/u.h"
#include "game/ui/button_purchase.h"
#include "kit_fixture.h"

namespace game::test {
namespace {

class PurchaseTest : public KitTest {
 protected:
  int bought = 0, tooExpensive = 0;
  EconomyManager& eco() { return *r->economyManager; }
  void setBalance(int v) {
    eco().ResetCurrency(CurrencyType::Soft);
    if (v) eco().AddCurrency(CurrencyType::Soft, v);
  }
  ButtonPurchase& make(int price, const std::string& before = "") {
    ButtonPurchase& b = ButtonPurchase::Build(*canvas);
    b.SetCurrencyPrice(price, CurrencyType::Soft, [this] { ++bought; }, [this] { ++tooExpensive; }, before,
                       PlacementTransaction::Upgrades);
    return b;
  }
  std::string white() const { return U::ColorToHex(glm::vec4(1)); }
};

TEST_F(PurchaseTest, PriceStateFollowsTheBalance) {
  struct Case {
    int balance;
    bool affordable;
  };
  const Case cases[] = {{35, true}, {34, false}, {100, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    setBalance(c.balance);
    ButtonPurchase& b = make(35);
    EXPECT_EQ(b.button->interactable, c.affordable);
    EXPECT_EQ(b.enabledCont->object().activeSelf(), c.affordable);
    const std::string colour = c.affordable ? white() : "FF0000FF";
    EXPECT_EQ(b.text->text(), "<color=#" + colour + "> 35</color><sprite name=glyph0>");
    const int before = bought + tooExpensive;
    tap(b.object());
    EXPECT_EQ(bought + tooExpensive - before, c.affordable ? 1 : 0);  // a greyed-out button takes no tap
    eng::destroy(b.object());
    frames();
  }
}

TEST_F(PurchaseTest, TapDebitsThenRefreshesThenRunsTheSuccessAction) {
  setBalance(50);
  ButtonPurchase& b = make(35, "Upgrade");
  bool refreshedFirst = false;
  b.onPurchaseSuccessful = [&] {
    ++bought;
    refreshedFirst = !b.button->interactable;  // 15 left: already greyed out
  };
  tap(b.object());
  EXPECT_EQ(bought, 1);
  EXPECT_TRUE(refreshedFirst);
  EXPECT_EQ(eco().GetValue(CurrencyType::Soft), 15);
  EXPECT_EQ(b.text->text(), "Upgrade<color=#FF0000FF> 35</color><sprite name=glyph0>");
  eco().AddCurrency(CurrencyType::Soft, 20);  // any credit re-enables it
  EXPECT_TRUE(b.button->interactable);
}

TEST_F(PurchaseTest, StaleButtonWithoutAutoRefreshRunsTheNotEnoughAction) {
  setBalance(40);
  ButtonPurchase& b = ButtonPurchase::Build(*canvas, {.autoRefresh = false});
  b.SetCurrencyPrice(35, CurrencyType::Soft, [this] { ++bought; }, [this] { ++tooExpensive; }, "",
                     PlacementTransaction::NotSpecified);
  eco().AddCurrency(CurrencyType::Soft, -10);
  EXPECT_TRUE(b.button->interactable);
  tap(b.object());
  EXPECT_EQ(tooExpensive, 1);
  EXPECT_EQ(bought, 0);
  EXPECT_EQ(eco().GetValue(CurrencyType::Soft), 30);
}

TEST_F(PurchaseTest, SetUpTwiceSubscribesOnce) {
  setBalance(0);
  ButtonPurchase& b = make(35);
  b.SetCurrencyPrice(20, CurrencyType::Soft, nullptr, nullptr, "", PlacementTransaction::NotSpecified);
  EXPECT_EQ(r->eventManager->onCurrencyValueChanged.listenerCount(), 1);
  eco().AddCurrency(CurrencyType::Soft, 20);
  EXPECT_TRUE(b.button->interactable);
}

TEST_F(PurchaseTest, ForceDisableHoldsTheButtonWhateverTheBalance) {
  setBalance(10);
  ButtonPurchase& b = make(35);
  const std::string text = b.text->text();
  b.ForceDisable();
  eco().AddCurrency(CurrencyType::Soft, 100);
  EXPECT_FALSE(b.button->interactable);
  EXPECT_EQ(b.text->text(), text);
  b.StopForceDisable();
  EXPECT_TRUE(b.button->interactable);
  EXPECT_EQ(b.text->text(), "<color=#" + white() + "> 35</color><sprite name=glyph0>");
}

TEST_F(PurchaseTest, FallbackModeWritesNoColourWhenAffordable) {
  setBalance(100);
  ButtonPurchase& b = ButtonPurchase::Build(*canvas);
  b.SetToCurrencyRVFallback(35, CurrencyType::Soft, [this] { ++bought; }, "", PlacementTransaction::NotSpecified);
  EXPECT_EQ(b.text->text(), " 35<sprite name=glyph0>");
  EXPECT_FALSE(b.RVIcon->object().activeSelf());
  eco().AddCurrency(CurrencyType::Soft, -100);
  EXPECT_TRUE(b.button->interactable);
  EXPECT_TRUE(b.RVIcon->object().activeSelf());
  tap(b.object());  // not paid in currency: granted at once, nothing debited
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(b.lastPurchasePaymentType, ButtonPurchase::LastPurchasePaymentType::RV);
}

TEST_F(PurchaseTest, TapBeforeSetUpOnlyLogs) {
  setBalance(100);
  ButtonPurchase& b = ButtonPurchase::Build(*canvas);
  LogCapture log;
  b.OnClickPurchase();
  EXPECT_EQ(log.count(LogLevel::Warning, "This button isnt setup!buttonPurchase"), 1u);
  EXPECT_EQ(eco().GetValue(CurrencyType::Soft), 100);
}

TEST_F(PurchaseTest, FailedDebitGrantsNothing) {
  setBalance(100);
  ButtonPurchase& b = make(10);
  b.currencyType = CurrencyType::HealerShard;  // no row in this scene's configuration
  b.price = 0;
  LogCapture log;
  b.DoPurchase();
  EXPECT_EQ(bought, 0);
}

TEST_F(PurchaseTest, DestroyedButtonsLeaveTheEvent) {
  setBalance(0);
  ButtonPurchase& gone = make(5);
  ButtonPurchase& kept = make(5);
  eng::destroy(gone.object());
  frames();
  eco().AddCurrency(CurrencyType::Soft, 5);
  EXPECT_TRUE(kept.button->interactable);
  EXPECT_EQ(r->eventManager->onCurrencyValueChanged.listenerCount(), 1);
}

}  // namespace
}  // namespace game::test
