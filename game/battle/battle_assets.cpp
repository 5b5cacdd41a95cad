/*
 * Looks up sprites and materials by name for the battle. SetSprite reads the current UI's atlas,
 * while materials live in one table shared by the whole process, so they must be registered before
 * FindMaterial can return them.
 */
#include "game/battle/battle_assets.h"

#include <map>

#include "engine/gfx/gfx.h"
#include "engine/ui/ui.h"

namespace game {

namespace {

std::map<std::string, std::shared_ptr<eng::Material>>& materials() {
  static std::map<std::string, std::shared_ptr<eng::Material>> table;
  return table;
}

}  // namespace

void SetSprite(eng::SpriteRenderer& renderer, const std::string& name, float height) {
  eng::UI* ui = eng::UI::current();
  if (!ui || name.empty() || !renderer.setSprite(ui->atlas(), name)) {
    renderer.clearSprite();
    return;
  }
  // A sprite 128 pixels tall with a height of 2 gets 64 pixels per unit. A height of zero leaves
  // the renderer's scale alone.
  if (const auto* sprite = renderer.sprite(); sprite && height > 0 && sprite->size.y > 0)
    renderer.pixelsPerUnit = static_cast<float>(sprite->size.y) / height;
}

std::shared_ptr<eng::Material> FindMaterial(const std::string& name) {
  auto it = materials().find(name);
  return it == materials().end() ? nullptr : it->second;
}

void RegisterMaterial(const std::string& name, std::shared_ptr<eng::Material> material) {
  // Registering a name again replaces its entry; holders of the earlier pointer keep the old
  // material.
  materials()[name] = std::move(material);
}

}  // namespace game
