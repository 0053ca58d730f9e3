#pragma once

// The lit facades of the city: a window of one of three styles whose light
// now and then goes on or off, and a neon sign (food, dragon or open) that
// flickers in bursts with a rattling sound.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>
#include <string>

enum WindowTypes : int { kWindowStyle1 = 0, kWindowStyle2 = 1, kWindowStyle3 = 2 };

class BuildingWindow : public QMBase<gx::Sprite> {
public:
    // An uninitialised window.
    static std::shared_ptr<BuildingWindow> create();
    // Empty when the window cannot be initialised.
    static std::shared_ptr<BuildingWindow> createWithType(WindowTypes type);
    bool initWithWindowType(WindowTypes type);
    ~BuildingWindow() override;

    // One switch step (every 0.1 s while running): counts down by the frame
    // factor and, at 0, shows the other frame.
    void tryToChangeWindowGraphics();

    std::string _frameA;
    std::string _frameB;
    int _windowType = 0;
    bool _switching = false;
    bool _showingB = false;
    std::shared_ptr<gx::Sprite> _lightSprite;
    float _countdown = 0;

protected:
    BuildingWindow() = default;
    friend class qm_node_allocator<BuildingWindow>;
};

class BuildingNeonSign : public QMBase<gx::Sprite> {
public:
    static constexpr int kFood = 0;
    static constexpr int kDragon = 1;
    static constexpr int kOpen = 2;

    static std::shared_ptr<BuildingNeonSign> create();
    static std::shared_ptr<BuildingNeonSign> createWithType(int type);
    bool initWithType(int type);
    ~BuildingNeonSign() override;
    // The per-frame flicker.
    void update(float dt) override;

    std::string _frameA;
    std::string _frameB;
    int _signType = 0;
    bool _flickering = false;
    bool _showingB = false;
    std::shared_ptr<gx::Sprite> _lightSprite;
    float _countdown = 0;
    int _switchesLeft = 0;
    float _soundCooldown = 0;

protected:
    BuildingNeonSign() = default;
    friend class qm_node_allocator<BuildingNeonSign>;
};
