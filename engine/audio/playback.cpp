/*
 * Plays clips on a fixed set of voices through a driver that is either SDL_mixer or a silent
 * timer. A player's request claims a voice, the driver starts the clip on the channel with the
 * same index, and update() frees voices whose sound has ended. One shared state holds the driver,
 * voices and bus volumes, without locks, so it belongs to a single thread; the audio thread
 * exchanges only atomics with it. Opening a device first closes the current one.
 */
#include "engine/audio/playback.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include "engine/core/log.h"

namespace eng {

// A clip converted for one opened device. The chunk points into buffer and does not own it, so the
// buffer must stay alive and unchanged while the chunk exists. The destructor body frees the chunk
// before the buffer goes.
struct AudioClip::DeviceData {
  std::uint64_t generation = 0;
  std::vector<Uint8> buffer;
  Mix_Chunk* chunk = nullptr;
  ~DeviceData() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

namespace {

// --- the output meter, the only thing the audio thread touches ---

std::atomic<int> gPeak{0};            // in 1/32768 of full scale
std::atomic<Uint16> gFormat{AUDIO_S16SYS};

// Runs on the audio thread after mixing. It finds the loudest sample of the block and raises gPeak
// to it, so gPeak holds the maximum since it was last reset.
void SDLCALL measurePeak(void*, Uint8* stream, int len) {
  int peak = 0;
  if (gFormat.load(std::memory_order_relaxed) == AUDIO_F32SYS) {
    const int n = len / static_cast<int>(sizeof(float));
    for (int i = 0; i < n; ++i) {
      float v;
      // Copied out because the stream is plain bytes, and reading it through a float pointer would
      // break aliasing rules.
      std::memcpy(&v, stream + i * sizeof(float), sizeof v);
      peak = std::max(peak, static_cast<int>(std::min(std::fabs(v), 1.0f) * 32768.0f));
    }
  } else {
    const int n = len / 2;
    for (int i = 0; i < n; ++i) {
      Sint16 v;
      std::memcpy(&v, stream + i * 2, sizeof v);
      // Widened to int first, since the absolute value of -32768 does not fit 16 bits.
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
  }
  int seen = gPeak.load(std::memory_order_relaxed);
  // Atomic maximum. A failed exchange reloads seen: with peak 900 and seen 500, a reset to 0 in
  // between makes the exchange fail, and the next try stores 900 over 0.
  while (peak > seen && !gPeak.compare_exchange_weak(seen, peak, std::memory_order_relaxed)) {
  }
}

// --- drivers ---

class Driver {
 public:
  virtual ~Driver() = default;
  virtual std::string name() const = 0;
  virtual bool silent() const { return false; }
  // Returns false when nothing was started, and the caller then leaves the voice unused.
  virtual bool start(int channel, const AudioClip& clip, bool loop, float volume) = 0;
  virtual void stop(int channel) = 0;
  virtual bool playing(int channel) const = 0;
  virtual void setVolume(int channel, float volume) = 0;
  virtual void advance(float) {}
};

// Plays nothing; a voice lasts its clip's length in update() time.
class SilentDriver : public Driver {
 public:
  std::string name() const override { return "silent"; }
  bool silent() const override { return true; }
  bool start(int ch, const AudioClip& clip, bool loop, float) override {
    remaining_[ch] = clip.length();
    looping_[ch] = loop;
    active_[ch] = true;
    return true;
  }
  void stop(int ch) override { active_[ch] = false; }
  bool playing(int ch) const override { return active_[ch]; }
  void setVolume(int, float) override {}
  // Looping voices never run out. A 0.5 second clip with steps of 0.2 goes to 0.3, 0.1 and then
  // below zero, so it ends on the third call.
  void advance(float dt) override {
    for (int ch = 0; ch < kAudioVoices; ++ch) {
      if (!active_[ch] || looping_[ch]) continue;
      remaining_[ch] -= dt;
      if (remaining_[ch] <= 0) active_[ch] = false;
    }
  }

 private:
  std::array<float, kAudioVoices> remaining_{};
  std::array<bool, kAudioVoices> looping_{};
  std::array<bool, kAudioVoices> active_{};
};

// Maps [0, 1] to the mixer's integer range of 0 to 128, so 0.5 becomes 64.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class MixerDriver : public Driver {
 public:
  MixerDriver(std::string name, std::uint64_t generation) : name_(std::move(name)), generation_(generation) {
    // Asks what the device really runs at, which can differ from what was requested. Clips are
    // converted to these values.
    Mix_QuerySpec(&frequency_, &format_, &channels_);
    // Stored before the hook is installed, so the first callback already reads samples in the
    // right format.
    gFormat.store(format_);
    gPeak.store(0);
    Mix_SetPostMix(measurePeak, nullptr);
  }
  ~MixerDriver() override {
    // Teardown runs in reverse: channels stop, the hook goes, the mixer closes, and the last call
    // balances the SDL_InitSubSystem() in openMixer().
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  std::string name() const override { return name_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

  bool start(int ch, const AudioClip& clip, bool loop, float volume) override;
  void stop(int ch) override { Mix_HaltChannel(ch); }
  bool playing(int ch) const override { return Mix_Playing(ch) != 0; }
  void setVolume(int ch, float volume) override { Mix_Volume(ch, mixVolume(volume)); }

 private:
  std::string name_;
  std::uint64_t generation_;
  int frequency_ = 48000;
  Uint16 format_ = AUDIO_S16SYS;
  int channels_ = 2;
};

// Bookkeeping for one channel; its index in State::voices is the channel number. The owner is a
// plain pointer that ~AudioPlayer() clears by stopping its voices. The clip reference keeps the
// samples alive while they play.
struct Voice {
  bool used = false;
  AudioPlayer* owner = nullptr;
  ClipRef clip;
  bool oneShot = false;
  float scale = 1.0f;
  // Rises with each start, so the lowest number is the oldest voice.
  std::uint64_t order = 0;
};

struct State {
  std::unique_ptr<Driver> driver = std::make_unique<SilentDriver>();
  std::array<Voice, kAudioVoices> voices;
  std::map<std::string, float, std::less<>> buses{{std::string(kMusicBus), 1.0f}, {std::string(kSfxBus), 1.0f}};
  std::uint64_t nextOrder = 1;
  std::uint64_t generation = 1;  // bumped per opened device
};

State& state() {
  static State* s = new State;  // never destroyed: players may outlive any static
  return *s;
}

}  // namespace

// Voice handling shared by Audio and AudioPlayer. A sound can end in the driver while its slot is
// still marked used, so the slot counts as free only after reap().
struct AudioInternals {
  static float busVolume(const State& s, std::string_view bus) {
    auto it = s.buses.find(bus);
    // A bus nobody has set plays at full volume.
    return it == s.buses.end() ? 1.0f : it->second;
  }
  static float voiceVolume(const State& s, const Voice& v) {
    // Player volume 0.5, scale 1.5 and bus 0.8 give 0.6. A scale above 1 can lift a quiet player,
    // but the product stops at 1.
    return std::clamp(v.owner->volume_ * v.scale * busVolume(s, v.owner->bus_), 0.0f, 1.0f);
  }
  static void release(State& s, int ch) {
    s.voices[ch] = Voice{};
  }
  static void reap(State& s) {
    for (int ch = 0; ch < kAudioVoices; ++ch)
      if (s.voices[ch].used && !s.driver->playing(ch)) release(s, ch);
  }
  // A free voice, else the oldest one-shot (cut), else -1.
  static int claimChannel(State& s) {
    // Sounds may have ended since the last update(), and freeing them first avoids cutting a
    // one-shot needlessly.
    reap(s);
    int oldest = -1;
    for (int ch = 0; ch < kAudioVoices; ++ch) {
      if (!s.voices[ch].used) return ch;
      // Sounds begun by play() are never cut. Among one-shots with orders 7, 3 and 9, the one with
      // 3 goes.
      if (s.voices[ch].oneShot && (oldest < 0 || s.voices[ch].order < s.voices[oldest].order)) oldest = ch;
    }
    if (oldest >= 0) {
      s.driver->stop(oldest);
      release(s, oldest);
    }
    return oldest;
  }
  static void start(AudioPlayer& owner, const ClipRef& clip, bool oneShot, float scale, bool loop) {
    State& s = state();
    const int ch = claimChannel(s);
    if (ch < 0) {
      log::warning("Audio: every voice holds a looping sound; " + clip->name() + " not played");
      return;
    }
    Voice v{true, &owner, clip, oneShot, scale, s.nextOrder++};
    // The slot is filled only if the driver accepted the sound. On failure it stays free, though a
    // one-shot cut to make room is not restored.
    if (s.driver->start(ch, *clip, loop, voiceVolume(s, v))) s.voices[ch] = std::move(v);
  }
  static void stopWhere(const AudioPlayer& owner, bool mainOnly) {
    State& s = state();
    for (int ch = 0; ch < kAudioVoices; ++ch) {
      const Voice& v = s.voices[ch];
      // With mainOnly set, the player's one-shots keep sounding.
      if (v.used && v.owner == &owner && (!mainOnly || !v.oneShot)) {
        s.driver->stop(ch);
        release(s, ch);
      }
    }
  }
  static Mix_Chunk* chunkFor(const AudioClip& clip, std::uint64_t generation, Uint16 format, int channels,
                             int frequency);
  // Pushes recomputed volumes to voices already playing; null means those of every player.
  static void refreshVolumes(const AudioPlayer* onlyOwner) {
    State& s = state();
    for (int ch = 0; ch < kAudioVoices; ++ch) {
      const Voice& v = s.voices[ch];
      if (v.used && (!onlyOwner || v.owner == onlyOwner)) s.driver->setVolume(ch, voiceVolume(s, v));
    }
  }
};

// The clip in the device's format, converted once per opening of the device.
Mix_Chunk* AudioInternals::chunkFor(const AudioClip& clip, std::uint64_t generation, Uint16 format, int channels,
                                    int frequency) {
  auto& data = clip.device_;
  // The cached chunk is reused only for the same opening of the device. A null chunk marks an
  // earlier failure, which is tried again.
  if (data && data->generation == generation && data->chunk) return data->chunk;
  data = std::make_unique<AudioClip::DeviceData>();
  data->generation = generation;

  SDL_AudioCVT cvt;
  // Clip samples are mono 32-bit floats at the clip's own rate.
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate(), format, static_cast<Uint8>(channels),
                        frequency) < 0) {
    log::warning("Audio: cannot convert " + clip.name() + ": " + SDL_GetError());
    return nullptr;
  }
  const int bytes = static_cast<int>(clip.samples().size() * sizeof(float));
  // SDL converts in place, so the buffer must hold the largest intermediate size, len times
  // len_mult. For 1000 samples and a len_mult of 4 that is 16000 bytes, plus 16 spare.
  data->buffer.resize(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(cvt.len_mult, 1)) + 16);
  std::memcpy(data->buffer.data(), clip.samples().data(), static_cast<size_t>(bytes));
  cvt.buf = data->buffer.data();
  cvt.len = bytes;
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    log::warning("Audio: cannot convert " + clip.name() + ": " + SDL_GetError());
    return nullptr;
  }
  const Uint32 length = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes);
  // Does not copy the data, so the chunk keeps using data->buffer.
  data->chunk = Mix_QuickLoad_RAW(data->buffer.data(), length);
  if (!data->chunk) log::warning("Audio: cannot load " + clip.name() + ": " + Mix_GetError());
  return data->chunk;
}

