/*
 * Files each render command into a group when it is pushed, so that sorting has to touch only the
 * groups whose keys can differ. The renderer pushes during a frame, calls sort(), walks the groups
 * and then clears them. The queue holds bare pointers and deletes none, so a command must outlive
 * the walk. The saved GL flags are independent of the lists.
 */
#include "engine/renderer/RenderQueue.h"

#include "engine/renderer/RenderCommand.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace gx {

void RenderQueue::push_back(RenderCommand* command) {
    const float z = command->getGlobalOrder();
    // A 3-D command with a non-zero order joins the signed groups, as is3D() is asked only when
    // both comparisons fail.
    if (z < 0)
        _commands[GLOBALZ_NEG].push_back(command);
    else if (z > 0)
        _commands[GLOBALZ_POS].push_back(command);
    else if (command->is3D())
        _commands[command->isTransparent() ? TRANSPARENT_3D : OPAQUE_3D].push_back(command);
    else
        _commands[GLOBALZ_ZERO].push_back(command);
}

size_t RenderQueue::size() const {
    size_t total = 0;
    for (const auto& group : _commands) total += group.size();
    return total;
}

void RenderQueue::sort() {
    // Stable, so that commands of equal order draw in the order they were
    // queued: siblings sharing a global z-order must not flicker from frame
    // to frame.
    auto byOrder = [](RenderCommand* a, RenderCommand* b) { return a->getGlobalOrder() < b->getGlobalOrder(); };
    auto farthestFirst = [](RenderCommand* a, RenderCommand* b) { return a->getDepth() > b->getDepth(); };
    std::stable_sort(_commands[TRANSPARENT_3D].begin(), _commands[TRANSPARENT_3D].end(), farthestFirst);
    std::stable_sort(_commands[GLOBALZ_NEG].begin(), _commands[GLOBALZ_NEG].end(), byOrder);
    std::stable_sort(_commands[GLOBALZ_POS].begin(), _commands[GLOBALZ_POS].end(), byOrder);
}

RenderCommand* RenderQueue::operator[](size_t index) const {
    for (const auto& group : _commands) {
        // With group sizes 2, 0 and 3, index 3 becomes 1, passes the empty group unchanged and
        // yields element 1 of the third.
        if (index < group.size()) return group[index];
        index -= group.size();
    }
    return nullptr;
}

void RenderQueue::clear() {
    for (auto& group : _commands) group.clear();
}

void RenderQueue::realloc(size_t reserveSize) {
    for (auto& group : _commands) {
        // Drops queued commands too, so reserve() has no elements to move.
        group.clear();
        group.reserve(reserveSize);
    }
}

void RenderQueue::saveRenderState() {
    // There is one slot per queue: a second save before the restore overwrites the first.
    _isDepthEnabled = glIsEnabled(GL_DEPTH_TEST) != GL_FALSE;
    _isCullEnabled = glIsEnabled(GL_CULL_FACE) != GL_FALSE;
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    _isDepthWrite = depthWrite != GL_FALSE;
}

void RenderQueue::restoreRenderState() {
    if (_isCullEnabled)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);

    if (_isDepthEnabled)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);

    glDepthMask(_isDepthWrite ? GL_TRUE : GL_FALSE);
}

} // namespace gx
