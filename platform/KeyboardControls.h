#pragma once

// Keys for the gameplay HUD's on-screen controls. On a phone the player walks
// with one thumb and jumps or fires with the other; a mouse is one finger. A
// held key is a finger held on its control: the key's press puts a touch of
// its own on the middle of that control through the GL view's touch entry,
// and its release lifts it, so the game sees the touches a second hand would
// make and needs no code for keys.
//
//   Left / A        walk left            Right / D       walk right
//   Up / W / Space  jump                 F / J           fire
//   B / K           throw the bait       E / L           use the second item
//   Q / Tab         change weapon        P / Escape      pause
//
// While the game asks a question (its drawn alert), Escape presses the
// alert's cancel button and Return or Enter its last button, as a finger on
// them would; the level's keys wait under it.
//
// Keys do nothing while text is being typed or outside a level.

#include <cstdint>
#include <map>

#include "engine/math/Vec2.h"

union SDL_Event;

namespace gx {
class GLView;
}

class KeyboardControls {
public:
    // The touch identities of held keys: below the mouse's (-1), one per key.
    static constexpr intptr_t kFirstKeyTouchId = -100;

    static KeyboardControls* getInstance();

    // A key press or release mapped to a control becomes a touch on it;
    // whether the event was taken.
    bool handleEvent(const SDL_Event& event, gx::GLView* view);
    // Lifts every key touch (the window lost the keyboard).
    void releaseAll(gx::GLView* view);

    // The screen point (design points) a key would touch now; false when the
    // key has no control or its control is not on the screen.
    static bool controlPointForKey(int sdlKey, gx::Vec2& point);

private:
    KeyboardControls() = default;

    struct HeldKey {
        intptr_t touchId;
        float x;
        float y;
        // The director's frame count when the key went down.
        unsigned int pressFrame;
    };
    // Lifts the touches of the releases that waited for their press's frame.
    void liftWaitingReleases(bool all);

    std::map<int, HeldKey> _held;
    // Keys let go before a frame saw them down: lifted on the next frame.
    std::map<int, HeldKey> _waitingReleases;
    gx::GLView* _waitingView = nullptr;
};