namespace {

bool MixerDriver::start(int ch, const AudioClip& clip, bool loop, float volume) {
  Mix_Chunk* chunk = AudioInternals::chunkFor(clip, generation_, format_, channels_, frequency_);
  if (!chunk) return false;
  // Set before playing, so that the first mixed block is not heard at the channel's previous
  // volume.
  Mix_Volume(ch, mixVolume(volume));
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
    log::warning("Audio: cannot play " + clip.name() + ": " + Mix_GetError());
    return false;
  }
  return true;
}

}  // namespace

// --- AudioClip ---

std::shared_ptr<const AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples,
                                                        int sampleRate) {
  std::shared_ptr<AudioClip> clip(new AudioClip);
  clip->name_ = std::move(name);
  clip->sampleRate_ = std::max(sampleRate, 1);
  // Non-finite samples become silence; clamping alone would let NaN through.
  for (float& v : samples) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
  clip->samples_ = std::move(samples);
  return clip;
}

// Defined here because destroying the device data needs the complete DeviceData type.
AudioClip::~AudioClip() = default;

float AudioClip::peak() const {
  float p = 0;
  for (float v : samples_) p = std::max(p, std::fabs(v));
  return p;
}

// --- Audio ---

namespace {

#if defined(__linux__)
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// With no sound card, ALSA prints its own error lines to stderr while SDL probes it; the
// fallback to the dummy driver already logs why, so ALSA's printing is switched off.
void quietAlsa() {
  // First looks for a copy already in the process, then loads one. The handle is deliberately not
  // closed, so the library and the handler set in it stay in place.
  void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!lib) lib = dlopen("libasound.so.2", RTLD_LAZY);
  if (!lib) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&ignoreAlsaError);
}
#else
void quietAlsa() {}
#endif

