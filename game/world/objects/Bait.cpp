/*
 * Builds the three baits through one shared path and runs their life on the ground. Each create
 * goes through makeBait to the class's initWithWorld, which only picks a picture set and passes it
 * on to initBait. From then on update ages the bait every frame through decay, while eat, called
 * from outside, counts bites separately; whichever count reaches its limit first sets _finished.
 * _taken suspends both ageing and eating until releaseTaken.
 */
#include "game/world/objects/Bait.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "engine/base/Log.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

// Indexed by bite stage: slot 0 is the untouched bait and eat moves on through slots 1 to 4. Slots
// 1 and 2 share a picture, so the step between them shows no change of image.
const Bait::StagePictures kPlainPictures = {"brains_on_ground_big_2.png", "brains_on_ground_bitten_big_1.png",
                                            "brains_on_ground_bitten_big_1.png", "brains_on_ground_bitten_big_2.png",
                                            "brains_on_ground_bitten_big_3.png"};
// Five equal entries keep the look constant, yet eat still counts stages, so particles and kicks
// come as with the plain bait.
const Bait::StagePictures kTranquilizerPictures = {
    "brains_tranquilizer_on_ground_big_2.png", "brains_tranquilizer_on_ground_big_2.png",
    "brains_tranquilizer_on_ground_big_2.png", "brains_tranquilizer_on_ground_big_2.png",
    "brains_tranquilizer_on_ground_big_2.png"};
const Bait::StagePictures kSuperPictures = {"brains_super_on_ground_big_2.png", "brains_super_on_ground_big_2.png",
                                            "brains_super_on_ground_big_2.png", "brains_super_on_ground_big_2.png",
                                            "brains_super_on_ground_big_2.png"};

// One creation path for every bait class. When initWithWorld fails, the only shared pointer goes
// out of scope and the half-made bait is freed with it.
template <class T>
std::shared_ptr<T> makeBait(b2World* world, const gx::Vec2& position, bool facingRight, int kind, int serial,
                            bool levelHasWater, float waterLevel) {
    auto bait = qm_node_allocator<T>::create();
    if (!bait) return nullptr;
    bait->_kind = -3;
    if (!bait->initWithWorld(world, position, facingRight, kind, serial, levelHasWater, waterLevel)) return nullptr;
    return bait;
}

void brainParticles(const gx::Vec2& at) {
    if (auto front = FrontGraphicsHolder::getInstance()) front->addBrainsEatingParticles(at);
}

} // namespace

std::shared_ptr<Bait> Bait::create(b2World* world, const gx::Vec2& position, bool facingRight, int kind, int serial,
                                   bool levelHasWater, float waterLevel) {
    return makeBait<Bait>(world, position, facingRight, kind, serial, levelHasWater, waterLevel);
}

std::shared_ptr<BaitTranquilizer> BaitTranquilizer::create(b2World* world, const gx::Vec2& position, bool facingRight,
                                                           int kind, int serial, bool levelHasWater, float waterLevel) {
    return makeBait<BaitTranquilizer>(world, position, facingRight, kind, serial, levelHasWater, waterLevel);
}

std::shared_ptr<BaitSuper> BaitSuper::create(b2World* world, const gx::Vec2& position, bool facingRight, int kind,
                                             int serial, bool levelHasWater, float waterLevel) {
    return makeBait<BaitSuper>(world, position, facingRight, kind, serial, levelHasWater, waterLevel);
}

bool Bait::init() {
    if (!GraphicItem::init()) return false;
    _decay = 0;
    _eaten = 0;
    // At a frame multiplier of 1 an untouched bait ends on its 1201st step, because decay tests
    // for more than the limit.
    _decayLimit = 1200;
    _baseScale = 1.0f;
    _decays = true;
    // Each eat call adds 2 at a multiplier of 1, so 150 calls use the bait up.
    _eatCapacity = 300;
    _serial = 0;
    _pulsePhase = 0;
    _splashOnWaterCrossing = true;
    scheduleUpdate();
    return true;
}

bool Bait::initWithWorld(b2World* world, const gx::Vec2& position, bool facingRight, int kind, int serial,
                         bool levelHasWater, float waterLevel) {
    return initBait(world, position, facingRight, kind, serial, levelHasWater, waterLevel, kPlainPictures);
}

bool BaitTranquilizer::initWithWorld(b2World* world, const gx::Vec2& position, bool facingRight, int kind, int serial,
                                     bool levelHasWater, float waterLevel) {
    return initBait(world, position, facingRight, kind, serial, levelHasWater, waterLevel, kTranquilizerPictures);
}

