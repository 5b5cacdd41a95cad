// The unit popup as the menu scene builds it: the stats view, the dice view with its list and
// templates, the switch, use and upgrade buttons.

#include "engine/ui/ui.h"
#include "game/menu/dice_details_ui.h"
#include "game/menu/dices_tooltip_popup.h"
#include "game/menu/main_menu.h"
#include "game/menu/menu_art.h"
#include "game/menu/menu_layout.h"
#include "game/menu/unit_tooltip_popup.h"
#include "game/ui/button_cool.h"
#include "game/ui/button_purchase.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_build.h"
#include "game/ui/kit_look.h"
#include "game/ui/popup_ref_holder.h"
#include "game/ui/scroll_rect_ex.h"

namespace game {

namespace {

constexpr glm::vec2 kPanel{1000, 1640};
// The card's size also sets the separator template's width of 880 and the in-use outline, which is
// 14 larger on both axes: 894 by 224.
constexpr glm::vec2 kDieCard{880, 210};
constexpr glm::vec4 kSoft{0.85f, 0.88f, 1.0f, 1};

eng::UIGroup& group(eng::Object& o) { return o.addComponent<eng::UIGroup>(); }

// A stat row: its name on the left, its value on the right.
eng::UILabel& statRow(eng::Object& parent, const std::string& name, const std::string& title, float y,
                      eng::Ref<eng::UILabel>* titleLabel = nullptr) {
  // Rows hang from the parent's top centre, so y is negative and falls further down the view. The
  // callers step it by 90 (-400, -490 and so on) and a row is 76 high, which leaves a gap of 14; a
  // taller row needs a larger step.
  eng::Object& row = menu::Place(parent, name + "Row", {0.5f, 1}, {0, y}, {820, 76});
  row.addComponent<eng::UIImage>().setColor({0, 0, 0, 0.18f});
  row.getComponent<eng::UIImage>()->setCornerRadius(20);
  row.getComponent<eng::UIImage>()->raycastTarget = false;
  eng::UILabel& t = menu::Text(row, name + "Title", {0, 0.5f}, {24, 0}, {440, 70}, {.text = title, .size = 44, .color = kSoft, .align = eng::TextAlign::Left});
  // Optional, because the return value is already the value label. The damage row asks for its
  // title too; the other rows leave it fixed.
  if (titleLabel) *titleLabel = t;
  return menu::Text(row, name, {1, 0.5f}, {-24, 0}, {360, 70}, {.text = "0", .size = 48, .align = eng::TextAlign::Right});
}

DiceDetailsUI& buildDieCardTemplate(eng::Object& parent, const eng::Ref<MainMenu>& shell) {
  ButtonCool& button = ButtonCool::Build(parent, {.name = "diceUITemplate", .size = kDieCard, .color = {0.28f, 0.38f, 0.64f, 1}});
  // The card component goes on the button's own object, so the tap area and the card's contents
  // are moved, hidden and removed as one.
  eng::Object& root = button.object();
  auto& card = root.addComponent<DiceDetailsUI>();
  card.diceButton = button;
  card.mainMenu = shell;
  button.callback.addPersistent(eng::Ref<DiceDetailsUI>(&card), &DiceDetailsUI::OnClick);
  card.DiceImage = menu::Picture(root, "DiceImage", "", {0, 0.5f}, {24, 0}, {150, 150});
  card.diceStyleText = menu::Text(root, "diceStyleText", {0, 1}, {196, -14}, {400, 60}, {.text = "Normal", .size = 46, .align = eng::TextAlign::Left});
  card.facesTitleText = menu::Text(root, "facesTitleText", {0, 0}, {196, 96}, {160, 50}, {.text = "Faces", .size = 34, .color = kSoft, .align = eng::TextAlign::Left});
  card.diceFacesText = menu::Text(root, "diceFacesText", {0, 0}, {350, 14}, {300, 130}, {.size = 40, .align = eng::TextAlign::Left});
  card.dmgTitleText = menu::Text(root, "dmgTitleText", {1, 1}, {-24, -18}, {200, 50}, {.text = "Damage", .size = 34, .color = kSoft, .align = eng::TextAlign::Right});
  card.diceDamageText = menu::Text(root, "diceDamageText", {1, 0}, {-40, 40}, {120, 90}, {.text = "3", .size = 64, .color = kit::kGold, .align = eng::TextAlign::Right});
  card.separator = menu::Picture(root, "separator", "", {0, 0.5f}, {196, 0}, {0, 0});
  card.separator->object().setActive(false);
  // Replaces the position and zero size passed to Picture: a bar 4 wide and 150 high, 660 from the
  // card's left edge, three quarters of its 880 width. It stays switched off in the template.
  eng::UIRect& sep = eng::uiRect(card.separator->object());
  sep.setAnchoredPosition({660, 0});
  sep.setSizeDelta({4, 150});
  card.separator->setColor({1, 1, 1, 0.25f});
  card.lockedDiceText = menu::Text(root, "lockedDiceText", {0.5f, 0.5f}, {60, 0}, {500, 80}, {.text = "Locked", .size = 50});
  card.lockedDiceText->object().setActive(false);
  // Centred on the card and 14 larger, so the frame stands out 7 past each edge. Slicing keeps its
  // corners from stretching, and the aspect must be let go or the sprite would not fill the wide
  // 894 by 224 rect.
  eng::UIImage& outline = menu::Picture(root, "inUseOutline", menu::kCardFrameSprite, {0.5f, 0.5f}, {0, 0}, kDieCard + 14.0f, {0.45f, 0.95f, 0.40f, 1});
  outline.setType(eng::ImageType::Sliced);
  outline.setPreserveAspect(false);
  card.inUseOutline = outline;
  card.inUseCheckmark = menu::Picture(root, "inUseCheckmark", menu::kCheckSprite, {1, 0.5f}, {-180, 0}, {70, 70}, {0.45f, 0.95f, 0.40f, 1});
  // Greying is a separate component on the die picture and on the button's enabled graphic, added
  // switched off, so a new card starts in full colour. The card keeps references to both effects.
  // The casts give the two pointers one common type for the list, and both must be set before this
  // loop.
  for (eng::UIGraphic* g : {static_cast<eng::UIGraphic*>(card.DiceImage.get()), static_cast<eng::UIGraphic*>(button.enabledCont.get())}) {
    auto& grey = g->object().addComponent<eng::UIGreyOut>();
    grey.setEnabled(false);
    card.visualsToGreyOut.emplace_back(&grey);
  }
  return card;
}

UIDiceSeparator& buildSeparatorTemplate(eng::Object& parent) {
  eng::Object& root = menu::Place(parent, "separatorTemplate", {0.5f, 0.5f}, {0, 0}, {kDieCard.x, 80});
  auto& sep = root.addComponent<UIDiceSeparator>();
  sep.SeparatorTitle = menu::Text(root, "SeparatorTitle", {0, 0.5f}, {10, 0}, {600, 70}, {.text = "Common", .size = 50, .color = kit::kGold, .align = eng::TextAlign::Left});
  return sep;
}

// A popup inside the popup: it fills the dice view and gets its reference holder put together by
// hand here, where the outer popup gets its own from PopupBase::Build. It brings no panel of its
// own, so the outer panel shows behind the cards.
DicesTooltipPopup& buildDiceList(eng::Object& parent, const eng::Ref<MainMenu>& shell) {
  eng::Object& root = kit::Fill(parent, "diceTooltipsSubmenu");
  auto& holder = root.addComponent<PopupRefHolder>();
  eng::Object& bg = kit::Fill(root, "background");
  auto& bgImage = bg.addComponent<eng::UIImage>();
  // Fully clear and no raycast target, in step with baseAlphaBackground of 0 below: the nested
  // list must neither dim the outer popup nor take its taps.
  bgImage.setColor({0, 0, 0, 0});
  bgImage.raycastTarget = false;
  holder.background = bgImage;
  eng::Object& cont = kit::Fill(root, "cont");
  holder.cont = eng::uiRect(cont);
  holder.canvas = group(cont);
  auto& list = root.addComponent<DicesTooltipPopup>();
  list.refHolder = holder;
  list.baseAlphaBackground = 0;
  list.closingType = PopupCloseType::Fade;
  list.mainMenu = shell;
  // The 350 at the bottom keeps the cards clear of the switch button, which is centred 270 up and
  // 120 high and so reaches 330.
  eng::Object& view = kit::Fill(cont, "diceScrollRect", {40, 350, 40, 10});
  view.addComponent<eng::UIHitArea>();
  view.addComponent<eng::UIMask>().showGraphic = false;
  auto& scroll = view.addComponent<ScrollRectEx>();
  scroll.horizontal = false;
  scroll.vertical = true;
  eng::Object& content = eng::Object::create("diceUICont", &view);
  eng::UIRect& cr = eng::uiRect(content);
  // Pinned to the view's top edge and stretched to its width, with the pivot at the top, so the
  // list grows downward as cards are added and its first row stays put.
  cr.setAnchors({0, 1}, {1, 1});
  cr.setPivot({0.5f, 1});
  cr.setSizeDelta({0, 0});
  // The column's preferred height drives the content's height through the fitter below, and that
  // is what gives the scroll its range. Three cards of 210 ask for 3 * 210 + 2 * 18 + 30 of
  // padding = 696. With expansion off, spare room is not shared out among the cards.
  auto& column = content.addComponent<eng::UIVerticalLayout>();
  column.spacing = 18;
  column.childAlignment = eng::ChildAlignment::UpperCenter;
  column.forceExpandHeight = false;
  column.forceExpandWidth = false;
  column.padding = {0, 0, 10, 20};
  content.addComponent<eng::UIContentFitter>().verticalFit = eng::UIContentFitter::Fit::PreferredSize;
  scroll.content = cr;
  list.diceScrollRect = scroll;
  list.diceUICont = eng::Ref<eng::Object>(content);
  // Same label as the stats view's button but another handler: this one calls the list, that one
  // the outer popup.
  ButtonCool& use = ButtonCool::Build(cont, {.name = "OnClickUseButton", .label = "Use", .anchor = {0.5f, 0},
                                             .position = {0, 100}, .size = {420, 140}});
  use.callback.addPersistent(eng::Ref<DicesTooltipPopup>(&list), &DicesTooltipPopup::OnClickUseButton);
  list.useButton = use;
  // The parent is switched off, not the templates, whose own active flags stay on. They remain
  // hidden here, while a copy placed under an active parent shows without being switched on.
  eng::Object& templates = eng::Object::create("templates", &root);
  templates.setActive(false);
  list.diceUITemplate = buildDieCardTemplate(templates, shell);
  list.separatorTemplate = buildSeparatorTemplate(templates);
  return list;
}

}  // namespace

// The title row and the upgrade and switch buttons hang on the shared container, and the two views
// fill the space between as siblings. Hiding one view therefore leaves the title and those buttons
// in place.
UnitTooltipPopup& UnitTooltipPopup::Build(eng::Object& parent, const eng::Ref<MainMenu>& shell) {
  auto& popup = PopupBase::Build<UnitTooltipPopup>(parent, {.name = "UnitTooltipPopup", .size = kPanel});
  popup.mainMenu = shell;
  eng::Object& cont = popup.refHolder->cont->object();
  popup.titleIcon = menu::Picture(cont, "titleIcon", "", {0.5f, 1}, {-330, -50}, {100, 100});
  popup.classNameText = menu::Text(cont, "classNameText", {0.5f, 1}, {0, -50}, {560, 100}, {.text = "Unit", .size = 76});

  // Both views use this same inset and lie over each other, so one at a time should be visible;
  // each has its own group for that. The 160 clears the title row, which starts 50 down and is 100
  // high.
  eng::Object& stats = kit::Fill(cont, "minionDetails", {0, 0, 0, 160});
  popup.minionDetails = group(stats);
  popup.classPortrait = menu::Picture(stats, "classPortrait", "", {0.5f, 1}, {0, -10}, {280, 280});
  popup.levelText = menu::Text(stats, "levelText", {0.5f, 1}, {0, -300}, {600, 76}, {.text = "Level 1", .size = 58, .color = kit::kGold});
  popup.forceTextValue = statRow(stats, "forceTextValue", "Damage", -400, &popup.forceText);
  popup.hpText = statRow(stats, "hpText", "HP", -490);
  popup.firerateText = statRow(stats, "firerateText", "Fire rate", -580);
  popup.diceCooldownText = statRow(stats, "diceCooldownText", "Dice cooldown", -670);
  popup.typeText = statRow(stats, "typeText", "Type", -760);
  eng::UILabel& effect = menu::Text(stats, "specialEffectText", {0.5f, 1}, {0, -860}, {840, 110}, {.size = 40, .color = kSoft});
  effect.setWrap(true);
  popup.specialEffectText = effect;
  popup.currentDiceIcon = menu::Picture(stats, "currentDiceIcon", "", {0.5f, 1}, {-360, -990}, {96, 96});
  popup.diceFacesValuesText = menu::Text(stats, "diceFacesValuesText", {0.5f, 1}, {60, -1000}, {700, 80}, {.size = 46});
  ButtonCool& use = ButtonCool::Build(stats, {.name = "useClassBtn", .label = "Use", .anchor = {0.5f, 0},
                                              .position = {230, 100}, .size = {380, 140}});
  use.callback.addPersistent(eng::Ref<UnitTooltipPopup>(&popup), &UnitTooltipPopup::OnClickUseButton);
  popup.useClassBtn = use;
  // The badge covers the very spot of the use button, so the two are alternatives. It is placed by
  // its bottom edge at 30 and the button by its centre at 100: 30 + 140 / 2 = 100. Move or resize
  // them together.
  eng::Object& used = menu::Place(stats, "classUsed", {0.5f, 0}, {230, 30}, {380, 140});
  kit::Panel(used, kit::kGrey, 40).object().getComponent<eng::UIImage>()->raycastTarget = false;
  menu::Text(kit::Fill(used, "label"), {.text = "In squad", .size = 52});
  popup.classUsed = eng::uiRect(used);

  eng::Object& dice = kit::Fill(cont, "diceDetails", {0, 0, 0, 160});
  popup.diceDetails = group(dice);
  popup.diceTooltipsSubmenu = buildDiceList(dice, shell);

  // Spans -430 to 30 across, just left of the use button's 40 to 420. The dice list's own button
  // spans -210 to 210 at the same height, so this one has to be hidden while the dice view shows;
  // hiding the stats group does not do it, as the button is outside it.
  ButtonPurchase& upgrade = ButtonPurchase::Build(
      cont, {.button = {.name = "upgradeBtn", .label = " 35", .anchor = {0.5f, 0}, .position = {-200, 100},
                        .size = {460, 140}, .color = kit::kGreen, .fontSize = 48}});
  upgrade.object().setActive(false);  // shown once a class has set its price
  popup.upgradeBtn = upgrade;
  ButtonCool& details = ButtonCool::Build(cont, {.name = "SwitchDetails", .label = "Dices", .anchor = {0.5f, 0},
                                                 .position = {0, 270}, .size = {380, 120}, .color = kit::kBlue, .fontSize = 52});
  details.callback.addPersistent(eng::Ref<UnitTooltipPopup>(&popup), &UnitTooltipPopup::SwitchDetails);
  // Kept apart from the button so the caption can be changed when the view does; it starts as
  // "Dices".
  popup.detailsButtonText = details.text;
  return popup;
}

}  // namespace game
