#pragma once
// Progress of a background scene load.

#include <memory>

namespace eng {

class LoadOp {
 public:
  struct State {
    float progress = 0.f;
    bool done = false;
  };

  LoadOp() = default;
  explicit LoadOp(std::shared_ptr<State> s) : state_(std::move(s)) {}

  // Decoded share of the scene's assets, 0 to 1.
  float progress() const { return state_ ? state_->progress : 0.f; }
  // Set only after the new scene's wakes have run.
  bool isDone() const { return state_ && state_->done; }
  bool valid() const { return state_ != nullptr; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace eng
