/*
 * Plays sounds through the component's own player, but only while the component is active and
 * enabled; otherwise a request is refused with a warning. The service advances playback every
 * frame by the real time elapsed.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {

AudioSource::AudioSource(const AudioSource& other) : Component(other), playOnStart_(other.playOnStart_) {
  player_->setClip(other.clip());
  player_->setVolume(other.volume());
  player_->setLoop(other.loop());
  player_->setBus(other.bus());
}

bool AudioSource::playable(const char* what) const {
  if (isActiveAndEnabled()) return true;
  log::warning(std::string("Cannot ") + what + " a disabled audio source", this);
  return false;
}

void AudioSource::play() {
  if (playable("play")) player_->play();
}

void AudioSource::playOneShot(const ClipRef& clip, float volumeScale) {
  if (playable("play a one-shot on")) player_->playOneShot(clip, volumeScale);
}

void AudioSource::onStart() {
  // Goes through play(), so the same check applies.
  if (playOnStart_) play();
}

void AudioService::onLateEngine() { Audio::update(Time::realDelta()); }

}  // namespace eng
