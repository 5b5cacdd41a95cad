#pragma once
// The engine core: log, guard, refs, objects and components, transforms, scenes, the frame,
// time, routines, timers, events and bit-for-bit equality.

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/guard.h"
#include "engine/core/handle.h"
#include "engine/core/load_op.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/same_bits.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/timers.h"
#include "engine/core/transform.h"
