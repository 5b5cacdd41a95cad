#pragma once
// Pointer events. Components receive them by deriving from handler kinds. At a press the hit
// element and its ancestors are searched: the first object with an active, enabled handler of a
// kind is that kind's target, and every handler of that kind on it gets the event.
//
//   press        PointerDown to the down target; InitializePotentialDrag to the drag target
//                (the first object with a DragHandler)
//   moved 10 px  BeginDrag to the drag target, delta measured since the press
//   moves        Drag, delta since the last event
//   release      PointerUp to the down target; PointerClick to the click target when no drag
//                began and the release hits it or a descendant, either where it is now or, when
//                it moved since the press, at the point of it the release lay on as it stood at
//                the press; EndDrag when a drag began

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace eng {

class UIGraphic;

// Movement (screen pixels) after which a press becomes a drag.
inline constexpr float kDragThreshold = 10.f;

struct PointerEventData {
  glm::vec2 position{0};       // screen pixels, bottom-left origin
  glm::vec2 pressPosition{0};
  glm::vec2 delta{0};          // see the event list above
  bool dragging = false;
  int64_t pointerId = 0;
  Ref<Object> pressTarget;     // the click target of this press (or the down target)
  Ref<Object> dragTarget;
  Ref<Object> hitObject;       // the element under the pointer at the press
};

struct PointerDownHandler {
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(PointerEventData& e) = 0;
};
struct PointerUpHandler {
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUp(PointerEventData& e) = 0;
};
struct PointerClickHandler {
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClick(PointerEventData& e) = 0;
};
struct InitializePotentialDragHandler {
  virtual ~InitializePotentialDragHandler() = default;
  virtual void onInitializePotentialDrag(PointerEventData& e) = 0;
};
struct BeginDragHandler {
  virtual ~BeginDragHandler() = default;
  virtual void onBeginDrag(PointerEventData& e) = 0;
};
struct DragHandler {
  virtual ~DragHandler() = default;
  virtual void onDrag(PointerEventData& e) = 0;
};
struct EndDragHandler {
  virtual ~EndDragHandler() = default;
  virtual void onEndDrag(PointerEventData& e) = 0;
};

namespace uidetail {
// Counts as a handler: an enabled component of an object active in the hierarchy.
bool handlerLive(const Component& c);
}

// Calls fn(handler&) for every live handler of kind H on this object, in component order.
template <class H, class F>
int forEachHandler(const Object& object, F&& fn) {
  int n = 0;
  // Snapshot: a handler may add or remove components.
  std::vector<Ref<Component>> list;
  for (const auto& c : object.components())
    if (componentCast<H>(c.get())) list.emplace_back(c.get());
  for (const Ref<Component>& r : list) {
    Component* c = r.get();
    if (!c || !uidetail::handlerLive(*c)) continue;
    fn(*componentCast<H>(c));
    ++n;
  }
  return n;
}

template <class H>
bool hasHandler(const Object& object) {
  for (const auto& c : object.components())
    if (componentCast<H>(c.get()) && uidetail::handlerLive(*c)) return true;
  return false;
}

// The object itself or its first ancestor with a live handler of kind H, or nullptr.
template <class H>
Object* findHandlerTarget(Object* from) {
  for (Object* o = from; o; o = o->parent())
    if (hasHandler<H>(*o)) return o;
  return nullptr;
}

// Every live handler of kind H on the ancestors of `object` (parent first, up to the root).
template <class H, class F>
void forEachAncestorHandler(const Object& object, F&& fn) {
  for (Object* o = object.parent(); o; o = o->parent()) forEachHandler<H>(*o, fn);
}

}  // namespace eng
