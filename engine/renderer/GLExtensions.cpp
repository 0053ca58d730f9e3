/*
 * Keeps one process-wide table of optional GL entry points, reports pending GL errors and sets a
 * Mesa environment variable. The three parts share no state.
 */
#include "engine/renderer/GLExtensions.h"

#include "engine/base/Log.h"

namespace gx {

void (*GLExtensions::genVertexArraysOES)(int, unsigned*) = nullptr;
void (*GLExtensions::bindVertexArrayOES)(unsigned) = nullptr;
void (*GLExtensions::deleteVertexArraysOES)(int, const unsigned*) = nullptr;
void* (*GLExtensions::mapBufferOES)(unsigned, unsigned) = nullptr;
unsigned char (*GLExtensions::unmapBufferOES)(unsigned) = nullptr;
void (*GLExtensions::discardFramebufferEXT)(unsigned, int, const unsigned*) = nullptr;

void GLExtensions::load(ProcLoader loader) {
    // Without a loader the pointers keep their present values, which are null before the first
    // successful load. A later call with a loader replaces them.
    if (!loader) return;
    genVertexArraysOES = reinterpret_cast<decltype(genVertexArraysOES)>(loader("glGenVertexArraysOES"));
    bindVertexArrayOES = reinterpret_cast<decltype(bindVertexArrayOES)>(loader("glBindVertexArrayOES"));
    deleteVertexArraysOES = reinterpret_cast<decltype(deleteVertexArraysOES)>(loader("glDeleteVertexArraysOES"));
    mapBufferOES = reinterpret_cast<decltype(mapBufferOES)>(loader("glMapBufferOES"));
    unmapBufferOES = reinterpret_cast<decltype(unmapBufferOES)>(loader("glUnmapBufferOES"));
    discardFramebufferEXT = reinterpret_cast<decltype(discardFramebufferEXT)>(loader("glDiscardFramebufferEXT"));
}

} // namespace gx

#include <GLES2/gl2.h>
#include <cstdio>

namespace gx {

bool checkGLError(const char* method, int line) {
    bool any = false;
    // A lost context can report errors forever; a bounded loop keeps this from hanging.
    for (int i = 0; i < 16; ++i) {
        // glGetError returns and clears one flag per call, so two pending errors take three calls:
        // two are logged, then GL_NO_ERROR ends the loop.
        GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        any = true;
        gx::logAt(gx::LogLevel::Error, "OpenGL error 0x%04X in %s %d", error, method, line);
    }
    return any;
}

} // namespace gx

#include <cstdlib>

namespace gx {

void requestTrueES2() {
    // The final 0 tells setenv not to overwrite a variable that is already set.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
}

} // namespace gx
