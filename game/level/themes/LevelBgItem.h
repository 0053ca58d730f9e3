#pragma once

// A decoration sprite of a theme background: snow palms and front items
// (types 0 and 1) that sway all the time and lean in wind gusts, and the
// city's background objects (type 2, and the dimmed type 3) that stand still.
// The item itself shows nothing; its child sprites are the picture.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class LevelBgItem : public QMBase<gx::Sprite> {
public:
    static constexpr int kSnowPalm = 0;
    static constexpr int kSnowFrontItem = 1;
    static constexpr int kCityObject = 2;
    static constexpr int kCityObjectDimmed = 3;

    // Empty when the item cannot be initialised.
    static std::shared_ptr<LevelBgItem> create(int type, int kind);
    bool initWithType(int type, int kind);
    ~LevelBgItem() override;

    // The per-frame sway (the frame time is not used).
    void update(float dt) override;
    // Leans the item (towards positive skew when `direction`); refused while
    // a gust runs and during the rest after it.
    void startWindGust(bool direction, float strength);
    // Nominal height times the sprite's scale.
    float getScaledHeight() const { return _height * _scale; }
    // The item sprite's vertical scale times 160, or 200 without one.
    float getSpriteHeight() const;

    std::shared_ptr<gx::Sprite> _itemSprite;
    float _idlePhase = 0;
    bool _gustDirection = false;
    float _gustStrength = 0;
    float _gustProgress = 0;
    float _swayOffset = 0;
    float _swayVelocity = 0;
    float _restCountdown = 0;
    bool _gustActive = false;
    bool _swayEnabled = false;
    float _height = 100;
    float _scale = 1;

protected:
    LevelBgItem() = default;
    friend class qm_node_allocator<LevelBgItem>;
};
