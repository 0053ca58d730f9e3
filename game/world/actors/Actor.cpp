/*
 * Gives a game figure its shared behaviour, tying a tree of sprites to a set of Box2D bodies. init
 * builds the stun stars, water settings and freeze tint, then registers the actor with
 * ActorPhysics and starts the per-frame update, which drives water, timers, flipping, rope reeling
 * and turning. Events such as a knock-out, death or freeze mostly set flags and counters that
 * later updates read, while the many empty or constant methods are defaults that the shared code
 * calls at fixed moments. Motion goes through the part bodies, and most velocity changes end in
 * limitSpeed. Pointers to joints and bodies are borrowed, so jointDestroyed and bodyDestroyed must
 * be told when one goes.
 */
#include "game/world/actors/Actor.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/EventCustom.h"
#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/shaders/Shaders.h"
#include "game/world/actors/RopeDrawData.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/actors/HarpoonRopeJointData.h"
#include "game/catalogues/levels/LevelInfo.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/objects/LevelObjects.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Raised before use in init, so the first actor gets id 1. The id is appended to event names,
// which keeps the events of two actors apart.
int Actor::s_nextActorId = 0;
int Actor::s_nextCreationIndex = 0;

namespace {

// The tint is added in proportion to the texel's alpha, so fully transparent pixels gain no colour
// and the sprite's outline stays clean-edged.
const char* const kFreezeTintFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 tintColor;
void main() {
    vec4 t = texture2D(GX_Texture0, v_texCoord);
    gl_FragColor = v_fragmentColor * vec4(t.r + t.a * tintColor.r, t.g + t.a * tintColor.g,
                                          t.b + t.a * tintColor.b, t.a);
}
)";

// Visits the nodes below the given one, parents before children, but not the node itself. A depth
// of 3 reaches great-grandchildren; a depth of -1 never counts down to 0, so it covers the whole
// tree.
template <class F>
void forDescendants(gx::Node* node, int depth, const F& apply) {
    if (!node || depth == 0) return;
    // Iterating over a copy lets the callback change the child list without upsetting this loop.
    const gx::Vector<gx::Node*> children = node->getChildren();
    for (gx::Node* child : children) {
        apply(child);
        forDescendants(child, depth - 1, apply);
    }
}

} // namespace

Actor::Actor() : _creationIndex(s_nextCreationIndex++) {
    _freezeTintShader = kFreezeTintFragment;
}

Actor::~Actor() {
    // Pairs with addHolder at the end of init, and also runs for an actor whose init failed before
    // it registered.
    ActorPhysics::removeHolder(this);
    _escapePlaces.clear();
    // The cache lets go of the state (and its program) once nobody else holds it.
    gx::safeReleaseNull(_freezeTintState);
    unscheduleAllCallbacks();
    stopAllActions();
}

// Skips parts that have no body, either because none was made or because bodyDestroyed cleared it,
// so callbacks can use the pointer directly.
template <class F>
void Actor::forEachPartBody(const F& apply) const {
    for (const auto& part : _bodyParts)
        if (part && part->_body) apply(part->_body, part->_partId);
}

// Timers in this class count frames rather than seconds; this multiplier is what update takes off
// them on each pass.
float Actor::frameFactor() const {
    return FPSManager::getInstance()->getFrameMultiplier();
}

bool Actor::init() {
    // Failing here leaves the actor without an id, unregistered and without a scheduled update.
    if (!initWithSpriteFrameName("empty.png")) return false;
    _actorId = ++s_nextActorId;
    setAnchorPoint(gx::Vec2(0, 0));
    _bodyParts.clear();
    _listB.clear();
    _listC.clear();
    _listD.clear();
    _listE.clear();

    _stunHolder = QMUtils::createSpriteFromFrame("empty.png");
    if (_stunHolder) {
        _stunHolder->setAnchorPoint(gx::Vec2(0, 0));
        // Hidden until knockOut shows it; stunEnded hides it again. The stars are its children, so
        // one switch covers all three.
        _stunHolder->setVisible(false);
        _stunStar1 = QMUtils::createSpriteFromFrame("stun_star.png");
        _stunStar2 = QMUtils::createSpriteFromFrame("stun_star.png");
        _stunStar3 = QMUtils::createSpriteFromFrame("stun_star.png");
        for (const auto& star : {_stunStar1, _stunStar2, _stunStar3})
            if (star) _stunHolder->addChild(star.get());
    }

    // The surface height is only read when _levelHasWater is set, so a level without water needs
    // no value for it.
    const auto level = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel);
    if (level && level->hasWater) {
        _levelHasWater = true;
        _waterSurfaceY = level->waterLevel;
    }

    if (gx::GLProgram* program =
            gx::GLProgram::createWithByteArrays(gx::shaders::positionTextureColor_noMVP_vert, _freezeTintShader)) {
        _freezeTintState = gx::GLProgramState::getOrCreateWithGLProgram(program);
        if (_freezeTintState) {
            // The state is held for the actor's lifetime and released in the destructor. If the
            // program or state could not be made, applyFreezeTint finds no state and leaves the
            // sprites as they are.
            _freezeTintState->retain();
            _freezeTintState->setUniformVec4("tintColor", _freezeTintColor);
        }
    }

    ActorPhysics::addHolder(this);
    scheduleUpdate();
    return true;
}

// ---------------------------------------------------------------- per frame

