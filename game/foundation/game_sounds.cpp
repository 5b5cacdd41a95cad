/*
 * Synthesizes the game's sound effects and music from tones and noise instead of loading
 * recordings. Each maker creates a Mix of a given length in seconds, layers sounds into it at
 * chosen start times and returns the finished samples. AddGameSounds registers the makers by name
 * in a bank, and GameSoundBank does this once for the engine's shared bank. Only makers with noise
 * use the random generator; the others still take it so that all fit one function pointer type.
 */
#include "game/foundation/game_sounds.h"

#include <vector>

#include "engine/audio/synth.h"

namespace game {
namespace {

using eng::Random;
using eng::synth::Mix;
using eng::synth::Noise;
using eng::synth::Tone;
using eng::synth::Wave;
using eng::synth::note;

// Semitones from A4 of a few named pitches.
constexpr int C2 = -33, F2 = -28, G2 = -26, A2 = -24;
// Twelve steps make an octave, so C5, C6 and C7 are 3, 15 and 27. musicLoop shifts notes by adding
// or subtracting 12.
constexpr int E4 = -5, F4 = -4, Fs4 = -3, G4 = -2, A4 = 0, B4 = 2, C5 = 3, D5 = 5, E5 = 7, G5 = 10;
constexpr int C6 = 15, E6 = 19, G6 = 22, C7 = 27;

std::vector<float> click(Random& r) {
  Mix m(0.035f);
  m.add(Tone{.length = 0.035f, .freq = 1800, .amp = 1, .attack = 0.0005f, .decay = 160});
  m.add(Noise{.length = 0.02f, .amp = 0.5f, .decay = 250, .cutoff = 7000}, r);
  return m.finish(0.7f);
}

// The second, higher tone starts at 0.07 s, just before the first ends at 0.075 s, so no gap is
// heard. It ends at 0.42 s, exactly the length of the mix.
std::vector<float> coinGain(Random&) {
  Mix m(0.42f);
  m.add(Tone{.length = 0.075f, .freq = 988, .shape = Wave::Square, .amp = 0.6f, .decay = 6});
  m.add(Tone{.start = 0.07f, .length = 0.35f, .freq = 1319, .shape = Wave::Square, .amp = 0.6f, .decay = 9});
  return m.finish(0.7f);
}

std::vector<float> gemGain(Random&) {
  Mix m(0.55f);
  // Four rising notes start 0.05 s apart and ring over each other; the last runs from 0.15 to 0.53
  // s, inside the 0.55 s mix.
  const int steps[] = {C6, E6, G6, C7};
  for (int i = 0; i < 4; ++i) {
    const float at = 0.05f * static_cast<float>(i);
    m.add(Tone{.start = at, .length = 0.38f, .freq = note(steps[i]), .amp = 0.6f, .decay = 9});
    // A quieter partial slightly above the octave; the factor 2.003 instead of 2 keeps it from
    // lining up exactly with the main tone.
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

// Longer and lower than diceHit, with the tone falling from 150 to 70 Hz under a short burst of
// duller noise.
std::vector<float> diceLand(Random& r) {
  Mix m(0.2f);
  m.add(Tone{.length = 0.2f, .freq = 150, .freqEnd = 70, .amp = 1, .decay = 22});
  m.add(Noise{.length = 0.09f, .amp = 0.5f, .decay = 50, .cutoff = 1200}, r);
  return m.finish(0.85f);
}

std::vector<float> whoosh(Random& r) {
  Mix m(0.45f);
  // Noise alone: the moving cutoff, from 500 up to 4000, makes the sweep.
  m.add(Noise{.length = 0.45f, .amp = 1, .cutoff = 500, .cutoffEnd = 4000, .swell = true}, r);
  return m.finish(0.6f);
}

std::vector<float> spawnPop(Random& r) {
  Mix m(0.12f);
  // The pitch rises here, whereas the impact sounds let theirs fall.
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

std::vector<float> winJingle(Random&) {
  Mix m(1.0f);
  const int run[] = {C5, E5, G5};
  // Each note lasts 0.15 s but the next begins after 0.12 s, so they overlap slightly. The third
  // leads into the chord at 0.36 s, which ends at 0.98 s.
  for (int i = 0; i < 3; ++i)
    m.add(Tone{.start = 0.12f * static_cast<float>(i), .length = 0.15f, .freq = note(run[i]), .shape = Wave::Triangle,
               .amp = 0.7f, .decay = 5});
  for (int chord : {E5, G5, C6})
    m.add(Tone{.start = 0.36f, .length = 0.62f, .freq = note(chord), .shape = Wave::Triangle, .amp = 0.45f,
               .decay = 3.5f});
  return m.finish(0.7f);
}

std::vector<float> loseJingle(Random&) {
  Mix m(1.4f);
  const int run[] = {G4, Fs4, F4};
  // The notes step down a semitone at a time (-2, -3, -4) and the held final note continues to -5.
  // It starts at 0.66 s, just before the third note ends at 0.68 s.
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
  // At 120 beats a minute a beat is 60 / 120 = 0.5 s and a bar of four is 2 s, so the loop lasts 8
  // s.
  constexpr float kBar = 2.0f, kBeat = 0.5f;
  Mix m(4 * kBar);
  const int roots[] = {C2, A2, F2, G2};
  const int chords[4][3] = {{C5, E5, G5}, {A4, C5, E5}, {F4, A4, C5}, {G4, B4, D5}};
  for (int bar = 0; bar < 4; ++bar) {
    const float at = kBar * static_cast<float>(bar);
    // Beats count from 0, so the bass sounds at 0 and 1 s into the bar, and the second note ends
    // at 1.9 s.
    for (int beat : {0, 2})
      m.add(Tone{.start = at + kBeat * static_cast<float>(beat), .length = 0.9f, .freq = note(roots[bar]),
                 .shape = Wave::Triangle, .amp = 0.9f, .attack = 0.01f, .decay = 2.5f});
    for (int tone : chords[bar])
      m.add(Tone{.start = at, .length = kBar - 0.01f, .freq = note(tone - 12), .shape = Wave::Triangle, .amp = 0.12f,
                 .attack = 0.08f, .decay = 0.6f});
    // Steps cycle through the three chord notes and move up an octave from the fifth step: the
    // first bar plays C5 E5 G5 C5 E6 G6 C6 E6. The last step starts at 1.75 s and ends at 1.97 s,
    // inside the bar.
    for (int step = 0; step < 8; ++step)
      m.add(Tone{.start = at + 0.25f * static_cast<float>(step), .length = 0.22f,
                 .freq = note(chords[bar][step % 3] + (step >= 4 ? 12 : 0)), .amp = 0.22f, .decay = 9});
  }
  return m.finish(0.5f);
}

}  // namespace

void AddGameSounds(eng::SoundBank& bank) {
  // A new sound needs a maker with this signature and a row here.
  const struct {
    const char* name;
    std::vector<float> (*make)(Random&);
  } sounds[] = {
      {"Click", click},         {"CoinGain", coinGain},   {"GemGain", gemGain},       {"DiceHit", diceHit},
      {"DiceLand", diceLand},   {"Whoosh", whoosh},       {"SpawnPop", spawnPop},     {"Hit", hit},
      {"TowerShot", towerShot}, {"WinJingle", winJingle}, {"LoseJingle", loseJingle}, {"MusicLoop", musicLoop},
  };
  for (const auto& s : sounds) bank.add(s.name, s.make);
}

eng::SoundBank& GameSoundBank() {
  // A function-local static is initialised once, on the first call, so repeated calls do not
  // register the sounds again. The lambda's explicit reference return type matters: without it the
  // bank would be returned by value instead of the shared one.
  static eng::SoundBank& bank = []() -> eng::SoundBank& {
    AddGameSounds(eng::soundBank());
    return eng::soundBank();
  }();
  return bank;
}

}  // namespace game
