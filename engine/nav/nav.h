#pragma once
// Navigation: the Recast mesh and Detour queries, the crowd, and the NavSurface, NavSource and
// NavAgent components driven by the navigation service.

#include "engine/nav/components.h"
#include "engine/nav/crowd.h"
#include "engine/nav/navigation_service.h"
#include "engine/nav/navmesh.h"
