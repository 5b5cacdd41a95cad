#pragma once
// The game's data assets, loaded once from content/data/<Type>/<Name>.json
// into typed records whose references point at each other.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/foundation/dice_data.h"
#include "game/foundation/economy_data.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/sound_data.h"

namespace game {

// Bad content: the file, the JSON path of the first bad or missing value, and why.
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string path, const std::string& why)
      : std::runtime_error(file + ": " + (path.empty() ? "/" : path) + ": " + why),
        file_(std::move(file)), path_(std::move(path)) {}
  // A failed cross-asset check; `problem` starts with the file it concerns.
  static ContentError check(const std::string& dataDir, const std::string& problem) {
    const auto colon = problem.find(": ");
    const std::string file = dataDir + "/" + problem.substr(0, colon);
    std::string rest = colon == std::string::npos ? std::string() : problem.substr(colon + 2);
    std::string path;
    if (!rest.empty() && rest[0] == '/') {
      const auto end = rest.find(' ');
      path = rest.substr(0, end);
      rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
    }
    return ContentError(file, path, rest);
  }
  const std::string& file() const { return file_; }
  const std::string& jsonPath() const { return path_; }

 private:
  std::string file_, path_;
};

class Content {
 public:
  // Loads every asset under `dataDir` (the folder holding <Type>/<Name>.json).
  // Throws ContentError at the first bad file or value.
  static std::unique_ptr<Content> load(const std::string& dataDir);

  // Assets by name ("Soldier"); null when there is none.
  const GameSettings* gameSettings(const std::string& name = "GameSettings") const;
  const ColorScheme* colorScheme(const std::string& name = "ColorScheme") const;
  EconomyGlobalConfig* economyConfig(const std::string& name = "EconomyGlobalConfig") const;
  const SoundTable* soundTable(const std::string& name = "SoundTable") const;
  const DiceCustomizationData* dice(const std::string& name) const;
  const MinionClassData* minionClass(const std::string& name) const;
  const LeagueData* league(const std::string& name) const;

  const std::map<std::string, std::unique_ptr<DiceCustomizationData>>& allDice() const { return dice_; }
  const std::map<std::string, std::unique_ptr<MinionClassData>>& allMinionClasses() const { return classes_; }
  const std::map<std::string, std::unique_ptr<LeagueData>>& allLeagues() const { return leagues_; }
  const std::string& dataDir() const { return dir_; }

  // The checks the game relies on across assets (unique die IDs, one league
  // per class, rising thresholds, a row per currency, curves up to LevelMax,
  // ...); one line per problem, empty when the content is sound.
  std::vector<std::string> validate() const;

  class Loader;

 private:
  friend class Loader;
  std::string dir_;
  std::map<std::string, std::unique_ptr<LevelData>> levels_;
  std::map<std::string, std::unique_ptr<FieldEffectZoneData>> zones_;
  std::map<std::string, std::unique_ptr<DiceCustomizationData>> dice_;
  std::map<std::string, std::unique_ptr<MinionClassData>> classes_;
  std::map<std::string, std::unique_ptr<MinionSettings>> minionSettings_;
  std::map<std::string, std::unique_ptr<LeagueData>> leagues_;
  std::map<std::string, std::unique_ptr<LeagueSettings>> leagueSettings_;
  std::map<std::string, std::unique_ptr<LootsEconomyData>> loots_;
  std::map<std::string, std::unique_ptr<CostsEconomyData>> costs_;
  std::map<std::string, std::unique_ptr<EconomyGlobalConfig>> economy_;
  std::map<std::string, std::unique_ptr<ColorScheme>> colors_;
  std::map<std::string, std::unique_ptr<SoundTable>> sounds_;
  std::map<std::string, std::unique_ptr<GameSettings>> settings_;
};

}  // namespace game
