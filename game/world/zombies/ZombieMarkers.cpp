// What hangs over a zombie on the front graphics layer (the challenge
// pointer and the rule that tags the zombie for the running challenge, the
// notice mark, the awareness meter, the two hint crosshairs) and the jetpack
// its wearers carry on the upper body, with its flame.

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <cstdio>
#include <vector>

namespace {

// Shows the pointer in its active or inactive image; `instant` without the
// pop.
void showPointer(const std::shared_ptr<ChallengeIndicator>& pointer, bool active, bool instant = true) {
    // The pointer may be null because buildMarkers() passes on whatever
    // ChallengeIndicator::create() returned, so the test sits here once instead of at every
    // challenge check.
    if (!pointer) return;
    pointer->setVisible(true);
    pointer->animateIn();
    if (active)
        pointer->activate(instant);
    else
        pointer->deactivate(instant);
}

// Builds a new endless action on each call, so the two crosshairs don't share one. A cycle lasts
// 0.5 s: 0.2 s up to scale 1.15 and 0.3 s back to 1.0. The scales are absolute, so a different
// resting scale set on the sprite would be overwritten.
gx::Action* pulseForever() {
    return gx::RepeatForever::create(gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.2f, 1.15f)),
                                                          gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.0f)),
                                                          nullptr));
}

// Art and offsets for one zombie kind. spriteAt places the jetpack in the front layer, while
// flameAt is measured inside the jetpack sprite, because the flame is its child. A null front
// means that the kind has no piece to lay over the body.
struct JetpackRow {
    const char* back;
    gx::Vec2 flameAt;
    gx::Vec2 spriteAt;
    float flameMaxScale;
    const char* front;
    bool flameHidden;
};

// Kinds without a row of their own, including the 0 that callers pass when there is no gameplay
// info, share the default art. Within that default only kind 25 also gets a front piece.
JetpackRow jetpackRow(int kind) {
    switch (kind) {
    case 35:
        return {"zombie_19_jetpack.png", gx::Vec2(17, 15), gx::Vec2(-17, 2), 2.0f, nullptr, false};
    case 50:
        return {"boss_9_jetpack_back.png", gx::Vec2(22, 26), gx::Vec2(0, 0), 1.0f, "boss_9_jetpack_front.png", false};
    case 60:
        return {"boss_19_glider.png", gx::Vec2(100, -15), gx::Vec2(-34, 4), 2.0f, "boss_19_jetpack_front.png", true};
    case 69:
        return {"zombie_p4_jetpack.png", gx::Vec2(18, 13), gx::Vec2(-18, 0), 2.0f, nullptr, false};
    default:
        return {"zombie_9_jetpack_back.png",
                gx::Vec2(11, 13),
                gx::Vec2(0, 0),
                1.0f,
                kind == 25 ? "zombie_9_jetpack_front.png" : nullptr,
                false};
    }
}

} // namespace

