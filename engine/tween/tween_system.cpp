/*
 * Stores tweens in generation-counted slots, drives them each frame, ends them, and carries out
 * the handle calls that configure them. The factories build a node and pass it to adopt(), which
 * stamps its scene and clock origin, appends it to order_ and returns a handle. update() seeks the
 * live top-level nodes and fires onComplete for those that reach their end. A node that ends is
 * only marked Dead; compact(), run at the start and end of update(), destroys it, so callbacks can
 * stop or create tweens while the loop runs.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace eng {

using tweendetail::Node;
using tweendetail::SequenceNode;

namespace tweendetail {

void fireSetCallback(TweenSystem& system, const char* hook, const Node& node, const std::function<void()>& fn) {
  system.fire(hook, node, fn);
}

// A counter rather than a flag, so nested suppressors work: callbacks resume when the last one is
// destroyed.
CallbackSuppressor::CallbackSuppressor(TweenSystem& system) : system_(system) { ++system_.suppress_; }
CallbackSuppressor::~CallbackSuppressor() { --system_.suppress_; }

}  // namespace tweendetail

namespace {

bool defaultGuard(const TweenSystem::CallbackSite& site, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    // The site holds string_views, which need not end in a null, hence the explicit lengths.
    std::fprintf(stderr, "Exception in %.*s of Tween %.*s: %s\n", static_cast<int>(site.hook.size()),
                 site.hook.data(), static_cast<int>(site.tweenId.size()), site.tweenId.data(), e.what());
  } catch (...) {
    std::fprintf(stderr, "Exception in %.*s of Tween %.*s: unknown exception\n", static_cast<int>(site.hook.size()),
                 site.hook.data(), static_cast<int>(site.tweenId.size()), site.tweenId.data());
  }
  return false;
}

}  // namespace

// ---- TweenSystem ----

TweenSystem::TweenSystem(ClockFn clock) : clock_(std::move(clock)), guard_(defaultGuard) {
  // Xorshift generator: a nonzero state never becomes zero. The top 24 bits fit a float exactly,
  // so the draws run from 0 to 1 with both ends included.
  random01_ = [this] {
    std::uint32_t x = randomState_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    randomState_ = x;
    return static_cast<float>(x >> 8) * (1.0f / 16777215.0f);
  };
}

TweenSystem::~TweenSystem() = default;

// An empty guard restores the default one, so guard_ can be called without a check.
void TweenSystem::setGuard(Guard guard) { guard_ = guard ? std::move(guard) : Guard(defaultGuard); }

void TweenSystem::setRandom(std::function<float()> random01) {
  if (random01) random01_ = std::move(random01);
}

// Takes ownership and starts local time at 0 on the scaled clock. A freed slot is reused before
// the table grows; growth moves the slots but not the heap-held nodes, so Node pointers stay valid
// when a callback creates tweens.
TweenHandle TweenSystem::adopt(std::unique_ptr<Node> node, TweenTarget target) {
  node->target = std::move(target);
  node->scene = scene_;
  node->clock = TweenClock::Scaled;
  node->origin = now(TweenClock::Scaled);
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  node->slot = index;
  slots_[index].node = std::move(node);
  order_.push_back(index);
  compactDue_ = true;
  return TweenHandle(this, index, slots_[index].generation);
}

// A handle made as slot 3, generation 1 stops resolving once that node is freed, because the slot
// then has generation 2, even if a new tween lives there.
Node* TweenSystem::resolve(std::uint32_t slot, std::uint32_t generation) const {
  if (slot >= slots_.size() || slots_[slot].generation != generation) return nullptr;
  return slots_[slot].node.get();
}

double TweenSystem::localTime(const Node& node) const {
  return node.paused ? node.pausedLocal : now(node.clock) - node.origin;
}

// Switches clocks without a jump in progress: at local time 2, moving to a clock that reads 50
// sets origin to 48. A paused node keeps pausedLocal, and play() works out its origin later.
void TweenSystem::setClock(Node& node, TweenClock clock) {
  if (node.clock == clock) return;
  const double local = localTime(node);
  node.clock = clock;
  if (!node.paused) node.origin = now(clock) - local;
}

// A child counts as live only while each enclosing sequence is Alive and has a living target too.
bool TweenSystem::isLive(const Node& node) const {
  for (const Node* n = &node; n; n = n->parent)
    if (n->state != Node::State::Alive || !n->target.isAlive()) return false;
  return true;
}

void TweenSystem::fire(const char* hook, const Node& node, const std::function<void()>& fn) {
  if (!fn || suppress_ > 0) return;
  guard_(CallbackSite{hook, node.id, node.target.key}, fn);
}

// Rethrows the error inside the guard, so a failure in a getter or setter is reported the same way
// as one in a callback. Suppression does not silence it.
void TweenSystem::reportFailure(const char* hook, const Node& node, std::exception_ptr error) {
  guard_(CallbackSite{hook, node.id, node.target.key}, [error] { std::rethrow_exception(error); });
}

// Only changes state: the caller, or a callback further up the stack, may still be using the node.
// Children die with their sequence, so their handles turn inactive at once.
void TweenSystem::markDead(Node& node) {
  node.state = Node::State::Dead;
  compactDue_ = true;
  if (SequenceNode* seq = node.asSequence())
    for (Node* child : seq->children()) markDead(*child);
}

// Children go first, since destroying the sequence would take its child list with it. The slot
// index is copied because node is gone after the reset.
void TweenSystem::freeNode(Node& node) {
  if (SequenceNode* seq = node.asSequence())
    for (Node* child : seq->children()) freeNode(*child);
  const std::uint32_t index = node.slot;
  slots_[index].node.reset();
  ++slots_[index].generation;
  freeSlots_.push_back(index);
}

void TweenSystem::compact() {
  // Only a new node (it may join a sequence) or a dead one gives the list anything to drop.
  if (!compactDue_) return;
  compactDue_ = false;
  // Filters in place and keeps creation order: [4, 7, 2] with 7 dead becomes [4, 2].
  std::size_t kept = 0;
  for (std::uint32_t index : order_) {
    Node* node = slots_[index].node.get();
    if (!node || node->parent) continue;  // children live in their sequence
    if (node->state == Node::State::Dead) {
      freeNode(*node);
      continue;
    }
    order_[kept++] = index;
  }
  order_.resize(kept);
}

void TweenSystem::update() {
  // A callback that calls update() gets no nested frame. This also keeps compact() from freeing
  // nodes under the loop below.
  if (updating_) return;
  updating_ = true;
  compact();
  // The clocks stand still while the tweens update.
  const double clocks[2] = {now(TweenClock::Scaled), now(TweenClock::Real)};
  // Tweens created by callbacks land past this count and wait for the next frame. The loop uses an
  // index because such an append may reallocate order_.
  const std::size_t count = order_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Node* node = slots_[order_[i]].node.get();
    if (!node || node->parent || node->state != Node::State::Alive || node->paused) continue;
    // Checked before seek, so the getter and setter are not called for a target that is gone.
    if (!node->target.isAlive()) {
      markDead(*node);
      continue;
    }
    bool ended = false;
    try {
      ended = node->seek(*this, clocks[node->clock == TweenClock::Real ? 1 : 0] - node->origin);
    } catch (...) {
      reportFailure("update", *node, std::current_exception());
      // A tween that throws is dropped without onComplete, and the rest of the frame goes on.
      markDead(*node);
      continue;
    }
    // onUpdate may have killed or completed this tween during seek; then it is no longer Alive and
    // onComplete must not fire here.
    if (ended && node->state == Node::State::Alive) {
      // While Finishing, the tween ignores kill, complete and the setters, so its own onComplete
      // cannot end it twice.
      node->state = Node::State::Finishing;
      const std::function<void()> done = node->onComplete;
      fire("onComplete", *node, done);
      markDead(*node);
    }
  }
  compact();
  updating_ = false;
}

// Ends a top-level tween in the given mode. A dead target turns any mode into a plain kill, as
// there is nothing left to receive the end value.
void TweenSystem::stopNode(Node& node, StopMode mode) {
  if (node.state != Node::State::Alive || node.parent) return;
  if (mode == StopMode::Kill || !node.target.isAlive()) {
    markDead(node);
    return;
  }
  node.state = Node::State::Finishing;
  std::optional<tweendetail::CallbackSuppressor> quiet;
  // Lives until the function returns, so it covers onUpdate and onComplete, and also callbacks
  // fired from within applyFinal.
  if (mode == StopMode::CompleteWithoutCallbacks) quiet.emplace(*this);
  try {
    // Completed before its first seek, perhaps during its delay: the start value must be captured
    // before the end can be applied.
    if (!node.begun) {
      node.begun = true;
      node.begin();
    } else if (node.passes() < 0 && node.duration > 0.0f) {
      // Endless: finish the pass it is in now.
      const double t = localTime(node) - node.delay;
      // The last seek may be older than the clock. With duration 2 and t = 5 the pass becomes 2,
      // and max keeps it from going back. The 1e9 cap keeps the cast within int.
      if (t > 0.0) node.pass = std::max(node.pass, static_cast<int>(std::min(std::floor(t / node.duration), 1e9)));
    }
    node.applyFinal(*this);
    fire("onUpdate", node, node.onUpdate);
  } catch (...) {
    reportFailure("complete", node, std::current_exception());
    markDead(node);
    return;
  }
  const std::function<void()> done = node.onComplete;
  fire("onComplete", node, done);
  markDead(node);
}

template <class Pred>
int TweenSystem::stopMatching(Pred pred, StopMode mode) {
  // Callbacks run by stopNode can add or end tweens, so matches are saved as slot and generation
  // and looked up again before use. Tweens created meanwhile are not touched, and those already
  // ended are not counted.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> matched;
  for (std::uint32_t index : order_) {
    const Node* node = slots_[index].node.get();
    if (node && !node->parent && node->state == Node::State::Alive && pred(*node))
      matched.emplace_back(index, slots_[index].generation);
  }
  int stopped = 0;
  for (const auto& [index, generation] : matched) {
    Node* node = resolve(index, generation);
    if (!node || node->state != Node::State::Alive) continue;
    stopNode(*node, mode);
    ++stopped;
  }
  return stopped;
}

int TweenSystem::stopById(std::string_view id, StopMode mode) {
  if (id.empty()) return 0;
  const std::size_t hash = Node::hashId(id);
  // The hash rejects most nodes cheaply; the string comparison settles collisions.
  return stopMatching([id, hash](const Node& n) { return n.idHash == hash && n.id == id; }, mode);
}

int TweenSystem::stopByTarget(std::uint64_t key, StopMode mode) {
  // Key 0 means no target and would otherwise match every tween without one.
  if (key == 0) return 0;
  return stopMatching([key](const Node& n) { return n.target.key == key; }, mode);
}

// A sequence is judged by its own scene, target and persistent flag, not by those of its children.
// Nodes are only marked here and freed by the next compact().
void TweenSystem::killScene(std::uint64_t scene) {
  for (std::uint32_t index : order_) {
    Node* node = slots_[index].node.get();
    if (node && !node->parent && node->state == Node::State::Alive && node->scene == scene && !node->persistent &&
        node->target.isNone())
      markDead(*node);
  }
}

// Children are skipped because markDead reaches them through their sequence.
void TweenSystem::clear() {
  for (std::uint32_t index : order_) {
    Node* node = slots_[index].node.get();
    if (node && !node->parent) markDead(*node);
  }
}

std::size_t TweenSystem::activeCount() const {
  std::size_t n = 0;
  for (std::uint32_t index : order_) {
    const Node* node = slots_[index].node.get();
    // order_ can still hold dead nodes, or nodes that have joined a sequence, until the next
    // compact().
    if (node && !node->parent && isLive(*node)) ++n;
  }
  return n;
}

TweenHandle TweenSystem::rotate(TweenTarget target, TweenGetter<glm::quat> get, TweenSetter<glm::quat> set,
                                glm::quat end, float duration) {
  auto node = std::make_unique<tweendetail::LerpNode<glm::quat>>(std::move(get), std::move(set), end, false);
  node->duration = duration;
  return adopt(std::move(node), std::move(target));
}

TweenHandle TweenSystem::rotateAround(TweenTarget target, TweenGetter<glm::quat> get, TweenSetter<glm::quat> set,
                                      glm::vec3 localAxis, float degrees, float duration) {
  // Normalizing a zero axis would give NaN, so +y stands in.
  if (glm::dot(localAxis, localAxis) == 0.0f) localAxis = glm::vec3(0, 1, 0);
  auto node = std::make_unique<tweendetail::AxisRotationNode>(std::move(get), std::move(set), localAxis, degrees);
  node->duration = duration;
  return adopt(std::move(node), std::move(target));
}

TweenHandle TweenSystem::punchRotation(TweenTarget target, TweenGetter<glm::quat> get, TweenSetter<glm::quat> set,
                                       glm::vec3 degrees, float duration, int vibrato, float elasticity) {
  const tweenmath::PunchShape shape = tweenmath::punchShape(duration, vibrato, elasticity);
  auto node = std::make_unique<tweendetail::RotationOffsetNode>(
      std::move(get), std::move(set), [degrees, shape](float p) { return degrees * tweenmath::punchFactor(shape, p); });
  node->duration = duration;
  // The ease feeds the punch curve its progress, so linear keeps the swings evenly timed.
  node->ease = Ease::Linear;
  return adopt(std::move(node), std::move(target));
}

TweenHandle TweenSystem::shakeRotation(TweenTarget target, TweenGetter<glm::quat> get, TweenSetter<glm::quat> set,
                                       glm::vec3 degrees, float duration, int vibrato, float randomness,
                                       bool fadeOut) {
  // The offsets are drawn once, at creation, so looping passes reuse the same shake.
  auto targets = tweenmath::shakeTargets(degrees, tweenmath::shakeSegments(duration, vibrato), randomness, fadeOut,
                                         random01_);
  auto node = std::make_unique<tweendetail::RotationOffsetNode>(
      std::move(get), std::move(set),
      [targets = std::move(targets)](float p) { return tweenmath::shakeOffset(targets, p); });
  node->duration = duration;
  return adopt(std::move(node), std::move(target));
}

// JumpNode does not override setRelative, so end is an absolute position whatever the handle sets.
TweenHandle TweenSystem::jump(TweenTarget target, TweenGetter<glm::vec3> get, TweenSetter<glm::vec3> set,
                              glm::vec3 end, float power, int count, float duration) {
  auto node = std::make_unique<tweendetail::JumpNode>(std::move(get), std::move(set), end, power, count);
  node->duration = duration;
  return adopt(std::move(node), std::move(target));
}

// With zero duration the node ends on the first update at or after its delay, and onComplete makes
// the call. Setting onComplete on the handle therefore replaces fn, and complete() runs it early.
TweenHandle TweenSystem::delayedCall(float delay, std::function<void()> fn) {
  auto node = std::make_unique<tweendetail::CallNode>();
  node->delay = std::max(0.0f, delay);
  node->onComplete = std::move(fn);
  return adopt(std::move(node), TweenTarget{});
}

// Starts without a target, so killScene ends it with its scene unless setTarget or setPersistent
// changes that.
Sequence TweenSystem::sequence() {
  const TweenHandle h = adopt(std::make_unique<SequenceNode>(), TweenTarget{});
  return Sequence(this, h.slot_, h.generation_);
}

// ---- TweenHandle ----

Node* TweenHandle::node() const { return system_ ? system_->resolve(slot_, generation_) : nullptr; }

Node* TweenHandle::topLevel() const {
  Node* n = node();
  return n && n->state == Node::State::Alive && !n->parent ? n : nullptr;
}

bool TweenHandle::isActive() const {
  const Node* n = node();
  return n && system_->isLive(*n);
}

bool TweenHandle::isPlaying() const {
  const Node* n = node();
  if (!n || !system_->isLive(*n)) return false;
  // A child is never paused itself, so the walk up finds a paused sequence above it.
  for (; n; n = n->parent)
    if (n->paused) return false;
  return true;
}

void TweenHandle::kill() const {
  if (Node* n = topLevel()) system_->stopNode(*n, StopMode::Kill);
}

void TweenHandle::complete(bool withCallbacks) const {
  if (Node* n = topLevel())
    system_->stopNode(*n, withCallbacks ? StopMode::Complete : StopMode::CompleteWithoutCallbacks);
}

void TweenHandle::pause() const {
  Node* n = topLevel();
  if (!n || n->paused) return;
  // Must be read before paused is set, since localTime returns pausedLocal from then on.
  n->pausedLocal = system_->localTime(*n);
  n->paused = true;
}

void TweenHandle::play() const {
  Node* n = topLevel();
  if (!n || !n->paused) return;
  // Shifts origin past the pause: paused at local 1.5 and resumed at clock 20, origin becomes 18.5
  // and the tween goes on from 1.5.
  n->origin = system_->now(n->clock) - n->pausedLocal;
  n->paused = false;
}

namespace {
// Unlike topLevel, this accepts children, so a tween can still be configured after it joins a
// sequence.
Node* configurable(Node* n) { return n && n->state == Node::State::Alive ? n : nullptr; }
}  // namespace

TweenHandle& TweenHandle::setEase(Ease ease) {
  if (Node* n = configurable(node()); n && !n->asSequence()) n->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::setDelay(float seconds) {
  if (Node* n = configurable(node())) n->delay = std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::setLoops(int count, LoopType type) {
  if (Node* n = configurable(node())) {
    // Every negative count is stored as -1, the endless mark.
    n->loops = count < 0 ? -1 : count;
    n->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::setId(std::string id) {
  if (Node* n = configurable(node())) n->setId(std::move(id));
  return *this;
}

TweenHandle& TweenHandle::setIgnoreTimeScale(bool ignore) {
  if (Node* n = configurable(node())) system_->setClock(*n, ignore ? TweenClock::Real : TweenClock::Scaled);
  return *this;
}

TweenHandle& TweenHandle::setRelative(bool relative) {
  // On a from-tween this writes the new start value at once, so the target must be alive.
  if (Node* n = configurable(node()); n && n->target.isAlive()) n->setRelative(relative);
  return *this;
}

TweenHandle& TweenHandle::from() {
  // Reads and writes the target at once, hence the same check. Nodes without a from form, or
  // already begun, stay as they are.
  if (Node* n = configurable(node()); n && n->target.isAlive()) n->makeFrom();
  return *this;
}

TweenHandle& TweenHandle::setPersistent(bool persistent) {
  if (Node* n = configurable(node())) n->persistent = persistent;
  return *this;
}

TweenHandle& TweenHandle::onUpdate(std::function<void()> fn) {
  if (Node* n = configurable(node())) n->onUpdate = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> fn) {
  if (Node* n = configurable(node())) n->onComplete = std::move(fn);
  return *this;
}

// ---- Sequence ----

SequenceNode* Sequence::sequence() const {
  Node* n = configurable(node());
  return n ? n->asSequence() : nullptr;
}

// Returns the child's node, or null if it may not be added: it must be Alive, belong to this
// system and have no parent yet. A sequence placed inside itself would form a cycle, and the walks
// in isLive and markDead would not end.
Node* Sequence::adoptable(const TweenHandle& tween) const {
  SequenceNode* seq = sequence();
  if (!seq || tween.system_ != system_) return nullptr;
  Node* child = configurable(tween.node());
  if (!child || child->parent || seq->isSelfOrAncestor(child)) return nullptr;
  return child;
}

Sequence& Sequence::append(const TweenHandle& tween) {
  if (Node* child = adoptable(tween)) sequence()->append(child);
  return *this;
}

Sequence& Sequence::join(const TweenHandle& tween) {
  if (Node* child = adoptable(tween)) sequence()->join(child);
  return *this;
}

Sequence& Sequence::insert(float seconds, const TweenHandle& tween) {
  if (Node* child = adoptable(tween)) sequence()->insert(seconds, child);
  return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
  if (SequenceNode* seq = sequence()) seq->appendInterval(seconds);
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
  if (SequenceNode* seq = sequence()) seq->appendCallback(std::move(fn));
  return *this;
}

Sequence& Sequence::setTarget(TweenTarget target) {
  // update() and stopNode check this target for the whole timeline; the children keep their own.
  if (SequenceNode* seq = sequence()) seq->target = std::move(target);
  return *this;
}

}  // namespace eng
