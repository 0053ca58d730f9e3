/*
 * Drives a hole's hidden head through waiting, rising, looking round and sinking, with the
 * markers, sounds and bubbles that go with it. init() builds the markers, setHiddenZombie()
 * supplies the head, and activate() lets update() move it. updateHead() turns the player and bait
 * inputs into timers and a peekProgress between 0 (down) and 1 (up), from which it places the
 * head. startSpawningZombie() hands the head to an action while updateHead() stands still;
 * finishEmergence() then resets the cycle, which waits for the next activate().
 */
#include "game/world/objects/SpawnPoint.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/StringUtils.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/zombies/ZombieHead.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kSpawnPointPi = 3.14159265f;
constexpr int kSwamp = 0;
constexpr int kSnow = 2;
constexpr int kCity = 3;
// Zombies above this id pop out faster.
constexpr int kFastEmergenceId = 280;

gx::Action* tagged(gx::Action* action, int tag) {
    action->setTag(tag);
    return action;
}

// Replaces the node's action under the tag.
void run(const std::shared_ptr<gx::Sprite>& node, int tag, gx::Action* action) {
    // Stopping the old action under the tag first keeps two fades or scalings started here from
    // pulling the node in opposite directions. A missing marker is skipped.
    if (!node) return;
    node->stopActionByTag(tag);
    node->runAction(tagged(action, tag));
}

// `scale` is the final scale, not a factor. The action carries no tag, so run() does not replace
// it.
void scaleBy(const std::shared_ptr<gx::Sprite>& node, float duration, float scale) {
    if (node) node->runAction(gx::EaseSineInOut::create(gx::ScaleTo::create(duration, scale)));
}

int currentTheme() {
    return GameState::getInstance()->currentArea;
}

} // namespace

std::shared_ptr<SpawnPoint> SpawnPoint::create(const gx::Vec2& spawnPosition, int kind, bool underWater) {
    return qm_node_allocator<SpawnPoint>::create(spawnPosition, kind, underWater);
}

SpawnPoint::~SpawnPoint() {
    // Running actions hold their nodes: a hole that never ran in a scene
    // would leave its pulsing markers behind.
    for (const auto& marker : {mudRing, areaIndicator, arrow, baitIndicator, baitCheckMark})
        if (marker) marker->cleanup();
    // This holder and the awareness holder hang on the front graphics holder, not on this node, so
    // they would outlive the hole if they were not removed here.
    if (iconHolder) iconHolder->removeFromParentAndCleanup(true);
    if (awarenessHolder) awarenessHolder->removeFromParentAndCleanup(true);
    if (baitIndicatorHolder) baitIndicatorHolder->removeFromParentAndCleanup(true);
    // The head belongs to the container or the parent, and its emergence action ends in a callback
    // that captures this hole. Stopping it keeps the callback from running on a destroyed object.
    if (head) {
        head->stopAllActions();
        head->removeFromParent();
    }
}

