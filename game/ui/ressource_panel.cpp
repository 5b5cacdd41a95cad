/*
 * Writes a balance into a label and answers changes with a scale punch. The punch is named after
 * the object's instance id, so one counter can finish its own without touching another's.
 */
#include "game/ui/ressource_panel.h"

#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/foundation/economy_manager.h"

namespace game {

void RessourcePanel::Refresh() {
  if (text) text->setText(std::to_string(economy ? economy->GetValue(type) : 0));
}

void RessourcePanel::Show() { object().setActive(true); }

void RessourcePanel::Hide() { object().setActive(false); }

std::string RessourcePanel::PulseId() const { return "PulseCurrency" + std::to_string(object().instanceId()); }

void RessourcePanel::UpdateValue(int newValue, bool pulse) {
  if (text) text->setText(std::to_string(newValue));
  const std::string id = PulseId();
  // Runs even when no pulse is asked for, so a new punch never starts from a half-punched scale.
  eng::Tween::complete(id, true);
  if (pulse) eng::Tween::punchScale(eng::Ref<eng::Object>(&object()), glm::vec3(0.2f), 0.4f, 1, 1).setId(id);
}

}  // namespace game
