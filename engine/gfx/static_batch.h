#pragma once
// Scenery that never moves, merged: the mesh renderers under a root become one mesh per way of
// drawing (layer, texture, lighting, shadows) with each part's colour baked into its vertices,
// so a whole scenery draws in a call or two however many parts it has.

namespace eng {

class Object;

// Merges the enabled mesh renderers with opaque materials under `root` (root included) into
// renderers on new children of `root` named "StaticBatch", and turns the merged ones off
// (dropping their meshes and materials). Objects and their other components stay. The parts'
// poses relative to `root` and their materials are taken as they are now: later changes to
// them do not show, while `root` itself may still move. Returns how many renderers merged.
int combineStatic(Object& root);

}  // namespace eng
