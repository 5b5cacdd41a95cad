#pragma once
// The player's files: whole-file access with atomic writes, the preference
// store and the save-file JSON helpers.

#include "engine/storage/files.h"
#include "engine/storage/json_io.h"
#include "engine/storage/prefs.h"