void Actor::update(float) {
    // Water comes first because it may change gravity, damping and velocity. Timers, the flip, the
    // ropes and the turn towards a target follow in that order.
    const float f = frameFactor();

    if (_levelHasWater) {
        const float y = getPositionY();
        const bool isPlayer = _actorKind == 1;
        // Must run before the speed is trimmed below, so the stored value is the speed at which
        // the actor met the surface.
        auto storeVelocity = [this] {
            if (_mainBody)
                _velocityAtWaterCrossing = gx::Vec2(_mainBody->GetLinearVelocity().x, _mainBody->GetLinearVelocity().y);
        };
        // The first update enters one of the two branches whatever _inWater holds, so that
        // gravity, damping and jump speed match the starting place. An actor exactly at the
        // surface takes neither branch and keeps its state.
        if (y < _waterSurfaceY && (!_inWater || !_firstUpdateDone)) {
            _inWater = true;
            storeVelocity();
            // The player sinks at half gravity and jumps at 45% of the base speed. A fall at -9 is
            // cut to -2 here, while _velocityAtWaterCrossing still holds -9.
            if (isPlayer) {
                setPartsGravityScale(0.5f);
                _jumpSpeed = _baseJumpSpeed * 0.45f;
                if (_mainBody && _mainBody->GetLinearVelocity().y < -2.0f)
                    _mainBody->SetLinearVelocity(b2Vec2(_mainBody->GetLinearVelocity().x, -2.0f));
            } else {
                setPartsLinearDamping(2.0f);
                // A caged actor's gravity is left alone on both sides of the surface, so bobbing
                // through the water cannot undo what the cage set.
                if (!_liftedToCage) setPartsGravityScale(1.0f);
            }
            // Not set on the first update: starting out under water is not a crossing.
            if (_firstUpdateDone) _waterSurfaceCrossed = true;
        } else if (y > _waterSurfaceY && (_inWater || !_firstUpdateDone)) {
            _inWater = false;
            storeVelocity();
            if (isPlayer) {
                setPartsGravityScale(_gravityScale);
                _jumpSpeed = _baseJumpSpeed;
            } else {
                setPartsLinearDamping(0.0f);
                if (!_liftedToCage) setPartsGravityScale(_gravityScale);
            }
            if (_firstUpdateDone) _waterSurfaceCrossed = true;
        }
        _firstUpdateDone = true;

        // Depth runs from 0 at the surface to 1 at 70 units below and fades the figure from white
        // to a bluish tint. At 35 below, d is 0.5 and the channels come to 205 + 25 = 230, 220 +
        // 17.5 cut to 237, and 255.
        const float d = std::min(1.0f, std::max(0.0f, (_waterSurfaceY - y) / 70.0f));
        auto channel = [d](float base) { return uint8_t(int(base + (1.0f - d) * (255.0f - base))); };
        setFigureColor(gx::Color3B(channel(205), channel(220), channel(255)));

        // Limits the sinking speed for the whole stay in water, for every kind of actor, unlike
        // the one-off trim on entry.
        if (_inWater && _mainBody && _mainBody->GetLinearVelocity().y < -6.5f)
            _mainBody->SetLinearVelocity(b2Vec2(_mainBody->GetLinearVelocity().x, -6.5f));
    }

    if (_slowed) {
        _slowTimer -= f;
        if (_slowTimer <= 0) _slowed = false;
    }

    if (_stunned) {
        _stunTimer -= f;
        auto shrink = [](const std::shared_ptr<gx::Sprite>& star) {
            if (!star || !star->isVisible()) return;
            if (star->getScale() > 0.1f) star->setScale(star->getScale() - 0.05f);
            if (star->getScale() <= 0.1f) star->setVisible(false);
        };
        // The stars go out one after another as the stun runs down, which shows how much is left.
        // Each shrinks by 0.05 per update and hides at about 0.1, so it vanishes roughly 18
        // updates after its threshold.
        if (_stunTimer < 75) shrink(_stunStar3);
        if (_stunTimer < 50) shrink(_stunStar2);
        if (_stunTimer < 20) shrink(_stunStar1);
        // The remaining time doubles as the angle, so the stars circle as it counts down, a third
        // of a turn apart, on an ellipse 20 wide and 10 high in radius.
        const float a = _stunTimer * 0.1f;
        const float third = float(2.0 * M_PI / 3.0);
        if (_stunStar1) _stunStar1->setPosition(20 * std::cos(a + third), 10 * std::sin(a + third));
        if (_stunStar2) _stunStar2->setPosition(20 * std::cos(a + 2 * third), 10 * std::sin(a + 2 * third));
        if (_stunStar3) _stunStar3->setPosition(20 * std::cos(a), 10 * std::sin(a));
        if (_stunTimer <= 0) stunEnded();
    } else if (_stunCooldown > 0) {
        // Runs only while not stunned, so the 60 frames set by knockOut begin after the stun ends
        // and keep the actor from being stunned again at once.
        _stunCooldown -= f;
    }

    if (_dizzy) {
        _dizzyTimer = int(float(_dizzyTimer) - f);
        if (_dizzyTimer <= 0) dizzyEnded();
    } else if (_dizzyTimer >= 1) {
        // dizzyEnded zeroes the timer itself, so this only counts when _dizzy was cleared by some
        // other route.
        _dizzyTimer = int(float(_dizzyTimer) - f);
    }

    // Plays the turn that setFacingDirection asked for. Progress is 0 facing left and 1 facing
    // right, and the turn waits while the actor is harpooned or immobilized.
    if (_flipping && !_harpooned && !_immobilized) {
        const float step = _actorKind == 1 ? 0.2f : 0.1f;
        if (_facingRight) {
            _flipProgress += step;
            if (_flipProgress > 1) {
                _flipProgress = 1;
                _flipping = false;
            }
        } else {
            _flipProgress -= step;
            if (_flipProgress < 0) {
                _flipProgress = 0;
                _flipping = false;
            }
        }
        const float p = _flipProgress;
        // The negative scale mirrors the sprite, and the figure narrows slightly around the middle
        // of the turn. Progress 0 gives -1, just under 0.5 gives about -0.875, 0.5 gives 0.875 and
        // 1 gives 1, each times _baseScale.
        setScaleX(_baseScale * (p < 0.5f ? -1.0f + 0.25f * p : 1.0f + 0.25f * (p - 1.0f)));
    }

    if (_activeRope) shortenRopes();

    if (_rotateToTarget != 0) rotateTowardTarget();
}