bool SpawnPoint::init() {
    if (!initWithSpriteFrameName("empty.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    setPosition(spawnPosition);
    const int theme = currentTheme();

    mudRing = QMUtils::createSpriteFromFrame(theme == kSwamp ? "swamp_spawn_border_swamp.png"
                                                             : "swamp_spawn_border_beach.png");
    if (mudRing) {
        // The ring starts closed, flattened to no height; peek() opens it by scaling Y to 1.
        mudRing->setScaleY(0);
        addChild(mudRing.get());
    }

    areaIndicator = QMUtils::createSpriteFromFrame("spawn_area_indicator.png");
    if (areaIndicator) {
        areaIndicator->setPosition(0, -1);
        areaIndicator->setColor(theme == kSwamp ? gx::Color3B(150, 90, 170) : gx::Color3B(190, 130, 200));
        const float s = 0.5f + 0.1f * randomUnit();
        // The marker is taller than wide and pulses by a fifth: with s = 0.55 the width goes
        // between 0.55 and 0.66 and the height between 0.99 and 1.188.
        areaIndicator->setScaleX(s);
        areaIndicator->setScaleY(1.8f * s);
        areaIndicator->setOpacity(0);
        if (kind == 1) areaIndicator->setVisible(false);
        auto* pulse = gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.5f, 1.2f * s, 1.2f * 1.8f * s)),
                                 gx::EaseSineInOut::create(gx::ScaleTo::create(0.5f, s, 1.8f * s)), nullptr));
        areaIndicator->runAction(tagged(pulse, kPulseTag));
        addChild(areaIndicator.get());
    }

    arrow = QMUtils::createSpriteFromFrame("zombie_swamp_arrow.png");
    if (arrow) {
        arrow->setPosition(0, -50);
        arrow->setScale(0);
        arrow->setVisible(false);
        arrow->runAction(gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::MoveBy::create(0.4f, gx::Vec2(0, 5))),
                                 gx::EaseSineInOut::create(gx::MoveBy::create(0.4f, gx::Vec2(0, -5))), nullptr)));
        addChild(arrow.get());
    }

    auto front = FrontGraphicsHolder::getInstance();
    iconHolder = QMUtils::createSpriteFromFrame("empty.png");
    if (iconHolder) {
        // The parent is the front holder, so the place is given in level points: a hole at (400,
        // 200) gets its icon at (400, 140). The bait indicator below is a child of the hole and
        // uses an offset instead.
        iconHolder->setPosition(spawnPosition + gx::Vec2(0, -kIconDepth));
        iconHolder->setAnchorPoint(gx::Vec2(0, 0));
        iconHolder->runAction(gx::RepeatForever::create(gx::Sequence::create(
            gx::EaseSineInOut::create(gx::RotateTo::create(0.4f, -5)), gx::DelayTime::create(0.1f),
            gx::EaseSineInOut::create(gx::RotateTo::create(0.4f, 5)), gx::DelayTime::create(0.1f), nullptr)));
        icon = QMUtils::createSpriteFromFrame("zombie_swamp_icon.png");
        if (icon) {
            icon->setScale(0);
            icon->setOpacity(0);
            iconHolder->addChild(icon.get());
        }
        if (front) front->addIndicatorChild(iconHolder);
    }

    awarenessHolder = QMUtils::createSpriteFromFrame("empty.png");
    if (awarenessHolder) {
        awarenessHolder->setPosition(spawnPosition + gx::Vec2(0, 30));
        awarenessHolder->setAnchorPoint(gx::Vec2(0, 0));
        // Fades run on the holder while the mark inside pulses in scale; without the cascade they
        // would not reach the mark.
        awarenessHolder->setCascadeOpacityEnabled(true);
        awarenessHolder->setOpacity(0);
        awarenessMark = QMUtils::createSpriteFromFrame("zombie_notice_mark.png");
        if (awarenessMark) {
            awarenessMark->setAnchorPoint(gx::Vec2(0.5f, 0.2972973f));
            awarenessMark->runAction(gx::RepeatForever::create(
                gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, 1.1f)),
                                     gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, 0.9f)), nullptr)));
            awarenessHolder->addChild(awarenessMark.get());
        }
        if (front) front->addIndicatorChild(awarenessHolder);
    }

    baitIndicatorHolder = QMUtils::createSpriteFromFrame("empty.png");
    if (baitIndicatorHolder) {
        baitIndicatorHolder->setPosition(0, 50);
        baitIndicatorHolder->setAnchorPoint(gx::Vec2(0, 0));
        baitIndicatorHolder->setVisible(false);
        baitIndicator = QMUtils::createSpriteFromFrame("zombie_swamp_bait_indicator_2.png");
        if (baitIndicator) {
            baitIndicator->setScale(0);
            baitIndicatorHolder->addChild(baitIndicator.get());
        }
        baitCheckMark = QMUtils::createSpriteFromFrame("zombie_swamp_bait_indicator_check_1.png");
        if (baitCheckMark) {
            baitCheckMark->setPosition(20, -10);
            baitCheckMark->setScale(0);
            baitIndicatorHolder->addChild(baitCheckMark.get());
        }
        addChild(baitIndicatorHolder.get());
    }

    peekProgress = 1.0f;
    // The first bubbles wait 100 to 300 frames, drawn per hole, so that holes made together do not
    // bubble together.
    bubbleTimer = float(int(100 + 200 * randomUnit()));
    lastAwareFrame = -1;
    noticeShown = false;
    hiddenZombieInfo = std::make_shared<ZombieInfoForGameplay>();
    scheduleUpdate();
    return true;
}

