#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/RenderCommand.h"

#include <unordered_map>
#include <vector>

namespace gx {

class Renderer;

// Hands out render-queue ids for group commands. Released ids are reused last
// in, first out; render queues are never destroyed.
class GroupCommandManager : public Ref {
public:
    explicit GroupCommandManager(Renderer* renderer);
    ~GroupCommandManager() override = default;

    // An id for a group command: the last released one, else a new render
    // queue of the renderer (-1 once the renderer is gone).
    int acquireGroupId();
    // Marks the id free for the next acquireGroupId.
    void releaseGroupId(int groupID);
    // The same two under the names the group command uses.
    int getGroupID() { return acquireGroupId(); }
    void releaseGroupID(int groupID) { releaseGroupId(groupID); }
    bool isGroupIDInUse(int groupID) const;
    // The renderer tells its manager when it goes away; group commands that
    // outlive it then get no new queue (-1).
    void setRenderer(Renderer* renderer) { _renderer = renderer; }

private:
    Renderer* _renderer;
    std::unordered_map<int, bool> _groupMapping;
    std::vector<int> _unusedIDs;
};

// A render command that stands for a render queue of its own: commands queued
// while its id is pushed on the renderer's group stack are executed together,
// in the order added, at the group command's place.
class GroupCommand : public RenderCommand {
public:
    // Takes a render-queue id from the director's renderer.
    GroupCommand();
    // Takes a render-queue id from the given renderer.
    explicit GroupCommand(Renderer* renderer);
    ~GroupCommand() override;

    GroupCommand(const GroupCommand&) = delete;
    GroupCommand& operator=(const GroupCommand&) = delete;

    // Sets only the order (no 3-D state, no depth).
    void init(float globalOrder);

    int getRenderQueueID() const { return _renderQueueID; }

protected:
    RefPtr<GroupCommandManager> _manager;
    int _renderQueueID = -1;
};

} // namespace gx
