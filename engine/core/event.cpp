/*
 * Builds the context that names a throwing listener in the failure log, and issues the ids by
 * which callables are removed from an Event.
 */
#include "engine/core/event.h"

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng::detail {

GuardContext listenerContextOfComponent(Tracked* t) {
  return GuardContext("listener", static_cast<const Component*>(static_cast<Component*>(t)));
}
GuardContext listenerContextOfObject(Tracked* t) {
  return GuardContext("listener", static_cast<const Object*>(static_cast<Object*>(t)));
}
GuardContext listenerContextNone(Tracked*) { return GuardContext("listener"); }

uint64_t nextListenerToken() {
  // Pre-increment makes the first token 1, because an id of 0 reads as no token.
  static uint64_t next = 0;
  return ++next;
}

}  // namespace eng::detail
