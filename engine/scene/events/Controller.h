#pragma once

#include <functional>

namespace gx {

// Connection and disconnection notices of game controllers. Nothing in the
// engine registers handlers; the platform layer reports devices here.
class ControllerConnectionHandler {
public:
    using Callback = std::function<void(int deviceId)>;

    static ControllerConnectionHandler* getInstance();
    static void destroyInstance();

    void observe(const Callback& connection, const Callback& disconnection);

    void onControllerConnected(int deviceId);
    void onControllerDisconnected(int deviceId);

private:
    ControllerConnectionHandler() = default;

    Callback _connection;
    Callback _disconnection;
};

} // namespace gx
