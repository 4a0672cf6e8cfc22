/*
 * Turns ordinary GL calls into calls through a table of pointers that is filled at run time. One
 * macro list names the GL functions: it is expanded here to declare the table's fields and again
 * by Load to look up each name. The redirects at the end then make a plain glClear in the
 * including code read its field of the shared g_Api. The fields start out null, so Load must have
 * returned true before the first GL call. With THORNVALE_LATE_EPOXY off none of this exists: the
 * GL names keep epoxy's own meaning and Load just answers true.
 */
#pragma once
// The GL device's view of epoxy when epoxy is loaded on first use rather than at the start of
// the process: a headless run never draws, and epoxy's thousands of symbol bindings were a third
// of the dynamic loader's work before main. Included right after <epoxy/gl.h>, in place of its
// entry points: each GL function the device calls reads epoxy's own pointer for it (epoxy
// rewrites that pointer on first call), found once by name when the device is made.
//
// A GL function that is new to the device goes into THORNVALE_EPOXY_GL and gets its two lines
// at the end; forgetting them is a link error naming epoxy_glThatFunction.
#include <epoxy/gl.h>

#include <string>

#if THORNVALE_LATE_EPOXY

// X is the name of a one-argument macro that is applied to each entry, so one entry yields both a
// field of Api and its lookup in Load. Whatever is passed as X must use its argument only with #
// or ##: epoxy's header defines the GL names as macros, and a plain use would expand to epoxy's
// name instead. The last entry ends in a backslash too, so the empty line below it belongs to the
// macro and must stay; without it the next line of code would be swallowed.
#define THORNVALE_EPOXY_GL(X) \
  X(glActiveTexture) \
  X(glAttachShader) \
  X(glBindBuffer) \
  X(glBindFramebuffer) \
  X(glBindRenderbuffer) \
  X(glBindTexture) \
  X(glBindVertexArray) \
  X(glBlendFunc) \
  X(glBlendFuncSeparate) \
  X(glBlitFramebuffer) \
  X(glBufferData) \
  X(glBufferSubData) \
  X(glCheckFramebufferStatus) \
  X(glClear) \
  X(glClearColor) \
  X(glColorMask) \
  X(glCompileShader) \
  X(glCreateProgram) \
  X(glCreateShader) \
  X(glCullFace) \
  X(glDeleteBuffers) \
  X(glDeleteFramebuffers) \
  X(glDeleteProgram) \
  X(glDeleteRenderbuffers) \
  X(glDeleteShader) \
  X(glDeleteTextures) \
  X(glDeleteVertexArrays) \
  X(glDepthFunc) \
  X(glDepthMask) \
  X(glDisable) \
  X(glDisableVertexAttribArray) \
  X(glDrawArrays) \
  X(glDrawBuffers) \
  X(glDrawElements) \
  X(glDrawElementsIndirect) \
  X(glDrawElementsInstanced) \
  X(glEnable) \
  X(glEnableVertexAttribArray) \
  X(glFramebufferRenderbuffer) \
  X(glFramebufferTexture2D) \
  X(glFrontFace) \
  X(glGenBuffers) \
  X(glGenFramebuffers) \
  X(glGenRenderbuffers) \
  X(glGenTextures) \
  X(glGenVertexArrays) \
  X(glGenerateMipmap) \
  X(glGetError) \
  X(glGetIntegerv) \
  X(glGetProgramBinary) \
  X(glGetProgramInfoLog) \
  X(glGetProgramiv) \
  X(glGetShaderInfoLog) \
  X(glGetShaderiv) \
  X(glGetString) \
  X(glGetUniformLocation) \
  X(glInvalidateFramebuffer) \
  X(glLinkProgram) \
  X(glPixelStorei) \
  X(glPolygonOffset) \
  X(glProgramBinary) \
  X(glProgramParameteri) \
  X(glReadBuffer) \
  X(glReadPixels) \
  X(glRenderbufferStorage) \
  X(glScissor) \
  X(glShaderSource) \
  X(glTexImage2D) \
  X(glTexParameteri) \
  X(glUniform1f) \
  X(glUniform1i) \
  X(glUniform2f) \
  X(glUniform3f) \
  X(glUniform3fv) \
  X(glUniform4f) \
  X(glUniform4fv) \
  X(glUniformMatrix4fv) \
  X(glUseProgram) \
  X(glVertexAttrib4fv) \
  X(glVertexAttribDivisor) \
  X(glVertexAttribPointer) \
  X(glViewport) \

