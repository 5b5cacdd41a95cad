#pragma once
// The currency display of one scene's top bar: a counter per currency, the balance changes of
// the currency core, and the flying-currency effect. A gain shown through the effect is
// credited at once; its counter holds back the part whose icons are still flying and counts up
// as each icon arrives.

#include <deque>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/core.h"
#include "game/foundation/enums.h"
#include "game/foundation/ordered_dict.h"
#include "game/foundation/registry.h"

namespace eng {
class UIImage;
class UIParticleEmitter;
class UIRect;
}

namespace game {

class Bank;
class RessourcePanel;

// One emitter of currency icons; one burst at a time.
class CurrencyEmitter : public eng::Component {
 public:
  CurrencyType type = CurrencyType::Soft;
  eng::Ref<eng::UIParticleEmitter> emitter;
  bool isCurrency = false;
  eng::Ref<Bank> bankRef;
  // The burst in flight: the part of its amount still held back, and the holder it took.
  int burstLeftToAdd = 0;
  eng::Ref<eng::Object> burstHolder;

  void Init(Bank& bank) { bankRef = &bank; }
  // The currency's icon, flying to the bank's anchor for the type.
  void Setup(CurrencyType currencyType);
  // Any sprite flying to any target; the bank is not told of its icons.
  void Setup(const std::string& sprite, const eng::Ref<eng::UIRect>& target);
  // Emits `count` icons from a world position.
  void Play(int count, glm::vec3 position);
  // Emits `count` icons from a holder the emitter follows.
  void Play(int count, const eng::Ref<eng::Object>& holder);
  bool IsPlaying() const;
  // Bound to the emitter's two particle events.
  void OnAnyParticle();
  void OnLastParticle();
};

// An image showing the icon of a fixed currency.
class CurrencyIcon : public eng::Component {
 public:
  CurrencyType type = CurrencyType::Soft;
  eng::Ref<eng::UIImage> image;
  void onStart() override;
};

class Bank : public eng::Component, public CurrencyDisplay {
 public:
  static constexpr int kInitialPoolSize = 5;
  static constexpr int kShardIconCap = 30;

  std::vector<eng::Ref<RessourcePanel>> ressourcePanels;
  eng::Ref<CurrencyEmitter> currencyEmitterBase;
  eng::Ref<eng::Object> templateHolder;
  eng::Ref<eng::UIRect> defaultAnimAnchor;
  // The scene's registry: its kind and its currency core.
  eng::Ref<R> registry;

  OrderedDict<CurrencyType, eng::Ref<RessourcePanel>> dicoPanels;
  std::vector<eng::Ref<CurrencyEmitter>> emittersPool;
  std::deque<eng::Ref<eng::Object>> holders;
  std::deque<eng::Ref<eng::Object>> usedHolders;
  // Per currency: the credited amount whose icons have not arrived yet.
  OrderedDict<CurrencyType, int> currencyLeftToAdd;

  // Builds the dictionaries and the pools; in the menu scene shows the Soft counter.
  virtual void Init();
  void UpdateValue(CurrencyType type, int value, bool pulse) override;
  bool HasPanel(CurrencyType type) const;
  virtual void ShowPanel(CurrencyType type);
  void HidePanel(CurrencyType type);
  void HideAllPanels();
  void Refresh();
  eng::Ref<eng::Object> GetPanelTransform(CurrencyType type) const;
  void Show();
  void Hide();
  // The counter's anchor, or defaultAnimAnchor for a currency without a counter.
  eng::Ref<eng::UIRect> GetPanelAnimAnchor(CurrencyType type) const;

  // Credits `count` (0 or more) of `type` with `placement` and flies at most the type's cap of
  // icons from `position` (a world point) to its counter: from the point itself when fromUI, else
  // from a holder placed there. shouldAnalytics has no effect.
  void ShowCurrencyFX(CurrencyType type, glm::vec3 position, int count, bool fromUI,
                      PlacementTransaction placement, bool shouldAnalytics = false, float forcedScale = 1);
  // One icon, or the last icon, of a burst arrived (from the emitter that flew it, when known).
  void OnAnyParticle(CurrencyType type, CurrencyEmitter* from = nullptr);
  virtual void OnLastParticle(CurrencyType type, CurrencyEmitter* from = nullptr);

  // The most icons one burst of the type flies.
  int IconCap(CurrencyType type) const;
  // The amount of the type held back from its counter.
  int LeftToAdd(CurrencyType type) const;

 private:
  EconomyManager* economy() const;
  bool inMenu() const;
  CurrencyEmitter& NewEmitter();
  eng::Ref<eng::Object> NewHolder();
  // Shows the balance less what is still flying, without pulse.
  void ShowHeldBack(CurrencyType type);
  void ReturnHolder(const eng::Ref<eng::Object>& holder);
  CurrencyEmitter* OldestBurst(CurrencyType type) const;
};

}  // namespace game
