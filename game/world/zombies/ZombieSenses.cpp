// Awareness, sight, voices and the marks over the head.

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "engine/base/Log.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/zombies/Zombie.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

constexpr float kEyeHeight = 42.0f;
// Serves twice: as the range of a zombie without info, and as a hard cap in isInLineOfSight(), so
// a larger sightRange from the info gains nothing beyond it.
constexpr float kSightLimit = 600.0f;

float zombieSensesFrameMultiplier() {
    return FPSManager::getInstance()->getFrameMultiplier();
}

} // namespace

// ------------------------------------------------------------- awareness

void Zombie::changeAwareness(int awareness, const char* event, FaceTypes face) {
    // The shared part of becoming scared or warlike. Callers must already have ruled out that the
    // zombie is in this state, because the voice, the noise and the event are repeated on each
    // call.
    auto debug = DebugVariables::getInstance();
    _awareness = awareness;
    playScaredVoice();
    _isEatingAtBait = false;
    setArmPose(1);
    if (_noticeMark) {
        if (!debug->zombieMarkerHidden) _noticeMark->setVisible(true);
        // Stopping the old pulse first keeps a change from scared to warlike from running two
        // scale actions on the mark.
        _noticeMark->stopAllActions();
        _noticeMark->runAction(gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, 1.1f)),
                                 gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, 0.9f)), nullptr)));
    }
    runAction(gx::RepeatForever::create(gx::Sequence::create(
        gx::EaseSineInOut::create(gx::ActionTween::create(0.1f, "_noticeMarkOffset", 0, 5)),
        gx::EaseSineInOut::create(gx::ActionTween::create(0.15f, "_noticeMarkOffset", 5, 0)), nullptr)));
    // A zombie with bait in its mouth keeps its eating face; only the expression is skipped, the
    // rest of the change still happens.
    if (!_isEatingBait) {
        makeFace(face);
        showHeadForFace(face);
    }
    if (_awarenessMeterHolder) _awarenessMeterHolder->setVisible(false);
    makeNoise(300);
    QMUtils::dispatchCustomEvent(eventName(event), this);
}

void Zombie::becomeScared() {
    // The early return makes challenge progress count once per scare. After becomeNormal() the
    // same zombie can be scared, and counted, again.
    if (_awareness == 2 || DebugVariables::getInstance()->zombiesIgnorePlayer) return;
    if (!isBoss()) {
        auto data = GameData::getInstance();
        if (data->isScareChallengeRunning()) handChallengeIndicatorToFront();
        data->addChallengeProgress(1, 13, 0);
    }
    // The animal it rides or leads runs with it.
    if (_linkedHazard) _linkedHazard->scare();
    changeAwareness(2, "GOT_SCARED", FaceTypes(5));
}

void Zombie::becomeWarLike() {
    if (_awareness == 3 || DebugVariables::getInstance()->zombiesIgnorePlayer) return;
    if (_linkedHazard) _linkedHazard->setWarLike();
    changeAwareness(3, "WAR_LIKE", FaceTypes(6));
}

// Undoes the visible effects of changeAwareness() without going through it, since calming down
// makes no noise and hides the mark instead of showing it.
void Zombie::becomeNormal() {
    if (_awareness == 1) return;
    // Cleared before the debug test, so the zombie can notice again even when that switch stops
    // the rest of the change.
    _hasNoticed = false;
    auto debug = DebugVariables::getInstance();
    if (debug->zombiesIgnorePlayer) return;
    _moveIntent = false;
    _awareness = 1;
    playScaredVoice();
    _isEatingAtBait = false;
    setArmPose(1);
    if (_noticeMark) {
        if (!debug->zombieMarkerHidden) _noticeMark->setVisible(false);
        _noticeMark->stopAllActions();
    }
    if (!_isEatingBait) {
        makeFace(FaceTypes(0));
        showHeadForFace(FaceTypes(0));
    }
    if (_awarenessMeterHolder) _awarenessMeterHolder->setVisible(false);
    QMUtils::dispatchCustomEvent(eventName("BACK_TO_NORMAL"), this);
}

// ----------------------------------------------------------------- sight

void Zombie::senseTarget() {
    // A scared zombie no longer looks, which also saves the ray cast. This method only ever sets
    // _seesTarget; clearing it is left to other code. Seeing a scared zombie counts as seeing the
    // target.
    if (_awareness == 2) return;
    if (canSeeTarget() || _seesScaredZombie) _seesTarget = true;
}

