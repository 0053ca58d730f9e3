/*
 * Passes the ids of connected and disconnected devices to one pair of callbacks held by a lazily
 * created singleton; a later observe replaces the pair, and a notice without a callback is
 * dropped.
 */
#include "engine/scene/events/Controller.h"

namespace gx {

namespace {
ControllerConnectionHandler* s_instance = nullptr;
}

ControllerConnectionHandler* ControllerConnectionHandler::getInstance() {
    if (!s_instance) {
        s_instance = new ControllerConnectionHandler();
    }
    return s_instance;
}

void ControllerConnectionHandler::destroyInstance() {
    // The callbacks go with the instance, so observe is needed again afterwards.
    delete s_instance;
    s_instance = nullptr;
}

void ControllerConnectionHandler::observe(const Callback& connection, const Callback& disconnection) {
    _connection = connection;
    _disconnection = disconnection;
}

void ControllerConnectionHandler::onControllerConnected(int deviceId) {
    if (_connection) {
        _connection(deviceId);
    }
}

void ControllerConnectionHandler::onControllerDisconnected(int deviceId) {
    if (_disconnection) {
        _disconnection(deviceId);
    }
}

} // namespace gx
