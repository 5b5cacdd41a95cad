/*
 * Sends each haptic pulse to one process-wide backend, which starts as a recorder and can be
 * swapped at run time.
 */
#include "engine/haptics/haptics.h"

#include "engine/core/log.h"

namespace eng {
namespace {

std::unique_ptr<HapticsBackend>& current() {
  static std::unique_ptr<HapticsBackend> backend = std::make_unique<RecordingHaptics>();
  return backend;
}

}  // namespace

void RecordingHaptics::play(HapticPulse pulse) {
  pulses_.push_back(pulse);
  log::debug("Haptic pulse " + enumName(pulse));
}

void Haptics::play(HapticPulse pulse) { current()->play(pulse); }

void Haptics::setBackend(std::unique_ptr<HapticsBackend> backend) {
  // Null is replaced because play() and backend() dereference the pointer unchecked. The old
  // backend is destroyed, so earlier references to it dangle.
  current() = backend ? std::move(backend) : std::make_unique<RecordingHaptics>();
}

HapticsBackend& Haptics::backend() { return *current(); }

RecordingHaptics* Haptics::recorder() { return dynamic_cast<RecordingHaptics*>(current().get()); }

}  // namespace eng
