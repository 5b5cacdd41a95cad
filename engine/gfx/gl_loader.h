/*
 * Keeps one list of GL functions and expands it wherever the same set is needed: here for the
 * extern declarations, in the source file for the definitions and for the lookups in load. The
 * pointers are globals in eng::gl, shared by all code that includes this header, and they carry
 * the plain GL names so that calls read like ordinary GL. They start out null, so load has to
 * succeed before any of them is called. On Windows the lookup also needs a current GL context.
 */
#pragma once
// Our GL loader: the entry points the device uses, fetched through the window's
// SDL_GL_GetProcAddress. Only the GL 3.3 core / GLES 3.0 common subset is listed.
// Internal to engine/gfx; nothing links a GL library.

#include <GL/glcorearb.h>

namespace eng::gl {

// Each entry pairs a pointer type from glcorearb.h with the function's exact GL name, and X
// decides what the pair turns into. With the loading macro, X(PFNGLCLEARPROC, glClear) becomes a
// lookup of the string "glClear" cast to PFNGLCLEARPROC, so a misspelt name compiles but fails at
// run time, and a type that belongs to another function gives a pointer with the wrong signature.
// A new entry is declared, defined and loaded with no other edit, but it also becomes mandatory,
// since load fails if it is absent. Every line except the last must end in a backslash.
#define ENG_GL_FUNCTIONS(X)                                                  \
  X(PFNGLGETSTRINGPROC, glGetString)                                         \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                     \
  X(PFNGLGETERRORPROC, glGetError)                                           \
  X(PFNGLENABLEPROC, glEnable)                                               \
  X(PFNGLDISABLEPROC, glDisable)                                             \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                         \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                         \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                                         \
  X(PFNGLCULLFACEPROC, glCullFace)                                           \
  X(PFNGLFRONTFACEPROC, glFrontFace)                                         \
  X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                 \
  X(PFNGLVIEWPORTPROC, glViewport)                                           \
  X(PFNGLSCISSORPROC, glScissor)                                             \
  X(PFNGLCLEARCOLORPROC, glClearColor)                                       \
  X(PFNGLCLEARPROC, glClear)                                                 \
  X(PFNGLCOLORMASKPROC, glColorMask)                                         \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                     \
  X(PFNGLREADPIXELSPROC, glReadPixels)                                       \
  X(PFNGLFINISHPROC, glFinish)                                               \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                                       \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                 \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                                       \
  X(PFNGLBUFFERDATAPROC, glBufferData)                                       \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                 \
  X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange)                               \
  X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                                     \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                             \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                       \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                             \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)             \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)           \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                     \
  X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                     \
  X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                               \
  X(PFNGLCREATESHADERPROC, glCreateShader)                                   \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                                   \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                                 \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                     \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                           \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                                   \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                 \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                                   \
  X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                       \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                     \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                   \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                         \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                 \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                                       \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                       \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                                         \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                                         \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                                         \
  X(PFNGLUNIFORM3FPROC, glUniform3f)                                         \
  X(PFNGLUNIFORM4FPROC, glUniform4f)                                         \
  X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                           \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                                     \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                               \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                                     \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                 \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                       \
  X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                 \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                 \
  X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                               \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                             \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                       \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                             \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                   \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)             \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)               \
  X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                           \
  X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                     \
  X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                           \
  X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                     \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                             \
  X(PFNGLREADBUFFERPROC, glReadBuffer)                                       \
  X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                     \
  X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                   \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)

// Turns an entry into a declaration only, for example extern PFNGLCLEARPROC glClear; so that many
// source files can include this header while the storage is defined once in the loader's source
// file. Without extern, each including file would define the pointers again and linking would
// fail. The semicolon belongs to this macro because the list puts no separator between its
// entries.
#define ENG_GL_DECLARE(type, name) extern type name;
// The helper macro is undefined right after this expansion, so it does not leak into including
// files, while ENG_GL_FUNCTIONS stays defined because the loader's source expands it again. In
// load, the list order decides which absent function is reported: if glClear and glFinish are both
// absent, *missing names glClear, which comes first. On success *missing is not written, and a
// null missing is accepted.
ENG_GL_FUNCTIONS(ENG_GL_DECLARE)
#undef ENG_GL_DECLARE

// Fetches every entry point; on failure *missing names the first one absent.
bool load(void* (*getProc)(const char* name, void* user), void* user, const char** missing);

}  // namespace eng::gl
