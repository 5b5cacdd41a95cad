#pragma once
// The navigation service: places agents on surfaces, runs each surface's crowd once per frame on
// the scaled delta (nothing moves at time scale 0), and writes the agents' poses: position from
// the crowd, heading turned towards the velocity (or, once arrived, the requested facing) by at
// most the agent's angular speed.

#include <vector>

#include "engine/core/engine.h"
#include "engine/nav/components.h"

namespace eng {

class NavigationService : public EngineService {
 public:
  // The running engine's service, added on first use.
  static NavigationService& get();
  static NavigationService* find();
  static NavigationService& install(Engine& engine);

  void onNavigation(float dt) override;
  void onComponentDestroyed(Component& c) override;
  void onShutdown() override;

 private:
  friend class NavSurface;
  friend class NavAgent;
  template <class, class>
  friend class ServiceComponent;  // add and remove on enable, disable and destroy
  void add(NavSurface& s);
  void remove(NavSurface& s);
  void add(NavAgent& a);
  void remove(NavAgent& a);
  // Drops every agent placed on `s` (its crowd is going); they are placed again later.
  void unplaceAll(NavSurface& s);
  bool place(NavAgent& a);
  void writePose(NavAgent& a, const nav::Crowd& crowd, float dt);

  std::vector<NavSurface*> surfaces_;
  std::vector<NavAgent*> agents_;
};

}  // namespace eng
