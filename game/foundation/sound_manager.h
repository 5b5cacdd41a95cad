#pragma once
// Plays short sounds by name. The first manager of the run survives every
// scene load; later copies remove themselves.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/foundation/ordered_dict.h"
#include "game/foundation/sound_data.h"

namespace game {

// One audio source: a clip on a bus with a volume, looping or not.
class SoundSource {
 public:
  virtual ~SoundSource() = default;
  virtual bool hasClip() const = 0;
  virtual void playOneShot() = 0;
  virtual void play() = 0;
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;
  virtual float volume() const = 0;
  virtual void setVolume(float v) = 0;
};

// Creates the sources of a manager (on the manager's own object).
class SoundBackend {
 public:
  virtual ~SoundBackend() = default;
  virtual std::unique_ptr<SoundSource> createSource(eng::Object& owner, const std::string& clip, bool loop,
                                                    float volume, const std::string& mixer) = 0;
};

class SoundManager : public eng::Component {
 public:
  static inline SoundManager* get = nullptr;
  // Where sources come from; null means audio sources of the audio module
  // playing clips of its sound bank.
  static inline SoundBackend* backend = nullptr;

  std::string DefaultSFXMixer = "SFX";
  OrderedDict<std::string, SoundData> dicoLoops;
  OrderedDict<std::string, SoundData> dicoSFX;
  OrderedDict<std::string, std::vector<std::shared_ptr<SoundSource>>> sounds;
  OrderedDict<std::string, double> lastPlayedDic;
  bool ignoreSoundDebugLogs = false;

  // Copies the authored table.
  void setTable(const SoundTable& table);

  void Init();
  void Play(const std::string& soundName, float delay = 0);
  void TurnOnSFX();
  void TurnOffSFX();
  void TurnOnMusic() {}
  void TurnOffMusic() {}
  bool PlayLoop(const std::string& soundName, float fadeDuration) { return false; }
  void FadeIn(const std::string& soundName, float duration);
  void FadeInSFX(const std::string& soundName, float duration);
  void FadeOutAndStop(const std::string& soundName, float duration);
  void Stop(const std::string& soundName);
  void StopFromFade(const std::string& soundName, float originalVolume);

  void onDestroy() override;

 private:
  void fadeInFrom(const std::string& soundName, float duration, float targetVolume);
  eng::Routine fadeVolume(std::shared_ptr<SoundSource> source, float from, float to, float duration, bool easeOut,
                          std::string stopName, float originalVolume, bool stopAtEnd);
  std::shared_ptr<SoundSource> pick(const std::vector<std::shared_ptr<SoundSource>>& list);
};

}  // namespace game
