/*
 * Keeps a table of slots so that a stored slot and generation can tell a live target from a
 * destroyed one. Registering fills a slot, and releasing empties it and advances its generation,
 * which outdates refs already held. RefRemap looks up targets in a clone context to redirect refs
 * from a source to its copy.
 */
#include "engine/core/handle.h"

#include <algorithm>

#include "engine/core/guard.h"
#include "engine/core/world.h"

namespace eng {

namespace detail {

std::vector<Slot>& g_slots = *new std::vector<Slot>(1);
CloneContext* g_cloneContext = nullptr;

namespace {
std::vector<uint32_t> g_freeSlots;
int g_nextId = 1;
}  // namespace

void trackRef(RefBase* r) { g_cloneContext->refs.push_back(r); }

void untrackRef(RefBase* r) {
  auto& refs = g_cloneContext->refs;
  // A ref assigned twice is recorded twice, so the scan doesn't stop at the first match.
  for (auto it = refs.rbegin(); it != refs.rend(); ++it)
    if (*it == r) *it = nullptr;
}

void registerTracked(Tracked& t) {
  uint32_t slot;
  if (!g_freeSlots.empty()) {
    slot = g_freeSlots.back();
    g_freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(g_slots.size());
    g_slots.push_back({});
  }
  // Taken after push_back, which may move the table.
  Slot& s = g_slots[slot];
  if (s.gen == 0) s.gen = 1;
  s.ptr = &t;
  detail_access::slot(t) = slot;
  detail_access::gen(t) = s.gen;
  detail_access::id(t) = g_nextId++;
}

int nextInstanceId() { return g_nextId; }

void releaseTracked(Tracked& t) {
  const uint32_t slot = detail_access::slot(t);
  // Slot 0 means unregistered or already released, so the destructor can follow an explicit
  // release.
  if (slot == 0) return;
  Slot& s = g_slots[slot];
  s.ptr = nullptr;
  // A ref {5, 1} stops matching once slot 5 reaches generation 2; wrapping skips 0.
  if (++s.gen == 0) s.gen = 1;
  g_freeSlots.push_back(slot);
  detail_access::slot(t) = 0;
  detail_access::gen(t) = 0;
}

void throwMissing(const std::type_info& type, bool wasSet) {
  const std::string name = typeName(type);
  if (wasSet) throw MissingReference("The " + name + " has been destroyed but is still being accessed");
  throw MissingReference("Reference to a " + name + " is not set");
}

}  // namespace detail

Tracked::~Tracked() { detail::releaseTracked(*this); }

void RefRemap::operator()(RefBase& r) const {
  if (!ctx_ || !r.isSet()) return;
  if (Tracked* copy = ctx_->lookup(r.slot(), r.generation())) {
    detail_access::slot(r) = detail_access::slot(*copy);
    detail_access::gen(r) = detail_access::gen(*copy);
  }
}

Tracked* RefRemap::map(Tracked* t) const {
  if (!ctx_ || !t) return t;
  Tracked* copy = ctx_->lookup(detail_access::slot(*t), detail_access::gen(*t));
  return copy ? copy : t;
}

}  // namespace eng