// Brings up SDL audio and the mixer on `driver` (nullptr: SDL's choice).
bool openMixer(const char* driver, const AudioOpenOptions& o, std::string& why) {
  // Override priority lets this choice win over the environment variable. The hint is reset right
  // after initialisation, so a later open() is free to choose again.
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  const bool up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!up) {
    why = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(o.frequency, AUDIO_S16SYS, 2, o.chunkFrames) != 0) {
    why = Mix_GetError();
    // Undoes the successful initialisation, so the next attempt can start with another driver.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // One mixer channel per voice slot, as both use the same index.
  Mix_AllocateChannels(kAudioVoices);
  return true;
}

}  // namespace

std::string Audio::open(const AudioOpenOptions& options) {
  // The old driver must be gone before a new device opens, since its destructor closes the mixer
  // and would shut the new one.
  close();
  State& s = state();
  std::string why;
  quietAlsa();
  bool opened = openMixer(nullptr, options, why);
  if (!opened && !options.fallbackDriver.empty()) {
    log::info("Audio: no device (" + why + "); trying the " + options.fallbackDriver + " driver");
    opened = openMixer(options.fallbackDriver.c_str(), options, why);
  }
  if (!opened) {
    log::info("Audio: no driver opened (" + why + "); sound is silent");
    return driverName();
  }
  const char* name = SDL_GetCurrentAudioDriver();
  // A new generation for each opened device makes chunks converted for an earlier one stale.
  auto mixer = std::make_unique<MixerDriver>(name ? name : "unknown", ++s.generation);
  log::info("Audio: " + mixer->name() + " at " + std::to_string(mixer->frequency()) + " Hz, " +
            std::to_string(mixer->channels()) + " channels");
  s.driver = std::move(mixer);
  return driverName();
}

