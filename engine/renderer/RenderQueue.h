#pragma once

#include <cstddef>
#include <vector>

namespace gx {

class RenderCommand;

// One render queue: five ordered groups of commands.
//   negative global order (sorted ascending), 3-D opaque at order 0 (queue
//   order), 3-D transparent at order 0 (farthest first), 2-D at order 0
//   (queue order), positive global order (sorted ascending).
// Sorting is stable: commands with equal keys keep the order they were added.
class RenderQueue {
public:
    enum QUEUE_GROUP {
        GLOBALZ_NEG = 0,
        OPAQUE_3D = 1,
        TRANSPARENT_3D = 2,
        GLOBALZ_ZERO = 3,
        GLOBALZ_POS = 4,
        QUEUE_COUNT = 5,
    };

    void push_back(RenderCommand* command);
    size_t size() const;
    void sort();
    RenderCommand* operator[](size_t index) const;
    void clear();
    void realloc(size_t reserveSize);

    std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) { return _commands[group]; }
    const std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) const { return _commands[group]; }
    size_t getSubQueueSize(QUEUE_GROUP group) const { return _commands[group].size(); }

    // Saves and restores the GL state that visiting the queue changes.
    void saveRenderState();
    void restoreRenderState();
    bool isCullEnabled() const { return _isCullEnabled; }
    bool isDepthEnabled() const { return _isDepthEnabled; }
    bool isDepthWrite() const { return _isDepthWrite; }

protected:
    std::vector<RenderCommand*> _commands[QUEUE_COUNT];
    bool _isCullEnabled = false;
    bool _isDepthEnabled = false;
    bool _isDepthWrite = false;
};

} // namespace gx
