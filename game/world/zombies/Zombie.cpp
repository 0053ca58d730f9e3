/*
 * Creates a zombie, ticks it each frame and takes it apart. create checks its input, then
 * initWithWorld settles the gameplay record and calls the humanoid's initialisation, which runs
 * init to build the figure and the physics bodies; the hit points are given last. init sets one of
 * two flags, _isOrdinaryZombie or _isBossZombie, and update chooses the tick by them. actorDied
 * clears both, which ends the ticking while the object lives on.
 */
#include "game/world/zombies/Zombie.h"

#include "engine/base/Log.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/world/stage/CatchIndicator.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/HealthBar.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// Gameplay kinds a body exists for (every other kind is refused).
constexpr int kLastKind = 72;

} // namespace

std::shared_ptr<Zombie> Zombie::create(b2World* world, const gx::Vec2& position,
                                       const std::shared_ptr<ZombieInfoForGameplay>& record) {
    if (!world || !record) {
        gx::logAt(gx::LogLevel::Warning, "zombie: not created (%s)", world ? "no gameplay record" : "no world");
        return nullptr;
    }
    if (record->kind < 0 || record->kind > kLastKind) {
        gx::logAt(gx::LogLevel::Warning, "zombie: not created, gameplay kind %d is outside 0..%d", record->kind,
                  kLastKind);
        return nullptr;
    }
    // Box2D cannot create bodies while the world is stepping, so a zombie wanted from a contact
    // callback has to be made after the step.
    if (world->IsLocked()) {
        gx::logAt(gx::LogLevel::Warning, "zombie: not created inside a world step (kind %d)", record->kind);
        return nullptr;
    }
    auto zombie = Actor::allocate<Zombie>();
    if (!zombie) return nullptr;
    if (!zombie->initWithWorld(world, position, record)) {
        // A half-built zombie would run its tick on missing parts.
        gx::logAt(gx::LogLevel::Warning, "zombie: the body of gameplay kind %d could not be built", record->kind);
        zombie->removeFromLevel();
        // The bodies belong to the Box2D world and would outlive the zombie, so they are destroyed
        // by hand while the parts still point to them.
        for (const auto& part : zombie->_bodyParts)
            if (part && part->_body) ActorPhysics::destroyBody(world, part->_body);
        zombie->_bodyParts.clear();
        return nullptr;
    }
    return zombie;
}

bool Zombie::initWithWorld(b2World* world, const gx::Vec2& position,
                           const std::shared_ptr<ZombieInfoForGameplay>& info) {
    _spawnPosition = position;
    _facingChangeX = _fleeProgressX = position.x;
    // Has to be set before Humanoid::initWithWorld, because init reads the record for the head,
    // the speeds and the armour.
    _info = info;
    auto debug = DebugVariables::getInstance();
    // Grade 0 stands for not set and takes the default. The debug minimum comes after the forced
    // grade, so a forced 4 with a minimum of 5 ends at 5. The results are written into the shared
    // record, where its other holders see them too.
    if (_info->grade == 0) _info->grade = GameData::getInstance()->defaultZombieDifficulty(*_info);
    if (debug->forceZombieLevel4) _info->grade = 4;
    if (_info->grade < debug->zombieMinimumLevel) _info->grade = debug->zombieMinimumLevel;
    // A kind that may not carry traits loses the skill and the armour the
    // record asked for. (The skill flag only decides whether the debug
    // description names the skill: zombie 7 rides the board its line-up
    // gives it.)
    if (!_info->armorAllowed) {
        _info->specialSkill = 0;
        _info->armorType = 0;
    }
    // The random draw stands first in the condition, so it is made even when evadeBehaviour is 4
    // or the debug switch then clears the result. Swapping the operands would shift the later
    // draws of a seeded run.
    _avoidsGaps = randomUnit() < 0.25f || _info->evadeBehaviour == 4 ? 1.0f : 0.0f;
    if (!debug->zombieChanceKept) _avoidsGaps = 0;
    if (!Humanoid::initWithWorld(world, position, 2, _info->kind, _info->variant)) return false;
    setPosition(position);
    if (_info->level == 0) _info->level = GameData::defaultZombieSecondValue();
    // The description only feeds a debug line.
    if (gx::getLogLevel() >= gx::LogLevel::Debug) _info->describeTraits();
    // init may change _hitPointsAtStart while it builds the figure, so the hit points can only be
    // given now.
    setHitPoints(_hitPointsAtStart);
    return true;
}

