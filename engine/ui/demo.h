#pragma once
// A screen that shows the toolkit's pieces (labels with tags and inline emoji, images, nine-slices,
// fills, gradients, shadows, shine, grey-out, buttons, a scroll list, a text field, a dropdown and
// particles). Builds into the current scene; needs the UI service.

namespace eng {

void buildUIDemo();

}  // namespace eng
