/*
 * Lends render-queue ids to group commands: a command takes an id from its renderer's manager when
 * constructed, swaps it in init and gives it back when destroyed.
 */
#include "engine/renderer/GroupCommand.h"

#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"

namespace gx {

GroupCommandManager::GroupCommandManager(Renderer* renderer) : _renderer(renderer) {}

int GroupCommandManager::acquireGroupId() {
    int groupID;
    if (!_unusedIDs.empty()) {
        // Last released, first reused.
        groupID = _unusedIDs.back();
        _unusedIDs.pop_back();
    } else if (_renderer) {
        groupID = _renderer->createRenderQueue();
    } else {
        return -1;
    }
    _groupMapping[groupID] = true;
    return groupID;
}

// A negative id, which acquireGroupId returns when it has no renderer, is not stored. Release an
// id once per acquire: a second release would list it twice and hand it to two commands.
void GroupCommandManager::releaseGroupId(int groupID) {
    if (groupID < 0) return;
    _groupMapping[groupID] = false;
    _unusedIDs.push_back(groupID);
}

bool GroupCommandManager::isGroupIDInUse(int groupID) const {
    auto it = _groupMapping.find(groupID);
    return it != _groupMapping.end() && it->second;
}

GroupCommand::GroupCommand() : GroupCommand(RenderContext::getRenderer()) {}

GroupCommand::GroupCommand(Renderer* renderer) {
    _type = Type::GROUP_COMMAND;
    _manager = renderer ? renderer->getGroupCommandManager() : nullptr;
    // The command may outlive the renderer in principle: the member keeps the manager.
    if (_manager) _renderQueueID = _manager->getGroupID();
}

GroupCommand::~GroupCommand() {
    if (_manager) _manager->releaseGroupID(_renderQueueID);
}

void GroupCommand::init(float globalOrder) {
    _globalOrder = globalOrder;
    if (_manager) {
        // Releasing first puts the id on top of the free list, so getGroupID returns the same one.
        _manager->releaseGroupID(_renderQueueID);
        _renderQueueID = _manager->getGroupID();
    }
}

} // namespace gx
