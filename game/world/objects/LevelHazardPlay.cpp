// The frame of a hazard: the steps every kind shares (age, following the body,
// the challenge pointer, the shark's jaws, the swimmers' tint, stranding and
// gravity, the free flight after a throw), the hand-over to the kind's
// behaviour, the shock of a tesla hit, and the world tests the behaviours
// share.

#include "engine/scene/SpriteFrameCache.h"
#include "game/world/actors/CharacterQueries.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/LevelHazard.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

constexpr float kLevelHazardPlayPi = 3.14159265f;

// True when the callback has kept a fixture, so what counts as a hit is the callback's choice.
// Both ends are in metres.
bool rayHits(b2World* world, const b2Vec2& from, const b2Vec2& to) {
    RayCastCallbackForZombieVision callback;
    rayCastForZombieVision(world, callback, from, to);
    return callback._hitFixture != nullptr;
}

} // namespace

// The order matters: the node takes the body's place first, the water and throw steps then decide
// whether the kind may act, and the shock comes last so that its scale replaces the one from
// turnStep.
void LevelHazard::update(float dt) {
    if (!_active) return;
    const float factor = FPSManager::getInstance()->getFrameMultiplier();

    // 1. A tesla hit lets the body meet every other group.
    if (_shocked && !_shockApplied) {
        // The flag makes this a single pass and not work for every shocked frame.
        _shockApplied = true;
        if (_body)
            for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) {
                // The filter is a copy, so it has to be written back. SetFilterData also makes
                // Box2D judge existing contacts again.
                b2Filter filter = f->GetFilterData();
                filter.groupIndex = 0;
                f->SetFilterData(filter);
            }
        if (_shadowBody)
            for (b2Fixture* f = _shadowBody->GetFixtureList(); f; f = f->GetNext()) {
                b2Filter filter = f->GetFilterData();
                filter.groupIndex = 0;
                f->SetFilterData(filter);
            }
    }
    // 2. Age.
    if (_age < 1000) _age += factor;
    // 3. The node follows the body.
    if (_body) {
        // Overwrites whatever offset the last frame gave the node, such as a flyer's bob. To move
        // a hazard for good, move its body.
        const b2Vec2 at = _body->GetPosition();
        setPosition(metersToPixels(at.x, at.y));
        setRotation(_body->GetAngle() * kBodyAngleToRotation);
    }
    // 4. The challenge pointer hovers over it while the challenge runs.
    if (_challengeIndicator) {
        // The pointer is placed before the challenge test, since the removal may end its use.
        _challengeIndicator->setPosition(gx::Vec2(getPositionX(), getPositionY() + 54));
        if (!GameData::getInstance()->isChallengeRunning()) removeChallengeIndicator();
    }
    // 5. The shark's jaws close when the frenzy is over.
    if (_biteTimer > 0) {
        // Runs on dt, unlike the age and the stranded time, which add the frame multiplier.
        _biteTimer -= dt;
    } else {
        _biteTimer = 0;
        if (_kind == SharkHazard && !_mouthClosed) {
            _mouthClosed = true;
            if (_headSprite) {
                // A running head animation would put its own frame back over the closed mouth, so
                // it is stopped first.
                _headSprite->stopAllActions();
                setSpriteFrameByName(_headSprite, "lagoon_shark_head_normal.png");
            }
        }
    }
    bool behave = true;
    // 6. Swimmers: tinted by depth, stranded on land, weightless in water.
    if (_behaviour == JellyFishSwimmer || _behaviour == SharkSwimmer) {
        const float y = getPositionY();
        // The weight is 0 at the surface and 1 from 70 points down. At 35 points it is 0.5, and
        // the tint is (230, 238, 255); at the surface and above it is white.
        const float w = std::min(1.0f, std::max(0.0f, (_waterLevel - y) / 70.0f));
        auto channel = [w](float c) { return static_cast<uint8_t>(std::lround(c + (1 - w) * (255 - c))); };
        setColor(gx::Color3B(channel(205), channel(220), channel(255)));
        if (!_hasOwner && y > _waterLevel + 15 && isOnGround()) {
            // Time counts only while the swimmer lies on ground more than 15 points above the
            // water without an owner; otherwise it starts again from 0. From 10 on it is finished
            // as soon as its speed is below 5, and the finished flag keeps the hit animation to
            // one showing.
            _strandedTime += factor;
            if (_strandedTime >= 10 && !_finished && _body && _body->GetLinearVelocity().Length() < 5) {
                _finished = true;
                if (auto front = FrontGraphicsHolder::currentIfAny())
                    front->addLevelHazardHitAnimation(0, getPosition());
            }
        } else {
            _strandedTime = 0;
        }
        const bool underWater = y < _waterLevel;
        // Shocked swimmers hang still, thrown ones sink slowly under water, and above the water
        // full gravity brings them down. There they also skip their own step, so they cannot swim
        // through air.
        if (_body) _body->SetGravityScale(_shocked ? 0.0f : underWater ? (_knockedAway ? 0.1f : 0.0f) : 1.0f);
        if (!underWater) behave = false;
    }
    // 7. Thrown: flies freely until it slows down.
    if (_knockedAway) {
        if (_body) {
            if (_shocked) {
                // The throw is not over while the shock lasts. Afterwards the speed is 0, below
                // the limit of 4, so the first frame without shock ends it.
                _body->SetLinearVelocity(b2Vec2(0, 0));
            } else {
                const bool underWater = getPositionY() < _waterLevel;
                // The drag applies per frame. Leaving gravity and contacts aside, a speed of 10
                // falls below 4 after 31 frames under water and after 92 in air.
                _body->SetLinearVelocity((underWater ? 0.97f : 0.99f) * _body->GetLinearVelocity());
                if (_body->GetLinearVelocity().Length() < 4) {
                    _knockedAway = false;
                    // The throw has carried the swimmer off its old path, so it needs a new one.
                    // Its own step starts again in the next frame, as this one is still held back
                    // below.
                    if (_behaviour == JellyFishSwimmer || _behaviour == SharkSwimmer) planWaterPath(true);
                }
            }
        }
        behave = false;
    }
    // 8. The kind's own step.
    if (behave && _body) {
        switch (_behaviour) {
        case PatrollingFlyer:
        case PassingFlyer:
            updateFlyer();
            break;
        case GroundCrawler:
            updateGroundCrawler();
            break;
        case LoneWolf:
            updateLoneWolf();
            break;
        case MountWolf:
            // A halted mount stands; its frame ends here.
            if (_halted) {
                _body->SetLinearVelocity(b2Vec2(0, 0));
                return;
            }
            updateMountWolf();
            break;
        case JellyFishSwimmer:
            updateJellyFish(dt);
            break;
        case SharkSwimmer:
            updateShark(dt);
            break;
        default:
            break;
        }
    }
    // 9. The shock.
    if (_shocked) updateShock();
}

