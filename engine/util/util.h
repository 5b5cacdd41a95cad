#pragma once
// Small deterministic utilities with no dependencies: the seedable random
// source, keyframed curves, date and time, enum names and locale-free text
// formatting.

#include "engine/util/curve.h"
#include "engine/util/datetime.h"
#include "engine/util/enum_names.h"
#include "engine/util/random.h"
#include "engine/util/text_format.h"
