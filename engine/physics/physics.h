#pragma once
// Physics: layers and their collision matrix, the Bullet world, Rigidbody and the colliders,
// contacts delivered to components, and ray and sphere queries.

#include "engine/physics/components.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_service.h"
#include "engine/physics/world.h"
