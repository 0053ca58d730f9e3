/*
 * Builds a map marker from a flattened turning glow, a pulsing icon and a rocking title, all run
 * by endless actions. create() places it and starts the frame updates, which only keep its drawing
 * order in step with its height. claim() sets the one flag that the tap test asks first.
 */
#include "game/level/hud/ZombiesOnMap.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"

#include <cmath>

namespace {

// build() uses the result without a check, so a missing frame yields a blank sprite instead of
// null.
std::shared_ptr<gx::Sprite> zombiesOnMapFrameSprite(const std::string& frame) {
    if (auto sprite = QMUtils::createSpriteFromFrame(frame)) return sprite;
    return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
}

constexpr float kTapReach = 90;
constexpr float kTapLift = 30;

} // namespace

std::shared_ptr<ZombiesOnMap> ZombiesOnMap::create(const gx::Vec2& position, int spotId) {
    auto* object = new (std::nothrow) qm_node_allocator<ZombiesOnMap>();
    if (!object) return nullptr;
    std::shared_ptr<ZombiesOnMap> marker = qm_node_allocator<ZombiesOnMap>::wrap(object);
    object->retain();
    object->autorelease();
    if (!marker->initWithSpriteFrameName("world_map_empty.png")) return nullptr;
    marker->setAnchorPoint(gx::Vec2(0, 0));
    marker->_spotId = spotId;
    marker->setPosition(position);
    marker->build();
    marker->scheduleUpdate();
    return marker;
}

ZombiesOnMap::~ZombiesOnMap() {
    for (const std::shared_ptr<gx::Node>& piece :
         {std::static_pointer_cast<gx::Node>(_glow), std::static_pointer_cast<gx::Node>(_icon), _title})
        if (piece) piece->stopAllActions();
}

void ZombiesOnMap::build() {
    _glowHolder = QMUtils::createSpriteWithAnchor("world_map_empty.png", gx::Vec2(0, 4), gx::Vec2(0, 0), 1.0f);
    if (!_glowHolder) _glowHolder = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
    addChild(_glowHolder.get());
    _glowScaleY = 0.7f;
    // The squash sits on the holder, not on the glow: scaled itself, the glow would turn its
    // flattened shape round with it instead of lying still on the ground.
    _glowHolder->setScaleY(_glowScaleY);
    auto glow = _glow = zombiesOnMapFrameSprite("world_map_zombies_on_map_glow.png");
    glow->runAction(gx::RepeatForever::create(gx::RotateBy::create(3.0f, 360)));
    _glowHolder->addChild(glow.get());

    _iconHolder = QMUtils::createSpriteWithAnchor("world_map_empty.png", gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    if (!_iconHolder) _iconHolder = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
    addChild(_iconHolder.get());
    auto icon = _icon = zombiesOnMapFrameSprite("world_map_free_zombies_icon.png");
    icon->setPosition(gx::Vec2(0, 3));
    // The anchor is near the bottom, so the pulse to 1.1 adds about 8.6% of the height above it
    // and only 1.4% below.
    icon->setAnchorPoint(gx::Vec2(0.5f, 0.1388889f));
    icon->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.1f)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.0f)), nullptr)));
    _iconHolder->addChild(icon.get());

    // This edition's title is an image with its caption drawn in.
    _title = zombiesOnMapFrameSprite("world_map_free_zombies_text.png");
    _title->setPosition(gx::Vec2(0, 80));
    _title->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::EaseSineInOut::create(gx::RotateTo::create(1.0f, 3)),
                             gx::EaseSineInOut::create(gx::RotateTo::create(1.0f, -3)), nullptr)));
    addChild(_title.get());
}

void ZombiesOnMap::claim() {
    _claimed = true;
    setVisible(false);
}

bool ZombiesOnMap::isTapWithinReach(const gx::Vec2& mapPoint) const {
    if (!isAvailable()) return false;
    // For a marker at (500, 200) the circle's centre is (500, 230): a tap at (500, 320) is exactly
    // 90 away and counts, one at (500, 139) does not.
    return mapPoint.distance(getPosition() + gx::Vec2(0, kTapLift)) <= kTapReach;
}

void ZombiesOnMap::update(float) {
    if (!GameState::getInstance()->isFrameInterval(5)) return;
    gx::Node* parent = getParent();
    if (!parent) return;
    // Lower on the map means a larger order and so further in front: y 200 gives 2800, y 800 gives
    // 2200. This holds up to y 3000; beyond it the absolute value makes the order grow again.
    const int order = static_cast<int>(std::abs(std::round(3000 - getPositionY())));
    if (order != getLocalZOrder()) parent->reorderChild(this, order);
}