// ------------------------------------------------------------------ ropes

float Actor::ropeMaxLength(b2Joint* joint) const {
    // The cast also covers a null joint or one of another type; both give 0.
    auto* rope = dynamic_cast<b2DistanceJoint*>(joint);
    return rope ? rope->GetMaxLength() : 0.0f;
}

void Actor::setRopeMaxLength(b2Joint* joint, float length) {
    if (auto* rope = dynamic_cast<b2DistanceJoint*>(joint)) rope->SetMaxLength(length);
}

float Actor::ropeAnchorDistance(b2Joint* joint) const {
    if (!joint) return 0;
    // This is the present distance between the two ends, which may be shorter than the maximum
    // length the joint permits.
    return (joint->GetAnchorA() - joint->GetAnchorB()).Length();
}

void Actor::destroyRope(b2Joint* joint) {
    if (!joint || !_world) return;
    // Nodes at either end that are RopeDrawData hear of the loss first, because the bodies have to
    // be read from the joint while it still exists.
    for (b2Body* body : {joint->GetBodyA(), joint->GetBodyB()}) {
        auto* node = reinterpret_cast<gx::Node*>(body->GetUserData().pointer);
        if (auto* counter = dynamic_cast<RopeDrawData*>(node)) counter->ropeDetached();
    }
    ActorPhysics::destroyJoint(_world, joint);
}

// Works in two steps: choose which rope in the list pulls, then reduce that rope's maximum length
// so the physics draws the ends together. While a harpoon exists but has not stopped, ropes may
// change over but nothing is reeled in.
void Actor::shortenRopes() {
    const bool rest = _harpoon && _harpoon->_stopped;
    if (_harpoon && _ropes.size() >= 2) {
        const float l = ropeAnchorDistance(_activeRope);
        bool passedActive = false;
        bool dropRest = false;
        for (size_t i = 0; i < _ropes.size();) {
            const auto entry = _ropes[i];
            b2Joint* joint = entry ? entry->joint : nullptr;
            if (dropRest) {
                destroyRope(joint);
                if (entry) entry->joint = nullptr;
                _ropes.erase(_ropes.begin() + long(i));
                continue;
            }
            if (joint && joint == _activeRope) {
                passedActive = true;
                // Once the harpoon has stopped, the entries after the active rope are no longer
                // needed and are dropped on the following passes of this loop.
                dropRest = rest;
            } else {
                // A rope whose ends are closer together than the active one's takes over. With the
                // harpoon still moving only ropes later in the list qualify; once it has stopped,
                // earlier ones do too.
                if ((rest || passedActive) && joint && ropeAnchorDistance(joint) < l) {
                    // The old rope is slackened to 15.625 so that it stops pulling, and the new
                    // one is drawn to 1.25.
                    setRopeMaxLength(_activeRope, 15.625f);
                    _activeRope = dynamic_cast<b2DistanceJoint*>(joint);
                    setRopeMaxLength(_activeRope, 1.25f);
                }
                passedActive = passedActive || rest;
            }
            ++i;
        }
    }
    // The loop can leave this null, since the cast gives null for a joint that is not a distance
    // joint.
    if (!_activeRope) return;
    if (_harpoon && rest) {
        // Shortens by 0.05 per update, so a rope at 1.25 takes about 22 updates to reach 0.15. A
        // fully reeled rope is then removed and the one before it in the list takes over.
        if (_activeRope->GetMaxLength() > 0.15f) {
            _activeRope->SetMaxLength(_activeRope->GetMaxLength() - 0.05f);
        } else if (_ropes.size() >= 2) {
            auto it = std::find_if(_ropes.begin(), _ropes.end(),
                                   [this](const auto& e) { return e && e->joint == _activeRope; });
            if (it != _ropes.end()) {
                const size_t index = size_t(it - _ropes.begin());
                // The entry and _activeRope let go of the joint before it is destroyed, so neither
                // still points to it when destroyRope does its work.
                b2Joint* joint = (*it)->joint;
                (*it)->joint = nullptr;
                _ropes.erase(it);
                _activeRope = nullptr;
                destroyRope(joint);
                // Erasing an entry does not move those before it, so index - 1 is still the
                // previous rope. At index 0 there is none, and reeling ends.
                if (index > 0 && _ropes[index - 1] && _ropes[index - 1]->joint) {
                    _activeRope = dynamic_cast<b2DistanceJoint*>(_ropes[index - 1]->joint);
                    // Starts at the present distance if that is under 1.25, so the newly active
                    // rope has no slack to take up first.
                    if (_activeRope) _activeRope->SetMaxLength(std::min(ropeAnchorDistance(_activeRope), 1.25f));
                }
            }
        }
    } else if (!_harpoon) {
        // Without a harpoon the rope is reeled to about 0.15 and kept, three times as quickly when
        // _fastReel is set.
        if (_activeRope->GetMaxLength() > 0.15f)
            _activeRope->SetMaxLength(_activeRope->GetMaxLength() - (_fastReel ? 0.15f : 0.05f));
    }
}

// The newest rope becomes the one that pulls. Entries without a joint are refused, because the
// rope code works through the joint.
void Actor::addRope(const std::shared_ptr<HarpoonRopeJointData>& rope) {
    if (!rope || !rope->joint) return;
    _ropes.push_back(rope);
    _activeRope = dynamic_cast<b2DistanceJoint*>(rope->joint);
}

