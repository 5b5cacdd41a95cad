#pragma once
// A small synthesiser for sound effects and loops made by code: tones and filtered noise mixed
// into a mono buffer at 48 kHz, with short fades so that nothing clicks.

#include <vector>

#include "engine/util/random.h"

namespace eng::synth {

inline constexpr int kSampleRate = 48000;

enum class Wave { Sine, Triangle, Square, Saw };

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

// A buffer that sounds are mixed into.
class Mix {
 public:
  explicit Mix(float seconds);
  void add(const Tone& t);
  void add(const Noise& n, Random& random);
  // Scales the whole buffer to the given peak and hands it over.
  std::vector<float> finish(float peak);

 private:
  std::vector<float> samples_;
};

// The frequency of a pitch given in semitones from A4 (440 Hz).
float note(int semitonesFromA4);

}  // namespace eng::synth