// Null info leaves the hole without a head, and update() then skips the peeking altogether. Set
// the container or add the hole to a parent before this call: with neither, the head is kept but
// hangs nowhere in the scene.
void SpawnPoint::setHiddenZombie(const std::shared_ptr<ZombieInfoForGameplay>& info) {
    hiddenZombieInfo = info;
    if (head) head->removeFromParent();
    head.reset();
    if (info) head = ZombieHead::create(info, true);
    if (head) {
        if (container)
            container->addChild(head.get());
        else if (getParent())
            getParent()->addChild(head.get());
        // The hole's own position is used unconverted, here and in updateHead(), so the container
        // must share the coordinate space of the hole's parent.
        head->setPosition(getPosition());
        head->setVisible(false);
        if (underWater) {
            QMUtils::setCascadeColorRecursiveShared(head, true);
            head->setColor(gx::Color3B(205, 220, 255));
        }
    }
    resetPeekCycle();
}

void SpawnPoint::activate() {
    active = true;
    run(areaIndicator, kFadeTag, gx::FadeTo::create(0.5f, 158));
    if (icon) {
        icon->setScale(1);
        icon->setOpacity(255);
    }
    if (baitIndicatorHolder) baitIndicatorHolder->setVisible(true);
    // While this flag is set updateHead() starts no peek, so an activated hole stays quiet until
    // step 5 sees a bait target and clears it.
    baitIndicatorShown = true;
    showBaitIndicator();
}

// The head is not lowered: once active is false update() no longer calls updateHead(), and the
// head stays where it was.
void SpawnPoint::deactivate() {
    active = false;
    run(areaIndicator, kFadeTag, gx::FadeTo::create(0.5f, 0));
}

// Draws new waits in whole frames: with randomUnit() at 0.5 they are 45 idle, 180 until a turn and
// 15 of looking. `hiding` is left alone; the callers that end a dive or an emergence clear it
// themselves.
void SpawnPoint::resetPeekCycle() {
    idleTimer = 30 + float(int(30 * randomUnit()));
    turnTimer = 120 + float(int(120 * randomUnit()));
    lookTimer = 10 + float(int(10 * randomUnit()));
    peekProgress = 0;
    peeking = false;
    readyToSpawn = false;
}

void SpawnPoint::setPeekSide(bool right) {
    facingRight = right;
    if (!head) return;
    // A new wait starts with the turn; otherwise the expired timer in updateHead() would ask for
    // another turn on the next frame. The flip itself is played there, through turnProgress.
    turnTimer = 120 + float(int(120 * randomUnit()));
    turning = true;
}

void SpawnPoint::peek() {
    if (!peeking) {
        scaleBy(arrow, 0.2f, 0);
        scaleBy(icon, 0.2f, 0);
        SoundPlayer::getInstance()->playEffectAtPosition("zombie_peek_01.aifc", spawnPosition, 1.0f);
    }
    run(areaIndicator, kFadeTag, gx::FadeTo::create(0.2f, 0));
    // run() copes with a missing node, but the scale is read before the call, hence the check.
    if (mudRing) run(mudRing, kFadeTag, gx::ScaleTo::create(0.1f, mudRing->getScaleX(), 1));
    peeking = true;
    setPeekSide(randomUnit() < 0.5f);
    if (head) {
        head->setVisible(true);
        head->showHeadForFace(0);
    }
}

void SpawnPoint::hideHead() {
    if (peeking) {
        scaleBy(arrow, 0.2f, 1);
        scaleBy(icon, 0.2f, 1);
    }
    if (mudRing)
        run(mudRing, kFadeTag,
            gx::Sequence::create(gx::DelayTime::create(0.3f), gx::ScaleTo::create(0.2f, mudRing->getScaleX(), 0),
                                 nullptr));
    run(areaIndicator, kFadeTag, gx::FadeTo::create(0.5f, 158));
    peeking = false;
    // `hiding` stays set while the head sinks and blocks a new peek until updateHead() finds it at
    // the bottom. The 1000 is not counted down meanwhile; resetPeekCycle() replaces it there.
    hiding = true;
    idleTimer = 1000;
    readyToSpawn = false;
}

