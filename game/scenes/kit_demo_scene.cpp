/*
 * Puts together one screen of UI widgets and keeps it moving by itself. registerKitDemo installs
 * the hooks and the scene; buildKitDemoScene creates the objects and stores references to them in
 * a static DemoParts; initDemo, set as R::initMainMenu, reads that record to hand out prices,
 * badges and bar values. It also attaches DemoBursts to the bank's object, which then fires
 * currency effects on a timer. The scene has to be built before initDemo runs, since an empty
 * record leaves it only the balances to set.
 */
#include "game/scenes/kit_demo_scene.h"

#include <string>

#include "engine/gfx/gfx.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_json.h"
#include "game/foundation/save_manager.h"
#include "game/scenes/scenes.h"
#include "game/ui/bank.h"
#include "game/ui/filling_bar_with_text.h"
#include "game/ui/floating_text_manager.h"
#include "game/ui/info_message.h"
#include "game/ui/button_cool.h"
#include "game/ui/button_purchase.h"
#include "game/ui/generic_currency_cartel.h"
#include "game/ui/kit_art.h"
#include "game/ui/kit_build.h"
#include "game/ui/kit_look.h"
#include "game/ui/menu_top.h"
#include "game/ui/notification.h"
#include "game/ui/popup_base.h"

namespace game::scenes {

namespace {

// What the demo's start-up reaches.
struct DemoParts {
  eng::Ref<MenuTop> menuTop;
  eng::Ref<PopupBase> popup;
  eng::Ref<eng::Object> burstFrom;
  std::vector<eng::Ref<ButtonCool>> buttons;
  eng::Ref<ButtonCool> locked;
  eng::Ref<ButtonCool> disabled;
  std::vector<eng::Ref<ButtonPurchase>> purchases;
  std::vector<eng::Ref<Notification>> badges;
  std::vector<eng::Ref<GenericCurrencyCartel>> cards;
  std::vector<eng::Ref<FillingBarWithText>> bars;
  eng::Ref<FloatingTextManager> floatingTexts;
  eng::Ref<InfoMessage> infoMessage;
};
// One record for the whole program, made on the first call. The hooks receive just the registry,
// so this is how they reach what the builder made.
DemoParts& parts() {
  static DemoParts p;
  return p;
}

// Corners 0 and 2 lie opposite each other, so their average is the middle: (100, 200) and (300,
// 400) give (200, 300).
glm::vec3 worldCentre(const eng::Object& o) {
  const auto corners = eng::uiRect(const_cast<eng::Object&>(o)).worldCorners();
  return (corners[0] + corners[2]) * 0.5f;
}

// Bursts of coins and gems from the popup's gift to the top bar, again and again.
// The point of the 3D world in front of the camera that shows at a point of the canvas.
glm::vec3 worldAt(const eng::Camera& camera, glm::vec2 canvasPoint) {
  // The canvas is taken as 2436 units high. On a screen 1218 pixels high a unit is half a pixel,
  // so canvas point (600, 800) becomes pixel (300, 400).
  const float pixelsPerUnit = static_cast<float>(eng::Screen::height()) / 2436.f;
  return camera.screenPointToRay(canvasPoint * pixelsPerUnit).at(5);
}

// Each second and a bit: a burst of coins or gems from the popup's gift to the top bar, with a
// floating text over the gift and an info message.
class DemoBursts : public eng::Component {
 public:
  eng::Ref<Bank> bank;
  eng::Ref<eng::Object> from;
  eng::Ref<FloatingTextManager> texts;
  eng::Ref<InfoMessage> info;
  eng::Ref<eng::Camera> camera;
  float wait = 0.45f;  // the popup is in place
  int round = 0;
  void onUpdate() override {
    wait -= eng::Time::delta();
    // The countdown goes on while bank or from is missing, so once it has run out the first frame
    // that has both fires a burst.
    if (wait > 0 || !bank || !from) return;
    // Set afresh, not added to, so a long frame yields one burst: a wait of -2 goes back to 0.9.
    wait = 0.9f;
    const bool coins = round % 2 == 0;
    const int amount = coins ? 25 : 4;
    bank->ShowCurrencyFX(coins ? CurrencyType::Soft : CurrencyType::Hard, worldCentre(*from), amount, true,
                         PlacementTransaction::Cheat);
    if (texts && camera) {
      const glm::vec3 centre = worldCentre(*from);
      // The centre is treated as screen pixels and turned into canvas units, where the offset of
      // 260 and 150 is added, so the offset scales with the screen height. At height 1218 a centre
      // x of 300 becomes 600, then 860, which worldAt turns back into pixel 430.
      texts->ShowFloatingText(worldAt(*camera, {centre.x * 2436.f / static_cast<float>(eng::Screen::height()) + 260,
                                                centre.y * 2436.f / static_cast<float>(eng::Screen::height()) + 150}),
                              "+" + std::to_string(amount), coins ? FloatingTextType::Coin : FloatingTextType::Heal,
                              0, 0, 1.0f);
    }
    if (info) info->Show(coins ? "Coins on their way!" : "Gems on their way!");
    ++round;
  }
};

// An empty menuTop, popup or button reference is skipped, but registry.economyManager must be set,
// as it is dereferenced at once.
void initDemo(R& registry) {
  DemoParts& p = parts();
  EconomyManager& economy = *registry.economyManager;
  // The reset comes first so that the amounts below do not pile up on balances already held.
  for (CurrencyType t : {CurrencyType::Soft, CurrencyType::Ingame, CurrencyType::Hard}) economy.ResetCurrency(t);
  economy.AddCurrency(CurrencyType::Soft, 120);
  economy.AddCurrency(CurrencyType::Ingame, 8);
  economy.AddCurrency(CurrencyType::Hard, 15);
  if (Bank* bank = p.menuTop ? p.menuTop->bank.get() : nullptr) {
    bank->Init();
    for (CurrencyType t : {CurrencyType::Soft, CurrencyType::Ingame, CurrencyType::Hard}) bank->ShowPanel(t);
    auto& bursts = bank->object().addComponent<DemoBursts>();
    bursts.bank = bank;
    bursts.from = p.burstFrom;
    bursts.texts = p.floatingTexts;
    bursts.info = p.infoMessage;
    bursts.camera = registry.mainCamera;
  }
  if (p.disabled) p.disabled->Disable();
  if (p.locked) p.locked->Lock();
  // 35 lies below the 120 Soft added above and 500 well beyond it, which gives one button of each
  // kind.
  const int prices[] = {35, 500};
  for (size_t i = 0; i < p.purchases.size(); ++i)
    if (p.purchases[i])
      p.purchases[i]->SetCurrencyPrice(prices[i % 2], CurrencyType::Soft, [] {}, [] {}, "",
                                       PlacementTransaction::Upgrades);
  for (auto& badge : p.badges)
    if (badge) {
      badge->Setup([] { return true; }, ActionType::onCurrencyValueChanged);
      badge->Refresh();
    }
  // Paired with amounts by index: 250 Soft, 12 Hard, 30 MageShard. Both arrays are indexed with i
  // % 3, so both need three entries.
  const CurrencyType rewards[] = {CurrencyType::Soft, CurrencyType::Hard, CurrencyType::MageShard};
  const int amounts[] = {250, 12, 30};
  for (size_t i = 0; i < p.cards.size(); ++i)
    if (p.cards[i]) {
      p.cards[i]->Init(rewards[i % 3], amounts[i % 3], "x");
      p.cards[i]->Show(true);
    }
  // Each bar has its own case; with any count but two, neither gets values. The first shows 13 of
  // 20, or 65 percent.
  if (p.bars.size() == 2) {
    p.bars[0]->SetInitialValues(13, 20);
    p.bars[1]->SetInitialValues(7, 0);  // no divider: a full bar
  }
  if (p.floatingTexts) p.floatingTexts->Init();
  if (p.infoMessage) p.infoMessage->Init();
  if (p.popup) {
    p.popup->Init();
    p.popup->Show(false, false, 0, 0);
  }
}

// Anchored to the top centre, so y runs negative down the canvas. A row's buttons sit at x -255
// and 255: 510 apart less the width of 470 leaves a gap of 40.
ButtonCool& button(eng::Object& canvas, const std::string& name, const std::string& label, glm::vec2 at,
                   glm::vec4 color, ButtonCoolBehavior behavior = ButtonCoolBehavior::None, bool badge = false) {
  return ButtonCool::Build(canvas, ButtonCoolDef{.name = name,
                                                 .label = label,
                                                 .anchor = {0.5f, 1},
                                                 .position = at,
                                                 .size = {470, 160},
                                                 .color = color,
                                                 .fontSize = 60,
                                                 .behavior = behavior,
                                                 .ignoreTimeScale = true,
                                                 .badge = badge});
}

eng::UILabel& caption(eng::Object& canvas, const std::string& name, const std::string& text, glm::vec2 at) {
  auto& l = kit::Text(canvas, name, text, 46, {0.5f, 1}, at, {1000, 70}, {1, 1, 1, 0.75f});
  return l;
}

}  // namespace

// The demo is registered at index 0, where the loading scene otherwise stands, so it makes the
// save objects itself as buildLoadingScene does.
void buildKitDemoScene() {
  const Content& c = content();
  eng::Object& saves = eng::Object::create("SaveManager");
  auto& json = saves.addComponent<SaveJSON>();
  auto& manager = saves.addComponent<SaveManager>();
  manager.GS = c.gameSettings();
  manager.saveJSON = &json;

  eng::Object& root = buildRegistryObject(Mode::Menu);
  R& registry = *root.getComponent<R>();
  root.child("Main Camera")->addComponent<eng::Camera>().backgroundColor = glm::vec4(0.2f, 0.3f, 0.55f, 1);

  DemoParts& p = parts();
  // Starts from an empty record because the vectors are appended to. Entries left from an earlier
  // build would make bars hold four, and initDemo's test for two would skip them.
  p = DemoParts{};
  eng::Object& canvas = kit::OverlayCanvas("Canvas", kit::kScreensOrder);
  eng::Object& backdrop = kit::Fill(canvas, "Backdrop");
  backdrop.addComponent<eng::UIImage>().raycastTarget = false;
  backdrop.addComponent<eng::UIGradient>().setGradient(
      eng::UIColorGradient::twoColors({0.12f, 0.16f, 0.36f, 1}, {0.3f, 0.48f, 0.85f, 1}));
  kit::Text(canvas, "Title", "Dice Battle UI kit", 100, {0.5f, 1}, {0, -330}, {1050, 140}).object()
      .addComponent<eng::UISoftShadow>().setDistance(6);

  caption(canvas, "ButtonsCaption", "Buttons: pulse and shine, badge, disabled, locked", {0, -440});
  p.buttons.emplace_back(&button(canvas, "buttonPlay", "Play", {-255, -560}, kit::kGreen, ButtonCoolBehavior::PulseAndShine));
  // Has to stay second in p.buttons: its badge is picked up below through index 1.
  p.buttons.emplace_back(&button(canvas, "buttonShop", "Shop", {255, -560}, kit::kBlue, ButtonCoolBehavior::None, true));
  p.disabled = &button(canvas, "buttonDisabled", "Disabled", {-255, -750}, kit::kOrange);
  p.locked = &button(canvas, "buttonLocked", "Locked", {255, -750}, kit::kRed);
  if (p.buttons[1] && p.buttons[1]->notif) p.badges.push_back(p.buttons[1]->notif);

  caption(canvas, "PurchaseCaption", "Purchase: affordable, too expensive", {0, -870});
  // Build order decides the price: initDemo gives entry 0 the 35 and entry 1 the 500, so the names
  // chosen by i must match.
  for (int i = 0; i < 2; ++i) {
    ButtonPurchaseDef def;
    def.button.name = i == 0 ? "buttonPurchase" : "buttonPurchaseTooExpensive";
    def.button.anchor = {0.5f, 1};
    def.button.position = {i == 0 ? -255.f : 255.f, -990};
    def.button.size = {470, 160};
    p.purchases.emplace_back(&ButtonPurchase::Build(canvas, def));
  }

  caption(canvas, "BarsCaption", "Fill bars: part way, no divider", {0, -1110});
  for (int i = 0; i < 2; ++i)
    p.bars.emplace_back(&FillingBarWithText::Build(
        canvas, FillingBarDef{.name = i == 0 ? "fillingBar" : "fillingBarNoDivider",
                              .anchor = {0.5f, 1},
                              .position = {i == 0 ? -255.f : 255.f, -1200},
                              .bar = {.width = 470, .height = 70, .fillColor = i == 0 ? kit::kOrange : kit::kGreen},
                              .fontSize = 48}));
  p.infoMessage = &InfoMessage::Build(canvas, InfoMessageDef{.position = {0, -130}, .size = {960, 130}, .fontSize = 52});

  // A reward popup: the gift in its rays, three reward cards.
  PopupBase& popup = PopupBase::Build(canvas, PopupDef{.name = "popupReward",
                                                      .title = "Rewards",
                                                      .size = {980, 820},
                                                      .position = {0, -700},
                                                      .color = kit::kPanel,
                                                      .baseAlphaBackground = 0.0f});
  eng::Object& cont = popup.refHolder->cont->object();
  auto& rays = kit::Picture(cont, "rays", kit::sprites::kRays, {0.5f, 1}, {0, -310}, {420, 420});
  rays.setColor({1, 0.92f, 0.55f, 0.8f});
  // One turn in 12 seconds is 30 degrees per second. Linear easing and incremental loops carry the
  // angle on from turn to turn, so the spin shows no seam.
  eng::Tween::rotateAround(eng::Ref<eng::Object>(&rays.object()), {0, 0, 1}, -360, 12)
      .setLoops(-1, eng::LoopType::Incremental)
      .setEase(eng::Ease::Linear);
  kit::Picture(cont, "gift", kit::sprites::kGift, {0.5f, 1}, {0, -310}, {200, 200});
  kit::Picture(cont, "sparkleLeft", kit::sprites::kSparkle, {0.5f, 1}, {-170, -230}, {80, 80});
  kit::Picture(cont, "sparkleRight", kit::sprites::kStar, {0.5f, 1}, {170, -380}, {70, 70});
  p.burstFrom = &popup.refHolder->cont->object();
  // Cards 260 wide at steps of 300 leave gaps of 40 and span 860, inside the popup's 980.
  const float cardX[] = {-300, 0, 300};
  for (int i = 0; i < 3; ++i)
    p.cards.emplace_back(&BuildCurrencyCartel(cont, CurrencyCartelDef{.name = "reward" + std::to_string(i),
                                                                       .anchor = {0.5f, 0},
                                                                       .position = {cardX[i], 210},
                                                                       .size = {260, 300},
                                                                       .fontSize = 64}));
  p.popup = &popup;
  eng::Object& hud = kit::Fill(canvas, "hud");
  p.floatingTexts = &FloatingTextManager::Build(hud);

  MenuTopDef top;
  top.counters = {CurrencyType::Soft, CurrencyType::Ingame, CurrencyType::Hard};
  p.menuTop = &BuildMenuTop(registry, top);
}

// Sets hooks that installMenuScene sets as well, so whichever of the two is called later takes
// effect.
void registerKitDemo() {
  R::initMainMenu = &initDemo;
  // Ignores the registry and looks in parts(), so it returns null until a build has stored the top
  // bar.
  R::menuBank = [](R&) -> CurrencyDisplay* {
    MenuTop* top = parts().menuTop.get();
    return top ? top->bank.get() : nullptr;
  };
  eng::registerScene(0, "UIDemo", buildKitDemoScene);
}

}  // namespace game::scenes