// Clears references by comparing addresses and never reads the joint. List entries whose joint is
// already gone are swept out as well.
void Actor::jointDestroyed(b2Joint* joint) {
    if (!joint) return;
    if (_activeRope == joint) _activeRope = nullptr;
    if (_sceneRopeJoint == joint) _sceneRopeJoint = nullptr;
    if (_hookJoint == joint) _hookJoint = nullptr;
    for (auto& rope : _ropes)
        if (rope && rope->joint == joint) rope->joint = nullptr;
    _ropes.erase(std::remove_if(_ropes.begin(), _ropes.end(), [](const auto& r) { return !r || !r->joint; }),
                 _ropes.end());
}

void Actor::bodyDestroyed(b2Body* body) {
    if (!body) return;
    // From here on, methods that need the main body return early or skip that part of their work.
    if (_mainBody == body) _mainBody = nullptr;
    if (_carrierBody == body) _carrierBody = nullptr;
    // The parts are told through the body's user data as well, except when
    // the world itself goes (its bodies' user data may be stale by then).
    for (const auto& part : _bodyParts) {
        if (!part) continue;
        if (part->_body == body) part->_body = nullptr;
        if (part->_linkedBody == body) part->_linkedBody = nullptr;
    }
}

// ------------------------------------------------------------------ hooks

void Actor::setReadyForRemoval() {
    // Only raises a flag; the node stays attached and the object stays alive.
    _readyForRemoval = true;
}
// Does nothing in this class, although updateRising calls it on each step that neither finishes
// nor falls below 0.
void Actor::updateRisingPose(float, float) {}
void Actor::disableLimbIK() {}
void Actor::enableLimbIK() {}
void Actor::setBodyMass(float) {}
void Actor::updateFootFriction(float) {}
void Actor::immortalActorHitpointsHitZero() {}
void Actor::showTranquilizerDart(gx::Vec2, float) {}
void Actor::jetpackRemoved() {}
void Actor::aimAssistEnded() {}
float Actor::weaponAngleRatio(float) {
    return 0;
}
void Actor::machinePartPickedUp(const std::shared_ptr<void>&, const std::shared_ptr<gx::Node>&) {}
void Actor::nailedToGround() {}
void Actor::removeChallengeIndicator() {}
void Actor::linkedEquipmentWasMadeIneffective(int) {}
void Actor::setFacingDirection(bool right) {
    // Repeated calls with the same direction are ignored, so they do not restart a turn. A real
    // change only sets the flag, and update animates it.
    if (right == _facingRight) return;
    _facingRight = right;
    _flipping = true;
}
void Actor::fireWeapon(int, gx::Vec2, float) {}
void Actor::attachSign(const std::shared_ptr<CatchIndicator>&) {}
void Actor::meleeHitReceived(bool, int) {}
void Actor::runWithVelocity(float velocityX) {
    // Only records the wish; no body's velocity changes here.
    _wantedVelocityX = velocityX;
}
void Actor::setSpeedFactor(float factor) {
    _speedFactor = factor;
}
void Actor::becomeRagdoll() {}
void Actor::updateLegIK() {}
void Actor::lowerArms() {}
void Actor::electrocutionEnded() {
    _electrocuted = false;
}
bool Actor::isOverGap() {
    return true;
}
bool Actor::isObstacleAhead() {
    return true;
}
bool Actor::isTouchingGround() {
    // With this constant answer jumpImpulse goes ahead in this class even when neither _canJump
    // nor force is set.
    return true;
}
void Actor::hitArmour(const std::shared_ptr<Bullet>&) {}
void Actor::armourPointsChanged(int) {}
void Actor::damageDone(int) {}
void Actor::destroyBodyPartBodies() {}
void Actor::rotateTowardTarget() {
    const gx::Vec2 p = getPosition();
    // The quarter turn makes angle 0 mean straight up: a target directly above gives pi/2 - pi/2 =
    // 0, one directly to the right gives -pi/2.
    _rotationAngle = float(std::atan2(_rotationTargetPoint.y - p.y, _rotationTargetPoint.x - p.x) - M_PI / 2);
    // Box2D does not allow SetTransform while the world is stepping. The angle is stored anyway,
    // and the body is turned on a later call.
    if (_mainBody && _world && !_world->IsLocked()) _mainBody->SetTransform(_mainBody->GetPosition(), _rotationAngle);
}
void Actor::resetUpperBodyOffsets() {}
void Actor::startSlowdown(float frames) {
    _slowed = true;
    // Counted in frames; update takes the frame factor off and clears _slowed at 0.
    _slowTimer = frames;
}
void Actor::touchedGround() {
    // Starts the grace period afresh, so each contact gives the full number of frames again.
    _groundedRecently = true;
    _groundGraceCountdown = _groundGraceFrames;
}
void Actor::bodySettled() {
    _groundedRecently = true;
    _groundGraceCountdown = _groundGraceFrames;
}
void Actor::startFalling(float, float) {
    isFalling = true;
}
void Actor::landed(float) {}
bool Actor::countsAsBodyNode(gx::Node*) {
    return true;
}
void Actor::harpoonHit(gx::Vec2, const std::shared_ptr<Bullet>& bullet, int) {
    // The bullet is used up by the hit even though this class has no other reaction.
    if (bullet) bullet->deactivate();
}
void Actor::trapPickedUp(int) {}
void Actor::pauseAll() {
    // Depth first: descendants, then the node itself.
    std::function<void(gx::Node*)> pauseTree = [&](gx::Node* node) {
        const gx::Vector<gx::Node*> children = node->getChildren();
        for (gx::Node* child : children) pauseTree(child);
        node->pause();
    };
    pauseTree(this);
}
void Actor::resumeAll() {
    std::function<void(gx::Node*)> resumeTree = [&](gx::Node* node) {
        // Parents wake before their children, the reverse of the order in pauseAll.
        node->resume();
        const gx::Vector<gx::Node*> children = node->getChildren();
        for (gx::Node* child : children) resumeTree(child);
    };
    resumeTree(this);
}
void Actor::haltAll() {
    // Callbacks are removed for the actor and its direct children only; deeper nodes are merely
    // paused, so resumeAll would bring theirs back.
    unscheduleAllCallbacks();
    for (gx::Node* child : getChildren()) child->unscheduleAllCallbacks();
    pauseAll();
}
void Actor::releaseFromHolds() {
    stopAllActions();
    unscheduleAllCallbacks();
    _immobilized = false;
    _disabled = false;
    _harpooned = false;
    _carrierBody = nullptr;
    // Letting go here also marks the actor for removal, so this is a final step and not a way to
    // return it to play.
    _readyForRemoval = true;
}
void Actor::restoreAttachedSprites() {}
std::vector<gx::Vec2> Actor::probePoints() {
    return {gx::Vec2(0, 0)};
}
void Actor::senseTarget() {}
void Actor::performMeleeAttack(int) {}
void Actor::meleeAttackInterrupted() {}
void Actor::dropAttachments() {}
void Actor::setTargetBait(const std::shared_ptr<Bait>& bait) {
    _targetBait = bait;
}
void Actor::clearTargetBait() {
    _targetBait.reset();
}
void Actor::harpooned() {
    _harpooned = true;
    _newlyHooked = true;
    // A hooked actor stops being stunned, and knockOut refuses harpooned actors, so the stars
    // cannot come back while it hangs on the rope.
    stunEnded();
    _speedFactorB = 1.0f;
}
void Actor::showHeadForFace(FaceTypes) {}
void Actor::makeFace(FaceTypes) {}
void Actor::resetHead() {}
void Actor::harpoonHitReaction(int, bool, float) {}
void Actor::removeFromLevel() {
    unscheduleAllCallbacks();
    stopAllActions();
    stopDescendantActions();
    setReadyForRemoval();
}
void Actor::stunEnded() {
    // Leaves dizziness and the cooldown running. It may be called on an actor that is not stunned,
    // as actorDied and collapse do.
    _stunned = false;
    if (_stunHolder) _stunHolder->setVisible(false);
}
void Actor::dizzyEnded() {
    _dizzy = false;
    _dizzyTimer = 0;
}
void Actor::updateSinkingPose(float, float) {}
void Actor::placeInSpawnHole(bool, float) {}
float Actor::riseProgressForDepth(float) {
    // Used by riseFromSpawnPoint as the starting progress, so in this class rising begins at 0.5
    // whatever depth is passed.
    return 0.5f;
}
void Actor::enteredEscapePlace(const std::shared_ptr<SpawnPoint>&) {}
void Actor::weaponHook() {}
void Actor::jetpackPickedUp() {}
void Actor::aimAssistPickedUp() {}
void Actor::armourDestroyed() {}
void Actor::netAmmoPickedUp() {}
void Actor::tranquilizerAmmoPickedUp() {}
void Actor::freezerAmmoPickedUp() {}
void Actor::teslaAmmoPickedUp() {}
void Actor::baitPickedUp(int) {}
void Actor::resetFeetPosition() {}
void Actor::projectileHit(gx::Vec2, const std::shared_ptr<Bullet>& bullet) {
    if (bullet) bullet->deactivate();
}
void Actor::jump() {}
void Actor::updateTweenAction(float, const std::string&) {}
void Actor::headshotReceived() {}
std::shared_ptr<gx::Node> Actor::takeChallengeIndicator() {
    return nullptr;
}

