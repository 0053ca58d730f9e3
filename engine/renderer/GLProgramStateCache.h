#pragma once

#include <cstddef>
#include <unordered_map>

namespace gx {

class GLProgram;
class GLProgramState;

/**
 * The process-wide map from program to its shared program state. Holds one reference to every
 * state; entries stay until destroyInstance (the director's reset). Main thread only.
 */
class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    /** The cached state for program, made on first request; nullptr for a null program. */
    GLProgramState* getGLProgramState(GLProgram* program);
    void removeAllGLProgramState();
    std::size_t size() const { return _glProgramStates.size(); }

private:
    GLProgramStateCache() = default;
    ~GLProgramStateCache();

    std::unordered_map<GLProgram*, GLProgramState*> _glProgramStates;
};

} // namespace gx