void SpawnPoint::showBaitIndicator() {
    run(baitIndicator, kPulseTag,
        gx::RepeatForever::create(gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.2f, 1)),
                                                       gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 0.9f)),
                                                       nullptr)));
    run(baitCheckMark, kPulseTag, gx::ScaleTo::create(0.2f, 0));
}

void SpawnPoint::hideBaitIndicator() {
    run(baitIndicator, kPulseTag, gx::ScaleTo::create(0.1f, 0));
    run(baitCheckMark, kPulseTag, gx::ScaleTo::create(0.1f, 0));
}

float SpawnPoint::getEmergenceDelay() const {
    // These are the sums of wait and move in startSpawningZombie(): 0 + 0.08 for the fast ones,
    // 0.1 + 0.1 for the others. Change both places together.
    return hiddenZombieInfo && hiddenZombieInfo->zombieId > kFastEmergenceId ? 0.08f : 0.2f;
}

gx::Vec2 SpawnPoint::getHeadOffset() const {
    if (!head) return gx::Vec2(0, 0);
    // Only peekOffset.x is mirrored with the head. Facing left, with peekOffset (6, 4) and
    // headPosition (2, 30), the result is (-6 + 2, 30 - 4) = (-4, 26).
    const float side = head->getScaleX() < 0 ? -1.0f : 1.0f;
    return gx::Vec2(side * head->peekOffset.x + head->headPosition.x, head->headPosition.y - head->peekOffset.y);
}

void SpawnPoint::startSpawningZombie() {
    if (spawning) return;
    deactivate();
    hideBaitIndicator();
    // From here update() leaves the head alone; otherwise updateHead() would set its position each
    // frame against the move below.
    spawning = true;
    if (mudRing)
        run(mudRing, kFadeTag,
            gx::Sequence::create(gx::DelayTime::create(0.9f), gx::ScaleTo::create(0.15f, mudRing->getScaleX(), 0),
                                 nullptr));
    const bool fast = hiddenZombieInfo && hiddenZombieInfo->zombieId > kFastEmergenceId;
    const float wait = fast ? 0.0f : 0.1f;
    const float move = fast ? 0.08f : 0.1f;
    if (!head) {
        // Nothing to pop out: the emergence ends after its time all the same.
        runAction(gx::Sequence::create(gx::DelayTime::create(wait + move),
                                       gx::CallFunc::create([this] { finishEmergence(); }), nullptr));
        return;
    }
    head->showHeadForFace(6);
    const gx::Vec2 target = getPosition() + head->headPosition;
    head->runAction(gx::Sequence::create(gx::DelayTime::create(wait),
                                         gx::EaseSineOut::create(gx::MoveTo::create(move, target)),
                                         gx::CallFunc::create([this] { finishEmergence(); }), nullptr));
}

void SpawnPoint::finishEmergence() {
    if (head) head->setVisible(false);
    hiding = false;
    // Puts peekProgress back to 0, so the next activation begins with the head down and a full
    // idle wait.
    resetPeekCycle();
    spawning = false;
}

void SpawnPoint::update(float) {
    const float k = FPSManager::getInstance()->getFrameMultiplier();
    if (!spawning && head && active) updateHead(k);
    updateBubbles(k);
    // Checked each frame because the icon's scale is animated: the hollow has to vanish when the
    // shrinking icon reaches 0.01, not when the peek begins.
    showHollowWithIcon();
}

void SpawnPoint::showHollowWithIcon() {
    const bool shown = icon && icon->getScaleX() > 0.01f && icon->getOpacity() > 0;
    if (hollow) hollow->setVisible(shown);
    if (shaft) shaft->setVisible(shown);
}

