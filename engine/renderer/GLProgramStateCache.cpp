/*
 * Hands out one shared GLProgramState for each GLProgram, built on the first request and kept in a
 * map that owns one reference to it. Callers get a plain pointer and retain it if they keep it;
 * the reference count then tells the cleanup which states are still in use.
 */
#include "engine/renderer/GLProgramStateCache.h"

#include <new>

#include "engine/renderer/GLProgramState.h"

namespace gx {

// ---------------------------------------------------------------------------------------------
// GLProgramStateCache
// ---------------------------------------------------------------------------------------------

namespace {
GLProgramStateCache* s_sharedGLProgramStateCache = nullptr;
}

GLProgramStateCache* GLProgramStateCache::getInstance() {
    if (!s_sharedGLProgramStateCache) s_sharedGLProgramStateCache = new (std::nothrow) GLProgramStateCache();
    return s_sharedGLProgramStateCache;
}

void GLProgramStateCache::destroyInstance() {
    delete s_sharedGLProgramStateCache;
    // Nulled so that a later getInstance builds a fresh, empty cache.
    s_sharedGLProgramStateCache = nullptr;
}

GLProgramStateCache::~GLProgramStateCache() {
    removeAllGLProgramState();
}

void GLProgramStateCache::removeAllGLProgramState() {
    for (auto& entry : _glProgramStates) entry.second->release();
    _glProgramStates.clear();
}

void GLProgramStateCache::removeUnusedGLProgramState() {
    for (auto it = _glProgramStates.begin(); it != _glProgramStates.end();) {
        // A count of 1 is the map's own reference, so nobody else holds the state.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // erase returns the next entry, which keeps the loop valid while it removes.
            it = _glProgramStates.erase(it);
        } else {
            ++it;
        }
    }
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
    if (!program) return nullptr;
    auto it = _glProgramStates.find(program);
    if (it != _glProgramStates.end()) return it->second;

    auto* state = new (std::nothrow) GLProgramState();
    if (!state) return nullptr;
    (void)state->init(program);        // records the program's attributes and uniforms: cannot fail
    _glProgramStates[program] = state; // the creation reference becomes the cache's one
    return state;
}

} // namespace gx
