/*
 * Builds a thrown weapon as a physics item and, for the explosive kinds, runs its fuse. create
 * hands over to initWithKind, which makes the body through the base class and then either fits
 * cord, spark and countdown label or gives a plain weapon a heavier, less bouncy body. Each update
 * moves the fuse on: kind 5 counts it down in seconds, while the bomb compares its age in frame
 * units with it, lowers the cord, rewrites the countdown and leaves smoke. Both end by raising
 * _readyForRemoval, with _explodesOnRemoval already set at creation.
 */
#include "game/world/objects/ThrownZombieWeapon.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionAnimate.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

std::shared_ptr<ThrownZombieWeapon> ThrownZombieWeapon::create(b2World* world, int kind,
                                                               const std::shared_ptr<gx::Sprite>& weapon,
                                                               const gx::Vec2& position, float angle, float velocityX,
                                                               float velocityY, float angularVelocity) {
    auto* object = new (std::nothrow) qm_node_allocator<ThrownZombieWeapon>();
    if (!object) return nullptr;
    std::shared_ptr<ThrownZombieWeapon> thrown = qm_node_allocator<ThrownZombieWeapon>::wrap(object);
    object->retain();
    object->autorelease();
    // A weapon that could not be made is no weapon: nothing is thrown.
    if (!thrown->initWithKind(world, kind, weapon, position, angle, velocityX, velocityY, angularVelocity)) {
        gx::logAt(gx::LogLevel::Warning, "thrown weapon of kind %d not made", kind);
        return nullptr;
    }
    return thrown;
}

ThrownZombieWeapon::ThrownZombieWeapon() = default;

ThrownZombieWeapon::~ThrownZombieWeapon() {
    // The label hangs in the front graphics holder, not under this item, so it would stay on
    // screen if it were not taken out here.
    if (_countdownLabel) _countdownLabel->removeFromParent();
    _countdownLabel.reset();
    _sparkSprite.reset();
    _cordSprite.reset();
}