void LevelHazard::updateShock() {
    const float factor = FPSManager::getInstance()->getFrameMultiplier();
    // Shiver.
    _shockFlicker += 0.1f;
    if (_shockFlicker > 1) _shockFlicker -= 1;
    // Turns the running phase into a wave that rises to 1 and falls back to 0, so the shiver has
    // no jump. A phase of 0.25 gives 0.5 here, a squeeze of 0.075 and a width of 0.925.
    const float w = _shockFlicker <= 0.5f ? 2 * _shockFlicker : 2 - 2 * _shockFlicker;
    const float s = (1 - std::cos(kLevelHazardPlayPi * w)) / 2 * 0.15f;
    // Keeps the sign, and with it the side the picture faces.
    setScaleX(getScaleX() > 0 ? 1 - s : s - 1);
    // Flashing blue.
    if (_shockColourTimer <= 0) {
        _shockColourTimer = 4.8f;
        const gx::Color3B tint = _shockColourToggle == 0 ? gx::Color3B(150, 255, 255) : gx::Color3B(116, 132, 255);
        // The toggle is a number used as a flag, 0 or 1, and picks the other blue next time.
        _shockColourToggle = _shockColourToggle == 0 ? 1.0f : 0.0f;
        if (_bodySprite) _bodySprite->setColor(tint);
        if (_headSprite) _headSprite->setColor(tint);
    } else {
        _shockColourTimer -= factor;
    }
    // Sparks.
    if (_shockSparkTimer <= 0) {
        _shockSparkTimer = 1.8f;
        if (_shockOverlay) {
            // Old sparks go before new ones come, so they never pile up.
            _shockOverlay->removeAllChildren();
            const int count = static_cast<int>(randomIntBetween(1, 3));
            for (int i = 0; i < count; ++i) {
                const int number = static_cast<int>(randomIntBetween(1, 5));
                auto spark = QMUtils::createSpriteFromFrame(formatString("lighting_short_%d.png", number));
                if (!spark) continue;
                // Anchored at the middle of its left edge, a spark turns about that end and points
                // outwards at whatever angle is drawn.
                spark->setAnchorPoint(gx::Vec2(0, 0.5f));
                spark->setScaleX(0.2f + 0.8f * randomUnit());
                if (randomUnit() < 0.5f) spark->setScaleY(-1);
                spark->setRotation(360 * randomUnit());
                _shockOverlay->addChild(spark.get());
            }
        }
    } else {
        _shockSparkTimer -= factor;
    }
}

