#pragma once
// When a unit looks for its slot again: once the last look is more than kEvery seconds old, or at
// the next frame once asked (another unit took its slot).

namespace game {

class DestinationSchedule {
 public:
  static constexpr double kEvery = 0.3;

  void Ask() { needToRecalculateDest = true; }
  // An ask answered (or dropped).
  void Forget() { needToRecalculateDest = false; }
  bool Asked() const { return needToRecalculateDest; }
  // A look at `now`: the count starts again.
  void Looked(double now) { last_ = now; }
  bool Due(double now) const { return needToRecalculateDest || now - last_ > kEvery; }

 private:
  bool needToRecalculateDest = false;
  double last_ = 0;
};

}  // namespace game