void SpawnPoint::updateHead(float k) {
    // 1. Turning: the head flips sides in the middle of the turn.
    if (turning) {
        // 0 is fully left and 1 fully right; passing either end clamps the value and ends the
        // turn.
        turnProgress += facingRight ? 0.1f : -0.1f;
        if (turnProgress > 1) {
            turnProgress = 1;
            turning = false;
        } else if (turnProgress < 0) {
            turnProgress = 0;
            turning = false;
        }
    }
    const float p = turnProgress;
    // The sign jumps at the middle, so the head narrows a little but is never drawn at zero width:
    // 0 gives -1, 0.4 gives -0.9, 0.6 gives 0.9 and 1 gives 1.
    head->setScaleX(p < 0.5f ? 0.25f * p - 1 : 1 + 0.25f * (p - 1));

    // 2.-3. Where the bait lies; whether the player is close.
    const gx::Vec2 hole = getPosition();
    const bool baitRight = baitTarget && hole.x < baitTargetPosition.x;
    const float distance = hole.distance(playerPosition);
    const bool hurry = playerNear && distance < 200;
    auto debug = DebugVariables::getInstance();

    // 4. The awareness mark fills as the player comes near.
    if (debug->spawnPointRangeCheck) {
        const int theme = currentTheme();
        const float range = (theme == kSnow || theme == kCity) ? 450.0f : 300.0f;
        float a = 0;
        // Full within 40 points, empty at the range. With range 300 and distance 170, a = 1 -
        // 130/260 = 0.5.
        if (playerNear && distance < range) a = 1 - std::max(distance - 40, 0.0f) / (range - 40);
        // Maps a to frames 1 to 19: 0.5 gives 10. The factor stays just under 19 because a = 1
        // would otherwise give frame 20.
        const int n = int(std::floor(a * 18.999f + 1));
        if (n != lastAwareFrame) {
            char name[32];
            std::snprintf(name, sizeof name, "zombie_aware_%d.png", n);
            setSpriteFrameByName(awarenessMark, name);
            if (awarenessHolder) awarenessHolder->setOpacity(awarenessHolder->getOpacity());
            lastAwareFrame = n;
        }
    }

    // 5. The bait-needed indicator.
    if (debug->spawnPointHatch) {
        // The flag lets each change of the bait start its animation once. Calling these every
        // frame would restart the scaling before it could finish.
        if (baitTarget && baitIndicatorShown) {
            baitIndicatorShown = false;
            hideBaitIndicator();
        } else if (!baitTarget && !baitIndicatorShown) {
            baitIndicatorShown = true;
            showBaitIndicator();
        }
    }

    // 6. The awareness mark shows while the head is down.
    const bool noticing = playerNear && active && !baitIndicatorShown;
    if (noticing) {
        // A lowered head is needed only to bring the mark up; once shown, it stays until the
        // player leaves or the bait indicator returns.
        if ((hiding || !peeking) && !noticeShown) {
            run(awarenessHolder, kFadeTag, gx::FadeTo::create(0.1f, 255));
            noticeShown = true;
        }
    } else if (noticeShown) {
        run(awarenessHolder, kFadeTag, gx::FadeTo::create(0.1f, 0));
        noticeShown = false;
    }

    // 7. The head's behaviour.
    if (!playerNear && active && !hiding && !baitIndicatorShown) {
        if (idleTimer > 0) {
            idleTimer -= k;
        } else {
            if (!peeking) peek();
            const bool lookingAway = baitTarget && facingRight != baitRight;
            // A head turned away from the bait turns back sooner: a wait of 180 lasts 180 frames
            // facing it but 36 facing away, at a frame factor of 1.
            turnTimer -= lookingAway ? 5 * k : k;
            if (turnTimer <= 0) setPeekSide(!facingRight);
        }
    } else if (peeking) {
        const float dx = playerPosition.x - hole.x;
        // Within 100 points sideways the player is seen on either side, beyond that only on the
        // side the head faces. For a hole at x 400 and a player at 550, a head facing right sees
        // him and one facing left does not.
        const bool sees = playerNear && (std::fabs(dx) < 100 || (dx < 0 && !facingRight) || (dx > 0 && facingRight));
        if (!sees && baitTarget) {
            // A long wait is cut to 20 to 40 frames, so the head soon looks the other way.
            if (turnTimer > 40) turnTimer = 20 + float(int(20 * randomUnit()));
            if (turnTimer <= 0) setPeekSide(!facingRight);
            turnTimer -= hurry ? 5 * k : k;
        } else {
            // The look timer runs only in this branch, and the head dives when it is used up: 15
            // takes 15 frames, or 3 with the player within 200 points.
            if (lookTimer <= 0) {
                hideHead();
                head->showHeadForFace(5);
            }
            lookTimer -= hurry ? 5 * k : k;
        }
    }

    // 8. How far the head is out. A head that comes exactly to the top is
    // up as well: otherwise the hole could never be picked.
    if (peeking) {
        if (peekProgress >= 1) {
            peekProgress = 1;
            if (!hiding) readyToSpawn = true;
        } else {
            // At a frame factor of 1 the rise takes about 25 frames; the dive below takes about
            // 20, or 10 when hurried.
            peekProgress += 0.04f * k;
        }
    } else if (peekProgress < 0) {
        // Only a dive that has passed the bottom gets here; at rest the value is exactly 0 and
        // takes neither branch, so the reset happens once. The negative bubble timer makes
        // updateBubbles(), called next, burst bubbles over the sunken head if its conditions
        // allow.
        peekProgress = 0;
        head->setVisible(false);
        hiding = false;
        resetPeekCycle();
        bubbleTimer = -1;
    } else if (peekProgress > 0) {
        peekProgress -= (hurry ? 0.1f : 0.05f) * k;
    }

    // 9. The head's place: out along a sine, back in with an overshoot.
    const float q = peekProgress;
    // e is 0 with the head 50 points down and 1 at full height, and both curves agree at the ends.
    // At q = 0.5 the rise gives 0.707, about 15 points below the top; the dive gives 1 + 0.25 *
    // 0.2 = 1.05, so the head first lifts 2.5 points above it.
    const float e = peeking ? std::sin(q * kSpawnPointPi / 2) : 1 + (q - 1) * (q - 1) * (2.4f * (q - 1) + 1.4f);
    head->setPosition(hole.x, hole.y + head->peekHeight - 50 * (1 - e));
}

