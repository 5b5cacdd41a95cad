/*
 * Builds the top bar and a second canvas for flying currency, and answers taps on the bar's
 * button. BuildMenuTop puts a MenuTop on the bar and a Bank on a child that fills it, then hands
 * the Bank its counters, its two templates and a fallback anchor. The button is bound to one of
 * two click handlers, and each checks the registry's mode before it looks for its popup. Building
 * does not initialise the Bank; that is left to a later step such as MenuTop's Init.
 */
#include "game/ui/menu_top.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "game/foundation/registry.h"
#include "game/ui/bank.h"
#include "game/ui/button_cool.h"
#include "game/ui/kit_art.h"
#include "game/ui/kit_build.h"
#include "game/ui/popup_base.h"
#include "game/ui/popup_settings.h"
#include "game/ui/ressource_panel.h"
#include "game/ui/ui_manager.h"

namespace game {

void MenuTop::Init() {
  if (bank) bank->Init();
}

void MenuTop::Show() { object().setActive(true); }

void MenuTop::Hide() { object().setActive(false); }

void MenuTop::ClickButtonPause() {
  // No registry or another mode ends the tap silently. A missing popup in the right mode is logged
  // below instead, because the scene is then not fully wired.
  if (!registry || registry->mode != Mode::Game) return;
  UIManager* ui = registry->ui.get();
  PopupBase* popup = ui ? ui->menuSurrender.get() : nullptr;
  if (!popup) {
    eng::log::error("MenuTop: the battle has no pause popup", this);
    return;
  }
  popup->Show(false, false, 0, 0);
}

void MenuTop::ClickButtonSettings() {
  if (!registry || registry->mode != Mode::Menu) return;
  // The hook is a static pointer that is null until set, so an unset hook and a null result both
  // end in the error below.
  PopupSettings* settings = menuSettings ? menuSettings(*registry) : nullptr;
  if (!settings) {
    eng::log::error("MenuTop: the menu has no settings popup", this);
    return;
  }
  settings->Show();
}

MenuTopDef DefaultMenuTopDef() { return {}; }

namespace {

constexpr glm::vec4 kBarColor{0.09f, 0.11f, 0.22f, 0.72f};

RessourcePanel& buildCounter(eng::Object& bar, CurrencyType type, int index, int count, float height) {
  // The counters share the bar left of its button.
  constexpr float kSpace = 1125 - 60 - 250;
  // The gaps of 30 come off the 815 units first, and the cap keeps a few counters from growing too
  // wide. Two would get (815 - 30) / 2 = 392.5 and are held to 330; three get 755 / 3, about 252.
  // `count` is at least 1, as this runs once per counter.
  const float width = std::min(330.f, (kSpace - 30 * static_cast<float>(count - 1)) / static_cast<float>(count));
  // Place puts the pivot at the centre, hence the half width: with two counters of 330 the centres
  // are at 225 and 585 from the bar's left end.
  eng::Object& root = kit::Place(bar, enumName(type), {0, 0.5f}, {60 + width * 0.5f + index * (width + 30), 0},
                                 {width, height * 0.5f});
  auto& back = root.addComponent<eng::UIImage>();
  back.setCornerRadius(height * 0.25f);
  back.setColor({0, 0, 0, 0.45f});
  back.raycastTarget = false;
  auto& inset = root.addComponent<eng::UISoftShadow>();
  inset.setInset(true);
  inset.setAngle(270);
  inset.setDistance(5);
  inset.setBlur(8);
  inset.setColor({0, 0, 0, 0.5f});
  auto& panel = root.addComponent<RessourcePanel>();
  panel.type = type;
  // At a bar height of 230 the icon is 142.6 units, larger than the 115 high plate, and centred
  // 0.35 of its size from the left end, so about 21 units hang over that end.
  const float iconSize = height * 0.62f;
  auto& icon = kit::Picture(root, "icon", "", {0, 0.5f}, {iconSize * 0.35f, 0}, {iconSize, iconSize});
  icon.object().addComponent<CurrencyIcon>().type = type;
  panel.animAnchor = &eng::uiRect(icon.object());
  // The shift and the narrower box go together: the box runs from 0.75 of an icon's width to 0.15
  // short of the plate's right end, so the centred amount keeps mostly right of the icon.
  auto& text = kit::Text(root, "text", "0", height * 0.27f, {0.5f, 0.5f}, {iconSize * 0.3f, 0},
                         {width - iconSize * 0.9f, height * 0.4f});
  text.object().addComponent<eng::UISoftShadow>().setDistance(3);
  panel.text = &text;
  return panel;
}

}  // namespace

MenuTop& BuildMenuTop(R& registry, const MenuTopDef& def) {
  // Comes first so that the icon named for the button below is in the atlas. Without a current UI
  // it is skipped and the bar is still built.
  if (eng::UI* ui = eng::UI::current()) kit::EnsureKitSprites(*ui);

  eng::Object& canvas = kit::OverlayCanvas("MenuTopCanvas", kit::kTopBarOrder);
  eng::Object& root = eng::Object::create("menuTop", &canvas);
  eng::UIRect& rect = eng::uiRect(root);
  // Anchored along the whole top edge, so a width delta of 0 means full width, and the pivot at
  // the top makes the height reach downwards.
  rect.setAnchors({0, 1}, {1, 1});
  rect.setPivot({0.5f, 1});
  rect.setSizeDelta({0, def.height});
  rect.setAnchoredPosition({0, 0});
  auto& shade = root.addComponent<eng::UIImage>();
  shade.setColor(kBarColor);
  shade.raycastTarget = false;
  auto& fade = root.addComponent<eng::UIGradient>();
  fade.setGradient(eng::UIColorGradient::twoColors({1, 1, 1, 0}, {1, 1, 1, 1}));
  auto& top = root.addComponent<MenuTop>();
  top.registry = &registry;

  eng::Object& bankObject = kit::Fill(root, "bank");
  auto& bank = bankObject.addComponent<Bank>();
  bank.registry = &registry;
  top.bank = &bank;
  // Counts up in the order of `def.counters`, so the first currency stands leftmost.
  int index = 0;
  const int count = static_cast<int>(def.counters.size());
  for (CurrencyType type : def.counters)
    bank.ressourcePanels.emplace_back(&buildCounter(bankObject, type, index++, count, def.height));

  // The button at the right end of the bar.
  const bool pause = def.button == MenuTopDef::Button::Pause;
  const float side = def.height * 0.68f;
  ButtonCool& button = ButtonCool::Build(root, ButtonCoolDef{.name = pause ? "ClickButtonPause" : "ClickButtonSettings",
                                                             .iconSprite = pause ? kit::sprites::kPause : kit::sprites::kGear,
                                                             .anchor = {1, 0.5f},
                                                             .position = {-110, 0},
                                                             .size = {side, side},
                                                             .color = pause ? kit::kOrange : kit::kPanel});
  // The handler follows the same flag as the icon, yet tests the registry's mode itself:
  // `def.button` has to suit that mode, or the tap does nothing.
  button.callback.addPersistent(eng::Ref<MenuTop>(&top),
                                pause ? &MenuTop::ClickButtonPause : &MenuTop::ClickButtonSettings);

  // The flying icons, above every screen of the scene but the loading cover.
  eng::Object& fx = kit::OverlayCanvas("CurrencyFXCanvas", kit::kCurrencyFXOrder);
  eng::Object& layer = kit::Fill(fx, "CurrencyFX");
  eng::Object& holder = kit::Place(layer, "Holder", {0, 0}, {0, 0}, {10, 10});
  holder.setActive(false);
  bank.templateHolder = &holder;
  eng::Object& emitterObject = kit::Place(layer, "CurrencyEmitterBase", {0, 0}, {0, 0}, {10, 10});
  auto& particles = emitterObject.addComponent<eng::UIParticleEmitter>();
  particles.size = {80, 95};
  particles.speed = {500, 1100};
  particles.lifetime = {0.75f, 1.15f};
  particles.attractDelay = 0.3f;
  particles.spin = {-40, 40};
  auto& emitter = emitterObject.addComponent<CurrencyEmitter>();
  emitter.emitter = &particles;
  // Both particle events go to the CurrencyEmitter on the same object, one for each finished icon
  // and one for the last.
  particles.onParticleFinished.addPersistent(eng::Ref<CurrencyEmitter>(&emitter), &CurrencyEmitter::OnAnyParticle);
  particles.onLastParticleFinished.addPersistent(eng::Ref<CurrencyEmitter>(&emitter), &CurrencyEmitter::OnLastParticle);
  // Deactivated once it is fully wired, so the Bank receives a complete emitter that stays idle
  // until something activates it.
  emitterObject.setActive(false);
  bank.currencyEmitterBase = &emitter;
  // Icons of a currency without a counter fly to the middle of the bar.
  bank.defaultAnimAnchor = &rect;
  return top;
}

}  // namespace game