// ------------------------------------------------------------ behaviours

void Actor::knockOut(int) {
    // Actors that are held, still in a hole, dead, or recently stunned ignore the blow, so a
    // running stun is never extended.
    if (_harpooned || _inSpawnHole || _immobilized || _dead || _stunned || _stunCooldown > 0) return;
    SoundPlayer::getInstance()->playEffect("knockout.aifc", 0.7f);
    _stunCooldown = 60;
    _stunned = _dizzy = true;
    // If randomUnit gives 0.5, dizziness lasts 250 frames; with a bonus of 0.2 the stun lasts 0.8
    // * 250 = 200 frames, so the actor stays dizzy for a while after it can move.
    _dizzyTimer = int(randomUnit() * 100.0f + 200.0f);
    _stunTimer = (1.0f - GameData::getInstance()->getAccessoryCountdownBonus()) * float(_dizzyTimer);
    if (_stunHolder) _stunHolder->setVisible(true);
    for (const auto& star : {_stunStar1, _stunStar2, _stunStar3}) {
        if (!star) continue;
        star->setVisible(true);
        star->setScale(1.0f);
    }
}

void Actor::actorDied() {
    // Lets later fatal hits pass without restarting the removal delay.
    if (_dead) return;
    stunEnded();
    _dead = true;
    _hitPoints = 0;
    unscheduleAllCallbacks();
    stopAllActions();
    stopDescendantActions();
    // Stopping the actions may freeze the fade-in from spawnFromBackground halfway, so visible
    // nodes are put back to full opacity. The action that would clear _spawning is gone too, hence
    // the reset below.
    restoreOpacity();
    _spawning = _inSpawnHole = false;
    _spriteOffsetYFromJumpingAndLanding = _heightOffsetY = _spriteOffsetYFromRunning = 0;
    // Must come after unscheduleAllCallbacks above, which would otherwise cancel this timer and
    // leave the dead actor in the level.
    scheduleOnce([this](float) { setReadyForRemoval(); }, _deathRemovalDelay, "actor_delayed_timer_finished");
}

void Actor::liftedToCage() {
    // The flags below take effect at once; only the final stop and _finalPositionReached wait 1.4
    // seconds, leaving running actions time to finish the lift.
    scheduleOnce(
        [this](float) {
            unscheduleAllCallbacks();
            stopAllActions();
            stopDescendantActions();
            _finalPositionReached = true;
        },
        1.4f, "actor_delayed_final_position");
    _liftedToCage = true;
    _carrier.reset();
    // With no active rope, update no longer calls shortenRopes.
    _activeRope = nullptr;
    _ropes.clear();
}

