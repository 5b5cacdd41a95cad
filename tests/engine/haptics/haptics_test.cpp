/*
 * Checks the haptics front end through its global backend: installing null brings back a recorder
 * that stores pulses, while a custom backend receives the calls itself and leaves no recorder.
 * Both tests share that backend, so one installs null before it starts and the other before it
 * ends.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/haptics/haptics.h"

namespace {

using eng::HapticPulse;

TEST(Haptics, DefaultBackendRecordsEveryPulseAndLogsAtDebug) {
  eng::Haptics::setBackend(nullptr);
  eng::log::Capture capture;
  const HapticPulse all[] = {HapticPulse::Selection, HapticPulse::Success, HapticPulse::Warning, HapticPulse::Failure,
                             HapticPulse::Light,     HapticPulse::Medium,  HapticPulse::Heavy,   HapticPulse::Medium};
  for (HapticPulse p : all) eng::Haptics::play(p);
  ASSERT_NE(eng::Haptics::recorder(), nullptr);
  // Medium is in the list twice, so the equality also shows that repeats are kept, in order.
  EXPECT_EQ(eng::Haptics::recorder()->pulses(), std::vector<HapticPulse>(std::begin(all), std::end(all)));
  EXPECT_EQ(capture.count(eng::log::Level::Debug, "Haptic pulse"), 8u);
  EXPECT_EQ(capture.count(eng::log::Level::Debug, "Haptic pulse Heavy"), 1u);
}

TEST(Haptics, BackendCanBeReplaced) {
  struct Counting : eng::HapticsBackend {
    int* plays;
    explicit Counting(int* p) : plays(p) {}
    void play(HapticPulse) override { ++*plays; }
  };
  int plays = 0;
  // The backend points at a local variable, so it has to be replaced before the test returns.
  eng::Haptics::setBackend(std::make_unique<Counting>(&plays));
  eng::Haptics::play(HapticPulse::Light);
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(eng::Haptics::recorder(), nullptr);
  eng::Haptics::setBackend(nullptr);
  ASSERT_NE(eng::Haptics::recorder(), nullptr);
  EXPECT_TRUE(eng::Haptics::recorder()->pulses().empty());
}

}  // namespace
