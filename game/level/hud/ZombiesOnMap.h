#pragma once

// The world map's mark of a spot where free zombies can be collected: a
// rotating glow on the ground, a bouncing zombie icon above it and a rocking
// title. It keeps itself in front of or behind other map objects by its
// height on the map, and once its spot is used it hides and stops answering.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class ZombiesOnMap : public QMBase<gx::Sprite>, public std::enable_shared_from_this<ZombiesOnMap> {
public:
    // Empty when the map sheet's transparent frame cannot be used.
    static std::shared_ptr<ZombiesOnMap> create(const gx::Vec2& position, int spotId);
    // Stops the endless turning, bouncing and rocking, which would otherwise
    // keep the pieces of a marker that never entered a scene.
    ~ZombiesOnMap() override;

    bool isAvailable() const { return !_claimed; }
    void claim();
    // Every fifth frame of the game: the drawing order follows the height.
    void update(float dt) override;
    // Whether a tap at a map point reaches the marker: within 90 points of
    // the point 30 above it, while the spot is available.
    bool isTapWithinReach(const gx::Vec2& mapPoint) const;

    int getSpotId() const { return _spotId; }
    gx::Sprite* getIconHolder() const { return _iconHolder.get(); }
    gx::Sprite* getGlowHolder() const { return _glowHolder.get(); }
    gx::Node* getTitle() const { return _title.get(); }
    gx::Sprite* getGlow() const { return _glow.get(); }
    gx::Sprite* getIcon() const { return _icon.get(); }

private:
    void build();

    bool _claimed = false;
    std::shared_ptr<gx::Sprite> _iconHolder;
    std::shared_ptr<gx::Node> _title;
    float _glowScaleY = 0.7f;
    std::shared_ptr<gx::Sprite> _glowHolder;
    int _spotId = 7;
    std::shared_ptr<gx::Sprite> _glow;
    std::shared_ptr<gx::Sprite> _icon;
};
