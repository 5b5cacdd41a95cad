/*
 * Plays child tweens and callbacks along one timeline by moving a playhead. The build calls place
 * entries sorted by time and then order, and relayout turns them into duration. applyAt maps a
 * pass and fraction to a time, plays out the passes left behind, then lets moveForward or
 * moveBackward seek each child to its own local time. Callbacks may re-enter the sequence, so the
 * moves test superseded after them and stop once a newer applyAt has run.
 */
#include "engine/tween/sequence.h"

#include <algorithm>

namespace eng::tweendetail {

void SequenceNode::add(Entry entry) {
  entry.order = nextOrder_++;
  auto pos = std::upper_bound(entries_.begin(), entries_.end(), entry, [](const Entry& a, const Entry& b) {
    return a.at < b.at || (a.at == b.at && a.order < b.order);
  });
  entries_.insert(pos, std::move(entry));
}

void SequenceNode::insert(double at, Node* child) {
  at = std::max(0.0, at);
  // Set before length() is read: an endless child counts as one pass only once it has a parent,
  // otherwise end_ would become infinite.
  child->parent = this;
  children_.push_back(child);
  Entry e;
  e.at = at;
  e.node = child;
  add(std::move(e));
  lastAt_ = at;
  end_ = std::max(end_, at + child->length());
  relayout();
}

void SequenceNode::append(Node* child) { insert(end_, child); }

// An interval moves end_ but not lastAt_: after a 1 s child at 0 and a 0.5 s interval, join still
// starts at 0 and append at 1.5.
void SequenceNode::join(Node* child) { insert(lastAt_, child); }

void SequenceNode::appendInterval(double seconds) {
  end_ += std::max(0.0, seconds);
  relayout();
}

void SequenceNode::appendCallback(std::function<void()> fn) {
  Entry e;
  e.at = end_;
  e.call = std::move(fn);
  add(std::move(e));
}

bool SequenceNode::isSelfOrAncestor(const Node* node) const {
  for (const Node* s = this; s; s = s->parent)
    if (s == node) return true;
  return false;
}

void SequenceNode::relayout() {
  double len = end_;
  // Child lengths are read again, since a delay or loop count may have changed after the insert;
  // start times stay put.
  for (const Entry& e : entries_)
    if (e.node) len = std::max(len, e.at + e.node->length());
  duration = static_cast<float>(len);
}

double SequenceNode::position(int p, float f) const {
  const double d = duration;
  return yoyoBack(p) ? (1.0 - f) * d : f * d;
}

void SequenceNode::resetReach(bool done) {
  for (Entry& e : entries_)
    if (e.node) e.reach = done ? Reach::Done : Reach::Ahead;
}

void SequenceNode::applyAt(TweenSystem& system, int p, float f) {
  const std::uint32_t serial = ++serial_;
  const bool yoyo = loopType == LoopType::Yoyo;
  if (p > headPass_ + 2) {
    // Many whole passes in one step: replay only the last two.
    headPass_ = p - 2;
    // From pass 0 to 10, headPass_ becomes 8, and the reaches must match the side that pass starts
    // from.
    const bool back = yoyoBack(headPass_);
    head_ = back ? duration : -1.0;
    resetReach(back);
  }
  while (headPass_ < p) {
    const double end = position(headPass_, 1.0f);
    move(system, head_, end, serial);
    if (superseded(serial)) return;
    ++headPass_;
    if (yoyo) {
      head_ = end;
    } else {
      // Rewind to the start for the next pass, without callbacks.
      const CallbackSuppressor quiet(system);
      move(system, end, 0.0, serial);
      // Below 0, so that callbacks at time 0 fire again in the next pass.
      head_ = -1.0;
    }
  }
  const double to = position(p, f);
  move(system, head_, to, serial);
  if (!superseded(serial)) head_ = to;
}

void SequenceNode::move(TweenSystem& system, double from, double to, std::uint32_t serial) {
  if (to >= from)
    moveForward(system, from, to, serial);
  else
    moveBackward(system, from, to, serial);
}

void SequenceNode::moveForward(TweenSystem& system, double from, double to, std::uint32_t serial) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.at > to) break;
    if (!e.node) {
      if (from < e.at) fireCallback(system, "sequence callback", *this, e.call);
      if (superseded(serial)) return;
      continue;
    }
    if (e.reach == Reach::Done) continue;
    Node& child = *e.node;
    const double len = child.length();
    const double local = std::min(to - e.at, len);
    if (child.target.isAlive()) child.seek(system, local);
    if (superseded(serial)) return;
    if (local >= len) {
      // Marked before onComplete runs, so that a re-entrant move doesn't complete the child again.
      e.reach = Reach::Done;
      if (child.target.isAlive()) fireCallback(system, "onComplete", child, child.onComplete);
      if (superseded(serial)) return;
    } else {
      e.reach = Reach::Running;
    }
  }
}

void SequenceNode::moveBackward(TweenSystem& system, double from, double to, std::uint32_t serial) {
  // Last entry first, so that where children write the same property the earliest one has the last
  // word.
  for (std::size_t i = entries_.size(); i-- > 0;) {
    Entry& e = entries_[i];
    if (!e.node) {
      // Covers [to, from) where moveForward covers (from, to], so a callback at a yoyo turn fires
      // once.
      if (to <= e.at && e.at < from) fireCallback(system, "sequence callback", *this, e.call);
      if (superseded(serial)) return;
      continue;
    }
    if (e.reach == Reach::Ahead) continue;
    Node& child = *e.node;
    const double len = child.length();
    if (e.reach == Reach::Done && to >= e.at + len) continue;
    if (child.target.isAlive()) child.seek(system, std::max(0.0, to - e.at));
    if (superseded(serial)) return;
    e.reach = to <= e.at ? Reach::Ahead : Reach::Running;
  }
}

}  // namespace eng::tweendetail
