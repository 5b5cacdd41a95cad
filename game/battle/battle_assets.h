#pragma once
// Named sprites and materials that the battle's templates and code share.

#include <memory>
#include <string>

namespace eng {
class Material;
class SpriteRenderer;
}  // namespace eng

namespace game {

// Shows the named sprite of the UI's atlas, `height` world units tall when
// given; clears the sprite when there is none.
void SetSprite(eng::SpriteRenderer& renderer, const std::string& name, float height = 0);

// The material registered under the name, or null.
std::shared_ptr<eng::Material> FindMaterial(const std::string& name);
void RegisterMaterial(const std::string& name, std::shared_ptr<eng::Material> material);

}  // namespace game
