#pragma once
// The first screen after a won match: a gift pops in over turning rays and
// pulses until tapped; it opens, each shard card is revealed and credited in
// turn (a class these shards unlock is unlocked at once and marked), and the
// continue button hands over to the result popup.

#include <vector>

#include "engine/core/core.h"
#include "game/foundation/economy_data.h"
#include "game/foundation/enums.h"
#include "game/ui/ui_screen.h"

namespace eng {
class UIGraphic;
class UIImage;
class UILabel;
class UIRect;
}  // namespace eng

namespace game {

class ButtonCool;
class GameManager;
class GenericCurrencyCartel;
class R;

class LootScreen : public eng::Component, public UIScreen {
 public:
  static constexpr const char* kPulseTweenId = "LootChestPulse";

  eng::Ref<eng::UIImage> background;
  eng::Ref<eng::UIRect> giftCont;
  eng::Ref<eng::UIRect> titleCont;
  eng::Ref<eng::UIImage> ray;
  eng::Ref<eng::UIImage> gift;
  eng::Ref<eng::UIImage> giftTop;
  eng::Ref<eng::UIImage> giftBottom;
  eng::Ref<eng::UIGraphic> giftButton;  // the gift's touch target
  eng::Ref<ButtonCool> buttonContinue;
  eng::Ref<eng::UILabel> titleText;
  eng::Ref<eng::UIImage> leftTitle;
  eng::Ref<eng::UIImage> rightTitle;
  float baseAlphaBackground = 0.9f;
  std::vector<eng::Ref<GenericCurrencyCartel>> rewardsCartels;
  eng::Ref<eng::UIRect> unlockedUnitsVisualsTemplate;
  std::vector<CurrencyWithAmount> rewards;
  float baseBgAlpha = 0;
  eng::Ref<R> registry;  // the battle's registry: the match, the currency core and the top bar

  void Init() override;
  void Show() override { Show({}); }
  // Shows the gift for these rewards (the match flow, after a win).
  void Show(const std::vector<CurrencyWithAmount>& rewards);
  void Hide() override { Hide(false); }
  void Hide(bool instant);
  void ShowBackground(bool instant);
  // The tap on the gift: opens it once.
  void OnClickGift();
  // Hides the screen and opens the result popup as a win.
  void ClickButtonContinue();

  eng::Routine AnimShowRoutine();
  eng::Routine OpenRoutine();

  // The screen on the battle canvas, with `cards` reward cards.
  static LootScreen& Build(eng::Object& canvas, R& registry, int cards);

 private:
  void credit(const CurrencyWithAmount& reward, const GenericCurrencyCartel* card);
  void centreCards();
  bool opened_ = false;
  float rowSpacing_ = 0;
  bool hasRowSpacing_ = false;
};

// Whether a reward unlocks a class: a shard currency (type above Hard); its class.
bool IsShardCurrency(CurrencyType type);
MinionClass ClassOfShard(CurrencyType type);

}  // namespace game
