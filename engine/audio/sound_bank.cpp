/*
 * Builds named sound effects and a music loop from code. Recipe functions layer decaying
 * oscillator tones and low-passed noise into a float buffer, which is then scaled to a chosen
 * peak, so a layer's amp sets only its balance against the others. A table pairs names with
 * recipes; a lookup runs the matching one on the first request, wraps the samples in a clip and
 * keeps it for later requests. Noise comes from a generator seeded by table position, so a sound
 * is the same whatever was requested before it.
 */
#include "engine/audio/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "engine/util/random.h"

namespace eng {
namespace {

constexpr int kRate = 48000;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

enum class Wave { Sine, Triangle, Square, Saw };

// Output stays within [-1, 1]. Triangle and Saw begin at -1 rather than 0, so they rely on the
// envelope's attack to start without a click.
float wave(Wave w, float phase) {  // phase in [0, 1)
  switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Triangle: return 1.0f - 4.0f * std::fabs(phase - 0.5f);
    case Wave::Square: return std::tanh(3.0f * std::sin(kTwoPi * phase));  // rounded edges, fewer aliases
    case Wave::Saw: return 2.0f * phase - 1.0f;
  }
  return 0;
}

struct Tone {
  float start = 0, length = 0.1f;
  float freq = 440, freqEnd = 0;  // freqEnd 0: steady pitch; otherwise an exponential glide
  Wave shape = Wave::Sine;
  float amp = 1, attack = 0.002f, decay = 10;  // decay: e-folds per second
  float vibratoDepth = 0, vibratoRate = 6;
};

struct Noise {
  float start = 0, length = 0.1f;
  float amp = 1, attack = 0.001f, decay = 30;
  float cutoff = 4000;     // one-pole low-pass, Hz
  float cutoffEnd = 0;     // 0: fixed
  bool swell = false;      // a sin^2 rise and fall in place of attack and decay
};

// A buffer that sounds are mixed into, with short fades so that nothing clicks.
class Mix {
 public:
  // The length is fixed here: whatever part of a layer runs past the end is dropped, not wrapped
  // or grown.
  explicit Mix(float seconds) : samples_(static_cast<size_t>(seconds * kRate), 0.0f) {}

  // Phase is accumulated sample by sample instead of computed as frequency times time, so glides
  // and vibrato bend the pitch without jumps in the waveform. Dropping the whole part after each
  // step keeps it in the range wave() expects.
  void add(const Tone& t) {
    const int first = static_cast<int>(t.start * kRate);
    const int count = static_cast<int>(t.length * kRate);
    float phase = 0;
    for (int i = 0; i < count && first + i < static_cast<int>(samples_.size()); ++i) {
      const float time = static_cast<float>(i) / kRate;
      const float u = static_cast<float>(i) / static_cast<float>(count);
      // The glide moves by equal ratios, which sounds even to the ear: from 280 to 900 Hz the
      // midpoint is about 502 Hz, not 590.
      float f = t.freqEnd > 0 ? t.freq * std::pow(t.freqEnd / t.freq, u) : t.freq;
      if (t.vibratoDepth > 0) f *= 1.0f + t.vibratoDepth * std::sin(kTwoPi * t.vibratoRate * time);
      phase += f / kRate;
      phase -= std::floor(phase);
      samples_[first + i] += t.amp * envelope(time, t.length, t.attack, t.decay) * wave(t.shape, phase);
    }
  }