void Actor::switchContainer() {
    if (!_inMaskedContainer) return;
    // The payload lives on the stack, so listeners must use it during the dispatch and not keep
    // its address. shared_from_this requires the actor to be owned by a shared_ptr.
    ActorContainerSwitchEvent payload{shared_from_this(), 0};
    QMUtils::dispatchCustomEvent(switchContainerEventName(), &payload);
}

void Actor::collapse() {
    isTouchingGround();
    _speedFactorB = 1.0f;
    _collapsed = true;
    becomeRagdoll();
    if (_inMaskedContainer) switchContainer();
    releaseEscapePlace();
    stunEnded();
}

void Actor::electrocuted() {
    _electrocuted = _electrocutedAfter = true;
    // Only a shock that finds no hit points left immobilizes the actor; otherwise it loses its
    // armour and carries on.
    if (_hitPoints <= 0) {
        _immobilized = _disabled = true;
        _disablingEquipment = 7;
    }
    if (_armour >= 1) {
        // Called before the armour is zeroed, because it needs the amount being lost.
        armourPointsChanged(_armour);
        _armour = 0;
        armourDestroyed();
        _armourLost = true;
        _armoured = false;
    }
}

void Actor::freezeHit() {
    applyFreezeTint();
    // Freezing immobilizes whatever the hit points are, unlike electrocution; they only decide
    // whether the disabling equipment is recorded.
    _frozen = _immobilized = _disabled = true;
    if (_hitPoints <= 0) _disablingEquipment = 8;
    SoundPlayer::getInstance()->playEffectAtPosition("freezer_gun_hit.aifc", getPosition(), 0.7f);
    if (_armour >= 1) {
        armourPointsChanged(_armour);
        _armour = 0;
        armourDestroyed();
        _armourLost = true;
        _armoured = false;
    }
}

void Actor::spawnFromBackground() {
    _spawning = true;
    forDescendants(this, 3, [](gx::Node* node) {
        // Nodes that are hidden on purpose keep their opacity and are not faded in. Three levels
        // are covered, matching restoreOpacity.
        if (!node->isVisible()) return;
        node->setOpacity(0);
        node->runAction(gx::FadeTo::create(0.5f, 255));
    });
    // The delay equals the fade time, so _spawning ends when the figure is fully visible. Stopping
    // the actor's actions early means the flag must be cleared by hand, as actorDied does.
    runAction(gx::Sequence::create(gx::DelayTime::create(0.5f), gx::CallFunc::create([this] { _spawning = false; }),
                                   nullptr));
}

void Actor::riseFromSpawnPoint(const std::shared_ptr<SpawnPoint>& point) {
    if (!point) return;
    _spawning = _inSpawnHole = true;
    _holePosition = point->spawnPosition;
    // Where the climb starts depends on riseProgressForDepth; the pose is set at once so the actor
    // does not show a frame out of place.
    _holeProgress = riseProgressForDepth(point->jumpAllowed ? 50.0f : 10.0f);
    placeInSpawnHole(true, _holeProgress);
    const char* sound = randomUnit() < 0.5f ? "zombie_rising_from_mud_01.aifc" : "zombie_rising_from_mud_02.aifc";
    SoundPlayer::getInstance()->playEffectAtPosition(sound, point->spawnPosition, 1.0f);
}

void Actor::updateRising(float speed) {
    // A positive speed climbs out and a negative one goes back down. From 0.5 at 0.01 per frame
    // the actor is out after about 30 frames.
    _holeProgress += frameFactor() * speed;
    if (_holeProgress > 0.8f) {
        _holeProgress = 0.8f;
        _emerging = false;
        // Once out, the actor counts as standing on the ground, frees its hole for others, asks
        // for a container change and starts at rest.
        _spawning = _inSpawnHole = false;
        touchedGround();
        resetUpperBodyOffsets();
        releaseEscapePlace();
        switchContainer();
        setVelocity(0, 0);
    } else if (_holeProgress < 0) {
        if (_escapePlace) {
            // The local copy keeps the point alive through the call, even if enteredEscapePlace
            // changes the member.
            const auto place = _escapePlace;
            enteredEscapePlace(place);
            releaseEscapePlace();
        }
        removeFromLevel();
    } else {
        updateRisingPose(_holeProgress, 0.8f);
    }
}

void Actor::updateSinking(float speed) {
    _holeProgress += frameFactor() * speed;
    // Here progress grows downwards. Exactly 1.0 still draws a pose; the first update beyond it
    // finishes the escape and removes the actor.
    if (_holeProgress <= 1.0f) {
        updateSinkingPose(_holeProgress, 1.0f);
        return;
    }
    _holeProgress = 1.0f;
    if (_escapePlace) {
        const auto place = _escapePlace;
        enteredEscapePlace(place);
        releaseEscapePlace();
    }
    removeFromLevel();
}

void Actor::releaseEscapePlace() {
    // The flag marks the place as taken by this actor, so it has to be cleared before the pointer
    // is dropped or the place would stay taken.
    if (_escapePlace) _escapePlace->occupied = false;
    _escapePlace.reset();
}

void Actor::setEscapePlace(const std::shared_ptr<SpawnPoint>& place) {
    releaseEscapePlace();
    _escapePlace = place;
    if (_escapePlace) _escapePlace->occupied = true;
}

// ---------------------------------------------------------- plain operations

void Actor::setHitPoints(int points) {
    // Sets the maximum along with the current value, so it gives a fresh full bar and is no use
    // for healing or damage. Negative input becomes 0.
    _maxHitPoints = _hitPoints = std::max(0, points);
}

