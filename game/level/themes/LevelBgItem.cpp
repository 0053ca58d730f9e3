/*
 * Builds one piece of background scenery from a type and a kind, and lets the plants among them
 * lean in the wind. Initialisation picks the sprites and decides whether the item sways; the
 * scheduled update then adds a slow idle swing to the lean of a gust. Starting a gust only sets
 * state that later updates play out, and a rest follows in which new gusts are refused.
 */
#include "game/level/themes/LevelBgItem.h"

#include "game/core/shell/GameUtils.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/themes/ThemeParts.h"

#include <cmath>

namespace {

// Gust progress per frame out and the extra on the way back.
constexpr float kGustStep = 0.025f;
// Progress runs from 0 to 2, so a gust takes about 40 updates out at 0.025 and about 29 back at
// 0.035.
constexpr float kGustReturnExtra = 0.01f;
// Frame units after a gust during which no new one starts.
constexpr float kGustRest = 200.0f;
constexpr float kIdleStep = 0.005f;

float cityObjectHeight(int kind) {
    switch (kind) {
    case 1:
        return 370;
    case 2:
        return 420;
    case 3:
        return 410;
    case 4:
        return 450;
    case 5:
        return 220;
    default:
        return 100;
    }
}

} // namespace

std::shared_ptr<LevelBgItem> LevelBgItem::create(int type, int kind) {
    auto* object = new (std::nothrow) qm_node_allocator<LevelBgItem>();
    if (!object) return nullptr;
    std::shared_ptr<LevelBgItem> item = qm_node_allocator<LevelBgItem>::wrap(object);
    object->retain();
    object->autorelease();
    if (!item->initWithType(type, kind)) return nullptr;
    return item;
}

LevelBgItem::~LevelBgItem() {
    _itemSprite.reset();
}

bool LevelBgItem::initWithType(int type, int kind) {
    if (!gx::Sprite::init()) return false;
    _swayEnabled = true;
    setAnchorPoint(gx::Vec2(0, 0));
    if (randomUnit() < 0.5f) setScaleX(-1);
    // A random start within the 0 to 2 cycle keeps neighbouring items from swinging in step.
    _idlePhase = 2 * randomUnit();
    _height = 100;
    _scale = 1;
    switch (type) {
    case kSnowPalm: {
        auto crown =
            theme::frameSprite(theme::frameName("snow_palm_top_%d.png", kind), gx::Vec2(0, 0), gx::Vec2(0.5f, 0));
        theme::addTo(this, crown);
        // The trunk reaches down from the origin either way: kind 3 hangs from its bottom edge by
        // a negative scale, which also turns it upside down.
        auto trunk = theme::frameSprite("snow_palm_bottom.png", gx::Vec2(0, 0),
                                        kind == 3 ? gx::Vec2(0.5f, 0) : gx::Vec2(0.5f, 1));
        if (trunk) trunk->setScaleY(kind == 3 ? -6.0f : 6.0f);
        theme::addTo(this, trunk);
        break;
    }
    case kSnowFrontItem:
        _itemSprite = theme::frameSprite(theme::frameName("snow_front_item_%d.png", kind), gx::Vec2(0, 0),
                                         gx::Vec2(0.5f, 0), 1.5f + randomUnit());
        theme::addTo(this, _itemSprite);
        break;
    case kCityObject: {
        _swayEnabled = false;
        _height = cityObjectHeight(kind);
        auto sprite = theme::frameSprite(theme::frameName("city_bg_object_%d.png", kind), gx::Vec2(0, 0),
                                         gx::Vec2(0.5f, 1.0f / 18.0f), 1.2f);
        _scale = 1.2f;
        theme::addTo(this, sprite);
        break;
    }
    case kCityObjectDimmed: {
        _swayEnabled = false;
        const float y = kind == 1 || kind == 2 ? -110.0f : kind == 4 ? -130.0f : -250.0f;
        _itemSprite = theme::frameSprite(theme::frameName("city_bg_object_%d.png", kind), gx::Vec2(0, y),
                                         gx::Vec2(0.5f, 1.0f / 18.0f), 2.0f);
        if (_itemSprite) _itemSprite->setColor(gx::Color3B(150, 150, 150));
        theme::addTo(this, _itemSprite);
        break;
    }
    default:
        break;
    }
    scheduleUpdate();
    return true;
}

void LevelBgItem::update(float) {
    if (!_swayEnabled) return;
    if (_restCountdown > 0) _restCountdown -= FPSManager::getInstance()->getFrameMultiplier();
    float target = 0;
    if (_gustActive) {
        _gustProgress += kGustStep;
        if (_gustProgress > 1) _gustProgress += kGustReturnExtra;
        if (_gustProgress > 2) {
            _gustActive = false;
            _restCountdown = kGustRest;
        }
        // A cosine hump: 0 at progress 0, 1 at progress 1 and back to 0 at 2, so the pull starts
        // and ends smoothly.
        target = (1 - std::cos(_gustProgress * static_cast<float>(M_PI))) / 2;
        if (!_gustDirection) target = -target;
    }
    // A damped spring chases the target, so the item lags behind the gust and settles gradually
    // after it.
    _swayVelocity = (target - _swayOffset) * 0.04f + _swayVelocity * 0.97f;
    _swayOffset += _swayVelocity;
    float gustSkew = _swayOffset * _gustStrength * 3;
    _idlePhase += kIdleStep;
    if (_idlePhase > 2) _idlePhase -= 2;
    float idleSkew = -std::cos(_idlePhase * static_cast<float>(M_PI));
    // A mirrored item needs its skew negated to lean the same way on screen as the others.
    if (getScaleX() < 0) {
        gustSkew = -gustSkew;
        idleSkew = -idleSkew;
    }
    setSkewX(gustSkew + idleSkew);
}

void LevelBgItem::startWindGust(bool direction, float strength) {
    // A refused call leaves the running gust's direction and strength untouched.
    if (_gustActive || _restCountdown > 0) return;
    _gustDirection = direction;
    _gustStrength = strength;
    _gustProgress = 0;
    _gustActive = true;
}

float LevelBgItem::getSpriteHeight() const {
    // Only front items and dimmed city objects keep their sprite here; the rest report 200. A
    // vertical scale of 2 gives 320.
    return _itemSprite ? _itemSprite->getScaleY() * 160 : 200;
}
