/*
 * Runs coroutines owned by components, resuming each one when what it waits for has come.
 * startRoutine takes a pooled state, links it to its owner and runs the first segment at once; the
 * awaiters then record in that state what is awaited and since when. runRoutines and
 * runFixedRoutines test those records and resume the leaf, the innermost coroutine of a chain of
 * nested ones. Finishing a routine advances its slot's generation, so old handles stop matching,
 * and compactRoutines later frees the slot for reuse.
 */
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

using detail::RoutineState;
using detail::World;

// --- coroutine plumbing --------------------------------------------------------------------------

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  // A finished child hands control straight to its parent within the same resume. The leaf has to
  // move up first, since the parent may wait again and is then resumed through it. The outermost
  // coroutine has no continuation and returns to World::resume.
  promise_type& p = h.promise();
  if (p.continuation) {
    if (p.state) p.state->leaf = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

// The child shares its parent's state, so a wait at any depth is recorded in one place. It starts
// immediately, without costing a frame.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& cp = child.promise();
  cp.state = parent.promise().state;
  cp.continuation = parent;
  if (cp.state) cp.state->leaf = child;
  return child;
}

void Routine::ChildAwaiter::await_resume() const {
  // Raises the child's exception at the parent's co_await. If no level catches it, it ends up in
  // the outermost promise, where finish reports it.
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

// --- handles -------------------------------------------------------------------------------------

RoutineHandle::RoutineHandle(const RoutineHandle& o) {
  // A copy made while cloning takes over no routine, so a cloned component cannot stop one that
  // its source started.
  if (!detail::g_cloneContext) {
    index_ = o.index_;
    gen_ = o.gen_;
  }
}

RoutineHandle& RoutineHandle::operator=(const RoutineHandle& o) {
  if (detail::g_cloneContext) {
    index_ = gen_ = 0;
  } else {
    index_ = o.index_;
    gen_ = o.gen_;
  }
  return *this;
}

bool RoutineHandle::running() const {
  World* w = detail::worldOrNull();
  if (!w || !index_) return false;
  RoutineState* s = w->lookup(index_, gen_);
  // A routine that was told to stop in mid-segment already counts as not running.
  return s && !s->stopRequested;
}

void RoutineHandle::stop() {
  World* w = detail::worldOrNull();
  if (!w || !index_) return;
  if (RoutineState* s = w->lookup(index_, gen_)) w->stop(*s);
}

// --- awaiters ------------------------------------------------------------------------------------

namespace {

// Notes the current frame and physics step, because a wait is only met by a later one. Even a wait
// of zero seconds therefore lasts until the next frame.
RoutineState& beginWait(Routine::Handle h, RoutineState::Wait kind) {
  RoutineState* s = h.promise().state;
  World& w = detail::world();
  s->wait = kind;
  s->frame = w.frame;
  s->fixedSteps = w.physicsSteps;
  return *s;
}

}  // namespace

namespace wait {

void seconds::await_suspend(Routine::Handle h) const {
  RoutineState& s = beginWait(h, RoutineState::Wait::Scaled);
  s.start = detail::world().scaledTime;
  s.duration = duration;
}

void realSeconds::await_suspend(Routine::Handle h) const {
  RoutineState& s = beginWait(h, RoutineState::Wait::Real);
  s.start = detail::world().realTime;
  s.duration = duration;
}

void NextFrame::await_suspend(Routine::Handle h) const { beginWait(h, RoutineState::Wait::Frame); }
void NextFixedStep::await_suspend(Routine::Handle h) const { beginWait(h, RoutineState::Wait::Fixed); }

void until::await_suspend(Routine::Handle h) {
  RoutineState& s = beginWait(h, RoutineState::Wait::Until);
  s.pred = std::move(pred);
}

void whileTrue::await_suspend(Routine::Handle h) {
  RoutineState& s = beginWait(h, RoutineState::Wait::While);
  s.pred = std::move(pred);
}

void done::await_suspend(Routine::Handle h) {
  RoutineState& s = beginWait(h, RoutineState::Wait::Load);
  s.op = op;
}

}  // namespace wait

// --- owner list ----------------------------------------------------------------------------------

namespace detail {

void RoutineState::linkOwner(RoutineState* s, Component* owner) {
  s->owner = owner;
  s->prevOwned = nullptr;
  s->nextOwned = owner->routines_;
  if (owner->routines_) owner->routines_->prevOwned = s;
  owner->routines_ = s;
}

// A null owner means already unlinked, so a second call does nothing.
void RoutineState::unlinkOwner(RoutineState* s) {
  if (!s->owner) return;
  if (s->prevOwned)
    s->prevOwned->nextOwned = s->nextOwned;
  else
    s->owner->routines_ = s->nextOwned;
  if (s->nextOwned) s->nextOwned->prevOwned = s->prevOwned;
  s->owner = nullptr;
  s->prevOwned = s->nextOwned = nullptr;
}

// --- scheduler -----------------------------------------------------------------------------------

RoutineState* World::allocRoutine() {
  if (routinePool.empty()) routinePool.emplace_back();  // index 0 is never used
  uint32_t index;
  if (!routineFree.empty()) {
    index = routineFree.back();
    routineFree.pop_back();
  } else {
    index = static_cast<uint32_t>(routinePool.size());
    // Each state has its own allocation, so references to it hold when the pool grows, as when a
    // running routine starts another.
    routinePool.push_back(std::make_unique<RoutineState>());
    routinePool.back()->index = index;
  }
  // The generation is not reset for a reused slot; finish has already advanced it. A handle with
  // index 3 and generation 5 fails lookup once slot 3 is at 6.
  RoutineState* s = routinePool[index].get();
  s->alive = true;
  s->stopRequested = false;
  s->executing = false;
  s->wait = RoutineState::Wait::None;
  return s;
}

RoutineState* World::lookup(uint32_t index, uint32_t gen) const {
  if (index == 0 || index >= routinePool.size()) return nullptr;
  RoutineState* s = routinePool[index].get();
  return (s->alive && s->gen == gen) ? s : nullptr;
}

void World::resume(RoutineState& s) {
  // The old wait is cleared before the segment runs, as the segment records its next one in the
  // same fields.
  s.wait = RoutineState::Wait::None;
  s.pred = nullptr;
  s.op = {};
  s.executing = true;
  s.leaf.resume();
  s.executing = false;
  afterResume(s);
}

void World::afterResume(RoutineState& s) {
  if (s.top.done() || s.stopRequested) finish(s);
}

void World::finish(RoutineState& s) {
  if (!s.alive) return;
  Component* owner = s.owner;
  RoutineState::unlinkOwner(&s);
  // Marked dead before the frame is destroyed, so a local's destructor that tries to stop this
  // routine again finds nothing to do.
  s.alive = false;
  if (++s.gen == 0) s.gen = 1;
  routineOrderDirty = true;
  Routine::Handle top = std::exchange(s.top, {});
  s.leaf = {};
  s.pred = nullptr;
  s.op = {};
  if (top) {
    // The error lives in the promise, so it is copied out before the frame goes.
    std::exception_ptr error = top.promise().error;
    top.destroy();
    if (error) reportFailure(GuardContext("routine", owner), error);
  }
  routineRetired.push_back(s.index);  // reusable once it has left routineOrder
}

void World::stop(RoutineState& s) {
  if (!s.alive) return;
  // A running coroutine's frame cannot be destroyed beneath it. The request is kept, and
  // afterResume finishes the routine once the segment suspends.
  if (s.executing) {
    s.stopRequested = true;
    return;
  }
  finish(s);
}

void World::stopRoutinesOf(Component& c) {
  if (!c.routines_) return;
  // Works from a copied list of ids, since stopping one routine unlinks it and may stop others
  // through destructors; lookup then drops those already gone.
  std::vector<std::pair<uint32_t, uint32_t>> ids;
  for (RoutineState* s = c.routines_; s; s = s->nextOwned) ids.emplace_back(s->index, s->gen);
  for (auto [index, gen] : ids)
    if (RoutineState* s = lookup(index, gen)) stop(*s);
}

// False when a frame of the chain belongs to a component that is gone.
static bool chainAlive(const RoutineState& s) {
  std::coroutine_handle<> h = s.leaf;
  while (h) {
    const Routine::promise_type& p = Routine::Handle::from_address(h.address()).promise();
    if (p.self.isSet() && !p.self.resolve()) return false;
    h = p.continuation;
  }
  return true;
}

// Until and While: the condition, guarded.
bool World::predicateMet(RoutineState& s) {
  bool value = false;
  try {
    // A missing condition counts as true, so Until is met while While goes on waiting.
    value = s.pred ? s.pred() : true;
  } catch (...) {
    // A throwing condition ends the routine like a throwing segment.
    reportFailure(GuardContext("routine", s.owner), std::current_exception());
    finish(s);
    return false;
  }
  return s.wait == RoutineState::Wait::Until ? value : !value;
}

inline bool World::waitMet(RoutineState& s) {
  if (frame <= s.frame) return false;
  switch (s.wait) {
    case RoutineState::Wait::None: return false;
    case RoutineState::Wait::Frame: return true;
    case RoutineState::Wait::Scaled: return s.duration <= 0 || scaledTime - s.start >= s.duration;
    case RoutineState::Wait::Real: return s.duration <= 0 || realTime - s.start >= s.duration;
    case RoutineState::Wait::Fixed: return false;
    case RoutineState::Wait::Load: return s.op.isDone();
    case RoutineState::Wait::Until:
    case RoutineState::Wait::While: return predicateMet(s);
  }
  return false;
}

void World::runRoutines() {
  // The count is fixed up front: routines started during this pass have already run their first
  // segment and wait for the next one.
  const size_t n = routineOrder.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = routineOrder[i];
    if (!s->alive || s->executing || s->stopRequested || s->wait == RoutineState::Wait::Fixed) continue;
    if (!chainAlive(*s)) {
      finish(*s);
      continue;
    }
    // Evaluating the condition can end the routine, by throwing or by stopping it, so it must
    // still be alive before it is resumed.
    if (waitMet(*s) && s->alive) resume(*s);
  }
  compactRoutines();
}

void World::runFixedRoutines() {
  bool any = false;
  for (RoutineState* s : routineOrder)
    if (s->alive && s->wait == RoutineState::Wait::Fixed) {
      any = true;
      break;
    }
  if (!any) return;
  // Pending onStart hooks run before the fixed-step routines resume. The count is taken
  // afterwards, so it includes routines those hooks started.
  startPass();
  const size_t n = routineOrder.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = routineOrder[i];
    if (!s->alive || s->executing || s->stopRequested || s->wait != RoutineState::Wait::Fixed) continue;
    if (!chainAlive(*s)) {
      finish(*s);
      continue;
    }
    // A wait begun at step 12 resumes once the counter reaches 13.
    if (physicsSteps > s->fixedSteps) resume(*s);
  }
}

