#pragma once

#include <cstddef>
#include <unordered_map>

namespace gx {

class GLProgram;
class GLProgramState;

/**
 * The process-wide map from program to its shared program state. Holds one reference to every
 * state; entries stay until removeUnusedGLProgramState finds nobody else holding them, or until
 * destroyInstance (the director's reset). Main thread only.
 */
class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    /** The cached state for program, made on first request; nullptr for a null program. */
    GLProgramState* getGLProgramState(GLProgram* program);
    void removeAllGLProgramState();
    /** Drops the states only the cache holds, and with them the programs nothing else holds: a
     * node that made a program of its own (a tint of one actor) leaves it here when it goes, and
     * the linked program keeps the driver's compiled code alive until it is deleted. */
    void removeUnusedGLProgramState();
    std::size_t size() const { return _glProgramStates.size(); }

private:
    GLProgramStateCache() = default;
    ~GLProgramStateCache();

    std::unordered_map<GLProgram*, GLProgramState*> _glProgramStates;
};

} // namespace gx
