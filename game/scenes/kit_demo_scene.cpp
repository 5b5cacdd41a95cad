#include "game/scenes/kit_demo_scene.h"

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/gfx/gfx.h"
#include "engine/ui/ui.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_json.h"
#include "game/foundation/save_manager.h"
#include "game/scenes/scenes.h"
#include "game/ui/bank.h"
#include "game/ui/better_fill_bar.h"
#include "game/ui/button_cool.h"
#include "game/ui/button_purchase.h"
#include "game/ui/filling_bar_with_text.h"
#include "game/ui/floating_text.h"
#include "game/ui/info_message.h"
#include "game/ui/kit_build.h"
#include "game/ui/menu_top.h"
#include "game/ui/notification.h"
#include "game/ui/popup_base.h"

namespace game::scenes {

namespace {

// Puts the demo's widgets in their states once the scene runs, and keeps the moving parts moving.
class KitDemo : public eng::Component {
 public:
  eng::Ref<MenuTop> menuTop;
  eng::Ref<PopupBase> popup;
  eng::Ref<ButtonCool> disabled, locked, badged;
  eng::Ref<ButtonPurchase> affordable, tooExpensive;
  eng::Ref<BetterFillBar> bar;
  eng::Ref<FillingBarWithText> counted;
  eng::Ref<FloatingText> floating, badLuck;
  eng::Ref<InfoMessage> toast;
  eng::Ref<eng::Object> burstFrom;

  void onStart() override {
    R& r = *R::get;
    if (menuTop) {
      menuTop->Init();
      menuTop->Show();
    }
    EconomyManager& eco = *r.economyManager;
    eco.ResetCurrency(CurrencyType::Soft);
    eco.AddCurrency(CurrencyType::Soft, 120);
    affordable->SetCurrencyPrice(35, CurrencyType::Soft, nullptr, nullptr, "", PlacementTransaction::NotSpecified);
    tooExpensive->SetCurrencyPrice(5000, CurrencyType::Soft, nullptr, nullptr, "", PlacementTransaction::NotSpecified);
    disabled->Disable();
    locked->Lock();
    badged->notif->Setup([] { return true; }, std::nullopt);
    bar->SetBarFill(0.65f);
    counted->SetInitialValues(3, 10);
    counted->SetCount(7, false, 1.5f, 0.5f);
    popup->Init();
    popup->Show(false, false, 0.2f, 0);
    startRoutine(loop());
  }

