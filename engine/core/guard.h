#pragma once
// Failure containment: every engine callback runs inside guarded(). A throw is logged as
// "Exception in <hook> of <Type> on <name>#<id>: <what>" and only that callback is abandoned.

#include <exception>
#include <typeinfo>
#include <string>
#include <utility>

namespace eng {

class Object;
class Component;

// Names the callback being run: the hook and the component (or bare object) it belongs to.
struct GuardContext {
  const char* hook = "callback";
  const Component* component = nullptr;
  const Object* object = nullptr;  // used when there is no component

  GuardContext() = default;
  GuardContext(const char* h) : hook(h) {}
  GuardContext(const char* h, const Component* c) : hook(h), component(c) {}
  GuardContext(const char* h, const Object* o) : hook(h), object(o) {}
};

// The log line for an exception caught under `ctx`.
std::string describeFailure(const GuardContext& ctx, const std::exception_ptr& e);
// Logs the failure as an error line.
void reportFailure(const GuardContext& ctx, const std::exception_ptr& e);

// Runs fn(); returns false (after logging) if it threw anything.
template <class F>
bool guarded(const GuardContext& ctx, F&& fn) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (...) {
    reportFailure(ctx, std::current_exception());
    return false;
  }
}

// Readable, namespace-free name of a dynamic type ("GameManager").
std::string typeName(const std::type_info& type);

}  // namespace eng