  // Filters white noise as it is drawn. Each sample written takes one random number, so layers
  // added to the same mix draw from one sequence and their order affects the result.
  void add(const Noise& n, Random& random) {
    const int first = static_cast<int>(n.start * kRate);
    const int count = static_cast<int>(n.length * kRate);
    float low = 0;
    for (int i = 0; i < count && first + i < static_cast<int>(samples_.size()); ++i) {
      const float time = static_cast<float>(i) / kRate;
      const float u = static_cast<float>(i) / static_cast<float>(count);
      float cutoff = n.cutoff;
      // The half sine makes cutoffEnd the value at the middle, not at the end: 500 with cutoffEnd
      // 4000 opens to 4000 Hz halfway and closes back to 500.
      if (n.cutoffEnd > 0) cutoff = n.cutoff + (n.cutoffEnd - n.cutoff) * std::sin(std::numbers::pi_v<float> * u);
      // The share of the gap to the new input closed per sample. At 4000 Hz it is 1 - exp(-0.524),
      // about 0.41; a lower cutoff gives a smaller share and a duller sound.
      const float k = 1.0f - std::exp(-kTwoPi * cutoff / kRate);
      low += k * (random.range(-1.0f, 1.0f) - low);
      const float env = n.swell ? std::pow(std::sin(std::numbers::pi_v<float> * u), 2.0f)
                                : envelope(time, n.length, n.attack, n.decay);
      samples_[first + i] += n.amp * env * low;
    }
  }

  // Scales the whole buffer to the given peak.
  std::vector<float> finish(float peak) {
    // An all-zero buffer is left as it is, which avoids dividing by zero. The samples are moved
    // out, so this must be the last call on a Mix.
    float top = 0;
    for (float v : samples_) top = std::max(top, std::fabs(v));
    if (top > 0)
      for (float& v : samples_) v *= peak / top;
    return std::move(samples_);
  }

 private:
  static float envelope(float time, float length, float attack, float decay) {
    // Time counts from the layer's own start. An attack of 0 skips the ramp and its division; a
    // decay of 10 leaves about 37% after 0.1 s; with 2 ms to go the release halves the level.
    const float rise = attack > 0 ? std::min(time / attack, 1.0f) : 1.0f;
    const float fade = std::min((length - time) / 0.004f, 1.0f);  // 4 ms release at the end
    return rise * std::exp(-decay * time) * std::max(fade, 0.0f);
  }

