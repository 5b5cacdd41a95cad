/*
 * Passes a pointer press on to the listeners of the component's event.
 */
#include "game/ui/callback_on_press.h"

namespace game {

void CallbackOnPress::onPointerDown(eng::PointerEventData&) { callback.invoke(); }

}  // namespace game