bool Zombie::init() {
    if (!Humanoid::init()) return false;
    auto state = GameState::getInstance();
    _levelInfo = LevelInfo::levelInfoForLevel(state->currentLevel);
    _randomPhase = randomUnit();
    _miscData = GameData::getInstance()->getMiscData();
    _jetpackFlameMaxScale = 1.0f;
    _halveSleep = true;
    _flightLimit = 200.0f;
    _mayJumpFirst = true;
    ++state->zombieCounter;
    _armIKSpeed = 0.1f;
    _tranquilizerFactor = 1.0f;
    _lastSightFrame = -1;
    const int level = _info ? _info->grade : 0;
    _calmPeriodAfterRising = level >= 5 ? 10.0f : level == 4 ? 14.0f : 20.0f;
    _calmPeriod = 200.0f;
    chooseSleepDuration();
    _footFriction = 0.6f;
    _signOffsetY = 100.0f;
    _healthBarOffsetY = -50.0f;
    _challengeIndicatorOffsetY = 60.0f;
    _voiceTimer = std::round(50.0f + 50.0f * randomUnit());
    _reactionFrames = std::floor(20.0f + 5.0f * randomUnit());
    // A starting value that stands unless building the figure changes it; a boss is raised to at
    // least 1 again afterwards.
    _hitPointsAtStart = 1;
    if (_info) {
        _head = ZombieHead::create(_info, false);
        _runSpeed = 7.9f + 0.2f * randomUnit();
        _walkSpeed = 3.5f + 0.5f * randomUnit();
        // These ids draw a second time and the new speed replaces the first, so they use one
        // random number more than other zombies.
        if (_info->zombieId >= 281) _walkSpeed = 4.5f + 0.5f * randomUnit();
        _isPlutonium = _info->kind >= 66 && _info->kind <= 70;
        _stealsBait = _info->specialSkill == 1;
        _ridesBoard = _info->specialSkill == 8;
    }
    _scaleX = _scaleY = 1.0f;
    // The kind's figure: skeleton, rigs, paths, extras, armour and marks.
    buildFigure();
    if (_info && _info->isBoss && _hitPointsAtStart < 1) _hitPointsAtStart = 1;
    _randomPhase2 = randomUnit();
    const float speedFactor = DebugVariables::getInstance()->zombieMotionScale;
    _walkSpeed *= speedFactor;
    _runSpeed *= speedFactor;
    if (_info && _info->kind == 45) _runSpeed *= 1.2f;
    // Copied after every factor has been applied. Moved further up, the cap would miss the debug
    // scale and the extra 1.2 of kind 45.
    _speedFactor = _runSpeed;
    // The debug parts are picked after buildFigure, and only for the chosen body type;
    // applyDebugPartPositions tests the same condition.
    if (_bodyType == _debugKind) {
        _debugPart1 = _armourPiece3;
        _debugPart2 = _forearmSprite2;
    }
    showHeadForFace(FaceTypes(6));
    // The standing pose comes with the level's first movement pass: its
    // tweens would hold a zombie that never enters the level.
    // The main body belongs to the zombie itself, the head body to the
    // upper body's layer.
    auto self = std::static_pointer_cast<Actor>(shared_from_this());
    auto main = ActorBodyPart::create(self, _mainBody, nullptr);
    auto upper = ActorBodyPart::createWithPartId(self, _upperBody, _mainBody, _frontLayer, ActorBodyPart::kUpperBody);
    for (const auto& part : {main, upper}) {
        // A part without a physics body is left out of the list, so zombies may have fewer than
        // two parts.
        if (!part || !part->_body) continue;
        _bodyParts.push_back(part);
        // The pointer is stored as a gx::Node*, and code reading it must cast back to exactly that
        // type, since another base class may lie at another address. It does not keep the part
        // alive; _bodyParts does, so a part must not leave the list while its body can still
        // report contacts.
        part->_body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(part.get()));
    }
    const int armour = _info ? armorHitPoints(_info->armorType) : 0;
    // Without armour points the armour fields keep their defaults, and _armourType is not taken
    // from the record.
    if (armour > 0) {
        _armoured = true;
        _armour = _maxArmour = armour;
        _armourType = _info->armorType;
    }
    _moveIntent = false;
    // A zombie without a record counts as ordinary.
    if (_info && _info->isBoss)
        _isBossZombie = true;
    else
        _isOrdinaryZombie = true;
    // A catch level's standing zombies keep to their way; so does a quarter
    // of the ordinary kinds.
    if (_info && _info->kind == kStandingZombieKind)
        _area7666Flag = true;
    else if (_info && isOrdinaryKind(_info->kind))
        _area7666Flag = randomUnit() < 0.25f;
    chooseIdleAction();
    return true;
}

