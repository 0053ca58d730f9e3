#pragma once

// One zombie standing in the glass of a squeezing machine. Its height follows
// the room left under the machine's press: pressed down at once when the room
// shrinks, springing back up when it grows. The machine asks its front zombie
// whether it was just squeezed; each press is reported once.

#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class KioskZombieGraphics : public QMBase<gx::Sprite> {
public:
    // The picture stays empty (no image) when its sprite sheet frame is missing.
    static std::shared_ptr<KioskZombieGraphics> create(int zombieType);
    void initWithZombieType(int zombieType);

    // The room in points under the press; starts the spring on the first call.
    void setAvailableHeight(float room);
    // True once per press: the zombie had stood upright (above 0.9 of its
    // height) and is now at or below its squeeze threshold.
    bool wasSqueezed();
    void setDimmed();
    void setNormalColor();

    void update(float dt) override;

    int getZombieType() const { return _zombieType; }
    float getFullHeight() const { return _fullHeight; }
    float getSqueezeThreshold() const { return _squeezeThreshold; }
    bool isFull() const { return _full; }
    gx::Sprite* getImage() const { return _image.get(); }

protected:
    KioskZombieGraphics() = default;

private:
    std::shared_ptr<gx::Sprite> _image;
    bool _updating = false;
    float _targetRatio = 1.0f;
    float _ratioSpeed = 0.0f;
    float _ratioLimit = 1.0f;
    float _squeezeThreshold = 0.7f;
    int _zombieType = 0;
    float _fullHeight = 80.0f;
    bool _full = false;
};
