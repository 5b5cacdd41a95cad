/*
 * Checks that a sound bank turns named recipes into clips once and then hands out the same clip,
 * and that synthesis is repeatable and in tune. A recipe gets a random generator from the bank and
 * returns samples.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"

namespace {

using namespace eng::synth;

// The noise draws on the generator passed in, so equal samples from two banks show that both were
// given the same random sequence.
std::vector<float> blip(eng::Random& r) {
  Mix m(0.1f);
  m.add(Tone{.length = 0.1f, .freq = 880, .decay = 20});
  m.add(Noise{.length = 0.05f, .amp = 0.3f}, r);
  return m.finish(0.7f);
}

TEST(SoundBank, RecipesAreMadeOnceByNameInTheOrderAdded) {
  eng::SoundBank bank;
  int made = 0;
  bank.add("Blip", [&](eng::Random& r) {
    ++made;
    return blip(r);
  });
  bank.add("Silence", [](eng::Random&) { return std::vector<float>(4800, 0.f); });
  EXPECT_EQ(bank.names(), (std::vector<std::string>{"Blip", "Silence"}));
  const eng::ClipRef clip = bank.clip("Blip");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "Blip");
  EXPECT_EQ(clip->sampleRate(), kSampleRate);
  EXPECT_NEAR(clip->length(), 0.1f, 1e-3f);
  EXPECT_NEAR(clip->peak(), 0.7f, 1e-4f);
  EXPECT_LT(std::fabs(clip->samples().back()), 0.02f);  // faded out, no click
  EXPECT_EQ(bank.clip("Blip"), clip);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(bank.clip("NoSuchSound"), nullptr);

  // A second bank makes the same noise; replacing a recipe makes its clip again.
  eng::SoundBank other;
  other.add("Blip", blip);
  EXPECT_EQ(other.clip("Blip")->samples(), clip->samples());
  bank.add("Blip", [](eng::Random&) { return std::vector<float>(480, 0.5f); });
  // Adding under a known name replaces the recipe, so there are still two names.
  EXPECT_EQ(bank.names().size(), 2u);
  EXPECT_EQ(bank.clip("Blip")->samples().size(), 480u);
}

TEST(Synth, NotesAreEqualTemperedFromA4) {
  EXPECT_FLOAT_EQ(note(0), 440.f);
  EXPECT_NEAR(note(12), 880.f, 1e-3f);
  // 33 semitones down is 440 x 2^(-33/12) = 440 x 0.14865, about 65.406.
  EXPECT_NEAR(note(-33), 65.406f, 1e-2f);  // C2
}

}  // namespace
