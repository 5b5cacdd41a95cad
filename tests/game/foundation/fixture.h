/*
 * Builds in code the world the foundation tests run in: a temporary folder, a small set of game
 * records, a save manager over both and, on top, an engine whose scenes hold a registry. GameData
 * owns the records and gives the settings raw pointers to them; SaveWorld wires these and the
 * folder into a SaveManager; EngineWorld adds recording fakes and builds scenes on request. A test
 * constructs a world, calls start(), then loadScene(). The wiring goes through process-wide static
 * pointers, so two worlds alive at once would overwrite each other's.
 */
#pragma once
// Small in-code game data and a temporary data folder for the foundation tests.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/foundation/dice_data.h"
#include "game/foundation/game_settings.h"
#include "engine/core/log.h"
#include "engine/storage/prefs.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/save_json.h"
#include "game/foundation/save_manager.h"

namespace game::test {

using LogCapture = eng::log::Capture;
using LogLevel = eng::log::Level;

// A fresh folder under the system's temporary folder, removed afterwards.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter keeps
    // folders within one process apart: the third TempDir of process 4711 ends in 4711_2.
    path = std::filesystem::temp_directory_path() /
           ("dice_foundation_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Process ids get reused, so a folder left by a killed run could carry this name; its old
    // files must not reach the test.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    // Taking an error code keeps remove_all from reporting a failure by exception, which would end
    // the process if it left a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string str() const { return path.string(); }
};

// A file that cannot be opened gives an empty string, the same as an empty file; check for
// existence where the difference matters. Binary mode keeps the bytes exact for comparisons.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
// Creates missing parent folders and replaces earlier content. The stream closes on return, so a
// loader or child process started next sees all the bytes.
inline void writeFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Five classes (Soldier, Archer, Tank and Mage owned from the start, Gobelin
// later), one default die each plus a few extra dice, three leagues.
struct GameData {
  // Records are held by pointer so that their addresses stay put while the vectors grow; the
  // settings, classes and leagues refer to them by raw pointer.
  std::vector<std::unique_ptr<DiceCustomizationData>> dice;
  std::vector<std::unique_ptr<MinionClassData>> classes;
  std::vector<std::unique_ptr<LeagueData>> leagues;
  std::vector<std::unique_ptr<LevelData>> levels;
  LeagueSettings leagueSettings;
  MinionSettings minionSettings;
  GameSettings settings;

  // Returns a non-owning pointer that lives as long as this GameData. IDs are taken as given and
  // are not checked for duplicates.
  DiceCustomizationData* addDice(const std::string& name, int id, MinionClass c, std::vector<int> faces) {
    auto d = std::make_unique<DiceCustomizationData>();
    d->name = name;
    d->ID = id;
    d->minionType = c;
    for (int v : faces) d->Faces.emplace_back(FaceModelRef{c, ""}, v);
    dice.push_back(std::move(d));
    return dice.back().get();
  }
  // Null for a class outside the five built here, such as Healer.
  MinionClassData* classOf(MinionClass c) {
    for (auto& m : classes)
      if (m->Class == c) return m.get();
    return nullptr;
  }
  DiceCustomizationData* die(const std::string& name) {
    for (auto& d : dice)
      if (d->name == name) return d.get();
    return nullptr;
  }

  GameData() {
    const MinionClass all[] = {MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank, MinionClass::Mage,
                               MinionClass::Gobelin};
    int id = 0;
    for (MinionClass c : all) {
      auto m = std::make_unique<MinionClassData>();
      m->Class = c;
      m->name = m->Name = enumName(c);
      m->unlockAtDiceProgression = c == MinionClass::Gobelin ? 1 : 0;
      // The currency is the class's enum number plus 2, so this depends on the order of both
      // enums.
      m->CorrespondingCurrency = static_cast<CurrencyType>(static_cast<int>(c) + 2);
      // The default dice take IDs 0 to 4 in the order of `all`; the extra dice below use 20, 30
      // and 31 to stay clear of them.
      m->defaultDice = addDice(enumName(c) + "Default", id++, c, {1, 1, 2, 2, 3, 3});
      m->hpCurve = eng::Curve::linear(1, 100, 20, 400);
      // The raw pointer has to be taken before the move below, which leaves `m` empty.
      settings.AvailableMinions.push_back(m.get());
      classes.push_back(std::move(m));
    }
    // classOf finds the Soldier only once the loop above has filled `classes`.
    classOf(MinionClass::Soldier)->alwaysUnlockedDices.push_back(addDice("SoldierGuard", 20, MinionClass::Soldier, {2, 2, 2, 2, 2, 2}));
    leagueSettings.diceUnlockOrder.push_back(addDice("SoldierVeteran", 30, MinionClass::Soldier, {2, 2, 3, 3, 4, 4}));
    leagueSettings.diceUnlockOrder.push_back(addDice("ArcherSniper", 31, MinionClass::Archer, {2, 3, 3, 4, 4, 5}));
    const int thresholds[] = {0, 100, 250};
    for (int i = 0; i < 3; ++i) {
      auto l = std::make_unique<LeagueData>();
      l->fullName = "League" + std::to_string(i);
      l->trophyThreshold = thresholds[i];
      l->softReward = 10 * (i + 1);
      leagueSettings.leagues.push_back(l.get());
      leagues.push_back(std::move(l));
    }
    // Each of the five classes is listed in exactly one league; Gobelin waits for the second, at
    // 100 trophies.
    leagues[0]->minionShardsUnlocked = {MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank, MinionClass::Mage};
    leagues[1]->minionShardsUnlocked = {MinionClass::Gobelin};
    leagueSettings.newDiceEveryXReward = 3;
    leagueSettings.subrewardEveryXTrophy = 50;
    leagueSettings.extraTowerHPPerLeague = 100;
    // Tests of the level counters count on three levels: global level 4 is level 4 mod 3 = 1.
    for (int i = 0; i < 3; ++i) levels.push_back(std::make_unique<LevelData>(LevelData{"Level" + std::to_string(i)}));
    for (auto& l : levels) settings.levels.push_back(l.get());
    // The settings point at members of this same object, so a GameData must stay where it was
    // built.
    settings.leagueSettings = &leagueSettings;
    settings.minionSettings = &minionSettings;
  }
};

// A SaveManager over a temporary data folder, published as SaveManager::get.
struct SaveWorld {
  // Members are destroyed in reverse order: the manager goes first, then what it points to, and
  // the folder last.
  TempDir dir;
  GameData data;
  std::unique_ptr<eng::Preferences> prefs;
  std::unique_ptr<SaveJSON> jsonPtr;
  std::unique_ptr<SaveManager> managerPtr;

  SaveWorld() { reset(); }
  ~SaveWorld() {
    // Clears the published pointer only while it is still this world's, so a manager published
    // later by someone else stays.
    if (SaveManager::get == managerPtr.get()) SaveManager::get = nullptr;
  }
  // Drops the in-memory state as a restart of the game would, keeping the files.
  void reset() {
    prefs = std::make_unique<eng::Preferences>(dir.str() + "/prefs.json");
    jsonPtr = std::make_unique<SaveJSON>();
    jsonPtr->persistentDataPath = dir.str();
    // A fixed stamp gives the same result in every run.
    jsonPtr->timeStamp = [] { return std::string("20260102-030405"); };
    managerPtr = std::make_unique<SaveManager>();
    // The manager gets raw pointers, so they must be set again for each new manager, and before
    // start() runs Init.
    manager().GS = &data.settings;
    manager().saveJSON = jsonPtr.get();
    manager().prefs = prefs.get();
    SaveManager::get = managerPtr.get();
  }
  SaveManager& manager() { return *managerPtr; }
  SaveJSON& json() { return *jsonPtr; }
  // Kept apart from reset() so that a test can change files or settings before Init sees them.
  void start() { manager().Init(); }
  std::string savePath() const { return jsonPtr->path(); }
};

}  // namespace game::test

#include "engine/core/core.h"
#include "engine/haptics/haptics.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/registry.h"
#include "game/foundation/sound_manager.h"

namespace game::test {

// Sources that record what they play.
struct FakeSound : SoundBackend {
  struct Source : SoundSource {
    FakeSound* owner;
    std::string clip;
    bool loop;
    float vol;
    bool playing = false;
    Source(FakeSound* o, std::string c, bool l, float v) : owner(o), clip(std::move(c)), loop(l), vol(v) {}
    bool hasClip() const override { return !clip.empty(); }
    // Only one-shots enter `played`; a source started with play() shows in its `playing` flag
    // instead.
    void playOneShot() override { owner->played.push_back(clip); }
    void play() override { playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() const override { return playing; }
    float volume() const override { return vol; }
    void setVolume(float v) override { vol = v; }
  };
  std::vector<std::string> played;
  // Observing pointers; the caller of createSource owns the sources. Entry i here belongs to entry
  // i of `mixers`, as both grow by one per call.
  std::vector<Source*> sources;
  std::unique_ptr<SoundSource> createSource(eng::Object&, const std::string& clip, bool loop, float volume,
                                            const std::string& mixer) override {
    auto s = std::make_unique<Source>(this, clip, loop, volume);
    s->clip = clip;
    sources.push_back(s.get());
    mixers.push_back(mixer);
    return s;
  }
  std::vector<std::string> mixers;
};

// A top-bar counter that records its updates.
struct FakeBank : CurrencyDisplay {
  struct Update {
    CurrencyType type;
    int value;
    bool pulse;
  };
  std::vector<Update> updates;
  void UpdateValue(CurrencyType type, int value, bool pulse) override { updates.push_back({type, value, pulse}); }
};

// A headless engine over a SaveWorld, with the registry hooks reset.
struct EngineWorld : SaveWorld {
  eng::Engine engine;
  FakeSound sound;
  FakeBank menuBank, battleBank;
  EconomyGlobalConfig economy;

