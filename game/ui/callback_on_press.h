#pragma once
// Raises `callback` as soon as the pointer goes down on its object.

#include "engine/core/core.h"
#include "engine/ui/events.h"

namespace game {

class CallbackOnPress : public eng::Component, public eng::PointerDownHandler {
 public:
  eng::UIEvent callback;

  void onPointerDown(eng::PointerEventData& e) override;
};

}  // namespace game