Zombie::~Zombie() {
    _hidingSpots.clear();
    _flyAwayPlaces.clear();
    _landingAreas.clear();
    _actionAreas.clear();
    unscheduleAllCallbacks();
    removeMarks();
    if (_challengeIndicator) {
        _challengeIndicator->hideAndRemoveIcon();
        _challengeIndicator.reset();
    }
    // Stopped before the pointer is dropped, because letting go of the source need not end a loop
    // that is playing.
    if (_loopSound) {
        _loopSound->stop();
        _loopSound.reset();
    }
    stopFlightLoops();
    // The parent holds its children too, so dropping the members alone would leave these nodes in
    // the scene. The members are reset only afterwards and keep each node alive during its
    // removal.
    for (auto* node : {static_cast<gx::Node*>(_awarenessMeter.get()), _awarenessMeterHolder.get(), _jetpackFlame.get()})
        if (node) node->removeFromParent();
    _awarenessMeter.reset();
    _awarenessMeterHolder.reset();
    _jetpackFlame.reset();
    if (_head) {
        // The head gives up its parts while it is still attached and held.
        _head->releaseParts();
        _head->removeFromParent();
        _head.reset();
    }
    removeAllChildren();
}

int Zombie::zombieId() const {
    return _info ? _info->zombieId : 0;
}

// Reads the record, not the _isBossZombie flag, so a boss still counts as one after actorDied has
// cleared the flag.
bool Zombie::isBoss() const {
    return _info && _info->isBoss;
}

void Zombie::keepToughness() {
    // Hit points below zero count as none: -3 gives a toughness of 0.
    if (isBoss()) _toughness = std::max(0, _hitPoints);
}

void Zombie::update(float dt) {
    // The tick may post events whose listeners drop the level's hold on
    // this zombie; it stays alive until the tick is over.
    auto self = shared_from_this();
    // The target position and the toughness are refreshed ahead of the humanoid update, so that
    // both it and the tick work with this frame's values.
    if (auto target = getTargetActor()) _targetPosition = target->getPosition();
    keepToughness();
    Humanoid::update(dt);
    // The flags are read after Humanoid::update, so a zombie that dies during it gets no tick in
    // the same frame. _ticks still goes up.
    if (_isOrdinaryZombie)
        zombieTick(dt);
    else if (_isBossZombie)
        bossTick(dt);
    ++_ticks;
}

void Zombie::actorDied() {
    if (_dead) return;
    // The flags go off first, so no later update can start a tick. Running actions are stopped
    // before the base call, which leaves alone any the base starts for the death itself.
    _isOrdinaryZombie = _isBossZombie = false;
    stopAllActions();
    Humanoid::actorDied();
}

void Zombie::applyDebugPartPositions() {
    if (_bodyType != _debugKind) return;
    auto debug = DebugVariables::getInstance();
    // The cast to int drops the fraction, so the parts move in whole points: 12.7 becomes 12.
    if (_debugPart1) _debugPart1->setPosition(float(int(debug->debugPositionX1)), float(int(debug->debugPositionY1)));
    if (_debugPart2) _debugPart2->setPosition(float(int(debug->debugPositionX2)), float(int(debug->debugPositionY2)));
}

// The base class sees every key first. Keys are compared as exact strings and do not follow one
// pattern: some begin with the member's underscore, while the upperBodyRotation ones leave it out.
// A misspelt key changes nothing here and gives no warning. The rotations from eating and from a
// hit are each written twice, to the zombie's own member and to the matching _rotationOffset, and
// the pair must stay equal.
void Zombie::updateTweenAction(float value, const std::string& key) {
    Humanoid::updateTweenAction(value, key);
    if (key == "upperBodyRotationFromEating")
        _rotationOffsetE = _upperBodyRotationFromEating = value;
    else if (key == "_umbrellaScale")
        _umbrellaScale = value;
    else if (key == "_noticeMarkOffset")
        _noticeMarkOffset = value;
    else if (key == "upperBodyRotationFromMeleeAttack")
        _upperBodyRotationFromMeleeAttack = value;
    else if (key == "upperBodyRotationFromHit")
        _rotationOffsetD = _upperBodyRotationFromHit = value;
    else if (key == "_arm1AttackTargetX")
        _arm1AttackTargetX = value;
    else if (key == "_arm1AttackTargetY")
        _arm1AttackTargetY = value;
    else if (key == "_arm2AttackTargetX")
        _arm2AttackTargetX = value;
    else if (key == "_arm2AttackTargetY")
        _arm2AttackTargetY = value;
}