// Answers at most once per frame with real work: repeated calls in the same frame return the
// stored result. The target is checked before the stored result, so losing it gives false at once.
bool Zombie::canSeeTarget() {
    auto target = getTargetActor();
    if (!target) return false;
    const int frame = GameState::getInstance()->frameCounter;
    if (frame == _lastSightFrame) return _sightResult;
    _lastSightFrame = frame;
    _targetPosition = target->getPosition();
    const gx::Vec2 targetPosition = _targetPosition;
    const float x = getPositionX();
    float range = _info ? _info->sightRange : kSightLimit;
    // A positive x scale means facing right. For example, a zombie at x 100 with scale -1 and a
    // target at x 300 looks away, so the shorter or longer sightRangeBehind applies. At equal x
    // neither side counts as away.
    const bool looksAway = (x < targetPosition.x && getScaleX() < 0) || (x > targetPosition.x && getScaleX() > 0);
    if (looksAway && _info) range = _info->sightRangeBehind;
    bool answer = false;
    // The cheap distance test comes before the ray cast. Nothing is seen from inside a spawn hole.
    if (!_inSpawnHole && getPosition().distance(targetPosition) < range) {
        float eye = 0;
        // The ray aims at the target's eyes when it is a Humanoid, otherwise at its position.
        if (auto* humanoid = dynamic_cast<Humanoid*>(target.get())) eye = humanoid->eyeHeight();
        answer = isInLineOfSight(gx::Vec2(targetPosition.x, targetPosition.y + eye));
    }
    _sightResult = answer;
    return answer;
}

bool Zombie::isInLineOfSight(const gx::Vec2& point) {
    const gx::Vec2 eye = getPosition() + gx::Vec2(0, kEyeHeight);
    const float distance = eye.distance(point);
    if (distance > kSightLimit) return false;
    const bool drawLines = DebugVariables::getInstance()->showRayDebug;
    // Box2D works in metres at 32 points each; hit points are multiplied by 32 on the way back.
    const float m = 1.0f / 32.0f;
    RayCastCallbackForZombieVision vision;
    // An eye on the point itself has nothing between: in sight, no cast
    // (Box2D refuses a ray of length zero).
    if (distance > 0)
        rayCastForZombieVision(_world, vision, b2Vec2(eye.x * m, eye.y * m), b2Vec2(point.x * m, point.y * m));
    if (vision._hitFraction >= RayCastCallbackForZombieVision::kBlockedFraction) {
        if (drawLines) {
            gx::Vec2 blocked(vision._hitPoint.x * 32, vision._hitPoint.y * 32);
            // A hit point still at zero is treated as not filled in, so the debug line then runs
            // to the aimed point.
            if (blocked == gx::Vec2::ZERO) blocked = point;
            if (auto front = FrontGraphicsHolder::getInstance()) front->addDebugLineFromPosition(eye, blocked, true);
        }
        return false;
    }
    // Cover (a hiding place or a bush, as the spawn holes take it too): a
    // target that stands still or only walks is seen only close by.
    auto target = getTargetActor();
    // Cover is read from the current target, whatever point was passed in. At 100 points away in a
    // bush, a target moving at 3 m/s stays unseen and one at 6 m/s is seen. The speed includes the
    // vertical part, so falling counts too.
    if (target && (target->isHidden || target->_inBush)) {
        if (target->_mainBody && target->_mainBody->GetLinearVelocity().Length() > 5.0f) return true;
        return distance < 80.0f;
    }
    if (drawLines)
        if (auto front = FrontGraphicsHolder::getInstance()) front->addDebugLineFromPosition(eye, point, true);
    return true;
}

// ---------------------------------------------------------------- voices

void Zombie::setVoiceTimer() {
    // Counted in frames at the nominal rate, because updateVoice() subtracts the frame multiplier.
    // A draw of 0.5 gives 75 + 120 = 195.
    _voiceTimer = std::round(randomUnit() * 150.0f + 120.0f);
}

// Picks one file by cumulative limits: limits must rise and hold count - 1 entries, and the last
// file takes what remains. With the scared limits a draw of 0.3 fails 0.25, passes 0.5 and plays
// the second file. Body type 8 is mute. Restarting the timer keeps an idle voice from following
// directly.
void Zombie::playVoice(const char* const* files, const float* limits, int count) {
    if (_bodyType == 8) return;
    const float r = randomUnit();
    int chosen = count - 1;
    for (int i = 0; i < count - 1; ++i)
        if (r < limits[i]) {
            chosen = i;
            break;
        }
    SoundPlayer::getInstance()->playPositionalEffect(files[chosen], getPosition(), 0.4f);
    setVoiceTimer();
}

