#pragma once

// Keys a scripted player holds across frames, as a keyboard sends them: a
// key goes down once when it is first held and up once when it is let go,
// however many frames ask for it in between.

#include <functional>
#include <map>
#include <utility>

namespace gx::test {

class HeldKeys {
public:
    // `send(key, down)` passes one press or release to the game.
    explicit HeldKeys(std::function<void(int key, bool down)> send) : _send(std::move(send)) {}

    // The key held down or let go; nothing is sent when it already is.
    void hold(int key, bool down) {
        bool& held = _held[key];
        if (held == down) return;
        held = down;
        _send(key, down);
    }
    // Every key held is let go.
    void releaseAll() {
        for (auto& entry : _held)
            if (entry.second) {
                _send(entry.first, false);
                entry.second = false;
            }
    }
    bool isHeld(int key) const {
        const auto it = _held.find(key);
        return it != _held.end() && it->second;
    }

private:
    std::function<void(int, bool)> _send;
    std::map<int, bool> _held;
};

} // namespace gx::test