bool ThrownZombieWeapon::initWithKind(b2World* world, int kind, const std::shared_ptr<gx::Sprite>& weapon,
                                      const gx::Vec2& position, float angle, float velocityX, float velocityY,
                                      float angularVelocity) {
    // 1.
    if (!initWithWorld(world, weapon, gx::Vec2(1, 1), position, 1, false, false, false, angle, velocityX, velocityY,
                       angularVelocity, 0.4f, 0))
        return false;
    // 2.
    _kind = kind;
    // isExplosive reads _kind, so the kind has to be stored before this test.
    if (isExplosive()) {
        // 3.1
        _explodesOnRemoval = true;
        // The units differ: update takes dt from the 15 of kind 5, but compares the bomb's 120
        // with _lifetime, 60 of which count as one shown second.
        _fuse = kind == kLongFuse ? 15.0f : 120.0f;
        // 3.2
        _cordSprite = QMUtils::createSpriteFromFrame("zombie_weapon_2_cord.png");
        // The cord is a child of the picture, so it turns with the weapon, and z-order -1 draws it
        // behind. Its bottom centre is the anchor: on a picture 40 points high it starts at 20 +
        // 12 = 32.
        if (_cordSprite && _image) {
            const gx::Size size = _image->getContentSize();
            _cordBaseY = size.height / 2 + 12;
            _cordSprite->setPosition(gx::Vec2(size.width / 2, _cordBaseY));
            _cordSprite->setAnchorPoint(gx::Vec2(0.5f, 0));
            _image->addChild(_cordSprite.get(), -1);
            // 3.3
            _sparkSprite = QMUtils::createSpriteFromFrame("zombie_weapon_2_spark_1.png");
            if (_sparkSprite) {
                _sparkSprite->setPosition(gx::Vec2(_cordSprite->getContentSize().width / 2, 13));
                // As a child of the cord the spark sinks with it while the cord burns down.
                _cordSprite->addChild(_sparkSprite.get());
                std::vector<gx::SpriteFrame*> frames;
                for (int i = 1; i <= 4; ++i) {
                    char name[64];
                    std::snprintf(name, sizeof name, "zombie_weapon_2_spark_%d.png", i);
                    // Pictures that are not in the cache are left out, and with none found the
                    // spark stays a still picture.
                    if (auto* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
                        frames.push_back(frame);
                }
                if (!frames.empty())
                    _sparkSprite->runAction(gx::RepeatForever::create(
                        gx::Animate::create(gx::Animation::createWithSpriteFrames(frames, 0.06f))));
            }
        }
        // 3.4
        setBodyFixturesRestitution(_body, 0.5f);
        _body->SetAngularDamping(0.6f);
        _savedAngularDamping = 0.6f;
        setBodyMass(_body, 0.5f);
        // 3.5
        _smokeTimer = 10;
        // 3.6
        _countdownLabel = qm_node_allocator<gx::Label>::hold(
            gx::Label::createWithBMFont("number_font.fnt", "", gx::TextHAlignment::LEFT));
        // Kept outside the weapon, the label does not spin with it; update has to move it along.
        // Kind 5 gets one too, but its text stays empty.
        if (_countdownLabel) {
            _countdownLabel->setScale(0.9f);
            if (auto front = FrontGraphicsHolder::getInstance()) front->addEffectChildWithZOrder(_countdownLabel, 2);
        }
    } else {
        // 4.
        setBodyFixturesRestitution(_body, kind == 4 ? 0.4f : 0.2f);
        setBodyMass(_body, 2.0f);
    }
    // 5.
    setBodyFixturesFilterBits(_body, Trigger, CollisionMask::kLightning);
    return true;
}

void ThrownZombieWeapon::expire() {
    if (isExplosive()) return;
    GraphicItem::expire();
}

void ThrownZombieWeapon::removeGraphics() {
    _readyForRemoval = true;
    // The spark goes with the cord, being its child. _cordSprite still holds the sprite, so update
    // may go on moving it.
    if (_cordSprite) _cordSprite->removeFromParent();
}

std::string ThrownZombieWeapon::countdownText() const {
    return _countdownLabel ? _countdownLabel->getString() : std::string();
}

void ThrownZombieWeapon::update(float dt) {
    // The seconds shown are those left when this frame began.
    const float ageBefore = _lifetime;
    // 1.
    GraphicItem::update(dt);
    // 2.
    if (_kind == kLongFuse) {
        _fuse -= dt;
        if (_fuse < 0) {
            _readyForRemoval = true;
            if (_countdownLabel) _countdownLabel->removeFromParent();
        }
        return;
    }
    // 4.
    if (_kind != kBomb) return;
    // 3.1 A fuse of nothing has no cord to burn: it goes off now.
    if (_fuse > 0 && _cordSprite) {
        // Share of the fuse used up: at age 60 of 120 it is 0.5, and the cord sits 5.5 points
        // below its base height.
        const float t = _lifetime / _fuse;
        _cordSprite->setPosition(gx::Vec2(_cordSprite->getPositionX(), _cordBaseY - kCordBurn * t));
    }
    // 3.2
    if (_countdownLabel) {
        char text[16];
        // Rounded up, so a fuse of 120 shows 2 for ages 0 to 59 and 1 from age 60 on.
        std::snprintf(text, sizeof text, "%d", static_cast<int>(std::ceil((_fuse - ageBefore) / 60.0f)));
        _countdownLabel->setString(text);
        _countdownLabel->setPosition(getPosition() + gx::Vec2(0, 40));
    }
    // 3.3
    if (_lifetime > _fuse) {
        _readyForRemoval = true;
        if (_countdownLabel) _countdownLabel->removeFromParent();
        // With the pointer dropped, later updates skip the label and countdownText returns an
        // empty string.
        _countdownLabel.reset();
        return;
    }
    // 3.4
    _smokeTimer -= FPSManager::getInstance()->getFrameMultiplier();
    if (_smokeTimer > 0) return;
    // A draw of 0.5 gives round(12.5), that is 13 frame units to the next puff. The timer restarts
    // before the checks below, so a pass without spark or parent waits a full interval too.
    _smokeTimer = std::round(10 + 5 * randomUnit());
    // 3.5
    gx::Node* parent = getParent();
    if (!_sparkSprite || !parent) return;
    // The puff is added to the weapon's parent so that it stays behind in the air; the spark's
    // place is therefore converted into the parent's space.
    const gx::Vec2 p = parent->convertToNodeSpace(_sparkSprite->convertToWorldSpace(gx::Vec2::ZERO));
    // Drift needs an earlier point, so the first pass only records one.
    if (_lastSmokePosition.x == 0 && _lastSmokePosition.y == 0) {
        _lastSmokePosition = p;
        return;
    }
    // 3.6
    auto puff = QMUtils::createSpriteFromFrame("zombie_weapon_2_smoke.png");
    if (puff) {
        // Drawn in separate statements to fix their order; C++ leaves the order of evaluating
        // function arguments open.
        const float r2 = randomUnit();
        const float r3 = randomUnit();
        const float r4 = randomUnit();
        const float r5 = randomUnit();
        const float r6 = randomUnit();
        parent->addChild(puff.get());
        puff->setRotation(360 * r2);
        puff->setPosition(p);
        puff->setOpacity(204);
        puff->setScale(0.7f);
        const float t = 0.3f + 0.2f * r3;
        // The puff follows 0.3 of the way covered since the last one, plus a random part: 50
        // points to the right with r4 at 0.5 gives a drift of 15.
        const gx::Vec2 drift((p.x - _lastSmokePosition.x) * 0.3f + 12 * (2 * r4 - 1),
                             (p.y - _lastSmokePosition.y) * 0.3f + 12 * (2 * r5 - 1));
        // The four effects run together for t seconds, and only then does the puff remove itself
        // from the parent.
        puff->runAction(gx::Sequence::create(gx::Spawn::create(gx::EaseSineOut::create(gx::MoveBy::create(t, drift)),
                                                               gx::FadeTo::create(t, 0),
                                                               gx::ScaleTo::create(t, puff->getScale() * 1.2f),
                                                               gx::RotateBy::create(t, 100 * (2 * r6 - 1)), nullptr),
                                             gx::RemoveSelf::create(), nullptr));
    }
    _lastSmokePosition = p;
}