// Creates the markers hidden and then lets the running challenge reveal the pointer. Without a
// front graphics holder the sprites are still created and kept in the members, so the code below
// can use them, but they have no parent to draw them.
void Zombie::buildMarkers() {
    const std::shared_ptr<ZombieInfoForGameplay> info = getGameplayInfo();
    const std::shared_ptr<FrontGraphicsHolder> front = FrontGraphicsHolder::getInstance();
    auto toFront = [&front](const std::shared_ptr<gx::Node>& node) {
        if (front && node) front->addIndicatorChild(node);
    };

    // The challenge pointer and the tag of the running challenge (only one
    // challenge runs at a time, so at most one test holds).
    _challengeIndicator = ChallengeIndicator::create(true);
    if (_challengeIndicator) {
        _challengeIndicator->setScale(1);
        _challengeIndicator->setVisible(false);
        toFront(_challengeIndicator);
    }
    auto data = GameData::getInstance();
    const bool boss = info && info->isBoss;
    // The pointer starts active where the zombie already meets the condition (armoured, small or
    // big) and inactive where the player still has to do something to it. Later calls override
    // earlier ones, so the order would matter if two tests held.
    if (_armoured && data->isArmorsChallengeRunning()) showPointer(_challengeIndicator, true);
    if (data->isHeadshotsChallengeRunning()) showPointer(_challengeIndicator, false);
    if (data->isNailChallengeRunning() && !_largeBody && !_isPlutonium) showPointer(_challengeIndicator, false);
    if (data->isScareChallengeRunning() && !boss) showPointer(_challengeIndicator, false);
    if (data->isTripleCatchChallengeRunning() && !_isPlutonium) showPointer(_challengeIndicator, false);
    // The only challenge that stores state on the zombie: the wanted equipment is kept for later
    // comparison with the held weapon. The first call sets the inactive image at once; the second,
    // not instant, switches to the active one if the current weapon already matches.
    if (data->isWeaponChallengeRunning()) {
        showPointer(_challengeIndicator, false);
        _hasChallengeIndicator = true;
        _challengeEquipment = data->getWeaponChallengeEquipment();
        showPointer(_challengeIndicator, GameState::getInstance()->currentWeaponId == _challengeEquipment, false);
    }
    // A zombie flagged both small and big counts as small, since the big test is reached only when
    // the small one fails.
    if (info && info->isSmallZombie) {
        if (data->isSmallZombiesChallengeRunning()) showPointer(_challengeIndicator, true);
    } else if (info && info->isBigZombie) {
        if (data->isBigZombiesChallengeRunning()) showPointer(_challengeIndicator, true);
    }

    // The notice mark, the meter's holder and the crosshairs.
    _noticeMark = QMUtils::createSpriteFromFrame("zombie_notice_mark.png");
    // The pivot lies below the middle of the image, so the pulsing scale from changeAwareness()
    // grows the mark mostly upward. The awareness meter uses the same anchor.
    _noticeMark->setAnchorPoint(gx::Vec2(0.5f, 0.2972973f));
    _noticeMark->setScale(1);
    _noticeMark->setVisible(false);
    // An empty sprite that serves as a parent: hiding it hides the meter inside it, which is why
    // the awareness changes touch only the holder's visibility.
    auto holder = QMUtils::createSpriteFromFrame("empty.png");
    holder->setAnchorPoint(gx::Vec2(0, 0));
    holder->setVisible(false);
    _awarenessMeterHolder = holder;
    toFront(_noticeMark);
    toFront(_awarenessMeterHolder);
    _hintCrosshair = QMUtils::createSpriteFromFrame("zombie_hint_crosshair.png");
    toFront(_hintCrosshair);
    _hintCrosshair->setOpacity(153);
    // The pulse starts before the crosshair is hidden and is not stopped by that, so showing it
    // later takes only setVisible(true).
    _hintCrosshair->runAction(pulseForever());
    _hintCrosshair->setVisible(false);
    _bossHintCrosshair = QMUtils::createSpriteFromFrame("zombie_hint_crosshair_boss.png");
    toFront(_bossHintCrosshair);
    _bossHintCrosshair->setOpacity(153);
    _bossHintCrosshair->runAction(pulseForever());
    _bossHintCrosshair->setVisible(false);
    _awarenessMeter = QMUtils::createSpriteFromFrame("empty.png");
    _awarenessMeterHolder->addChild(_awarenessMeter.get());
    _awarenessMeter->setAnchorPoint(gx::Vec2(0.5f, 0.2972973f));
    _awarenessMeter->setScale(0.5f);
    // The meter is also transparent, so making the holder visible shows nothing until this opacity
    // is raised.
    _awarenessMeter->setOpacity(0);
}

