// The UI kit on a menu frame: the top bar with three counters, an open popup, 20 purchase buttons
// and a burst of 30 flying icons always in the air. CPU time per frame (the engine's frame with
// tweens, particles and layout, then the UI's meshes, batching and submission to the null device)
// and the draw calls it takes; with a balance change every frame (20 buttons refresh, the counter
// pulses, the save is written), and without.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/core.h"
#include "engine/gfx/device.h"
#include "engine/input/input.h"
#include "engine/storage/files.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_json.h"
#include "game/foundation/save_manager.h"
#include "game/scenes/scenes.h"
#include "game/ui/bank.h"
#include "game/ui/button_purchase.h"
#include "game/ui/kit_build.h"
#include "game/ui/menu_top.h"
#include "game/ui/popup_base.h"

namespace {

using namespace game;

struct KitFrame {
  std::unique_ptr<eng::Engine> engine;
  eng::UI* ui = nullptr;
  std::unique_ptr<eng::Device> device = eng::Device::createNull();
  static inline eng::Ref<MenuTop> top;
  static inline eng::Ref<PopupBase> popup;
  static inline std::vector<eng::Ref<ButtonPurchase>> buttons;

  KitFrame() {
    eng::log::setEcho(false);
    eng::files::setPersistentDataPath((std::filesystem::temp_directory_path() / "dicebattle-bench-ui-kit").string());
    eng::Screen::setSize(1125, 2436);
    engine = std::make_unique<eng::Engine>(eng::EngineOptions{.headless = true});
    engine->addService<eng::Input>();
    eng::TweenService::install(*engine);
    eng::UISettings s;
    s.emojiPath = "-";
    ui = &engine->addService<eng::UI>(s);
    device->setRecording(false);
    R::initMainMenu = [](R&) {
      top->bank->Init();
      for (CurrencyType t : {CurrencyType::Soft, CurrencyType::Hard, CurrencyType::MageShard}) top->bank->ShowPanel(t);
      popup->Init();
      popup->Show(true, true, 0, 0);
      for (int i = 0; i < 20; ++i)
        buttons[size_t(i)]->SetCurrencyPrice(100, CurrencyType::Soft, [] {}, [] {}, "",
                                             PlacementTransaction::Upgrades);
    };
    R::menuBank = [](R&) -> CurrencyDisplay* { return top->bank.get(); };
    eng::registerScene(0, "KitBench", [] {
      const Content& c = scenes::content();
      eng::Object& saves = eng::Object::create("SaveManager");
      auto& json = saves.addComponent<SaveJSON>();
      auto& manager = saves.addComponent<SaveManager>();
      manager.GS = c.gameSettings();
      manager.saveJSON = &json;
      eng::Object& root = scenes::buildRegistryObject(Mode::Menu);
      R& registry = *root.getComponent<R>();
      eng::Object& canvas = kit::OverlayCanvas("Canvas", kit::kScreensOrder);
      kit::Fill(canvas, "Backdrop").addComponent<eng::UIImage>().setColor({0.2f, 0.3f, 0.55f, 1});
      buttons.clear();
      for (int i = 0; i < 20; ++i) {
        ButtonPurchaseDef def;
        def.button.name = "buy" + std::to_string(i);
        def.button.anchor = {0.5f, 1};
        def.button.position = {i % 2 == 0 ? -270.f : 270.f, -400 - 180.f * static_cast<float>(i / 2)};
        def.button.size = {480, 150};
        buttons.emplace_back(&ButtonPurchase::Build(canvas, def));
      }
      popup = &PopupBase::Build(canvas, PopupDef{.name = "popup", .title = "Rewards", .content = "Three cards",
                                                 .size = {900, 700}, .mainButtonLabel = "Collect"});
      MenuTopDef def;
      def.counters = {CurrencyType::Soft, CurrencyType::Hard, CurrencyType::MageShard};
      top = &BuildMenuTop(registry, def);
    });
    eng::loadScene(0);
    engine->tick(1.0 / 60);
    R::get->economyManager->AddCurrency(CurrencyType::Soft, 99);
  }

  // Keeps 30 icons flying: a new burst as soon as the last one has landed.
  void keepBurst() {
    Bank& bank = *top->bank;
    for (const auto& e : bank.emittersPool)
      if (e->IsPlaying()) return;
    bank.ShowCurrencyFX(CurrencyType::MageShard, {560, 1200, 0}, 30, true, PlacementTransaction::Cheat);
  }
  eng::UIDrawStats frame() {
    keepBurst();
    engine->tick(1.0 / 60);
    device->beginFrame(1125, 2436);
    device->beginPass(eng::Pass::UI);
    return ui->drawOverlay(*device, glm::mat4(1), 1125, 2436);
  }
};

// Argument: a balance change each frame (0/1), across the buttons' price.
void BM_KitFrame(benchmark::State& state) {
  KitFrame f;
  const bool change = state.range(0) != 0;
  EconomyManager& economy = *R::get->economyManager;
  eng::UIDrawStats st = f.frame();
  int step = 0;
  int live = 0;
  for (auto _ : state) {
    if (change) economy.AddCurrency(CurrencyType::Soft, (step++ % 2 == 0) ? 1 : -1);
    st = f.frame();
    live = 0;
    for (const auto& e : f.top->bank->emittersPool) live += e->emitter->liveCount();
    benchmark::DoNotOptimize(st);
  }
  state.counters["drawCalls"] = st.batches;
  state.counters["quads"] = st.quads;
  state.counters["icons"] = live;
}
BENCHMARK(BM_KitFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The save write alone that every balance change makes, for comparison with the frame above.
void BM_BalanceSave(benchmark::State& state) {
  KitFrame f;
  SaveManager& saves = *SaveManager::get;
  int v = 0;
  for (auto _ : state) saves.SetCurrencyValue("Soft", 99 + (v++ % 2));
}
BENCHMARK(BM_BalanceSave)->Unit(benchmark::kMicrosecond);

}  // namespace
