/*
 * Builds audio sources from two name-keyed tables, then plays, fades and stops them by name.
 * setTable has to run before Init, because Init turns the tables into the lists in `sounds` that
 * the other calls search. Play fires a random source of the name, while fades run as routines that
 * write a source's volume frame by frame; a fade-out ends in StopFromFade. Only Play checks R's
 * hasSFX switch.
 */
#include "game/foundation/sound_manager.h"

#include "engine/audio/audio.h"
#include "engine/util/random.h"
#include "engine/core/log.h"
#include "game/foundation/game_sounds.h"
#include "game/foundation/registry.h"

namespace game {

namespace {

// A source over an audio-source component on the manager's object.
class EngineSource final : public SoundSource {
 public:
  explicit EngineSource(eng::AudioSource& s) : source_(s) {}
  bool hasClip() const override { return source_ && source_->clip() != nullptr; }
  void playOneShot() override {
    if (source_) source_->playOneShot(source_->clip());
  }
  void play() override {
    if (source_) source_->play();
  }
  void stop() override {
    if (source_) source_->stop();
  }
  bool isPlaying() const override { return source_ && source_->isPlaying(); }
  float volume() const override { return source_ ? source_->volume() : 0.0f; }
  void setVolume(float v) override {
    if (source_) source_->setVolume(v);
  }

 private:
  eng::Ref<eng::AudioSource> source_;
};

class EngineBackend final : public SoundBackend {
 public:
  std::unique_ptr<SoundSource> createSource(eng::Object& owner, const std::string& clip, bool loop, float volume,
                                            const std::string& mixer) override {
    auto& s = owner.addComponent<eng::AudioSource>();
    s.setClip(GameSoundBank().clip(clip));
    s.setLoop(loop);
    s.setPlayOnStart(false);
    s.setVolume(volume);
    s.setBus(mixer);
    return std::make_unique<EngineSource>(s);
  }
};

// Looked up for each source created, so a replacement backend must be set before Init to have an
// effect.
SoundBackend& currentBackend() {
  static EngineBackend engineBackend;
  return SoundManager::backend ? *SoundManager::backend : engineBackend;
}

}  // namespace

void SoundManager::setTable(const SoundTable& table) {
  DefaultSFXMixer = table.DefaultSFXMixer;
  dicoLoops = table.dicoLoops;
  dicoSFX = table.dicoSFX;
  ignoreSoundDebugLogs = table.ignoreSoundDebugLogs;
}

void SoundManager::Init() {
  if (get && get != this) {
    eng::destroy(object());
    return;
  }
  if (get == this) return;  // already set up in an earlier scene
  if (object().parent()) object().setParent(nullptr, eng::KeepWorld);
  eng::makePersistent(object());
  get = this;
  sounds.clear();
  const auto build = [&](const OrderedDict<std::string, SoundData>& dict, bool loop) {
    for (const auto& [name, data] : dict) {
      std::vector<std::shared_ptr<SoundSource>> list;
      const std::string& mixer = data.mixer.empty() ? DefaultSFXMixer : data.mixer;
      // One source per clip: a name with three clips gets three sources to pick from. With no
      // clips it still gets an empty list, so Play reports a null clip instead of an unknown name.
      for (const auto& clip : data.clips)
        list.push_back(currentBackend().createSource(object(), clip, loop, data.volume, mixer));
      sounds.set(name, std::move(list));
    }
  };
  build(dicoSFX, false);
  build(dicoLoops, true);
}

void SoundManager::onDestroy() {
  // A duplicate being destroyed must not clear the pointer to the live manager.
  if (get == this) get = nullptr;
}

std::shared_ptr<SoundSource> SoundManager::pick(const std::vector<std::shared_ptr<SoundSource>>& list) {
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(eng::Random::global().range(0, static_cast<int>(list.size())))];
}

