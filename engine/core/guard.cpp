/*
 * Turns a caught exception into one error line in the log. reportFailure has describeFailure build
 * the text, which takes the component's readable type from typeName and its name and id from the
 * object it sits on.
 */
#include "engine/core/guard.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace eng {

std::string typeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && d) ? d.get() : type.name();
  // Drop namespaces of the outer name ("game::GameManager" -> "GameManager").
  const auto angle = name.find('<');
  // Searching back from the first '<' leaves template arguments whole: "a::Box<b::Item>" becomes
  // "Box<b::Item>".
  const auto colons = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  if (colons != std::string::npos && (angle == std::string::npos || colons < angle)) name.erase(0, colons + 2);
  return name;
}

std::string describeFailure(const GuardContext& ctx, const std::exception_ptr& e) {
  // Stays as it is for a null pointer or a thrown value not derived from std::exception.
  std::string what = "unknown exception";
  try {
    if (e) std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    what = ex.what();
  } catch (...) {
  }
  std::string text = "Exception in ";
  text += ctx.hook ? ctx.hook : "callback";
  const Object* obj = ctx.object;
  if (ctx.component) {
    text += " of " + typeName(typeid(*ctx.component));
    // The component's own object wins over ctx.object; a component without one keeps the latter.
    if (ctx.component->hasObject()) obj = &ctx.component->object();
  }
  if (obj) text += " on " + obj->name() + "#" + std::to_string(obj->instanceId());
  text += ": " + what;
  return text;
}

void reportFailure(const GuardContext& ctx, const std::exception_ptr& e) {
  log::error(describeFailure(ctx, e));
}

}  // namespace eng