void Zombie::buildJetpack() {
    const int kind = getGameplayInfo() ? getGameplayInfo()->kind : 0;
    const JetpackRow row = jetpackRow(kind);
    auto flame = QMUtils::createSpriteFromFrame("empty.png");
    // Anchored at its top middle, the flame extends downward from the nozzle as its scale rises
    // from 0.
    flame->setAnchorPoint(gx::Vec2(0.5f, 1));
    flame->setScale(0);
    flame->setPosition(row.flameAt);
    // Boss 19 has its flames on the shins instead. The hidden flame is still built and stored, so
    // _jetpackFlame is set for every kind.
    if (row.flameHidden) flame->setVisible(false);
    _jetpackFlame = flame;
    _jetpackFlameMaxScale = row.flameMaxScale;
    auto jetpack = QMUtils::createSpriteFromFrame(row.back);
    jetpack->setPosition(row.spriteAt);
    // Sharing the torso's anchor makes the art line up with the torso sprite; spriteAt is then
    // only a correction to that.
    if (_torsoSprite) jetpack->setAnchorPoint(_torsoSprite->getAnchorPoint());
    if (_frontLayer) _frontLayer->addChild(jetpack.get());
    jetpack->addChild(flame.get(), -1);

    // Frames missing from the cache are skipped, and with none found no animation is started. With
    // all four, a loop takes 4 x 0.05 = 0.2 s.
    std::vector<gx::SpriteFrame*> frames;
    for (int i = 1; i <= 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "jetpack_flame_%d.png", i);
        if (gx::SpriteFrame* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
            frames.push_back(frame);
    }
    if (!frames.empty())
        flame->runAction(
            gx::RepeatForever::create(gx::Animate::create(gx::Animation::createWithSpriteFrames(frames, 0.05f))));

    // Boss 19's jet boots: a pulsing motor on each shin, each with its flame.
    if (kind == 60) {
        const std::shared_ptr<gx::Sprite> shins[2] = {_shinSprite1, _shinSprite2};
        for (int i = 0; i < 2; ++i) {
            auto motor = QMUtils::createSpriteFromFrame("vehicle_motor_1.png");
            motor->setPosition(25, 12);
            motor->setRotation(-90);
            motor->setScale(0.4f);
            // The first shin carries its motor in front, the second behind, which gives the legs
            // depth. A missing shin leaves the motor without a parent, though it is still stored
            // below.
            if (shins[i]) shins[i]->addChild(motor.get(), i == 0 ? 0 : -1);
            // Only the width pulses, from 0.4 to 0.368, which is 8 percent narrower; the height
            // stays at 0.4.
            motor->runAction(gx::RepeatForever::create(
                gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.25f, 0.4f, 0.4f)),
                                     gx::EaseSineInOut::create(gx::ScaleTo::create(0.35f, 0.368f, 0.4f)), nullptr)));
            auto motorFlame = QMUtils::createSpriteFromFrame("vehicle_flame.png");
            motorFlame->setScale(0.8f);
            const gx::Size size = motor->getContentSize();
            // The offset is in the motor's own unscaled points: 26 below its centre comes to about
            // 10.4 in the shin's space at scale 0.4.
            motorFlame->setPosition(size.width / 2, size.height / 2 - 26);
            motor->addChild(motorFlame.get(), i == 0 ? -1 : -2);
            motorFlame->runAction(gx::RepeatForever::create(
                gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.25f, 0.8f)),
                                     gx::EaseSineInOut::create(gx::ScaleTo::create(0.35f, 0.64f)), nullptr)));
            _vehicleMotors[i] = motor;
            _vehicleFlames[i] = motorFlame;
        }
    }
}

// Kept apart from buildJetpack() so that body parts can be added in between. The piece goes in at
// the default depth, where later children draw over earlier ones, so call this after the parts it
// has to cover. Kinds whose row has no front piece, such as 35 and 69, add nothing.
void Zombie::addJetpackFront() {
    const int kind = getGameplayInfo() ? getGameplayInfo()->kind : 0;
    const JetpackRow row = jetpackRow(kind);
    if (!row.front || !_frontLayer) return;
    auto piece = QMUtils::createSpriteFromFrame(row.front);
    if (_torsoSprite) piece->setAnchorPoint(_torsoSprite->getAnchorPoint());
    _frontLayer->addChild(piece.get());
}
