/*
 * Marks the command as custom and runs its callback if one is set; the one-argument init leaves
 * transform-related state untouched.
 */
#include "engine/renderer/CustomCommand.h"

namespace gx {

CustomCommand::CustomCommand() {
    _type = Type::CUSTOM_COMMAND;
}

void CustomCommand::init(float globalZOrder) {
    _globalOrder = globalZOrder;
}

void CustomCommand::init(float globalZOrder, const Mat4& modelViewTransform, uint32_t flags) {
    RenderCommand::init(globalZOrder, modelViewTransform, flags);
}

void CustomCommand::execute() {
    if (callback) callback();
}

} // namespace gx