  EngineWorld() {
    eng::log::setEcho(false);
    eng::Time::setTimeScale(1);
    // Static pointers outlive a test, so each world starts by clearing what an earlier one may
    // have left.
    R::get = nullptr;
    SoundManager::get = nullptr;
    HapticManager::get = nullptr;
    // Points at the Preferences of this moment. A later reset() replaces that object, after which
    // this must be set again.
    HapticManager::prefs = prefs.get();
    SoundManager::backend = &sound;
    // The hooks below capture nothing and reach the banks through these statics, which every new
    // world points at its own members.
    static FakeBank* menu = nullptr;
    static FakeBank* battle = nullptr;
    menu = &menuBank;
    battle = &battleBank;
    R::menuBank = [](R&) -> CurrencyDisplay* { return menu; };
    R::battleBank = [](R&) -> CurrencyDisplay* { return battle; };
    // Empty hooks replace those of an earlier test. A test sets its own after building the world
    // and before loadScene().
    R::initMainMenu = [](R&) {};
    R::bindGameScene = [](R&) {};
    R::initGameManager = [](R&) {};
    R::initUIManager = [](R&) {};
    ReloadSceneSettings::clickedHomeAfterPlayingLevel = false;
    const char* types[] = {"Soft", "Ingame", "Hard"};
    for (int i = 0; i < 3; ++i) {
      Currency c;
      c.type = static_cast<CurrencyType>(i);
      c.fullName = std::string(types[i]) + " name";
      // Gives the save keys SoftKey, IngameKey and HardKey, and the sounds GainSoft, GainIngame
      // and GainHard that loadScene puts in the sound table.
      c.saveKey = std::string(types[i]) + "Key";
      c.soundWhenGained = std::string("Gain") + types[i];
      economy.currenciesSetup.push_back(c);
    }
    eng::Haptics::setBackend(nullptr);
  }
  // Runs before the members and the SaveWorld base go, so no static is left pointing at the sound
  // fake or the preferences.
  ~EngineWorld() {
    R::get = nullptr;
    SoundManager::get = nullptr;
    SoundManager::backend = nullptr;
    HapticManager::get = nullptr;
    HapticManager::prefs = nullptr;
    eng::Time::setTimeScale(1);
    eng::log::setEcho(true);
  }

