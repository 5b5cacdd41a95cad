#pragma once
// The squad: the four classes the player takes into battle, each in a squad card with its level
// and the faces of its equipped die. The squad page and the home page each show one.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/core.h"
#include "game/foundation/enums.h"
#include "game/menu/menu_unit_card.h"

namespace eng {
class UIImage;
class UILabel;
}  // namespace eng

namespace game {

// How a squad card is laid out; the defaults are the squad page's.
struct SquadCardDef {
  glm::vec2 size{245, 330};
  float portraitTop = -16;
  float portraitSize = 128;
  float nameTop = -146;
  glm::vec2 nameSize{236, 48};
  float nameFontSize = 38;
  float levelSize = 70;
  float levelFontSize = 38;
  // The die in the bottom-left corner beside its faces, and a locked look; otherwise the die
  // alone, centred at the bottom, of `dieSize`.
  bool dieWithFaces = true;
  float dieSize = 90;
};

// The row of the squad's four cards; the defaults are the squad page's.
struct SquadCompositionDef {
  std::string name = "topSquad";
  float top = -96;  // from the top of the parent
  float width = 1040;
  float spacing = 17;
  SquadCardDef card;
};

class MainMenuSquadCard : public MenuUnitCard {
 public:
  eng::Ref<eng::UIImage> diceImage;
  eng::Ref<eng::UIImage> diceImageOutline;
  eng::Ref<eng::UILabel> diceFacesValuesText;

  // A card "slot<slot>" of `row`, whose tap reaches OnMinionCardClicked.
  static MainMenuSquadCard& Build(eng::Object& row, int slot, const SquadCardDef& def, const eng::Ref<MainMenu>& shell);

  // Fills the card for a class; a class without data leaves the card empty.
  void Init(MinionClass mClass);
  // Outside replace mode: the unit popup; in replace mode: this slot takes the chosen class.
  void OnMinionCardClicked();
  void SetLocked() { ShowLockLook(false); }
  void SetUnlocked() { ShowLockLook(true); }
};

class SquadComposition : public eng::Component {
 public:
  std::vector<eng::Ref<MainMenuSquadCard>> unitsInSquadCards;

  // A centred row of four squad cards under `parent`.
  static SquadComposition& Build(eng::Object& parent, const SquadCompositionDef& def, const eng::Ref<MainMenu>& shell);

  // Card i shows the class at position i of the saved squad.
  void Init();
  const std::vector<eng::Ref<MainMenuSquadCard>>& UnitsInSquadCards() const { return unitsInSquadCards; }
  // The card showing this class, or none.
  MainMenuSquadCard* CardFor(MinionClass mClass) const;
};

}  // namespace game
