// The cheats menu as the first scene builds it: its own canvas above every screen of both
// scenes, the small button that opens the panel, the panel with a control for each command, and
// the popups for the typed values and the save's text.

#include "engine/ui/ui.h"
#include "game/cheats/cheats_date_time_menu.h"
#include "game/cheats/cheats_menu.h"
#include "game/foundation/save_manager.h"
#include "game/ui/button_cool.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_build.h"
#include "game/ui/kit_look.h"
#include "game/ui/popup_base.h"
#include "game/ui/text_input.h"

namespace game {

namespace {

// Above the scenes' screens, their covers and the matchmaking overlay.
constexpr int kCheatsOrder = 300;
constexpr glm::vec2 kPanel{1040, 1780};
constexpr glm::vec4 kPurple{0.55f, 0.35f, 0.85f, 1};
constexpr glm::vec4 kSoft{0.85f, 0.88f, 1.0f, 1};
constexpr glm::vec4 kWarning{1.0f, 0.55f, 0.45f, 1};
// Top-left, top-right, top-left, top-right, top-left.
const std::vector<CheatsInputTypes> kInputsToShow = {CheatsInputTypes::TopLeft, CheatsInputTypes::TopRight,
                                                     CheatsInputTypes::TopLeft, CheatsInputTypes::TopRight,
                                                     CheatsInputTypes::TopLeft};

using Command = void (CheatsMenu::*)();

ButtonCool& command(eng::Object& parent, const eng::Ref<CheatsMenu>& menu, const std::string& name,
                    const std::string& label, glm::vec2 position, glm::vec2 size, Command method,
                    glm::vec4 color = kit::kBlue) {
  ButtonCool& button = ButtonCool::Build(
      parent, ButtonCoolDef{.name = name, .label = label, .position = position, .size = size, .color = color, .fontSize = 52});
  button.callback.addPersistent(menu, method);
  return button;
}

eng::UITextField& field(eng::Object& parent, const std::string& name, glm::vec2 position) {
  return BuildTextInput(parent, TextInputDef{.name = name, .position = position, .size = {600, 130}, .fontSize = 60});
}

eng::UILabel& caption(eng::Object& parent, const std::string& name, const std::string& text, glm::vec2 position,
                      float width = 760) {
  return kit::Text(parent, name, text, 48, {0.5f, 0.5f}, position, {width, 70}, kSoft);
}

// The refusal line of a popup, hidden until a typed value is refused.
eng::UILabel& errorLine(eng::Object& parent, const std::string& name, glm::vec2 position) {
  eng::UILabel& l = kit::Text(parent, name, "", 40, {0.5f, 0.5f}, position, {800, 110}, kWarning);
  l.setWrap(true);
  l.setRichText(false);
  l.object().setActive(false);
  return l;
}

eng::Object& content(PopupBase& popup) { return popup.refHolder->cont->object(); }

void buildPanel(eng::Object& root, CheatsMenu& menu, const eng::Ref<CheatsMenu>& self) {
  eng::Object& cont = kit::Fill(root, "menuCont");
  auto& dim = cont.addComponent<eng::UIImage>();
  dim.setColor({0.02f, 0.03f, 0.08f, 0.75f});
  dim.raycastTarget = true;  // nothing under the panel takes a tap
  menu.menuCont = cont;

  eng::Object& panel = kit::Place(cont, "panel", {0.5f, 0.5f}, {0, -20}, kPanel);
  kit::Panel(panel, {0.20f, 0.16f, 0.34f, 1}, 56).object().getComponent<eng::UIImage>()->raycastTarget = true;
  const float top = kPanel.y * 0.5f;
  kit::Text(panel, "title", "Cheats", 80, {0.5f, 0.5f}, {0, top - 100}, {700, 110});
  command(panel, self, "HideMenu", "X", {kPanel.x * 0.5f - 95, top - 95}, {120, 120}, &CheatsMenu::HideMenu, kit::kRed);
  menu.globalLevelText =
      kit::Text(panel, "globalLevelText", "Level 1", 60, {0.5f, 0.5f}, {0, top - 230}, {700, 90}, kit::kGold);

  // Two columns of commands.
  const glm::vec2 wide{460, 140};
  const float left = -245, right = 245, step = 170;
  float y = top - 390;
  command(panel, self, "UnlockAllMinions", "Unlock all units", {left, y}, wide, &CheatsMenu::UnlockAllMinions, kit::kGreen);
  command(panel, self, "ClearSave", "Clear save", {right, y}, wide, &CheatsMenu::ClearSave, kit::kRed);
  y -= step;
  command(panel, self, "ProgressByOneLevel", "Level +1", {left, y}, wide, &CheatsMenu::ProgressByOneLevel);
  command(panel, self, "OpenJumpToLevelPopup", "Jump to level", {right, y}, wide, &CheatsMenu::OpenJumpToLevelPopup);
  y -= step;
  command(panel, self, "OpenTrophiesPopup", "Trophies", {left, y}, wide, &CheatsMenu::OpenTrophiesPopup);
  command(panel, self, "OpenGainCurrencyPopup", "Add currency", {right, y}, wide, &CheatsMenu::OpenGainCurrencyPopup);
  y -= step;
  command(panel, self, "ShowSaveProgressionStateDebugger", "Show save", {left, y}, wide,
          &CheatsMenu::ShowSaveProgressionStateDebugger);
  command(panel, self, "InstantiateDebugConsole", "Log console", {right, y}, wide, &CheatsMenu::InstantiateDebugConsole);
  y -= step;
  command(panel, self, "OpenDateTimeCheatsMenu", "Date and time", {left, y}, wide, &CheatsMenu::OpenDateTimeCheatsMenu);
  command(panel, self, "ReloadCurrentScene", "Reload scene", {right, y}, wide, &CheatsMenu::ReloadCurrentScene);

  // The time scale, forced until the next scene load.
  y -= step + 20;
  caption(panel, "timeScaleTitle", "Time scale", {0, y});
  y -= 120;
  struct Scale {
    const char* name;
    const char* label;
    Command method;
  };
  const Scale scales[] = {{"SetTimeTox1", "x1", &CheatsMenu::SetTimeTox1},
                          {"SetTimeToX3", "x3", &CheatsMenu::SetTimeToX3},
                          {"SetTimeToX5", "x5", &CheatsMenu::SetTimeToX5},
                          {"SetTimeToX10", "x10", &CheatsMenu::SetTimeToX10}};
  float x = -367;
  for (const Scale& s : scales) {
    command(panel, self, s.name, s.label, {x, y}, {220, 130}, s.method, kit::kOrange);
    x += 245;
  }

  y -= step + 30;
  command(panel, self, "HideButton", "Hide the cheats button", {0, y}, {950, 130}, &CheatsMenu::HideButton, kit::kGrey);
}

void buildJumpToLevelPopup(eng::Object& root, CheatsMenu& menu, const eng::Ref<CheatsMenu>& self) {
  PopupBase& popup = PopupBase::Build(root, PopupDef{.name = "jumpToLevelPopup", .title = "Jump to level", .size = {940, 760}});
  eng::Object& cont = content(popup);
  caption(cont, "levelCaption", "Levels completed", {0, 130});
  menu.selectLevelToGoToText = field(cont, "selectLevelToGoToText", {0, 20});
  menu.jumpToLevelErrorText = errorLine(cont, "jumpToLevelErrorText", {0, -105});
  command(cont, self, "OnClickJumpToLevelButton", "Jump", {0, -240}, {420, 140}, &CheatsMenu::OnClickJumpToLevelButton,
          kit::kGreen);
  menu.jumpToLevelPopup = popup;
}

void buildTrophiesPopup(eng::Object& root, CheatsMenu& menu, const eng::Ref<CheatsMenu>& self) {
  PopupBase& popup = PopupBase::Build(root, PopupDef{.name = "trophiesPopup", .title = "Trophies", .size = {940, 1040}});
  eng::Object& cont = content(popup);
  caption(cont, "earnedTrophiesCaption", "Trophies", {0, 280});
  menu.earnedTrophiesText = field(cont, "earnedTrophiesText", {0, 170});
  caption(cont, "collectedTrophiesCaption", "Trophies redeemed", {0, 40});
  menu.collectedTrophiesText = field(cont, "collectedTrophiesText", {0, -70});
  menu.trophiesErrorText = errorLine(cont, "trophiesErrorText", {0, -195});
  command(cont, self, "OnClickSetTrophiesButton", "Set", {0, -340}, {420, 140}, &CheatsMenu::OnClickSetTrophiesButton,
          kit::kGreen);
  menu.trophiesPopup = popup;
}

void buildGainCurrencyPopup(eng::Object& root, CheatsMenu& menu, const eng::Ref<CheatsMenu>& self) {
  PopupBase& popup = PopupBase::Build(root, PopupDef{.name = "gainCurrencyPopup", .title = "Add currency", .size = {940, 1040}});
  eng::Object& cont = content(popup);
  // The list opens downwards over the rest of the popup.
  eng::Object& drop = kit::Place(cont, "currencyDropdown", {0.5f, 0.5f}, {0, 250}, {600, 120});
  auto& dropBack = drop.addComponent<eng::UIImage>();
  dropBack.setColor({0.12f, 0.14f, 0.22f, 1});
  dropBack.setCornerRadius(26);
  eng::Object& captionObject = kit::Fill(drop, "Caption", {130, 0, 80, 0});
  auto& captionText = captionObject.addComponent<eng::UILabel>();
  captionText.setFontSize(52);
  captionText.setMinFontSize(32);
  captionText.setWrap(false);
  captionText.setVerticalAlignment(eng::TextVAlign::Middle);
  captionText.raycastTarget = false;
  eng::UIImage& captionIcon = kit::Picture(drop, "CaptionIcon", "", {0, 0.5f}, {70, 0}, {84, 84});
  eng::UIImage& arrow = kit::Picture(drop, "Arrow", "ui/triangle", {1, 0.5f}, {-45, 0}, {40, 40});
  eng::uiRect(arrow.object()).setZRotation(180);
  auto& dropdown = drop.addComponent<eng::UIDropdown>();
  dropdown.captionText = captionText;
  dropdown.captionImage = captionIcon;
  dropdown.itemHeight = 84;
  dropdown.fontSize = 46;
  menu.currencyDropdown = dropdown;

  caption(cont, "currencyAmountCaption", "Amount (\"-\" empties it)", {0, 110});
  menu.currencyAmountText = field(cont, "currencyAmountText", {0, 0});
  menu.gainCurrencyErrorText = errorLine(cont, "gainCurrencyErrorText", {0, -125});
  command(cont, self, "ClickGainCurrencyButton", "Add", {0, -340}, {420, 140}, &CheatsMenu::ClickGainCurrencyButton,
          kit::kGreen);
  menu.gainCurrencyPopup = popup;
}

void buildSaveJsonPopup(eng::Object& root, CheatsMenu& menu, const eng::Ref<CheatsMenu>& self) {
  const glm::vec2 size{1040, 2000};
  PopupBase& popup = PopupBase::Build(root, PopupDef{.name = "saveJsonDisplayerPopup", .title = "Save", .size = size});
  eng::Object& cont = content(popup);
  // The text scrolls inside a masked view.
  eng::Object& view = kit::Place(cont, "saveJsonView", {0.5f, 0.5f}, {0, 0}, {940, 1500});
  auto& back = view.addComponent<eng::UIImage>();
  back.setColor({0.05f, 0.06f, 0.12f, 0.9f});
  back.setCornerRadius(24);
  view.addComponent<eng::UIMask>().showGraphic = true;
  auto& scroll = view.addComponent<eng::UIScrollView>();
  scroll.horizontal = false;
  scroll.vertical = true;
  scroll.movementType = eng::UIScrollView::Movement::Clamped;
  eng::Object& textObject = eng::Object::create("saveJsonDisplayerText", &view);
  eng::UIRect& tr = eng::uiRect(textObject);
  tr.setAnchors({0, 1}, {1, 1});
  tr.setPivot({0.5f, 1});
  tr.setSizeDelta({-50, 100});
  tr.setAnchoredPosition({0, -20});
  auto& text = textObject.addComponent<eng::UILabel>();
  text.setFontSize(32);
  text.setWrap(true);
  text.setRichText(false);  // the save holds typed names
  text.setAlignment(eng::TextAlign::Left);
  text.raycastTarget = false;
  textObject.addComponent<eng::UIContentFitter>().verticalFit = eng::UIContentFitter::Fit::PreferredSize;
  scroll.content = tr;
  menu.saveJsonDisplayerText = text;
  command(cont, self, "CopySaveText", "Copy", {0, -size.y * 0.5f + 130}, {420, 140}, &CheatsMenu::CopySaveText,
          kit::kGreen);
  menu.saveJsonDisplayerPopup = popup;
}

}  // namespace

CheatsMenu& CheatsMenu::Build(const GameSettings* settings, SaveManager& saves, eng::DebugUi* debugUi) {
  eng::Object& root = kit::OverlayCanvas("CheatsMenu", kCheatsOrder);
  root.setActive(false);  // wakes once wired, inside a scene build or not
  auto& menu = root.addComponent<CheatsMenu>();
  const eng::Ref<CheatsMenu> self(&menu);
  menu.inputsToShow = kInputsToShow;
  menu.gs = settings;
  menu.saveManager = saves;
  menu.debugConsole = debugUi;

  ButtonCool& show = command(root, self, "showButton", "Cheats", {0, 0}, {200, 90}, &CheatsMenu::ShowMenu, kPurple);
  eng::UIRect& showRect = eng::uiRect(show.object());
  showRect.setAnchors({0, 1}, {0, 1});
  showRect.setAnchoredPosition({125, -250});  // below the top bar's left counter
  show.text->setFontSize(40);
  menu.showButton = show.object();

  buildPanel(root, menu, self);
  buildJumpToLevelPopup(root, menu, self);
  buildTrophiesPopup(root, menu, self);
  buildGainCurrencyPopup(root, menu, self);
  buildSaveJsonPopup(root, menu, self);
  menu.cheatsDateTimeMenu = BuildCheatsDateTimeMenu(root, {.reloadCurrentScene = [self] {
                                                      if (CheatsMenu* m = self.get()) m->ReloadCurrentScene();
                                                    }});
  root.setActive(true);
  return menu;
}

}  // namespace game