  std::vector<float> samples_;
};

// Equal temperament: 12 semitones double the frequency, and C5, at 3, gives about 523 Hz.
float note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// Semitones from A4 of a few named pitches.
constexpr int C2 = -33, F2 = -28, G2 = -26, A2 = -24;
constexpr int E4 = -5, F4 = -4, Fs4 = -3, G4 = -2, A4 = 0, B4 = 2, C5 = 3, D5 = 5, E5 = 7, G5 = 10;
constexpr int C6 = 15, E6 = 19, G6 = 22, C7 = 27;

std::vector<float> click(Random& r) {
  Mix m(0.035f);
  m.add(Tone{.length = 0.035f, .freq = 1800, .amp = 1, .attack = 0.0005f, .decay = 160});
  m.add(Noise{.length = 0.02f, .amp = 0.5f, .decay = 250, .cutoff = 7000}, r);
  return m.finish(0.7f);
}

// The second tone starts 5 ms before the first ends, covering its release, and finishes exactly at
// the buffer's 0.42 s.
std::vector<float> coinGain(Random&) {
  Mix m(0.42f);
  m.add(Tone{.length = 0.075f, .freq = 988, .shape = Wave::Square, .amp = 0.6f, .decay = 6});
  m.add(Tone{.start = 0.07f, .length = 0.35f, .freq = 1319, .shape = Wave::Square, .amp = 0.6f, .decay = 9});
  return m.finish(0.7f);
}

// Four notes start 50 ms apart and ring over each other; the last ends at 0.53 s, inside the
// buffer. The quieter partial is slightly above the octave, so the combined waveform drifts
// instead of repeating exactly.
std::vector<float> gemGain(Random&) {
  Mix m(0.55f);
  const int steps[] = {C6, E6, G6, C7};
  for (int i = 0; i < 4; ++i) {
    const float at = 0.05f * static_cast<float>(i);
    m.add(Tone{.start = at, .length = 0.38f, .freq = note(steps[i]), .amp = 0.6f, .decay = 9});
    m.add(Tone{.start = at, .length = 0.38f, .freq = note(steps[i]) * 2.003f, .amp = 0.2f, .decay = 12});
  }
  return m.finish(0.7f);
}

std::vector<float> diceHit(Random& r) {
  Mix m(0.08f);
  m.add(Noise{.length = 0.06f, .amp = 0.8f, .decay = 80, .cutoff = 3000}, r);
  m.add(Tone{.length = 0.07f, .freq = 420, .freqEnd = 300, .amp = 0.7f, .decay = 60});
  return m.finish(0.8f);
}

std::vector<float> diceLand(Random& r) {
  Mix m(0.2f);
  m.add(Tone{.length = 0.2f, .freq = 150, .freqEnd = 70, .amp = 1, .decay = 22});
  m.add(Noise{.length = 0.09f, .amp = 0.5f, .decay = 50, .cutoff = 1200}, r);
  return m.finish(0.85f);
}

std::vector<float> whoosh(Random& r) {
  Mix m(0.45f);
  m.add(Noise{.length = 0.45f, .amp = 1, .cutoff = 500, .cutoffEnd = 4000, .swell = true}, r);
  return m.finish(0.6f);
}

std::vector<float> spawnPop(Random& r) {
  Mix m(0.12f);
  m.add(Tone{.length = 0.11f, .freq = 280, .freqEnd = 900, .amp = 1, .attack = 0.003f, .decay = 28});
  m.add(Noise{.length = 0.015f, .amp = 0.3f, .decay = 200, .cutoff = 5000}, r);
  return m.finish(0.75f);
}

std::vector<float> hit(Random& r) {
  Mix m(0.13f);
  m.add(Noise{.length = 0.12f, .amp = 0.7f, .decay = 35, .cutoff = 2500}, r);
  m.add(Tone{.length = 0.13f, .freq = 180, .freqEnd = 120, .shape = Wave::Square, .amp = 0.6f, .decay = 30});
  return m.finish(0.8f);
}

std::vector<float> towerShot(Random& r) {
  Mix m(0.17f);
  m.add(Tone{.length = 0.17f, .freq = 1400, .freqEnd = 250, .shape = Wave::Saw, .amp = 0.5f, .decay = 14});
  m.add(Noise{.length = 0.04f, .amp = 0.3f, .decay = 90, .cutoff = 5000}, r);
  return m.finish(0.7f);
}

// Each run note overlaps the next by 30 ms, and the last overlaps the chord at 0.36 s. The chord
// ends at 0.98 s, so its release fits in the buffer.
std::vector<float> winJingle(Random&) {
  Mix m(1.0f);
  const int run[] = {C5, E5, G5};
  for (int i = 0; i < 3; ++i)
    m.add(Tone{.start = 0.12f * static_cast<float>(i), .length = 0.15f, .freq = note(run[i]), .shape = Wave::Triangle,
               .amp = 0.7f, .decay = 5});
  for (int chord : {E5, G5, C6})
    m.add(Tone{.start = 0.36f, .length = 0.62f, .freq = note(chord), .shape = Wave::Triangle, .amp = 0.45f,
               .decay = 3.5f});
  return m.finish(0.7f);
}

// Three falling notes lead into a held one at 0.66 s, which wavers by 1.5% at the default vibrato
// rate and ends at 1.38 s, just inside the buffer.
std::vector<float> loseJingle(Random&) {
  Mix m(1.4f);
  const int run[] = {G4, Fs4, F4};
  for (int i = 0; i < 3; ++i)
    m.add(Tone{.start = 0.22f * static_cast<float>(i), .length = 0.24f, .freq = note(run[i]), .shape = Wave::Triangle,
               .amp = 0.7f, .decay = 4});
  m.add(Tone{.start = 0.66f, .length = 0.72f, .freq = note(E4), .shape = Wave::Triangle, .amp = 0.7f, .decay = 2.5f,
             .vibratoDepth = 0.015f});
  return m.finish(0.7f);
}

// Four bars at 120 beats a minute (C, Am, F, G): bass on beats 1 and 3, a soft
// pad and an eighth-note arpeggio. Every note ends inside its bar, so the loop
// point is seamless.
std::vector<float> musicLoop(Random&) {
  // The note lengths below depend on these: the second bass note ends 1.9 s into the bar, the pad
  // at 1.99 s and the last arpeggio note at 1.97 s. Longer ones would spill into the next bar or
  // be cut off at the loop point.
  constexpr float kBar = 2.0f, kBeat = 0.5f;
  Mix m(4 * kBar);
  const int roots[] = {C2, A2, F2, G2};
  const int chords[4][3] = {{C5, E5, G5}, {A4, C5, E5}, {F4, A4, C5}, {G4, B4, D5}};
  for (int bar = 0; bar < 4; ++bar) {
    const float at = kBar * static_cast<float>(bar);
    for (int beat : {0, 2})
      m.add(Tone{.start = at + kBeat * static_cast<float>(beat), .length = 0.9f, .freq = note(roots[bar]),
                 .shape = Wave::Triangle, .amp = 0.9f, .attack = 0.01f, .decay = 2.5f});
    for (int tone : chords[bar])
      m.add(Tone{.start = at, .length = kBar - 0.01f, .freq = note(tone - 12), .shape = Wave::Triangle, .amp = 0.12f,
                 .attack = 0.08f, .decay = 0.6f});
    // Steps cycle through the three chord tones and go up an octave from the fifth step. The first
    // bar plays C5 E5 G5 C5, then E6 G6 C6 E6.
    for (int step = 0; step < 8; ++step)
      m.add(Tone{.start = at + 0.25f * static_cast<float>(step), .length = 0.22f,
                 .freq = note(chords[bar][step % 3] + (step >= 4 ? 12 : 0)), .amp = 0.22f, .decay = 9});
  }
  return m.finish(0.5f);
}

struct Recipe {
  const char* name;
  std::vector<float> (*make)(Random&);
};

// Order matters: the position seeds a sound's noise and sets the order of names(). Adding an entry
// anywhere but the end changes the noise of those after it.
constexpr Recipe kRecipes[] = {
    {"Click", click},         {"CoinGain", coinGain}, {"GemGain", gemGain},       {"DiceHit", diceHit},
    {"DiceLand", diceLand},   {"Whoosh", whoosh},     {"SpawnPop", spawnPop},     {"Hit", hit},
    {"TowerShot", towerShot}, {"WinJingle", winJingle}, {"LoseJingle", loseJingle}, {"MusicLoop", musicLoop},
};

}  // namespace

// Repeated requests share one clip, which the bank keeps alive. Unknown names are not remembered,
// so each such request searches the table again.
ClipRef SoundBank::clip(std::string_view name) const {
  if (auto it = made_.find(name); it != made_.end()) return it->second;
  for (size_t i = 0; i < std::size(kRecipes); ++i) {
    if (name != kRecipes[i].name) continue;
    Random random(0x5EED0000u + i);  // fixed noise per sound
    ClipRef clip = AudioClip::fromSamples(kRecipes[i].name, kRecipes[i].make(random), kRate);
    made_.emplace(std::string(name), clip);
    return clip;
  }
  return nullptr;
}

// Built once from the recipe table, so the two cannot disagree; the reference stays valid until
// static objects are destroyed at exit.
const std::vector<std::string>& SoundBank::names() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> v;
    for (const Recipe& r : kRecipes) v.emplace_back(r.name);
    return v;
  }();
  return list;
}

const SoundBank& soundBank() {
  static const SoundBank bank;
  return bank;
}

}  // namespace eng
