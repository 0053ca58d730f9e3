#pragma once

#include <vector>

#include "engine/scene/events/EventListener.h"

namespace gx {

class Touch;

// Offered each touch on its own; claims a touch by answering true from
// onTouchBegan and then hears that touch's later phases.
class EventListenerTouchOneByOne : public EventListener {
public:
    [[nodiscard]] static EventListenerTouchOneByOne* create();

    [[nodiscard]] bool init();

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // Touches this listener claimed at began and has not yet seen end.
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

private:
    friend class EventDispatcher;

    std::vector<Touch*> _claimedTouches; // maintained by the dispatcher
    bool _needSwallow = false;
};

// Offered every touch of a phase that no single-touch listener swallowed, as one list.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

    [[nodiscard]] static EventListenerTouchAllAtOnce* create();

    [[nodiscard]] bool init();

    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;
};

} // namespace gx