void Audio::close() {
  State& s = state();
  for (int ch = 0; ch < kAudioVoices; ++ch) {
    if (s.voices[ch].used) s.driver->stop(ch);
    AudioInternals::release(s, ch);
  }
  // Replacing the driver destroys the mixer driver, which closes the device. Players stay usable
  // on the silent one.
  if (!s.driver->silent()) s.driver = std::make_unique<SilentDriver>();
}

std::string Audio::driverName() { return state().driver->name(); }
bool Audio::silent() { return state().driver->silent(); }

void Audio::update(float realDelta) {
  State& s = state();
  // Time advances before reaping, so a silent voice that runs out in this frame is freed in the
  // same call.
  s.driver->advance(std::max(realDelta, 0.0f));
  AudioInternals::reap(s);
}

void Audio::setBusVolume(std::string_view bus, float volume) {
  State& s = state();
  // NaN passes through a clamp unchanged, so it is turned into 0 first.
  const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (auto it = s.buses.find(bus); it != s.buses.end()) it->second = v;
  else s.buses.emplace(std::string(bus), v);
  AudioInternals::refreshVolumes(nullptr);
}

float Audio::busVolume(std::string_view bus) { return AudioInternals::busVolume(state(), bus); }

int Audio::playingVoiceCount() {
  State& s = state();
  int n = 0;
  for (int ch = 0; ch < kAudioVoices; ++ch)
    if (s.voices[ch].used && s.driver->playing(ch)) ++n;
  return n;
}

// Reads and resets in one atomic step, so each call reports the peak since the previous call.
float Audio::takeOutputPeak() { return static_cast<float>(gPeak.exchange(0)) / 32768.0f; }

// --- AudioPlayer ---

AudioPlayer::AudioPlayer() = default;

// Voices hold a plain pointer to this player, so none may remain after it is gone.
AudioPlayer::~AudioPlayer() { AudioInternals::stopWhere(*this, false); }

void AudioPlayer::setVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  AudioInternals::refreshVolumes(this);
}

void AudioPlayer::setBus(std::string bus) {
  bus_ = std::move(bus);
  AudioInternals::refreshVolumes(this);
}

void AudioPlayer::play() {
  // Restarts the main sound and leaves one-shots alone. With no clip set, the previous sound still
  // stops.
  AudioInternals::stopWhere(*this, true);
  if (clip_) AudioInternals::start(*this, clip_, false, 1.0f, loop_);
}

void AudioPlayer::stop() { AudioInternals::stopWhere(*this, false); }

bool AudioPlayer::isPlaying() const {
  State& s = state();
  for (int ch = 0; ch < kAudioVoices; ++ch)
    if (s.voices[ch].used && s.voices[ch].owner == this && s.driver->playing(ch)) return true;
  return false;
}

void AudioPlayer::playOneShot(const ClipRef& clip, float volumeScale) {
  if (!clip) return;
  // The scale has no upper limit here, because voiceVolume() clamps the final product. One-shots
  // ignore the player's loop setting.
  AudioInternals::start(*this, clip, true, std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f, false);
}

}  // namespace eng