namespace Thornvale::LateEpoxy {

// A fresh Api stands for nothing loaded: each field is null. Load goes back to this state when
// even one name is missing, so after a failure the entries that were found are unusable as well.
// The initialisers are constants, so g_Api is already null-filled before the constructors of
// global objects run.
struct Api {
// For glClear this declares p_glClear with the type of &::epoxy_glClear. epoxy_glClear is itself a
// pointer variable, so the field is a pointer to a function pointer, which is what dlsym's answer,
// the address of that variable, amounts to. decltype does not evaluate its operand, so naming the
// variable here leaves nothing for the linker to resolve. Taking the type from epoxy's declaration
// also keeps parameters and return type in step with its header.
#define THORNVALE_EPOXY_FIELD(name) decltype(&::epoxy_##name) p_##name = nullptr;
  // No semicolon follows because each expansion brings its own. The order of the fields does not
  // matter, since Load fills them by name.
  THORNVALE_EPOXY_GL(THORNVALE_EPOXY_FIELD)
#undef THORNVALE_EPOXY_FIELD
  decltype(&::epoxy_has_gl_extension) p_epoxy_has_gl_extension = nullptr;
  // Like its two neighbours this is a real function in epoxy, not a pointer variable, so the field
  // holds the function's own address, one level of indirection fewer than the GL fields. The list
  // could not hold it either: its expansions paste epoxy_ in front of each name.
  decltype(&::epoxy_is_desktop_gl) p_epoxy_is_desktop_gl = nullptr;
  decltype(&::epoxy_gl_version) p_epoxy_gl_version = nullptr;
};

// Filled by Load; read by every GL call of the device.
extern Api g_Api;

// Loads epoxy and finds every entry point above, once; false with `error` saying which was
// missing or why the library could not be loaded. Nothing may call GL before it succeeded.
bool Load(std::string& error);

}  // namespace Thornvale::LateEpoxy

