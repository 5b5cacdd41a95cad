/*
 * Defines the entry points as null pointers and fills them by name through the caller's lookup
 * function.
 */
#include "engine/gfx/gl_loader.h"

namespace eng::gl {

#define ENG_GL_DEFINE(type, name) type name = nullptr;
ENG_GL_FUNCTIONS(ENG_GL_DEFINE)
#undef ENG_GL_DEFINE

bool load(void* (*getProc)(const char* name, void* user), void* user, const char** missing) {
  bool ok = true;
// The first failure clears ok, so later ones leave *missing alone while the remaining pointers are
// still fetched.
#define ENG_GL_LOAD(type, name)                                  \
  name = reinterpret_cast<type>(getProc(#name, user));           \
  if (!name && ok) {                                             \
    ok = false;                                                  \
    if (missing) *missing = #name;                               \
  }
  ENG_GL_FUNCTIONS(ENG_GL_LOAD)
#undef ENG_GL_LOAD
  return ok;
}

}  // namespace eng::gl
