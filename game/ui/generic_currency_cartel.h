#pragma once
// A reward card: a currency icon and an amount behind a text, revealed with a punch.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class UIImage;
class UILabel;
}

namespace game {

class GenericCurrencyCartel : public eng::Component {
 public:
  eng::Ref<eng::UIImage> icon;
  eng::Ref<eng::UILabel> quantityText;

  // Fills the card and activates it empty: icon and amount stay hidden until Show.
  void Init(CurrencyType type, int amount, const std::string& textBeforeAmount);
  // The currency's icon, and the text followed by the amount.
  void Refresh(CurrencyType type, int amount, const std::string& textBeforeAmount);
  // Reveals icon and amount; unless instant, punches both (0.2 over 0.9 s, scaled time).
  void Show(bool instant);
  void Hide();
};

struct CurrencyCartelDef {
  std::string name = "GenericCurrencyCartel";
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 position{0};
  glm::vec2 size{300, 340};
  float fontSize = 72;
};
CurrencyCartelDef DefaultCurrencyCartelDef();

GenericCurrencyCartel& BuildCurrencyCartel(eng::Object& parent, const CurrencyCartelDef& def = DefaultCurrencyCartelDef());

}  // namespace game
