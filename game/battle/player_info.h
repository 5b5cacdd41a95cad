#pragma once
// A player's record as the battle and the matchmaking overlay share it.

#include <string>
#include <vector>

namespace game {

struct PlayerInfo {
  std::string name;
  std::vector<int> minionsLevel;  // one per squad slot

  PlayerInfo() = default;
  explicit PlayerInfo(std::string name_) : name(std::move(name_)) {}
};

}  // namespace game