void World::compactRoutines() {
  if (!routineOrderDirty) return;
  // Dead entries must leave the order before their slots become free. A slot reused earlier would
  // look alive again through its old entry and be visited twice per pass.
  std::erase_if(routineOrder, [](const RoutineState* s) { return !s->alive; });
  routineFree.insert(routineFree.end(), routineRetired.begin(), routineRetired.end());
  routineRetired.clear();
  routineOrderDirty = false;
}

}  // namespace detail

// --- starting and stopping -----------------------------------------------------------------------

RoutineHandle Component::startRoutine(Routine routine, RoutineHandle* handleField) {
  World& w = detail::world();
  RoutineHandle handle;
  if (!routine.valid()) {
    if (handleField) *handleField = handle;
    return handle;
  }
  if (!object_ || !object_->activeInHierarchy() || isDestroying()) {
    log::error(std::string("startRoutine: refused because ") +
                   (isDestroying() ? "the owner is being destroyed" : "the owner's object is inactive"),
               this);
    if (handleField) *handleField = handle;
    return handle;
  }
  RoutineState* s = w.allocRoutine();
  s->top = routine.release();
  s->top.promise().state = s;
  s->leaf = s->top;
  RoutineState::linkOwner(s, this);
  w.routineOrder.push_back(s);
  handle.index_ = s->index;
  handle.gen_ = s->gen;
  // Stored before the first segment runs, so that the segment can already use its own handle
  // through the field. The routine may even be finished by the time this method returns.
  if (handleField) *handleField = handle;
  w.resume(*s);
  return handle;
}

void Component::stopRoutine(RoutineHandle& handle) { handle.stop(); }

void Component::stopAllRoutines() {
  if (World* w = detail::worldOrNull()) w->stopRoutinesOf(*this);
}

}  // namespace eng