 private:
  eng::Routine loop() {
    for (int round = 0;; ++round) {
      floating->Show({300, 930}, "-24", FloatingTextType::Bad, 0, 1.2f);
      badLuck->Show({830, 930}, "Bad \nLuck!", FloatingTextType::BadLuck, 0, 1.2f);
      toast->Show(round % 2 ? "Not enough coins!" : "Unlocks at the next league");
      if (Bank* b = menuTop ? menuTop->bank.get() : nullptr)
        b->ShowCurrencyFX(CurrencyType::Soft, burstFrom->transform().position(), 12, true,
                          PlacementTransaction::NotSpecified);
      co_await eng::wait::seconds(2.5);
    }
  }
};

eng::Ref<MenuTop> demoTop;

eng::Object& row(eng::Object& canvas, const std::string& name, float y, float height) {
  return kit::Place(canvas, name, {0.5f, 0.5f}, {0, y}, {1125, height});
}

FloatingText& canvasText(eng::Object& canvas) {
  eng::Object& copy = eng::instantiate(FloatingText::Template(), &canvas);
  FloatingText& text = *copy.getComponent<FloatingText>();
  text.Init();
  return text;
}

}  // namespace

void buildKitDemoScene() {
  // Balances of the demo, never the player's.
  static const std::string folder =
      (std::filesystem::temp_directory_path() / ("dice_kit_demo_" + std::to_string(::getpid()))).string();
  if (!SaveManager::get) {
    eng::Object& saves = eng::Object::create("SaveManager");
    auto& json = saves.addComponent<SaveJSON>();
    json.persistentDataPath = folder;
    auto& manager = saves.addComponent<SaveManager>();
    manager.GS = content().gameSettings();
    manager.saveJSON = &json;
  }
  eng::Object& root = buildRegistryObject(Mode::Menu);
  R& registry = *root.getComponent<R>();
  auto& camera = root.child("Main Camera")->addComponent<eng::Camera>();
  camera.backgroundColor = glm::vec4(0.2f, 0.3f, 0.55f, 1);

  eng::Object& canvas = kit::OverlayCanvas("Canvas", kit::kScreensOrder);
  auto& demo = canvas.addComponent<KitDemo>();
  demo.menuTop = &BuildMenuTop(registry);
  demoTop = demo.menuTop;

  eng::Object& buttons = row(canvas, "buttons", 700, 420);
  ButtonCool::Build(buttons, {.name = "buttonPlay", .label = "Play", .anchor = {0.27f, 0.75f}, .size = {470, 170},
                              .behavior = ButtonCoolBehavior::PulseAndShine});
  demo.disabled = &ButtonCool::Build(buttons, {.name = "buttonDisabled", .label = "Disabled", .anchor = {0.73f, 0.75f},
                                               .size = {470, 170}, .color = kit::kBlue});
  demo.locked = &ButtonCool::Build(buttons, {.name = "buttonLocked", .label = "Locked", .anchor = {0.27f, 0.25f},
                                             .size = {470, 170}, .color = kit::kBlue});
  demo.badged = &ButtonCool::Build(buttons, {.name = "buttonBadge", .label = "Badge", .anchor = {0.73f, 0.25f},
                                             .size = {470, 170}, .color = kit::kOrange, .badge = true});

  eng::Object& shop = row(canvas, "purchases", 370, 200);
  demo.affordable = &ButtonPurchase::Build(
      shop, {.button = {.name = "buttonAffordable", .anchor = {0.27f, 0.5f}, .size = {470, 170}, .color = kit::kGreen}});
  demo.tooExpensive = &ButtonPurchase::Build(
      shop, {.button = {.name = "buttonTooExpensive", .anchor = {0.73f, 0.5f}, .size = {470, 170}, .color = kit::kGreen}});

  eng::Object& bars = row(canvas, "bars", 120, 220);
  eng::Object& plain = kit::Place(bars, "fillBar", {0.5f, 0.8f}, {0, 0}, {900, 50});
  demo.bar = &BetterFillBar::Build(plain, {.width = 900, .height = 50});
  demo.counted = &FillingBarWithText::Build(bars, {.name = "fillingBar", .anchor = {0.5f, 0.25f}, .bar = {.width = 900, .height = 80, .fillColor = kit::kOrange}});

  demo.floating = &canvasText(canvas);
  demo.badLuck = &canvasText(canvas);
  demo.toast = &InfoMessage::Build(canvas, {.position = {0, -80}});
  demo.toast->Init();
  demo.burstFrom = &kit::Place(canvas, "burstFrom", {0.5f, 0.5f}, {0, 120}, {10, 10});

  demo.popup = &PopupBase::Build(canvas, PopupDef{.name = "popup",
                                                  .title = "Reward",
                                                  .content = "A popup of the kit, with its close button.",
                                                  .size = {900, 680},
                                                  .position = {0, -760},
                                                  .mainButtonLabel = "Collect",
                                                  .baseAlphaBackground = 0.2f});
}

bool registerKitDemo(std::string& error) {
  try {
    content();
  } catch (const ContentError& e) {
    error = e.what();
    return false;
  }
  R::initMainMenu = [](R&) {};
  R::menuBank = [](R&) -> CurrencyDisplay* {
    MenuTop* top = demoTop.get();
    return top ? top->bank.get() : nullptr;
  };
  eng::registerScene(0, "KitDemo", buildKitDemoScene);
  return true;
}

}  // namespace game::scenes
