#pragma once
// The scene's event hub: three argument-less events chosen by ActionType.

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace game {

class EventManager : public eng::Component {
 public:
  eng::Event<> onCurrencyValueChanged;
  eng::Event<> onCharacterUpgraded;
  eng::Event<> onSquadChange;

  // The event that `type` selects, or null for any other value.
  eng::Event<>* eventFor(ActionType type) {
    switch (type) {
      case ActionType::onCurrencyValueChanged: return &onCurrencyValueChanged;
      case ActionType::onCharacterUpgrade: return &onCharacterUpgraded;
      case ActionType::onDiceChange: return &onSquadChange;
    }
    return nullptr;
  }

  // Adds a listener (Listener::member, Listener::fn); the same one added twice runs twice.
  template <class L> void AddCallbackToEvent(ActionType type, const L& callback) {
    if (auto* e = eventFor(type)) e->add(callback);
  }
  // Removes the last added occurrence of the listener.
  template <class L> void RemoveCallbackToEvent(ActionType type, const L& callback) {
    if (auto* e = eventFor(type)) e->remove(callback);
  }
  void Init() {}
};

}  // namespace game
