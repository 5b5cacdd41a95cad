/*
 * Renders sounds sample by sample into one mono buffer: each add sums a tone or a noise burst,
 * shaped by its envelope, onto what is already there. Overlapping parts may exceed 1 meanwhile,
 * since finish sets the final level. A part that runs past the buffer's end is cut there, before
 * its own release.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::synth {
namespace {

constexpr int kRate = kSampleRate;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float wave(Wave w, float phase) {  // phase in [0, 1)
  switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Triangle: return 1.0f - 4.0f * std::fabs(phase - 0.5f);
    case Wave::Square: return std::tanh(3.0f * std::sin(kTwoPi * phase));  // rounded edges, fewer aliases
    case Wave::Saw: return 2.0f * phase - 1.0f;
  }
  return 0;
}

float envelope(float time, float length, float attack, float decay) {
  const float rise = attack > 0 ? std::min(time / attack, 1.0f) : 1.0f;
  // With length 0.1, a time of 0.098 gives 0.5, halfway down the fade.
  const float fade = std::min((length - time) / 0.004f, 1.0f);  // 4 ms release at the end
  return rise * std::exp(-decay * time) * std::max(fade, 0.0f);
}

}  // namespace

Mix::Mix(float seconds) : samples_(static_cast<size_t>(seconds * kRate), 0.0f) {}

void Mix::add(const Tone& t) {
  const int first = static_cast<int>(t.start * kRate);
  const int count = static_cast<int>(t.length * kRate);
  float phase = 0;
  for (int i = 0; i < count && first + i < static_cast<int>(samples_.size()); ++i) {
    const float time = static_cast<float>(i) / kRate;
    const float u = static_cast<float>(i) / static_cast<float>(count);
    // Equal steps in u are equal musical intervals: 440 gliding to 880 passes about 622 Hz
    // halfway, not 660.
    float f = t.freqEnd > 0 ? t.freq * std::pow(t.freqEnd / t.freq, u) : t.freq;
    if (t.vibratoDepth > 0) f *= 1.0f + t.vibratoDepth * std::sin(kTwoPi * t.vibratoRate * time);
    // Summed step by step, so the wave stays continuous while glide or vibrato changes f.
    phase += f / kRate;
    phase -= std::floor(phase);
    samples_[first + i] += t.amp * envelope(time, t.length, t.attack, t.decay) * wave(t.shape, phase);
  }
}

void Mix::add(const Noise& n, Random& random) {
  const int first = static_cast<int>(n.start * kRate);
  const int count = static_cast<int>(n.length * kRate);
  float low = 0;
  for (int i = 0; i < count && first + i < static_cast<int>(samples_.size()); ++i) {
    const float time = static_cast<float>(i) / kRate;
    const float u = static_cast<float>(i) / static_cast<float>(count);
    float cutoff = n.cutoff;
    // The sweep goes out and back: cutoffEnd is reached at mid-length, and cutoff returns at the
    // end.
    if (n.cutoffEnd > 0) cutoff = n.cutoff + (n.cutoffEnd - n.cutoff) * std::sin(std::numbers::pi_v<float> * u);
    // The share of the gap to the new random value closed per sample, about 0.41 at 4000 Hz.
    const float k = 1.0f - std::exp(-kTwoPi * cutoff / kRate);
    low += k * (random.range(-1.0f, 1.0f) - low);
    const float env = n.swell ? std::pow(std::sin(std::numbers::pi_v<float> * u), 2.0f)
                              : envelope(time, n.length, n.attack, n.decay);
    samples_[first + i] += n.amp * env * low;
  }
}

std::vector<float> Mix::finish(float peak) {
  float top = 0;
  for (float v : samples_) top = std::max(top, std::fabs(v));
  // A silent buffer stays as it is, which avoids dividing by zero.
  if (top > 0)
    for (float& v : samples_) v *= peak / top;
  // The buffer is moved out, so finish is the last call on a Mix.
  return std::move(samples_);
}

// 12 gives 880 Hz and -12 gives 220 Hz.
float note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

}  // namespace eng::synth