namespace {
// The height offset a part's body carries on its first joint (a shared float
// in metres), 0 without one.
float partHeightOffset(b2Body* body) {
    b2JointEdge* edge = body->GetJointList();
    if (!edge || !edge->joint) return 0;
    auto* value = reinterpret_cast<float*>(edge->joint->GetUserData().pointer);
    return value ? *value : 0.0f;
}
} // namespace

void Actor::placePartBodies(const gx::Vec2& position, bool byVelocity) {
    if (!_mainBody) return;
    const b2Vec2 target(units::toMetres(position.x), units::toMetres(position.y));
    // Read once before anything moves, so all the goals are measured from the same old main
    // position.
    const b2Vec2 mainPos = _mainBody->GetPosition();
    for (const auto& part : _bodyParts) {
        // Only parts 1 to 3 are carried along with the main body; the others are not moved here.
        if (!part || !part->_body || part->_partId < 1 || part->_partId > 3) continue;
        b2Body* body = part->_body;
        const b2Vec2 partPos = body->GetPosition();
        const b2Vec2 lowered(mainPos.x, mainPos.y - partHeightOffset(body));
        // Keeps each part's place relative to the main body, raised by its height offset. With no
        // offset, main at (1, 2), part at (1, 3) and target (4, 2), the part goes to (4, 3).
        const b2Vec2 goal = target + (partPos - lowered);
        if (byVelocity) {
            if (body->GetType() == b2_staticBody) continue;
            // The speed that closes the gap in one step of 1/60 second: 0.1 m away gives 6 m/s.
            // Bodies thus travel through the simulation and can collide on the way, which a
            // teleport would skip.
            const b2Vec2 v = 60.0f * (goal - partPos);
            body->SetLinearVelocity(v);
            if (v.LengthSquared() > 0) body->SetAwake(true);
        } else {
            body->SetTransform(goal, body->GetAngle());
        }
    }
    if (byVelocity) {
        if (_mainBody->GetType() != b2_staticBody) {
            const b2Vec2 v = 60.0f * (target - mainPos);
            _mainBody->SetLinearVelocity(v);
            if (v.LengthSquared() > 0) _mainBody->SetAwake(true);
        }
    } else {
        _mainBody->SetTransform(target, _mainBody->GetAngle());
    }
}

void Actor::setPositionWithBodies(gx::Vec2 position) {
    setPosition(position);
    if (_world && _world->IsLocked()) {
        // Teleports wait for the end of the step.
        auto self = shared_from_this();
        // Box2D forbids moving bodies during a step. The node moves now and the bodies follow
        // afterwards; the captured shared pointer keeps the actor alive until then.
        ActorPhysics::runAfterStep(_world, [self, position] { self->placePartBodies(position, false); });
        return;
    }
    placePartBodies(position, false);
}

void Actor::moveBodiesToPosition(gx::Vec2 position) {
    setPosition(position);
    // Needs no check for a running step, since this mode only sets velocities.
    placePartBodies(position, true);
}

void Actor::setVelocity(float vx, float vy) {
    forEachPartBody([vx, vy](b2Body* body, int) {
        if (body->GetType() == b2_staticBody) return;
        body->SetLinearVelocity(b2Vec2(vx, vy));
        if (vx != 0 || vy != 0) body->SetAwake(true);
    });
    limitSpeed();
}

void Actor::addVelocity(float dx, float dy) {
    if (!_mainBody) return;
    // All parts receive the main body's velocity plus the change, not their own plus the change,
    // so the figure moves as one piece.
    const b2Vec2 v = _mainBody->GetLinearVelocity() + b2Vec2(dx, dy);
    forEachPartBody([v](b2Body* body, int) {
        if (body->GetType() == b2_staticBody) return;
        body->SetLinearVelocity(v);
        if (v.LengthSquared() > 0) body->SetAwake(true);
    });
    limitSpeed();
}

void Actor::applyForce(float fx, float fy) {
    forEachPartBody([fx, fy](b2Body* body, int) {
        // A force shows in the velocity only after the next physics step, so the limit below acts
        // on the speed the actor already has.
        if (body->GetType() != b2_dynamicBody) return;
        body->ApplyForceToCenter(b2Vec2(fx, fy), true);
    });
    limitSpeed();
}

float Actor::limitSpeed() {
    if (!_mainBody) return 0;
    const b2Vec2 v = _mainBody->GetLinearVelocity();
    float water = 1.0f;
    // In water the player's share grows with _swimSkill: skill 1 gives 0.9. Other kinds are fixed
    // at 0.83.
    if (_inWater && _levelHasWater) water = _actorKind == 1 ? 0.8f + 0.1f * _swimSkill : 0.83f;
    // A bush is one more factor of the cap: whatever pushes an actor
    // through one, it goes no faster than that share of its limit.
    const float cap = water * _speedFactor * _speedFactorC * _speedFactorB * _speedFactorA * _bushSpeedFactor;
    if (v.x > cap || v.x < -cap) {
        // Only sideways speed is limited. With factors giving a cap of 1.8, a main body at (3, -4)
        // puts (1.8, -4) on all parts. The value returned is the x read before capping.
        const b2Vec2 capped(v.x > cap ? cap : -cap, v.y);
        forEachPartBody([capped](b2Body* body, int) {
            if (body->GetType() != b2_staticBody) body->SetLinearVelocity(capped);
        });
    }
    return v.x;
}

void Actor::stopHorizontalMotion() {
    forEachPartBody([](b2Body* body, int) {
        if (body->GetType() == b2_staticBody) return;
        // Each body keeps its own vertical speed, so falling or jumping goes on undisturbed.
        body->SetLinearVelocity(b2Vec2(0, body->GetLinearVelocity().y));
    });
}