void Zombie::playScaredVoice() {
    static const char* const kFiles[] = {"vo_zombie_scared_01.aifc", "vo_zombie_scared_02.aifc",
                                         "vo_zombie_scared_03.aifc", "vo_zombie_scared_04.aifc"};
    static const float kLimits[] = {0.25f, 0.5f, 0.75f};
    playVoice(kFiles, kLimits, 4);
}

void Zombie::playHookedReaction() {
    if (_isAsleep) return;
    makeFace(FACE_SCARED);
    playScaredVoice();
}

void Zombie::playAgitatedVoice() {
    static const char* const kFiles[] = {"vo_zombie_idle_01.aifc", "vo_zombie_idle_02.aifc", "vo_zombie_idle_03.aifc",
                                         "vo_zombie_idle_04.aifc", "vo_zombie_idle_05.aifc"};
    static const float kLimits[] = {0.2f, 0.4f, 0.6f, 0.8f};
    playVoice(kFiles, kLimits, 5);
}

void Zombie::playIdleVoice() {
    static const char* const kFiles[] = {"vo_zombie_idle_01.aifc", "vo_zombie_idle_02.aifc", "vo_zombie_idle_03.aifc",
                                         "vo_zombie_idle_04.aifc", "vo_zombie_idle_05.aifc", "vo_zombie_idle_06.aifc",
                                         "vo_zombie_idle_07.aifc"};
    // The first six voices get 15 percent each and the seventh the remaining 10.
    static const float kLimits[] = {0.15f, 0.3f, 0.45f, 0.6f, 0.75f, 0.9f};
    playVoice(kFiles, kLimits, 7);
}

void Zombie::playLaugh() {
    if (_bodyType == 8 || !_info || _info->laughSound.empty()) return;
    SoundPlayer::getInstance()->playEffectAtPosition(_info->laughSound, getPosition(), 0.4f);
    setVoiceTimer();
}

bool Zombie::headIsBusy() const {
    return _head && _head->facePlaying;
}

void Zombie::updateVoice() {
    _voiceTimer -= zombieSensesFrameMultiplier();
    if (_voiceTimer > 0) return;
    // Set before the mute test, so a silent zombie checks again after 120 instead of on every
    // frame. When a voice does play, playVoice() replaces the value.
    _voiceTimer = 120;
    if (_bodyType == 8 || _isSilent) return;
    const bool agitated = _awareness == 2 || _awareness == 3;
    if (agitated)
        playAgitatedVoice();
    else
        playIdleVoice();
    // The mouth moves only if no other face animation is running, so a reaction in progress is not
    // cut off.
    if (_head && !headIsBusy()) _head->makeFace(agitated ? 14 : 15);
}

// ----------------------------------------------------------------- marks

void Zombie::removeMarks() {
    // Resetting the member makes a second call harmless and lets the null tests in the awareness
    // changes skip the mark. The meter itself leaves the screen with its holder; the challenge
    // pointer is not touched here.
    auto drop = [](auto& mark) {
        if (!mark) return;
        mark->setVisible(false);
        mark->removeFromParent();
        mark.reset();
    };
    drop(_noticeMark);
    drop(_awarenessMeterHolder);
    drop(_hintCrosshair);
    drop(_bossHintCrosshair);
}

// ------------------------------------------------- boss 4 takes a bait

namespace {

// Applies to zombie 560 only, until it has eaten a bait. Without a target it dispatches a bait
// throw and then reads _targetBait again, as a listener may have set it during the dispatch. The
// number is static so that the pointer handed out stays valid afterwards.
void bossFourTakesBait(Zombie& zombie) {
    if (zombie.zombieId() != 560 || zombie._eatenBait) return;
    if (!zombie._targetBait) {
        static int kBaitForFirstZombie = 25;
        QMUtils::dispatchCustomEvent("EVENT_PLAYER_THROW_BAIT", &kBaitForFirstZombie);
    }
    if (auto bait = zombie._targetBait) zombie.takeBait(bait);
}

} // namespace

void Zombie::electrocuted() {
    Humanoid::electrocuted();
    bossFourTakesBait(*this);
}

// A second chance for the bait, in case none could be taken when the shock began; _eatenBait keeps
// it from happening twice.
void Zombie::electrocutionEnded() {
    Humanoid::electrocutionEnded();
    bossFourTakesBait(*this);
}

// The linked animal is given the same bait and loses it together with the zombie in
// clearTargetBait(), so the pair keeps one goal.
void Zombie::setTargetBait(const std::shared_ptr<Bait>& bait) {
    Humanoid::setTargetBait(bait);
    if (_linkedHazard) _linkedHazard->setBaitTarget(bait);
}

void Zombie::clearTargetBait() {
    Humanoid::clearTargetBait();
    if (_linkedHazard) _linkedHazard->dropBait();
}
