// The squad's row of cards as the squad page and the home page build it.

#include "engine/ui/ui.h"
#include "game/menu/menu_layout.h"
#include "game/menu/squad_composition.h"
#include "game/ui/button_base.h"

namespace game {

// Creates the card's objects and stores a reference to each part that Init and ShowLockLook fill
// or switch later. Texts and sprites are placeholders until Init runs. The root gets a size but no
// position, because the row's layout places it.
MainMenuSquadCard& MainMenuSquadCard::Build(eng::Object& row, int slot, const SquadCardDef& def,
                                            const eng::Ref<MainMenu>& shell) {
  eng::Object& root = eng::Object::create("slot" + std::to_string(slot), &row);
  eng::uiRect(root).setSizeDelta(def.size);
  ButtonBase& tap = ButtonBase::BuildOn(root);
  auto& card = root.addComponent<MainMenuSquadCard>();
  card.mainMenu = shell;
  card.itemButton = tap;
  // The listener is bound through a reference to the card, together with the method to call.
  tap.callback.addPersistent(eng::Ref<MainMenuSquadCard>(&card), &MainMenuSquadCard::OnMinionCardClicked);
  // The layout with faces is also the one with a locked look, so a single flag controls both.
  card.BuildBackgrounds(root, def.dieWithFaces);
  card.portrait = menu::Picture(root, "portrait", "", {0.5f, 1}, {0, def.portraitTop}, glm::vec2(def.portraitSize));
  card.nameText = menu::Text(root, "nameText", {0.5f, 1}, {0, def.nameTop}, def.nameSize,
                             {.text = "Unit", .size = def.nameFontSize});
  card.levelText = menu::LevelBadge(root, {0, 1}, {8, -8}, def.levelSize, def.levelFontSize);
  // The small layout ends here. Its outline, faces label and grey-outs stay empty, which Init and
  // ShowLockLook allow for.
  if (!def.dieWithFaces) {
    card.diceImage = menu::Picture(root, "diceImage", "", {0.5f, 0}, {0, 14}, glm::vec2(def.dieSize));
    return card;
  }
  // The outline is 84 wide at (8, 12) and the die 76 at (12, 16), which leaves an even border of
  // 4. Both get the same sprite in Init, so the outline follows the die's shape.
  card.diceImageOutline = menu::Picture(root, "diceImageOutline", "", {0, 0}, {8, 12}, {84, 84}, {0, 0, 0, 0.5f});
  card.diceImage = menu::Picture(root, "diceImage", "", {0, 0}, {12, 16}, {76, 76});
  eng::UILabel& faces = menu::Text(root, "diceFacesValuesText", {1, 0}, {-8, 14}, {150, 116}, {.size = 30});
  faces.setLineSpacing(1.1f);
  card.diceFacesValuesText = faces;
  // Must follow the creation of both pictures, since the references are dereferenced here.
  card.GreyOutWhenLocked(*card.portrait);
  card.GreyOutWhenLocked(*card.diceImage);
  return card;
}

SquadComposition& SquadComposition::Build(eng::Object& parent, const SquadCompositionDef& def,
                                          const eng::Ref<MainMenu>& shell) {
  // The row is as tall as one card. With the defaults, four cards of 245 and three gaps of 17 take
  // 1031 of the 1040 width.
  eng::Object& row = menu::Place(parent, def.name, {0.5f, 1}, {0, def.top}, {def.width, def.card.size.y});
  auto& layout = row.addComponent<eng::UIHorizontalLayout>();
  layout.spacing = def.spacing;
  layout.childAlignment = eng::ChildAlignment::MiddleCenter;
  // Without forced expansion the cards keep their own size and the set spacing, grouped in the
  // middle.
  layout.forceExpandWidth = false;
  layout.forceExpandHeight = false;
  auto& composition = row.addComponent<SquadComposition>();
  // The order of creation matters: index i here is the saved squad position that
  // SquadComposition::Init shows in the card.
  for (int i = 0; i < 4; ++i)
    composition.unitsInSquadCards.emplace_back(&MainMenuSquadCard::Build(row, i, def.card, shell));
  return composition;
}

}  // namespace game
