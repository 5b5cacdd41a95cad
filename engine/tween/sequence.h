#pragma once
// Sequence internals: a linear timeline of child tweens, intervals and callbacks.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/tween/tween_node.h"

namespace eng::tweendetail {

class SequenceNode final : public Node {
 public:
  SequenceNode() { ease = Ease::Linear; }

  void append(Node* child);
  void join(Node* child);
  void insert(double at, Node* child);
  void appendInterval(double seconds);
  void appendCallback(std::function<void()> fn);

  // True when `node` is this sequence or one of its ancestors.
  bool isSelfOrAncestor(const Node* node) const;
  const std::vector<Node*>& children() const { return children_; }

  void begin() override { relayout(); }
  void applyAt(TweenSystem& system, int pass, float f) override;
  SequenceNode* asSequence() override { return this; }

 private:
  enum class Reach : std::uint8_t { Ahead, Running, Done };
  struct Entry {
    double at = 0.0;
    std::uint32_t order = 0;
    Node* node = nullptr;  // null for a callback
    std::function<void()> call;
    Reach reach = Reach::Ahead;
  };

  void add(Entry entry);
  void relayout();
  double position(int pass, float f) const;
  bool superseded(std::uint32_t serial) const { return serial != serial_ || state == State::Dead; }
  void move(TweenSystem& system, double from, double to, std::uint32_t serial);
  void moveForward(TweenSystem& system, double from, double to, std::uint32_t serial);
  void moveBackward(TweenSystem& system, double from, double to, std::uint32_t serial);
  void resetReach(bool done);

  std::vector<Entry> entries_;  // sorted by (at, order)
  std::vector<Node*> children_;
  double end_ = 0.0;     // end of the appended timeline (intervals included)
  double lastAt_ = 0.0;  // start of the last added child, for join
  std::uint32_t nextOrder_ = 0;
  double head_ = -1.0;  // playhead; below 0 before the first move of a pass
  int headPass_ = 0;
  // Bumped by every applyAt: a move whose callbacks re-entered the sequence (a child
  // completing or killing it) stops rather than overwrite the newer state.
  std::uint32_t serial_ = 0;
};

}  // namespace eng::tweendetail
