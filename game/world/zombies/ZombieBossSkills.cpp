// Every boss has one skill: a charge, a threat or a seal on the player's
// controls, throws, a sound-wave volley, wolf or owl harpoons, or a split.
// The boss tick decides when it starts; this keeps its timers and does it.

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <cmath>

// Runs a boss skill as reaction 4, from its start through a timed end to a pause. useBossSkill
// sets two timers and picks the attack by zombie id, and rechargeBossSkill counts both down. Once
// the reaction timer is out, skillReactionRanOut first ends the skill and on later calls waits out
// the pause before the reaction returns to 0. These steps share _skillReady, _skillActive,
// _reactionTimer, _skillRecharge and _skillPause, so a change to one affects the others.
bool Zombie::isSkillCapable() const {
    return _info && _info->isBoss && _info->fightsBack;
}

void Zombie::useBossSkill() {
    // The reaction stays 4 through the pause after a skill, so a new one cannot start there even
    // though _skillActive is already false.
    if (_reaction == 4 || _skillActive || !_info) return;
    const float length = _info->bossSkillTime;
    _skillReady = false;
    _skillActive = true;
    // Seconds become ticks at sixty a second. With a skill time of 3 and a rest of 5, the reaction
    // gets 180 ticks and the recharge 480, both counted from the start of the skill.
    _reactionTimer = length * 60;
    _skillRecharge = (length + _info->bossSkillRest) * 60;
    _reaction = 4;
    if (_bodyType != 8) {
        playLaugh();
        _voiceTimer = std::floor(120 + 150 * randomUnit());
    }
    std::weak_ptr<Actor> weak = shared_from_this();
    // The action may fire after the boss is gone, so the callback holds it weakly and then does
    // nothing.
    auto later = [weak](void (Zombie::*what)()) {
        return gx::CallFunc::create([weak, what] {
            if (auto self = weak.lock()) (static_cast<Zombie*>(self.get())->*what)();
        });
    };
    switch (zombieId()) {
    case 501:
        _moveMode = 3;
        _awareness = 4;
        // The charge aims at where the target is now. The speed of 14 set below lasts until
        // bossRunSpeed next writes _speedFactor.
        _moveTarget = _targetPosition;
        _moveIntent = true;
        _speedFactor = 14.0f;
        break;
    case 521:
        QMUtils::dispatchCustomEvent(eventName("THREAT_PLAYER"), this);
        break;
    case 541:
    case 640:
    case 660:
    case 680:
    case 740:
    case 780:
    case 800:
    case 881:
        // This replaces the reaction time taken from bossSkillTime, while the recharge set above
        // still includes it.
        _reactionTimer = 50;
        throwWeaponToPlayer();
        break;
    case 720:
        QMUtils::dispatchCustomEvent(eventName("SEAL_PLAYER"), this);
        break;
    case 820:
        _reactionTimer = 150;
        runAction(gx::Sequence::create(later(&Zombie::throwWeaponToPlayer), gx::DelayTime::create(0.2f),
                                       later(&Zombie::throwWeaponToPlayer), gx::DelayTime::create(0.2f),
                                       later(&Zombie::throwWeaponToPlayer), nullptr));
        if (!_flightGearActive)
            runAction(gx::Sequence::create(later(&Zombie::openWingsForSkill), gx::DelayTime::create(1.3f),
                                           later(&Zombie::foldWingsAfterSkill), nullptr));
        break;
    case 760:
        _reactionTimer = 30;
        // The second release comes a second later, after the 30 ticks are over; ending the skill
        // does not cancel it.
        runAction(gx::Sequence::create(later(&Zombie::releaseThrow), gx::DelayTime::create(1.0f),
                                       later(&Zombie::releaseThrow), nullptr));
        break;
    case 840:
        _reactionTimer = 30;
        runAction(gx::Sequence::create(later(&Zombie::throwWeaponToPlayer), nullptr));
        break;
    case 860:
        _reactionTimer = 30;
        releaseThrow();
        break;
    case 880:
        // With two pieces already out no split is sent, but the skill still runs through its
        // timers.
        if (_splitPieces.size() < 2) {
            runAction(gx::Sequence::create(gx::DelayTime::create(0.1f), gx::CallFunc::create([weak] {
                                               if (auto self = weak.lock()) {
                                                   auto* boss = static_cast<Zombie*>(self.get());
                                                   QMUtils::dispatchCustomEvent(boss->eventName("BOSS_SPLIT"), boss);
                                               }
                                           }),
                                           nullptr));
        }
        break;
    default:
        break;
    }
}

void Zombie::openWingsForSkill() {
    if (_flightGearActive) return;
    if (_wingsClosed) _wingsClosed->setVisible(false);
    if (_wingLeft) _wingLeft->setVisible(true);
    if (_wingRight) _wingRight->setVisible(true);
    // The body stays unarmoured until foldWingsAfterSkill, which useBossSkill schedules 1.3
    // seconds later.
    _bodyArmoured = false;
}

void Zombie::foldWingsAfterSkill() {
    if (_flightGearActive) return;
    if (_wingsClosed) _wingsClosed->setVisible(true);
    if (_wingLeft) _wingLeft->setVisible(false);
    if (_wingRight) _wingRight->setVisible(false);
    _bodyArmoured = true;
}

void Zombie::rechargeBossSkill() {
    if (_skillActive) _reactionTimer -= 1;
    if (_skillRecharge > 0) _skillRecharge -= 1;
    if (_skillRecharge <= 0) {
        _skillReady = true;
        _skillActive = false;
    }
}

void Zombie::endBossSkill() {
    _skillActive = false;
    _moveIntent = false;
    _skillPause = (_info ? _info->bossCooldown : 0) * 60;
    const int id = zombieId();
    if (id == 720) QMUtils::dispatchCustomEvent(eventName("SEAL_OVER"), this);
    if (id == 521) QMUtils::dispatchCustomEvent(eventName("THREAT_OVER"), this);
}

void Zombie::skillReactionRanOut() {
    if (_skillActive) {
        endBossSkill();
        return;
    }
    _skillPause -= FPSManager::getInstance()->getFrameMultiplier();
    if (_skillPause <= 0) {
        _reactionPending = false;
        _reaction = 0;
    }
}

void Zombie::skillWhileFleeing() {
    if (_skillReady) useBossSkill();
    if (!_skillActive) return;
    if (_reactionTimer <= 0) {
        endBossSkill();
        return;
    }
    // If the pause is already used up, the reaction returns to 0 while the skill is still active;
    // the _skillActive test in useBossSkill then holds off a second start.
    _skillPause -= 1;
    if (_skillPause <= 0) {
        _reactionPending = false;
        _reaction = 0;
    }
}