bool BaitSuper::initWithWorld(b2World* world, const gx::Vec2& position, bool facingRight, int kind, int serial,
                              bool levelHasWater, float waterLevel) {
    return initBait(world, position, facingRight, kind, serial, levelHasWater, waterLevel, kSuperPictures);
}

// The pictures follow the class and not `kind`, so pairing the two is up to the caller.
bool Bait::initBait(b2World* world, const gx::Vec2& position, bool facingRight, int kind, int serial,
                    bool levelHasWater, float waterLevel, const StagePictures& pictures) {
    if (kind < 15 || kind > 17) {
        gx::logAt(gx::LogLevel::Warning, "bait: not made, kind %d is not a bait", kind);
        return false;
    }
    // The body's own image is only a parent: the stage pictures hang below it, so scaling _image
    // in decay scales whichever one is showing.
    auto empty = QMUtils::createSpriteFromFrame("empty.png");
    if (!empty) return false;
    // The base logs a missing world, a step in progress or a bad value.
    const float spin = (2 * randomUnit() - 1) * 5;
    if (!GraphicItem::initWithWorld(world, empty, gx::Vec2(1, 1), position, 2, false, true, levelHasWater, 0,
                                    facingRight ? 3.0f : -3.0f, 7.0f, spin, 0.4f, waterLevel))
        return false;
    if (_image) {
        _image->setAnchorPoint(gx::Vec2(0, 0));
        QMUtils::setCascadeColorRecursiveShared(_image, true);
    }
    _kind = kind;
    _serial = serial;
    _active = true;
    // All stages are loaded up front and only the first is visible; eat later just switches
    // visibility. A picture that cannot be made leaves its slot null, which is why users of
    // _groundPicture test it.
    for (int i = 0; i < kStageCount; ++i) {
        auto picture = QMUtils::createSpriteFromFrame(pictures[size_t(i)]);
        if (!picture) continue;
        picture->setVisible(i == 0);
        if (_image) _image->addChild(picture.get());
        _stagePictures[size_t(i)] = picture;
    }
    _groundPicture = _stagePictures[0];
    auto data = GameData::getInstance();
    if (data && data->isBrainsChallengeRunning()) {
        _challengeIndicatorOffset = gx::Vec2(0, 50);
        addChallengeIndicator(false);
    }
    return true;
}

void Bait::update(float dt) {
    auto data = GameData::getInstance();
    // Tested every frame because the challenge can end while the bait is still lying there.
    if (!data || !data->isChallengeRunning()) removeChallengeIndicator();
    GraphicItem::update(dt);
    decay();
}

// Ageing stops once the bait is taken or finished, but the pulse below runs on regardless.
void Bait::decay() {
    const float k = FPSManager::getInstance()->getFrameMultiplier();
    if (_active && !_finished && !_taken) {
        // A flat step per call, not scaled by the frame multiplier.
        if (_fastDecay) _decay += 100;
        // A bait being eaten ages three times as fast, even when _decays is off.
        if (_beingEaten)
            _decay += 3 * k;
        else if (_decays)
            _decay += k;
        // Runs once, since _finished closes the enclosing block from the next call on. decayNow
        // relies on this test by setting the age just past the limit.
        if (_decay > float(_decayLimit)) {
            _finished = true;
            brainParticles(getPosition());
            brainParticles(getPosition());
            SoundPlayer::getInstance()->playEffectAtPosition("brain_decay_01.aifc", getPosition(), 0.25f);
            removeChallengeIndicator();
        }
        // Red and blue fade over the last 300 units while green stays full. With a limit of 1200,
        // an age of 900 gives t = 0 and g = 255, 1050 gives 0.5 and 225, and 1200 gives 1 and 195.
        float t = (_decay - float(_decayLimit - 300)) / 300.0f;
        if (!(t > 0)) t = 0;
        const uint8_t g = t > 1 ? uint8_t(195) : uint8_t(255.0f - 60.0f * t);
        if (_groundPicture) _groundPicture->setColor(gx::Color3B(g, 255, g));
    }
    // The phase swells and shrinks the picture once between 0 and 2, then is held at 2 as a rest
    // until it passes 4. At 0.075 per call the cycle takes 54 calls.
    _pulsePhase += 0.075f;
    float phase = _pulsePhase;
    if (phase > 2) phase = 2;
    if (_pulsePhase > 4) {
        _pulsePhase = 0;
        phase = 0;
    }
    // Without a bounce the factor runs from 0.82 at phase 0 to 0.92 at phase 1. The scale is
    // rewritten every frame, so a bounce has to go through _bounceScale; a scale set directly on
    // _image would be lost.
    if (_image) _image->setScale(_baseScale * (_bounceScale + 0.82f + 0.05f * (1 - std::cos(kPi * phase))));
}

