#pragma once

namespace gx {

/**
 * OpenGL ES 2.0 extension entry points that libGLESv2 does not export and that must be fetched
 * from the driver once a context exists. Each pointer is null when the driver lacks it, so callers
 * test before use (Configuration tells whether the extension is advertised).
 *
 * The types are spelled with plain C types to keep GL headers out of this header
 * (GLuint = unsigned, GLsizei = int, GLenum = unsigned).
 */
struct GLExtensions {
    // GL_OES_vertex_array_object
    static void (*genVertexArraysOES)(int n, unsigned* arrays);
    static void (*bindVertexArrayOES)(unsigned array);
    static void (*deleteVertexArraysOES)(int n, const unsigned* arrays);
    // GL_OES_mapbuffer
    static void* (*mapBufferOES)(unsigned target, unsigned access);
    static unsigned char (*unmapBufferOES)(unsigned target);
    // GL_EXT_discard_framebuffer
    static void (*discardFramebufferEXT)(unsigned target, int numAttachments, const unsigned* attachments);

    using ProcLoader = void* (*)(const char* name);
    /** Fetches every entry point through the given loader (eglGetProcAddress, SDL_GL_GetProcAddress). */
    static void load(ProcLoader loader);
};

} // namespace gx

namespace gx {

/**
 * Prints "OpenGL error 0x%04X in <method> <line>" for every pending GL error and goes on; returns
 * whether any error was pending. Used after surface set-up steps.
 */
bool checkGLError(const char* method, int line);

} // namespace gx

namespace gx {

/**
 * Asks Mesa for a true OpenGL ES 2.0 context (GLSL ES 1.00) rather than the 3.x context it hands
 * out for an ES 2 request, so that the engine sees the GL level it is written for. Leaves an
 * explicit MESA_GLES_VERSION_OVERRIDE alone. Must run before the first display is opened.
 */
void requestTrueES2();

} // namespace gx
