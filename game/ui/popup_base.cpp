/*
 * Switches the popup's object on and off; showing activates it before the animation hooks run.
 */
#include "game/ui/popup_base.h"

namespace game {

void PopupBase::Init() { object().setActive(false); }

void PopupBase::Show(bool, bool, float, float) {
  object().setActive(true);
  AnimShow();
  AnimShowContent();
}

void PopupBase::Hide(bool) { object().setActive(false); }

}  // namespace game
