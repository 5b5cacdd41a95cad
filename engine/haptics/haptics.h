#pragma once
// Haptic pulses behind a backend interface. The desktop and headless backend
// records each pulse and logs it at debug level. Rate limits are the caller's.

#include <memory>
#include <vector>

#include "engine/util/enum_names.h"

namespace eng {

enum class HapticPulse { Selection, Success, Warning, Failure, Light, Medium, Heavy };

}  // namespace eng

ENG_ENUM_NAMES(eng::HapticPulse, "Selection", "Success", "Warning", "Failure", "Light", "Medium", "Heavy")

namespace eng {

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void play(HapticPulse pulse) = 0;
};

// Keeps every pulse in order; plays nothing.
class RecordingHaptics : public HapticsBackend {
 public:
  void play(HapticPulse pulse) override;
  const std::vector<HapticPulse>& pulses() const { return pulses_; }
  void clear() { pulses_.clear(); }

 private:
  std::vector<HapticPulse> pulses_;
};

class Haptics {
 public:
  // Plays the pulse on the current backend (a RecordingHaptics unless replaced).
  static void play(HapticPulse pulse);
  // Installs a backend; nullptr restores a fresh RecordingHaptics.
  static void setBackend(std::unique_ptr<HapticsBackend> backend);
  static HapticsBackend& backend();
  // The current backend as a recorder, or nullptr when another kind is installed.
  static RecordingHaptics* recorder();
};

}  // namespace eng