// Moves the turn on by a tenth per call and sets the scale from it. If the facing changes in
// mid-turn, the progress runs back from where it is, without a jump. Call it each frame, even when
// no turn is on, because it also writes the resting scale.
void LevelHazard::turnStep(float k) {
    if (_turning) {
        if (_facingRight) {
            _turnProgress += 0.1f;
            if (_turnProgress >= 1) {
                _turnProgress = 1;
                _turning = false;
            }
        } else {
            _turnProgress -= 0.1f;
            if (_turnProgress <= 0) {
                _turnProgress = 0;
                _turning = false;
            }
        }
    }
    // With k = 0.3, a progress of 0.4 gives -0.88 and 0.5 gives 0.85. The width never comes near
    // 0: the picture flips over at the middle while still about 0.85 wide.
    const float p = _turnProgress;
    // The picture flips at mid-turn and squeezes a little on the way.
    setScaleX(p < 0.5f ? p * k - 1 : (p - 1) * k + 1);
}

// Speeds between -0.1 and 0.1 leave the facing alone, so a hazard that hovers near standstill does
// not keep turning.
void LevelHazard::faceVelocity(float vx) {
    if (vx < -0.1f && _facingRight) {
        _facingRight = false;
        _turning = true;
    } else if (vx > 0.1f && !_facingRight) {
        _facingRight = true;
        _turning = true;
    }
}

// Moves the hit area to the hazard's place and looks for a cliff that it touches.
bool LevelHazard::cliffAhead() const {
    const gx::Vec2 at = getPosition();
    const gx::Rect box(_hitRect.origin.x + at.x, _hitRect.origin.y + at.y, _hitRect.size.width, _hitRect.size.height);
    for (const auto& area : _cliffs) {
        const auto* cliff = dynamic_cast<const ActionAreaCliff*>(area.get());
        // Only a cliff on the side the hazard faces counts. Once it has turned about, the same
        // cliff no longer holds it, and it can walk away while still touching the area. Areas of
        // other types give null in the cast and are passed over.
        if (!cliff || cliff->side != _facingRight) continue;
        if (box.intersectsRect(cliff->rect)) return true;
    }
    return false;
}

// Any of three rays from the centre is enough: one straight down to 0.125 m below the half height,
// and two slanting to 0.75 m on either side. The outer ones still find ground when the middle
// hangs over an edge.
bool LevelHazard::isOnGround() {
    if (!_body || !_world) return false;
    const b2Vec2 c = _body->GetPosition();
    const float h = _halfHeight / kPointsPerMeter;
    return rayHits(_world, c, b2Vec2(c.x, c.y - h - 0.125f)) ||
           rayHits(_world, c, b2Vec2(c.x - 0.75f, c.y - h - 0.03125f)) ||
           rayHits(_world, c, b2Vec2(c.x + 0.75f, c.y - h - 0.03125f));
}

bool LevelHazard::obstacleAhead() {
    if (!_body || !_world) return false;
    const b2Vec2 c = _body->GetPosition();
    // The reach is the half height plus 10 points, so 40 for a lone wolf and 70 for a mount. The
    // direction follows the drawn side and not _facingRight, which changes earlier in a turn.
    const float length = (_halfHeight + 10) / kPointsPerMeter * (getScaleX() < 0 ? -1.0f : 1.0f);
    const b2Vec2 high(c.x, c.y + 0.625f);
    return rayHits(_world, c, b2Vec2(c.x + length, c.y)) || rayHits(_world, high, b2Vec2(high.x + length, high.y));
}

bool LevelHazard::hasLineOfSight() {
    if (!_world) return false;
    gx::Vec2 from = getPosition();
    // The distance test spares the ray for far targets.
    if (from.distance(_targetPoint) > 600) return false;
    // The lone wolf looks from 42 points above its centre, and the ray ends 15 points above the
    // target, which keeps it off the ground there.
    if (_behaviour == LoneWolf) from.y += 42;
    return !rayHits(_world, pixelsToMeters(from), pixelsToMeters(_targetPoint + gx::Vec2(0, 15)));
}

bool LevelHazard::overlapsGround() {
    if (!_body || !_world) return false;
    const b2Vec2 c = _body->GetPosition();
    b2AABB box;
    // A box 1.25 m wide and 0.9375 m high about the centre. The query works with bounding boxes,
    // so ground that is merely very close can count as an overlap; updateFlyer answers it by
    // climbing.
    box.lowerBound = b2Vec2(c.x - 0.625f, c.y - 0.46875f);
    box.upperBound = b2Vec2(c.x + 0.625f, c.y + 0.46875f);
    QueryCallbackForOnlyGround callback;
    _world->QueryAABB(&callback, box);
    return callback.fixture != nullptr;
}

void LevelHazard::growl() {
    // A shocked wolf stays silent.
    if (_shocked) return;
    SoundPlayer::getInstance()->playEffect(randomUnit() < 0.5f ? "wolf_growl_001.aifc" : "wolf_growl_002.aifc", 1.0f);
}
