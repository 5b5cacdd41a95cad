#pragma once
// One counter of the top bar: the balance of one currency, and the point its flying icons reach.

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class UILabel;
class UIRect;
}

namespace game {

class EconomyManager;

class RessourcePanel : public eng::Component {
 public:
  eng::Ref<eng::UILabel> text;
  eng::Ref<eng::UIRect> animAnchor;
  CurrencyType type = CurrencyType::Soft;
  // Where Refresh reads the balance (set by the bank's Init).
  eng::Ref<EconomyManager> economy;

  void Init() {}
  // Shows the current balance.
  void Refresh();
  void Show();
  void Hide();
  // Shows `newValue` (no grouping); ends a running pulse at rest, then pulses when asked.
  void UpdateValue(int newValue, bool pulse);
  // The name of this counter's pulse tween.
  std::string PulseId() const;
};

}  // namespace game
