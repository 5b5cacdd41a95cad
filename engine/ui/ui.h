#pragma once
// The retained UI toolkit: canvases and the scaler, rect layout, images, rich-text labels,
// groups, masks, pointer events, buttons, scroll views, layout groups, text fields, dropdowns,
// mesh effects, UI particles and UI tweens. Layout, hit tests and events run headless; drawing
// goes through engine/gfx.
//
//   UI& ui = engine.addService<UI>();
//   Object& root = Object::create("Canvas");
//   root.addComponent<UICanvas>();
//   root.addComponent<UIScaler>();          // 1125 x 2436, match height
//   Object& b = Object::create("Play", &root);
//   uiRect(b).setSizeDelta({400, 150});
//   b.addComponent<UIImage>().setCornerRadius(30);
//   b.addComponent<UIButton>().onClick.addListener([] { ... });

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/effects.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/tap_target.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_particles.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tween.h"
