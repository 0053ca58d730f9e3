/*
 * Builds a wave whose physics body flies straight while its picture fades in, grows and jitters on
 * top. The sign of _speed carries the direction from creation through each update, which sets the
 * velocity afresh. Collisions are governed by the fixture mask alone, and age only raises
 * _readyForRemoval; taking the wave out of the level is left to its owner.
 */
#include "game/world/zombies/ZombieSoundWave.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/FPSManager.h"

#include <box2d/box2d.h>

std::shared_ptr<ZombieSoundWave> ZombieSoundWave::create(b2World* world, const gx::Vec2& start, bool rightwards) {
    auto wave = qm_node_allocator<ZombieSoundWave>::create();
    if (!wave || !wave->initWave(world, start, rightwards)) return nullptr;
    return wave;
}

bool ZombieSoundWave::initWave(b2World* world, const gx::Vec2& start, bool rightwards) {
    auto image = QMUtils::createSpriteFromFrame("boss_17_sound_wave.png");
    if (!initWithWorld(world, image, gx::Vec2(1, 1), start, 0, false, true, false, 0, 0, 0, 0, 0.4f, 0)) return false;
    setMask(kMask);
    // Must come before the first velocity is set, since that and update() both read the signed
    // speed.
    if (!rightwards) _speed = -_speed;
    setCascadeOpacityEnabled(true);
    if (_body) {
        _body->SetLinearVelocity(b2Vec2(_speed, 0));
        if (_speed != 0) _body->SetAwake(true);
        _body->SetFixedRotation(true);
    }
    setOpacity(0);
    setScale(0);
    runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::FadeTo::create(0.05f, 255)),
                                   gx::Spawn::create(gx::EaseSineOut::create(gx::ScaleTo::create(2.0f, 1.0f)), nullptr),
                                   nullptr));
    if (_image) {
        const float d = _wobbleDistance, t = _wobbleStepTime;
        // Only the picture circles, through the four corners of a diamond 1.5 points from the
        // centre, in 4 x 0.05 = 0.2 s. The body's path stays level.
        _image->setPosition(0, d);
        _image->runAction(gx::RepeatForever::create(gx::Sequence::create(
            gx::MoveTo::create(t, gx::Vec2(-d, 0)), gx::MoveTo::create(t, gx::Vec2(0, -d)),
            gx::MoveTo::create(t, gx::Vec2(d, 0)), gx::MoveTo::create(t, gx::Vec2(0, d)), nullptr)));
    }
    return true;
}

void ZombieSoundWave::setMask(uint16_t mask) {
    if (!_body) return;
    for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) {
        // Copying the filter first preserves the group index while the category and mask change.
        b2Filter filter = f->GetFilterData();
        filter.categoryBits = kCategory;
        filter.maskBits = mask;
        f->SetFilterData(filter);
    }
}

void ZombieSoundWave::startPassThrough() {
    _passThroughLeft = _passThroughTime;
    setMask(0);
}

void ZombieSoundWave::update(float dt) {
    GraphicItem::update(dt);
    const float m = FPSManager::getInstance()->getFrameMultiplier();
    if (_body && _body->GetType() != b2_staticBody) {
        // Repeated each update so that contacts can't slow or deflect the wave.
        _body->SetLinearVelocity(b2Vec2(_speed, 0));
        if (_speed != 0) _body->SetAwake(true);
    }
    if (!_readyForRemoval) {
        _age += m * dt;
        if (_age >= _lifeTime) _readyForRemoval = true;
    }
    if (_readyForRemoval) {
        if (_passThroughLeft > 0) _passThroughLeft -= m * dt;
        if (_passThroughLeft <= 0) {
            _passThroughLeft = 0;
            setMask(kMask);
        }
    }
}
