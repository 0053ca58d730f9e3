#pragma once

// The glow of a plant view while output waits to be gathered: four stretched
// glow boxes that fade in and out over 1.6 s while growing, started 0.4 s
// apart so that the light swells in waves. Stopping lets each glow finish its
// pass and go back, hidden, to the idle list.

#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <vector>

namespace gx::ui {
class Scale9Sprite;
}

class Plantflicker : public QMBase<gx::Node> {
public:
    static constexpr int kGlowCount = 4;
    static constexpr float kPassSeconds = 1.6f;
    static constexpr float kStagger = 0.4f;

    // A flicker with its four glows idle and hidden; null when it cannot be
    // made.
    static std::shared_ptr<Plantflicker> create();
    ~Plantflicker() override;
    bool init() override;

    // When all four glows are idle: one glow at once and one more every 0.4 s
    // until none is idle; each repeats its pass until stopped.
    void startFlicker();
    // Each glow goes back to the idle list at the end of its current pass.
    void stopFlicker();
    // Forgets the idle glows, so that the flicker can never start again (the
    // view is going away).
    void clearIdle() { _idle.clear(); }

    bool isStopped() const { return _stopped; }
    // test-only: read by tests to check the flicker
    std::size_t idleCount() const { return _idle.size(); }
    const std::vector<std::shared_ptr<gx::ui::Scale9Sprite>>& getGlows() const { return _glows; }

private:
    void launchNext();
    void runPass(gx::ui::Scale9Sprite* glow);
    void endPass(gx::ui::Scale9Sprite* glow);

    std::vector<std::shared_ptr<gx::ui::Scale9Sprite>> _glows;
    std::vector<std::shared_ptr<gx::ui::Scale9Sprite>> _idle;
    bool _stopped = true;
};
