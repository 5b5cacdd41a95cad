#pragma once
// AudioSource: a component that plays clips through its own AudioPlayer, and
// AudioService, which gives audio its per-frame upkeep on real time.

#include <memory>
#include <string>

#include "engine/audio/playback.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace eng {

class AudioSource : public Component {
 public:
  AudioSource() = default;
  // A copy takes the settings, not what is playing.
  AudioSource(const AudioSource& other);

  void setClip(ClipRef clip) { player_->setClip(std::move(clip)); }
  const ClipRef& clip() const { return player_->clip(); }
  // [0, 1]; a tween may drive it every frame.
  void setVolume(float volume) { player_->setVolume(volume); }
  float volume() const { return player_->volume(); }
  void setLoop(bool loop) { player_->setLoop(loop); }
  bool loop() const { return player_->loop(); }
  // The output bus ("SFX" unless set).
  void setBus(std::string bus) { player_->setBus(std::move(bus)); }
  const std::string& bus() const { return player_->bus(); }
  // Off unless set: plays the clip at the component's start.
  void setPlayOnStart(bool on) { playOnStart_ = on; }
  bool playOnStart() const { return playOnStart_; }

  // Refused with a warning while the component is not active and enabled.
  void play();
  void playOneShot(const ClipRef& clip, float volumeScale = 1.0f);
  void stop() { player_->stop(); }
  bool isPlaying() const { return player_->isPlaying(); }

  void onStart() override;
  // Disabling or destroying the component silences it.
  void onDisable() override { player_->stop(); }

 private:
  bool playable(const char* what) const;

  std::unique_ptr<AudioPlayer> player_ = std::make_unique<AudioPlayer>();
  bool playOnStart_ = false;
};

// Ends finished voices (and advances the silent driver) once a frame, after
// the late updates, with the frame's real delta.
class AudioService : public EngineService {
 public:
  void onLateEngine() override;
};

}  // namespace eng