void Actor::setPartsGravityScale(float scale) {
    for (const auto& part : _bodyParts) {
        if (!part || !part->_body) continue;
        // The first part already at this scale ends the loop, on the understanding that all parts
        // share one value. Changing a single body's gravity elsewhere breaks that rule.
        if (part->_body->GetGravityScale() == scale) break;
        part->_body->SetGravityScale(scale);
    }
}

void Actor::setPartsLinearDamping(float damping) {
    for (const auto& part : _bodyParts) {
        if (!part || !part->_body) continue;
        // Relies on a shared value in the same way as the gravity scale.
        if (part->_body->GetLinearDamping() == damping) break;
        part->_body->SetLinearDamping(damping);
    }
}

void Actor::setFacingImmediately(bool right) {
    _facingRight = right;
    _flipping = false;
    setScaleX(right ? _baseScale : -_baseScale);
    // Progress must match the new side, or the next turn would start from the wrong end.
    _flipProgress = right ? 1.0f : 0.0f;
}

float Actor::getFacingOffsetX() const {
    return _facingRight ? _facingOffsetX : -_facingOffsetX;
}

float Actor::getBodySpriteOffsetY() const {
    return _heightOffsetY + _spriteOffsetYFromRunning + _spriteOffsetYFromJumpingAndLanding;
}

gx::Vec2 Actor::toLocalPoint(gx::Vec2 p) const {
    // Only the position is subtracted, so mirroring through a negative x scale and any rotation
    // are ignored.
    return p - getPosition();
}
gx::Vec2 Actor::toLevelPoint(gx::Vec2 p) const {
    return p + getPosition();
}
gx::Vec2 Actor::convertToLevelSpace(gx::Vec2 p) const {
    const gx::Node* parent = getParent();
    // An actor that is not in the scene has no parent to convert with, and the point comes back
    // unchanged.
    return parent ? parent->convertToNodeSpace(p) : p;
}

bool Actor::isEnemyOf(const std::shared_ptr<Actor>& other) const {
    return other && _actorKind != other->_actorKind;
}

int Actor::targetKindForFixture(b2Fixture* fixture) {
    if (!fixture) return 0;
    auto* node = reinterpret_cast<gx::Node*>(fixture->GetBody()->GetUserData().pointer);
    // Returns 0 for nothing to aim at, 1 for a live enemy, 3 for a level object with a blocking
    // flag and 4 for other solid things. The node's type is checked first; the category bits only
    // decide for the rest.
    if (auto* object = dynamic_cast<LevelObject*>(node)) {
        if (object->_kind == LevelObject::kNoTarget) return 0;
        return (object->blockingFlagA || object->blockingFlagB) ? 3 : 4;
    }
    if (auto* part = dynamic_cast<ActorBodyPart*>(node)) {
        const auto actor = part->getActor();
        // The actor itself, its own kind, and the dead or immobilized all count as no target,
        // rather than as an obstacle.
        return (actor && actor.get() != this && !actor->_dead && !actor->_immobilized &&
                actor->_actorKind != _actorKind)
                   ? 1
                   : 0;
    }
    const uint16_t category = fixture->GetFilterData().categoryBits;
    if (category == 0x0800 || category == 0x4000) return 0;
    return node ? 4 : 0;
}

std::string Actor::noiseEventName() const {
    // Actor 7 sends "MADE_NOISE7", so a listener hears one chosen actor only.
    return "MADE_NOISE" + std::to_string(_actorId);
}
std::string Actor::switchContainerEventName() const {
    return "EVENT_SWITCH_CONTAINER" + std::to_string(_actorId);
}

void Actor::makeNoise(float strength) {
    // As in switchContainer, the payload is gone once the dispatch returns.
    ActorNoiseEvent payload{shared_from_this(), strength};
    QMUtils::dispatchCustomEvent(noiseEventName(), &payload);
}

void Actor::clearReferences() {
    if (_attachedNode) _attachedNode->removeFromParent();
    // Goes through the release method rather than a plain reset so that the place is marked free
    // again.
    releaseEscapePlace();
    clearTargetBait();
    _harpoon.reset();
    _escapePlaces.clear();
    _carrierBody = nullptr;
    _carrier.reset();
    _target.reset();
}

void Actor::jumpImpulse(bool force) {
    // The jump flags are set even without a main body; only the push itself needs one.
    if (_canJump || isTouchingGround() || force) {
        _jumpTime = 0;
        _jumpState = 0;
        _jumping = true;
        if (!_mainBody) return;
        const b2Vec2 v = _mainBody->GetLinearVelocity();
        // Both ways end at _jumpSpeed. With _jumpSpeed 5, a rise of 1 is simply replaced by 5,
        // while a rise of 3 gets 2 added.
        if (v.y < 2.0f)
            setVelocity(v.x, _jumpSpeed);
        else
            addVelocity(0, _jumpSpeed - std::max(v.y, 0.0f));
    } else {
        _inJump = false;
    }
}

void Actor::restoreOpacity() {
    forDescendants(this, 3, [](gx::Node* node) {
        if (node->isVisible()) node->setOpacity(255);
    });
}

void Actor::stopDescendantActions() {
    forDescendants(this, 3, [](gx::Node* node) { node->stopAllActions(); });
}

void Actor::applyFreezeTint() {
    if (!_freezeTintState) return;
    // Unlike the fades, this goes through the whole tree, but only sprites take the tint.
    forDescendants(this, -1, [this](gx::Node* node) {
        if (dynamic_cast<gx::Sprite*>(node)) node->setGLProgramState(_freezeTintState);
    });
}

void Actor::setFigureColor(const gx::Color3B& colour) {
    // Without cascading, the colour would stay on the actor's own sprite. Repeating it on each
    // call also reaches nodes added since the last one.
    QMUtils::setCascadeColorRecursive(this, true);
    setColor(colour);
}