  // Builds a scene holding a registry object of the mode (with `extra` run
  // inside the builder), switches to it and returns its registry.
  R& loadScene(Mode mode, const std::function<void(eng::Object&)>& extra = {}) {
    // The builder runs later, during the tick, and stays registered after this call; hence `extra`
    // is captured by value.
    eng::registerScene(mode == Mode::Menu ? 1 : 2, mode == Mode::Menu ? "MainMenu" : "Game", [this, mode, extra] {
      eng::Object& root = eng::Object::create("Registry");
      eng::Object::create("Main Camera", &root).addComponent<eng::Camera>();
      auto& r = root.addComponent<R>();
      r.mode = mode;
      r.GS = &data.settings;
      root.addComponent<EconomyManager>().GlobalConfig = &economy;
      root.addComponent<HapticManager>();
      root.addComponent<EventManager>();
      eng::Object& s = eng::Object::create("Sounds", &root);
      auto& sm = s.addComponent<SoundManager>();
      SoundData gain;
      gain.clips = {"ding"};
      for (const char* n : {"GainSoft", "GainIngame", "GainHard"}) sm.dicoSFX.set(n, gain);
      if (extra) extra(root);
    });
    eng::loadScene(mode == Mode::Menu ? "MainMenu" : "Game");
    // loadScene only asks for the switch; the tick carries it out, and the registry is published
    // by then.
    engine.tick();
    // An exception, because a fatal gtest assertion needs a function returning void and this one
    // returns a reference.
    if (!R::get) throw std::runtime_error("no registry after the scene load");
    return *R::get;
  }
};

}  // namespace game::test