// The lock drops further hits until the sequence's last step clears it, so squashes never overlap.
void Bait::bounce(int) {
    if (_bounceLocked) return;
    _bounceLocked = true;
    // Box2D gives metres per second; 100 points per second is 3.125 m/s.
    if (_body && _body->GetLinearVelocity().Length() * kPointsPerMeter > 100.0f) {
        const float u = randomUnit();
        const char* sound = u < 0.33f   ? "brain_bounce_01.aifc"
                            : u < 0.66f ? "brain_bounce_02.aifc"
                                        : "brain_bounce_03.aifc";
        SoundPlayer::getInstance()->playEffectAtPosition(sound, getPosition(), 1.0f);
    }
    // Starts from the present _bounceScale to avoid a jump, dips to -0.05, then eases back to 0
    // with a slight overshoot.
    auto* squash = gx::ActionTween::create(0.13f, "scaleFromBounce", _bounceScale, -0.05f);
    auto* back = gx::EaseBackOut::create(gx::ActionTween::create(0.13f, "scaleFromBounce", -0.05f, 0.0f));
    auto* done = gx::CallFunc::create([this]() { clearBounceLock(); });
    runAction(gx::Sequence::create(squash, back, done, nullptr));
}

void Bait::updateTweenAction(float value, const std::string& key) {
    // The key must match the one given to the tweens in bounce, or the squash has no effect.
    if (key == "scaleFromBounce") _bounceScale = value;
}

bool Bait::isAvailable() const {
    return !_taken && !_finished && !_readyForRemoval;
}

bool Bait::canBeCarried() const {
    return isAvailable() && _body != nullptr;
}

void Bait::markUsedUp() {
    _finished = true;
    _beingEaten = false;
}

// Remembers one mask, that of the first fixture, and releaseTaken gives it to all of them. Call it
// once per release: a second call would save the 0 written here.
void Bait::markTaken() {
    if (_body && _body->GetFixtureList()) _savedMask = _body->GetFixtureList()->GetFilterData().maskBits;
    setBodyFixturesMaskBits(_body, 0);
    _taken = true;
}

void Bait::releaseTaken() {
    setBodyFixturesMaskBits(_body, _savedMask);
    _taken = false;
}

// Meant to be called repeatedly while an eater feeds, as each call adds only a small amount. The
// call that finishes the bait returns false, just as one that shows no new stage does.
bool Bait::eat(int eaterClass, int eaterBodyType) {
    if (_taken || _finished) return false;
    _beingEaten = true;
    _eaten += 2 * FPSManager::getInstance()->getFrameMultiplier();
    auto data = GameData::getInstance();
    if (_eaten >= _eatCapacity) {
        _finished = true;
        if (data && data->isBrainsChallengeRunning()) removeChallengeIndicator();
        if (data) data->addChallengeProgress(1, 14, 0);
        return false;
    }
    // With the feedback off the bait is still used up, but without new pictures, kicks or
    // particles.
    if (!DebugVariables::getInstance()->baitBiteFeedback) return false;
    // With a capacity of 300 the first bite gives stage 1, and stages 2, 3 and 4 begin at 75, 150
    // and 225.
    const int stage = int(std::floor(_eaten / _eatCapacity * 4 + 1));
    if (stage == _biteStage) return false;
    _biteStage = stage;
    if (stage >= 0 && stage < kStageCount) {
        if (_groundPicture) _groundPicture->setVisible(false);
        _groundPicture = _stagePictures[size_t(stage)];
        if (_groundPicture) _groundPicture->setVisible(true);
    }
    // The first stage leaves the bait where it lies. Later ones add a push in a random direction:
    // 2 to 4 m/s for eater classes below 3 or body type 4, otherwise 12 to 15 in a quarter of
    // cases and 8 to 13 in the rest.
    if (stage >= 2 && _body) {
        float strength;
        if (eaterClass < 3 || eaterBodyType == 4)
            strength = 2 + 2 * randomUnit();
        else if (randomUnit() < 0.25f)
            strength = 12 + 3 * randomUnit();
        else
            strength = 8 + 5 * randomUnit();
        const float angle = randomUnit() * 2 * kPi;
        _body->SetLinearVelocity(_body->GetLinearVelocity() +
                                 b2Vec2(strength * std::cos(angle), strength * std::sin(angle)));
        _body->SetAwake(true);
    }
    brainParticles(getPosition());
    return true;
}

void Bait::bringToFront() {
    if (auto* parent = getParent()) parent->reorderChild(this, 10);
}