void SpawnPoint::updateBubbles(float k) {
    if (kind != 0) return;
    if (bubbleTimer < 0) {
        const float r1 = randomUnit();
        const float r2 = randomUnit();
        const float r3 = randomUnit();
        int count;
        // In about seven cases of ten two bubbles come with a short wait after them, otherwise one
        // with a longer wait.
        if (r2 < 0.7f) {
            bubbleTimer = float(int(20 + 50 * r3));
            count = 2;
        } else {
            bubbleTimer = float(int(50 + 50 * r3));
            count = 1;
        }
        // The timer has been set again by now, so a hole that is inactive, occupied or peeking
        // skips this burst and waits for the next.
        if (active && !occupied && !peeking) {
            char name[32];
            float volume;
            if (underWater) {
                const float steps[] = {0.166f, 0.33f, 0.5f, 0.66f, 0.83f};
                // Values past the last step keep 6; the steps split the range into six nearly
                // equal parts. An r1 of 0.4 first falls below 0.5 and picks sound 3.
                int n = 6;
                for (int i = 0; i < 5; ++i)
                    if (r1 < steps[i]) {
                        n = i + 1;
                        break;
                    }
                std::snprintf(name, sizeof name, "water_bubbleburst_%02d.aifc", n);
                volume = 0.1f + 0.4f * randomUnit();
            } else {
                // Ten equal parts here: 0.42 is first below 0.5 and picks sound 5, and 0.9 or more
                // keeps 10.
                int n = 10;
                for (int i = 1; i <= 9; ++i)
                    if (r1 < 0.1f * float(i)) {
                        n = i;
                        break;
                    }
                std::snprintf(name, sizeof name, "mud_gulb_%02d.aifc", n);
                volume = 0.02f + 0.25f * randomUnit();
            }
            SoundPlayer::getInstance()->playEffectAtPosition(name, spawnPosition, volume);
            if (auto front = FrontGraphicsHolder::getInstance())
                front->addSpawnPointBubbles(spawnPosition + gx::Vec2(0, 3), count);
        }
    }
    bubbleTimer -= k;
}
