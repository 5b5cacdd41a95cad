#pragma once
// Clips, the output device and players. See audio.h for an overview.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Mono PCM, immutable once made. Converted to the device's format the first
// time it plays on a device.
class AudioClip {
 public:
  // `samples` in [-1, 1] at `sampleRate` frames per second.
  static std::shared_ptr<const AudioClip> fromSamples(std::string name, std::vector<float> samples, int sampleRate);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  // Seconds.
  float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }
  // Largest absolute sample.
  float peak() const;

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  struct DeviceData;  // the converted copy, owned by the clip

 private:
  AudioClip() = default;
  friend struct AudioInternals;

  std::string name_;
  int sampleRate_ = 48000;
  std::vector<float> samples_;
  mutable std::unique_ptr<DeviceData> device_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

inline constexpr int kAudioVoices = 32;
inline constexpr std::string_view kMusicBus = "Music";
inline constexpr std::string_view kSfxBus = "SFX";

struct AudioOpenOptions {
  // Tried when the default driver gives no device.
  std::string fallbackDriver = "dummy";
  int frequency = 48000;
  int chunkFrames = 512;
};

class Audio {
 public:
  // Opens SDL_mixer at 48000 Hz, 16-bit, stereo, 512-frame chunks on the
  // default driver, then on the fallback driver; when neither opens, stays
  // silent. Returns the driver in use ("pulseaudio", "dummy", "silent", ...).
  static std::string open(const AudioOpenOptions& options = {});
  // Stops every voice and closes the device; the silent driver takes over.
  static void close();
  static std::string driverName();
  static bool silent();

  // Per-frame upkeep: ends finished voices and advances the silent driver.
  static void update(float realDelta);

  // Bus volumes in [0, 1], applied on top of each player's volume. Buses are
  // made on first mention; "Music" and "SFX" always exist.
  static void setBusVolume(std::string_view bus, float volume);
  static float busVolume(std::string_view bus);

  // Voices sounding now.
  static int playingVoiceCount();
  // The largest absolute output sample (0..1) mixed since the last call; 0 on
  // the silent driver.
  static float takeOutputPeak();
};

// Plays clips on one bus with one volume: a main voice (play/stop, optionally
// looping) and any number of overlapping one-shots. Not a component: objects
// use AudioSource, which wraps one.
class AudioPlayer {
 public:
  AudioPlayer();
  // Stops every voice of the player.
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  void setClip(ClipRef clip) { clip_ = std::move(clip); }
  const ClipRef& clip() const { return clip_; }
  // [0, 1]; applies to voices already playing.
  void setVolume(float volume);
  float volume() const { return volume_; }
  // Takes effect at the next play().
  void setLoop(bool loop) { loop_ = loop; }
  bool loop() const { return loop_; }
  // Applies to voices already playing.
  void setBus(std::string bus);
  const std::string& bus() const { return bus_; }

  // Starts the clip from its beginning, replacing the main voice; nothing
  // without a clip.
  void play();
  // Stops the main voice and the one-shots.
  void stop();
  // True while the main voice or a one-shot is sounding.
  bool isPlaying() const;
  // Plays `clip` once over whatever is playing, at volume x volumeScale.
  void playOneShot(const ClipRef& clip, float volumeScale = 1.0f);

 private:
  friend struct AudioInternals;
  ClipRef clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  std::string bus_ = std::string(kSfxBus);
};

}  // namespace eng