#undef glActiveTexture
// The #undef before each redirect removes epoxy's macro of the same name, which would clash with a
// different definition. glActiveTexture(unit) becomes (*g_Api.p_glActiveTexture)(unit), where the
// star reads epoxy's pointer at the moment of the call. Copying that pointer's value once at load
// would keep the address of the first-call resolver and run it on every call. The parentheses make
// the dereference bind before the call. As the macro takes no arguments, the name also works
// without a call, as a function pointer value.
#define glActiveTexture (*::Thornvale::LateEpoxy::g_Api.p_glActiveTexture)
#undef glAttachShader
#define glAttachShader (*::Thornvale::LateEpoxy::g_Api.p_glAttachShader)
#undef glBindBuffer
#define glBindBuffer (*::Thornvale::LateEpoxy::g_Api.p_glBindBuffer)
#undef glBindFramebuffer
#define glBindFramebuffer (*::Thornvale::LateEpoxy::g_Api.p_glBindFramebuffer)
#undef glBindRenderbuffer
#define glBindRenderbuffer (*::Thornvale::LateEpoxy::g_Api.p_glBindRenderbuffer)
#undef glBindTexture
#define glBindTexture (*::Thornvale::LateEpoxy::g_Api.p_glBindTexture)
#undef glBindVertexArray
#define glBindVertexArray (*::Thornvale::LateEpoxy::g_Api.p_glBindVertexArray)
#undef glBlendFunc
// The preprocessor replaces whole names only, so this leaves glBlendFuncSeparate alone; that name
// needs its own pair of lines, as do glUniform3f and glUniform3fv further down.
#define glBlendFunc (*::Thornvale::LateEpoxy::g_Api.p_glBlendFunc)
#undef glBlendFuncSeparate
#define glBlendFuncSeparate (*::Thornvale::LateEpoxy::g_Api.p_glBlendFuncSeparate)
#undef glBlitFramebuffer
#define glBlitFramebuffer (*::Thornvale::LateEpoxy::g_Api.p_glBlitFramebuffer)
#undef glBufferData
#define glBufferData (*::Thornvale::LateEpoxy::g_Api.p_glBufferData)
#undef glBufferSubData
#define glBufferSubData (*::Thornvale::LateEpoxy::g_Api.p_glBufferSubData)
#undef glCheckFramebufferStatus
#define glCheckFramebufferStatus (*::Thornvale::LateEpoxy::g_Api.p_glCheckFramebufferStatus)
#undef glClear
#define glClear (*::Thornvale::LateEpoxy::g_Api.p_glClear)
#undef glClearColor
#define glClearColor (*::Thornvale::LateEpoxy::g_Api.p_glClearColor)
#undef glColorMask
#define glColorMask (*::Thornvale::LateEpoxy::g_Api.p_glColorMask)
#undef glCompileShader
#define glCompileShader (*::Thornvale::LateEpoxy::g_Api.p_glCompileShader)
#undef glCreateProgram
#define glCreateProgram (*::Thornvale::LateEpoxy::g_Api.p_glCreateProgram)
#undef glCreateShader
#define glCreateShader (*::Thornvale::LateEpoxy::g_Api.p_glCreateShader)
#undef glCullFace
#define glCullFace (*::Thornvale::LateEpoxy::g_Api.p_glCullFace)
#undef glDeleteBuffers
#define glDeleteBuffers (*::Thornvale::LateEpoxy::g_Api.p_glDeleteBuffers)
#undef glDeleteFramebuffers
#define glDeleteFramebuffers (*::Thornvale::LateEpoxy::g_Api.p_glDeleteFramebuffers)
#undef glDeleteProgram
#define glDeleteProgram (*::Thornvale::LateEpoxy::g_Api.p_glDeleteProgram)
#undef glDeleteRenderbuffers
#define glDeleteRenderbuffers (*::Thornvale::LateEpoxy::g_Api.p_glDeleteRenderbuffers)
#undef glDeleteShader
#define glDeleteShader (*::Thornvale::LateEpoxy::g_Api.p_glDeleteShader)
#undef glDeleteTextures
#define glDeleteTextures (*::Thornvale::LateEpoxy::g_Api.p_glDeleteTextures)
#undef glDeleteVertexArrays
#define glDeleteVertexArrays (*::Thornvale::LateEpoxy::g_Api.p_glDeleteVertexArrays)
#undef glDepthFunc
#define glDepthFunc (*::Thornvale::LateEpoxy::g_Api.p_glDepthFunc)
#undef glDepthMask
#define glDepthMask (*::Thornvale::LateEpoxy::g_Api.p_glDepthMask)
#undef glDisable
#define glDisable (*::Thornvale::LateEpoxy::g_Api.p_glDisable)
#undef glDisableVertexAttribArray
#define glDisableVertexAttribArray (*::Thornvale::LateEpoxy::g_Api.p_glDisableVertexAttribArray)
#undef glDrawArrays
#define glDrawArrays (*::Thornvale::LateEpoxy::g_Api.p_glDrawArrays)
#undef glDrawBuffers
#define glDrawBuffers (*::Thornvale::LateEpoxy::g_Api.p_glDrawBuffers)
#undef glDrawElements
#define glDrawElements (*::Thornvale::LateEpoxy::g_Api.p_glDrawElements)
#undef glDrawElementsIndirect
// A filled field proves only that epoxy knows the function, not that the driver has it. Epoxy
// looks for the driver's version on the first call and aborts the process if there is none, so
// newer functions like this one need a version or extension check before they are called.
#define glDrawElementsIndirect (*::Thornvale::LateEpoxy::g_Api.p_glDrawElementsIndirect)
#undef glDrawElementsInstanced
#define glDrawElementsInstanced (*::Thornvale::LateEpoxy::g_Api.p_glDrawElementsInstanced)
#undef glEnable
#define glEnable (*::Thornvale::LateEpoxy::g_Api.p_glEnable)
#undef glEnableVertexAttribArray
#define glEnableVertexAttribArray (*::Thornvale::LateEpoxy::g_Api.p_glEnableVertexAttribArray)
#undef glFramebufferRenderbuffer
#define glFramebufferRenderbuffer (*::Thornvale::LateEpoxy::g_Api.p_glFramebufferRenderbuffer)
#undef glFramebufferTexture2D
#define glFramebufferTexture2D (*::Thornvale::LateEpoxy::g_Api.p_glFramebufferTexture2D)
#undef glFrontFace
#define glFrontFace (*::Thornvale::LateEpoxy::g_Api.p_glFrontFace)
#undef glGenBuffers
#define glGenBuffers (*::Thornvale::LateEpoxy::g_Api.p_glGenBuffers)
#undef glGenFramebuffers
#define glGenFramebuffers (*::Thornvale::LateEpoxy::g_Api.p_glGenFramebuffers)
#undef glGenRenderbuffers
#define glGenRenderbuffers (*::Thornvale::LateEpoxy::g_Api.p_glGenRenderbuffers)
#undef glGenTextures
#define glGenTextures (*::Thornvale::LateEpoxy::g_Api.p_glGenTextures)
#undef glGenVertexArrays
#define glGenVertexArrays (*::Thornvale::LateEpoxy::g_Api.p_glGenVertexArrays)
#undef glGenerateMipmap
#define glGenerateMipmap (*::Thornvale::LateEpoxy::g_Api.p_glGenerateMipmap)
#undef glGetError
// Even polling for errors goes through the table, so it cannot be used to find out whether loading
// worked; only the result of Load tells that.
#define glGetError (*::Thornvale::LateEpoxy::g_Api.p_glGetError)
#undef glGetIntegerv
#define glGetIntegerv (*::Thornvale::LateEpoxy::g_Api.p_glGetIntegerv)
#undef glGetProgramBinary
#define glGetProgramBinary (*::Thornvale::LateEpoxy::g_Api.p_glGetProgramBinary)
#undef glGetProgramInfoLog
#define glGetProgramInfoLog (*::Thornvale::LateEpoxy::g_Api.p_glGetProgramInfoLog)
#undef glGetProgramiv
#define glGetProgramiv (*::Thornvale::LateEpoxy::g_Api.p_glGetProgramiv)
#undef glGetShaderInfoLog
#define glGetShaderInfoLog (*::Thornvale::LateEpoxy::g_Api.p_glGetShaderInfoLog)
#undef glGetShaderiv
#define glGetShaderiv (*::Thornvale::LateEpoxy::g_Api.p_glGetShaderiv)
#undef glGetString
#define glGetString (*::Thornvale::LateEpoxy::g_Api.p_glGetString)
#undef glGetUniformLocation
#define glGetUniformLocation (*::Thornvale::LateEpoxy::g_Api.p_glGetUniformLocation)
#undef glInvalidateFramebuffer
#define glInvalidateFramebuffer (*::Thornvale::LateEpoxy::g_Api.p_glInvalidateFramebuffer)
#undef glLinkProgram
#define glLinkProgram (*::Thornvale::LateEpoxy::g_Api.p_glLinkProgram)
#undef glPixelStorei
#define glPixelStorei (*::Thornvale::LateEpoxy::g_Api.p_glPixelStorei)
#undef glPolygonOffset
#define glPolygonOffset (*::Thornvale::LateEpoxy::g_Api.p_glPolygonOffset)
#undef glProgramBinary
#define glProgramBinary (*::Thornvale::LateEpoxy::g_Api.p_glProgramBinary)
#undef glProgramParameteri
#define glProgramParameteri (*::Thornvale::LateEpoxy::g_Api.p_glProgramParameteri)
#undef glReadBuffer
#define glReadBuffer (*::Thornvale::LateEpoxy::g_Api.p_glReadBuffer)
#undef glReadPixels
#define glReadPixels (*::Thornvale::LateEpoxy::g_Api.p_glReadPixels)
#undef glRenderbufferStorage
#define glRenderbufferStorage (*::Thornvale::LateEpoxy::g_Api.p_glRenderbufferStorage)
#undef glScissor
#define glScissor (*::Thornvale::LateEpoxy::g_Api.p_glScissor)
#undef glShaderSource
#define glShaderSource (*::Thornvale::LateEpoxy::g_Api.p_glShaderSource)
#undef glTexImage2D
#define glTexImage2D (*::Thornvale::LateEpoxy::g_Api.p_glTexImage2D)
#undef glTexParameteri
#define glTexParameteri (*::Thornvale::LateEpoxy::g_Api.p_glTexParameteri)
#undef glUniform1f
#define glUniform1f (*::Thornvale::LateEpoxy::g_Api.p_glUniform1f)
#undef glUniform1i
#define glUniform1i (*::Thornvale::LateEpoxy::g_Api.p_glUniform1i)
#undef glUniform2f
#define glUniform2f (*::Thornvale::LateEpoxy::g_Api.p_glUniform2f)
#undef glUniform3f
#define glUniform3f (*::Thornvale::LateEpoxy::g_Api.p_glUniform3f)
#undef glUniform3fv
#define glUniform3fv (*::Thornvale::LateEpoxy::g_Api.p_glUniform3fv)
#undef glUniform4f
#define glUniform4f (*::Thornvale::LateEpoxy::g_Api.p_glUniform4f)
#undef glUniform4fv
#define glUniform4fv (*::Thornvale::LateEpoxy::g_Api.p_glUniform4fv)
#undef glUniformMatrix4fv
#define glUniformMatrix4fv (*::Thornvale::LateEpoxy::g_Api.p_glUniformMatrix4fv)
#undef glUseProgram
#define glUseProgram (*::Thornvale::LateEpoxy::g_Api.p_glUseProgram)
#undef glVertexAttrib4fv
#define glVertexAttrib4fv (*::Thornvale::LateEpoxy::g_Api.p_glVertexAttrib4fv)
#undef glVertexAttribDivisor
#define glVertexAttribDivisor (*::Thornvale::LateEpoxy::g_Api.p_glVertexAttribDivisor)
#undef glVertexAttribPointer
#define glVertexAttribPointer (*::Thornvale::LateEpoxy::g_Api.p_glVertexAttribPointer)
#undef glViewport
// A redirect whose name is not in THORNVALE_EPOXY_GL goes unnoticed until something uses it, and
// then fails to compile because Api has no such field.
#define glViewport (*::Thornvale::LateEpoxy::g_Api.p_glViewport)
// There is no star here because the field already is the function's address, and no #undef because
// epoxy declares these three as functions, not macros. These defines must come after Api: its
// decltype lines name the real functions and would be rewritten if the macros were already in
// force.
#define epoxy_has_gl_extension (::Thornvale::LateEpoxy::g_Api.p_epoxy_has_gl_extension)
// Epoxy answers this from the current context, so a successful Load is not enough: a context must
// have been made current as well.
#define epoxy_is_desktop_gl (::Thornvale::LateEpoxy::g_Api.p_epoxy_is_desktop_gl)
// The answer is ten times the major version plus the minor, so 3.3 gives 33. An ES context is
// numbered the same way, so a comparison means little without epoxy_is_desktop_gl.
#define epoxy_gl_version (::Thornvale::LateEpoxy::g_Api.p_epoxy_gl_version)

#else

namespace Thornvale::LateEpoxy {
// Linked as usual: nothing to load.
inline bool Load(std::string&) { return true; }
}  // namespace Thornvale::LateEpoxy

#endif
