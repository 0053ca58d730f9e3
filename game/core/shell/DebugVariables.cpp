/*
 * Creates the shared switches on first use and returns that same object afterwards.
 */
#include "game/core/shell/DebugVariables.h"

std::shared_ptr<DebugVariables> DebugVariables::getInstance() {
    static const std::shared_ptr<DebugVariables> instance = std::make_shared<DebugVariables>();
    return instance;
}
