#pragma once
// The hooks of ServiceComponent, for the one file that instantiates them for its service.

#include "engine/core/component.h"

namespace eng {

template <class Self, class Service>
void ServiceComponent<Self, Service>::onEnable() {
  Service::get().add(static_cast<Self&>(*this));
}

template <class Self, class Service>
void ServiceComponent<Self, Service>::onDisable() {
  if (Service* s = Service::find()) s->remove(static_cast<Self&>(*this));
}

template <class Self, class Service>
void ServiceComponent<Self, Service>::onDestroy() {
  if (Service* s = Service::find()) s->remove(static_cast<Self&>(*this));
}

}  // namespace eng