// The delay is a minimum gap between plays, not a wait. With 0.5 and a last play at 10.0, calls up
// to 10.5 are dropped and one at 10.6 plays; dropped calls leave the stored time alone.
void SoundManager::Play(const std::string& soundName, float delay) {
  if (!R::get || !R::get->hasSFX) return;
  const double now = eng::Time::time();
  if (delay > 0)
    if (const double* last = lastPlayedDic.find(soundName); last && now <= *last + delay) return;
  // Stored before the lookup, so unknown names are held back by the delay too, which also spaces
  // out their log lines.
  lastPlayedDic.set(soundName, now);
  const auto* list = sounds.find(soundName);
  if (!list) {
    if (!ignoreSoundDebugLogs)
      eng::log::info("<color=purple> Sound : <b>" + soundName + "</b> doesnt exist in sound manager</color>");
    return;
  }
  auto source = pick(*list);
  if (source && source->hasClip()) {
    source->playOneShot();
  } else if (!ignoreSoundDebugLogs) {
    eng::log::info("<color=purple> Should play : <b>" + soundName + "</b> but clip is null </color>");
  }
}

void SoundManager::TurnOnSFX() {
  if (R::get) R::get->hasSFX = true;
}
void SoundManager::TurnOffSFX() {
  if (R::get) R::get->hasSFX = false;
}

eng::Routine SoundManager::fadeVolume(std::shared_ptr<SoundSource> source, float from, float to, float duration,
                                      bool easeOut, std::string stopName, float originalVolume, bool stopAtEnd) {
  const double start = eng::Time::realTime();
  for (;;) {
    // A zero or negative duration jumps to the end in the first step and avoids the division.
    const double t = duration > 0 ? (eng::Time::realTime() - start) / duration : 1.0;
    const float s = static_cast<float>(t >= 1.0 ? 1.0 : t);
    const float e = easeOut ? s * (2 - s) : s * s;
    source->setVolume(from + (to - from) * e);
    // Checked after the volume is set, so the last step applies the end value.
    if (t >= 1.0) break;
    co_await eng::wait::nextFrame;
  }
  if (stopAtEnd) StopFromFade(stopName, originalVolume);
}

void SoundManager::fadeInFrom(const std::string& soundName, float duration, float targetVolume) {
  const auto* list = sounds.find(soundName);
  if (!list || list->empty()) return;
  auto source = pick(*list);
  // Silenced before it starts so that nothing is heard at the old volume.
  source->setVolume(0);
  source->play();
  startRoutine(fadeVolume(source, 0, targetVolume, duration, true, soundName, 0, false));
}

void SoundManager::FadeIn(const std::string& soundName, float duration) {
  const SoundData* d = dicoLoops.find(soundName);
  fadeInFrom(soundName, duration, d ? d->volume : 1.0f);
}

void SoundManager::FadeInSFX(const std::string& soundName, float duration) {
  const SoundData* d = dicoSFX.find(soundName);
  fadeInFrom(soundName, duration, d ? d->volume : 1.0f);
}

void SoundManager::FadeOutAndStop(const std::string& soundName, float duration) {
  const auto* list = sounds.find(soundName);
  if (!list) return;
  // Each playing source gets its own fade; its present volume is both the start and the value to
  // put back.
  for (const auto& s : *list)
    if (s->isPlaying()) startRoutine(fadeVolume(s, s->volume(), 0, duration, false, soundName, s->volume(), true));
}

void SoundManager::Stop(const std::string& soundName) {
  const auto* list = sounds.find(soundName);
  if (!list) return;
  for (const auto& s : *list)
    if (s->isPlaying()) s->stop();
}

void SoundManager::StopFromFade(const std::string& soundName, float originalVolume) {
  const auto* list = sounds.find(soundName);
  if (!list) return;
  for (const auto& s : *list)
    if (s->isPlaying()) {
      s->setVolume(originalVolume);
      s->stop();
    }
}

}  // namespace game
