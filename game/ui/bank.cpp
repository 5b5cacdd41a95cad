/*
 * Credits currency gains and lets the counters catch up while icons fly. ShowCurrencyFX credits
 * the whole gain at once, records it as held back both per currency and on the emitter that flies
 * it, and starts a burst. The emitter's particle events come back through OnAnyParticle and
 * OnLastParticle, which lower both records and redraw the counter as balance minus held-back
 * amount. Emitters and holders are reused from pools that Init must fill first; both pools grow
 * when nothing is free.
 */
#include "game/ui/bank.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "game/foundation/economy_manager.h"
#include "game/ui/ressource_panel.h"

namespace game {

// --- CurrencyEmitter -----------------------------------------------------------------------------

void CurrencyEmitter::Setup(CurrencyType currencyType) {
  // Type and flag are set even without an emitter, since the particle events use them to decide
  // what to report to the bank.
  isCurrency = true;
  type = currencyType;
  if (!emitter) return;
  emitter->sprite = EconomyManager::GetCurrency(currencyType).icon;
  emitter->attractor = bankRef ? bankRef->GetPanelAnimAnchor(currencyType) : eng::Ref<eng::UIRect>();
}

void CurrencyEmitter::Setup(const std::string& sprite, const eng::Ref<eng::UIRect>& target) {
  // Clearing the flag keeps this burst's arrivals from reducing a currency's held-back amount.
  isCurrency = false;
  if (!emitter) return;
  emitter->sprite = sprite;
  emitter->attractor = target;
}

void CurrencyEmitter::Play(int count, glm::vec3 position) {
  if (!emitter) return;
  // The emitter may have followed a holder in its previous burst, so that link is cut before it is
  // placed at a fixed point.
  emitter->followConstraint = false;
  emitter->constraintTarget = {};
  transform().setPosition(position);
  emitter->burst(count);
}

void CurrencyEmitter::Play(int count, const eng::Ref<eng::Object>& holder) {
  if (!emitter) return;
  emitter->followConstraint = true;
  emitter->constraintTarget = holder;
  // With an empty holder the emitter stays where it last was.
  if (holder) transform().setPosition(holder->transform().position());
  emitter->burst(count);
}

bool CurrencyEmitter::IsPlaying() const { return emitter && emitter->isPlaying(); }

void CurrencyEmitter::OnAnyParticle() {
  if (isCurrency && bankRef) bankRef->OnAnyParticle(type, this);
}

void CurrencyEmitter::OnLastParticle() {
  if (isCurrency && bankRef) bankRef->OnLastParticle(type, this);
}

// --- CurrencyIcon --------------------------------------------------------------------------------

void CurrencyIcon::onStart() {
  if (!image) image = getComponent<eng::UIImage>();
  if (image) image->setSprite(EconomyManager::GetCurrency(type).icon);
}

// --- Bank ----------------------------------------------------------------------------------------

EconomyManager* Bank::economy() const { return registry ? registry->economyManager.get() : nullptr; }

bool Bank::inMenu() const { return registry && registry->mode == Mode::Menu; }

void Bank::Init() {
  dicoPanels.clear();
  currencyLeftToAdd.clear();
  emittersPool.clear();
  holders.clear();
  usedHolders.clear();
  for (const eng::Ref<RessourcePanel>& panel : ressourcePanels) {
    if (!panel) continue;
    // The currency core is assigned before Refresh so that the counter has it when it updates.
    panel->economy = eng::Ref<EconomyManager>(economy());
    panel->Refresh();
    panel->Hide();
    // The first counter listed for a type wins. A later one has already been hidden above and
    // stays out of dicoPanels, so updates by type do not reach it.
    if (dicoPanels.contains(panel->type)) {
      eng::log::error("Bank: a second counter for " + enumName(panel->type) + " is ignored", this);
      continue;
    }
    dicoPanels.set(panel->type, panel);
    currencyLeftToAdd.set(panel->type, 0);
  }
  // Both templates are required even for the emitters, because new emitters are placed under the
  // holder template's parent.
  if (currencyEmitterBase && templateHolder) {
    for (int i = 0; i < kInitialPoolSize; ++i) NewEmitter();
    for (int i = 0; i < kInitialPoolSize; ++i) holders.push_back(NewHolder());
  } else {
    eng::log::error("Bank: no emitter template or holder template", this);
  }
  // Comes after the loop, which hides every counter it visits.
  if (inMenu()) ShowPanel(CurrencyType::Soft);
}

// Dereferences currencyEmitterBase, so callers check it first. The copy joins the pool here,
// unlike a new holder.
CurrencyEmitter& Bank::NewEmitter() {
  eng::Object* parent = templateHolder ? templateHolder->parent() : nullptr;
  CurrencyEmitter& copy = eng::instantiate(*currencyEmitterBase, parent);
  copy.object().setName("CurrencyEmitter");
  // The copy is activated explicitly, so the template itself can stay inactive in the scene.
  copy.object().setActive(true);
  copy.bankRef = this;
  emittersPool.emplace_back(&copy);
  return copy;
}

// Needs templateHolder to be set. The caller decides whether the copy goes into the free or the
// used queue.
eng::Ref<eng::Object> Bank::NewHolder() {
  eng::Object& copy = eng::instantiate(*templateHolder, templateHolder->parent());
  copy.setActive(true);
  return eng::Ref<eng::Object>(&copy);
}

void Bank::UpdateValue(CurrencyType type, int value, bool pulse) {
  if (const auto* panel = dicoPanels.find(type); panel && *panel) (*panel)->UpdateValue(value, pulse);
}

bool Bank::HasPanel(CurrencyType type) const {
  const auto* panel = dicoPanels.find(type);
  return panel && *panel;
}

void Bank::ShowPanel(CurrencyType type) {
  if (const auto* panel = dicoPanels.find(type); panel && *panel) (*panel)->Show();
}

void Bank::HidePanel(CurrencyType type) {
  if (const auto* panel = dicoPanels.find(type); panel && *panel) (*panel)->Hide();
}

void Bank::HideAllPanels() {
  for (auto& [type, panel] : dicoPanels)
    if (panel) panel->Hide();
}

void Bank::Refresh() {
  for (auto& [type, panel] : dicoPanels)
    if (panel) panel->Refresh();
}

eng::Ref<eng::Object> Bank::GetPanelTransform(CurrencyType type) const {
  const auto* panel = dicoPanels.find(type);
  return panel && *panel ? eng::Ref<eng::Object>(&(*panel)->object()) : eng::Ref<eng::Object>();
}

void Bank::Show() { object().setActive(true); }

void Bank::Hide() { object().setActive(false); }

eng::Ref<eng::UIRect> Bank::GetPanelAnimAnchor(CurrencyType type) const {
  // A missing counter and a counter without an anchor both fall back to the default.
  if (const auto* panel = dicoPanels.find(type); panel && *panel && (*panel)->animAnchor) return (*panel)->animAnchor;
  return defaultAnimAnchor;
}

// Without loot data the three main currencies get a cap of 0, while the remaining types keep their
// fixed cap of 30.
int Bank::IconCap(CurrencyType type) const {
  const LootsEconomyData* loots = economy() ? economy()->LootsEconomy() : nullptr;
  switch (type) {
    case CurrencyType::Soft: return loots ? loots->maxParticleCurrencySoft : 0;
    case CurrencyType::Ingame: return loots ? loots->maxParticleCurrencyIngame : 0;
    case CurrencyType::Hard: return loots ? loots->maxParticleCurrencyHard : 0;
    default: return kShardIconCap;
  }
}

int Bank::LeftToAdd(CurrencyType type) const {
  const int* left = currencyLeftToAdd.find(type);
  return left ? *left : 0;
}

void Bank::ShowHeldBack(CurrencyType type) {
  // With a balance of 120 and 20 still flying, the counter reads 100.
  if (EconomyManager* e = economy()) UpdateValue(type, e->GetValue(type) - LeftToAdd(type), false);
}

void Bank::ShowCurrencyFX(CurrencyType type, glm::vec3 position, int count, bool fromUI,
                          PlacementTransaction placement, bool /*shouldAnalytics*/, float forcedScale) {
  EconomyManager* e = economy();
  if (!e) {
    eng::log::error("Bank: no currency core in this scene", this);
    return;
  }
  if (count < 0) {
    eng::log::error("Bank: a flying-currency gain of " + std::to_string(count) + " " + enumName(type) +
                        " is refused (gains are 0 or more)",
                    this);
    return;
  }
  const int cap = std::max(0, IconCap(type));
  int& left = currencyLeftToAdd.getOrAdd(type, 0);
  // Raised before the credit, so LeftToAdd already covers the gain while AddCurrency runs. A
  // negative result takes it back.
  left += count;
  if (e->AddCurrency(type, count, placement) < 0) {
    // Nothing was credited: nothing is held back or flown.
    currencyLeftToAdd.getOrAdd(type, 0) -= count;
    ShowHeldBack(type);
    return;
  }
  // The balance now includes the gain, but the counter holds still: from 100 with a gain of 50 it
  // shows 150 - 50 = 100.
  ShowHeldBack(type);
  // The cap limits the icons, not the amount: a gain of 50 under a cap of 10 flies 10 icons and
  // still holds back 50.
  const int icons = std::min(count, cap);

  eng::Ref<eng::Object> holder;
  if (!holders.empty()) {
    holder = holders.front();
    holders.pop_front();
  }
  // Covers both an empty queue and a pooled holder that has since been destroyed.
  if (!holder && templateHolder) holder = NewHolder();
  if (holder) {
    holder->transform().setPosition(position);
    usedHolders.push_back(holder);
  }

  CurrencyEmitter* emitter = nullptr;
  // Takes the first idle emitter, because each one tracks a single burst at a time.
  for (const eng::Ref<CurrencyEmitter>& pooled : emittersPool)
    if (pooled && !pooled->IsPlaying()) {
      emitter = pooled.get();
      break;
    }
  if (!emitter && currencyEmitterBase && templateHolder) emitter = &NewEmitter();
  if (!emitter) {
    // No way to fly the icons: the counter shows the whole balance now.
    currencyLeftToAdd.getOrAdd(type, 0) -= count;
    ReturnHolder(holder);
    ShowHeldBack(type);
    return;
  }
  // This must run before Setup, which overwrites the emitter's type. If 20 were left over in the
  // same currency as a new gain of 50, the total drops from 70 to 50.
  if (emitter->burstLeftToAdd > 0) {
    // Left by a burst that never finished (its emitter was switched off).
    int& stale = currencyLeftToAdd.getOrAdd(emitter->type, 0);
    stale = std::max(0, stale - emitter->burstLeftToAdd);
    ReturnHolder(emitter->burstHolder);
    ShowHeldBack(emitter->type);
  }
  emitter->Setup(type);
  // Stores the full amount, not the icon count, so the last arrival can release what the single
  // steps did not.
  emitter->burstLeftToAdd = count;
  emitter->burstHolder = holder;
  emitter->transform().setLocalScale(glm::vec3(forcedScale));
  if (fromUI || !holder)
    emitter->Play(icons, position);
  else
    emitter->Play(icons, holder);
}

CurrencyEmitter* Bank::OldestBurst(CurrencyType type) const {
  // Walks the pool in the order the emitters were created and returns the first with an amount of
  // this type outstanding.
  for (const eng::Ref<CurrencyEmitter>& e : emittersPool)
    if (e && e->isCurrency && e->type == type && e->burstLeftToAdd > 0) return e.get();
  return nullptr;
}

void Bank::ReturnHolder(const eng::Ref<eng::Object>& holder) {
  if (!holder) return;
  // Just a holder listed as used goes back to the free queue, so returning the same one twice does
  // not queue it twice.
  const auto it = std::find(usedHolders.begin(), usedHolders.end(), holder);
  if (it == usedHolders.end()) return;
  usedHolders.erase(it);
  holders.push_back(holder);
}

void Bank::OnAnyParticle(CurrencyType type, CurrencyEmitter* from) {
  if (!from) from = OldestBurst(type);
  // Init hides the counters, so in the battle scene the Hard counter appears when an icon reaches
  // it.
  if (registry && registry->mode == Mode::Game && type == CurrencyType::Hard) ShowPanel(CurrencyType::Hard);
  // Each arrival takes 1 off both the burst and the currency total, keeping the two in step. Once
  // the burst has nothing left, further arrivals just redraw the counter.
  if (from && from->burstLeftToAdd > 0) {
    from->burstLeftToAdd -= 1;
    int& left = currencyLeftToAdd.getOrAdd(type, 0);
    left = std::max(0, left - 1);
  }
  ShowHeldBack(type);
}

void Bank::OnLastParticle(CurrencyType type, CurrencyEmitter* from) {
  if (!from) from = OldestBurst(type);
  int& left = currencyLeftToAdd.getOrAdd(type, 0);
  if (from) {
    // Releases the remainder in one go: 50 held back with 10 icons leaves 40 after ten single
    // steps, and the counter jumps by those 40 here.
    left = std::max(0, left - from->burstLeftToAdd);
    from->burstLeftToAdd = 0;
    ReturnHolder(from->burstHolder);
    from->burstHolder = {};
  } else {
    left = 0;
    if (!usedHolders.empty()) ReturnHolder(usedHolders.front());
  }
  ShowHeldBack(type);
}

}  // namespace game
