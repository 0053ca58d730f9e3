/*
 * Plays a complete cheer from one call to create with the number of zombies caught. initWithCount
 * loads the pictures as children and stores the count before it starts showCatchAnimation, which
 * reads it. From there queued actions do the timing: the letters run for every count, while glow,
 * badge and a second sound follow half a second later for two or more. A separate 3 s timer raises
 * _animationFinished and depends on none of them.
 */
#include "game/world/stage/CatchIndicator.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"

#include <string>

namespace {

// Resting places of the letters, indexed like _letters. animateLetter starts each one 40 left of
// and 10 below its entry, so the first travels from (-145, -20) to (-105, -10).
const gx::Vec2 kLetterPositions[6] = {{-105, -10}, {-60, -10}, {-15, -4}, {25, 0}, {61, 4}, {94, 11}};

const char* const kBadges[4] = {"catch_2x.png", "catch_3x.png", "catch_4x.png", "catch_5x.png"};

struct MultiCatchLook {
    gx::Color3B glow;
    const char* sound;
};

// Expects a count of two or more; 4 and everything above share the last look.
MultiCatchLook lookFor(int count) {
    switch (count) {
    case 2:
        return {gx::Color3B(255, 255, 255), "tutorial_task_complete.aifc"};
    case 3:
        return {gx::Color3B(255, 255, 150), "cashreg_counter_bell.aifc"};
    default:
        return {gx::Color3B(255, 70, 70), "level_up_items.aifc"};
    }
}

std::shared_ptr<gx::Sprite> sprite(const std::string& frame) {
    return QMUtils::createSpriteFromFrame(frame);
}

} // namespace

std::shared_ptr<CatchIndicator> CatchIndicator::create(int zombieCount) {
    auto* object = new (std::nothrow) qm_node_allocator<CatchIndicator>();
    if (!object) return nullptr;
    std::shared_ptr<CatchIndicator> indicator = qm_node_allocator<CatchIndicator>::wrap(object);
    object->retain();
    object->autorelease();
    if (!indicator->initWithCount(zombieCount, true)) return nullptr;
    return indicator;
}

// Fails as soon as one picture can't be made, and create then returns null, so showCatchAnimation
// uses the members without null checks.
bool CatchIndicator::initWithCount(int zombieCount, bool playSound) {
    if (!initWithSpriteFrameName("empty.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _playSound = playSound;
    for (int i = 0; i < 6; ++i) {
        _letters[i] = sprite("catch_letter_" + std::to_string(i + 1) + ".png");
        if (!_letters[i]) return false;
        addChild(_letters[i].get());
    }
    _glow = sprite("multi_catch_glow.png");
    _sparkle = sprite("multi_catch_sparkle.png");
    if (!_glow || !_sparkle) return false;
    addChild(_glow.get());
    addChild(_sparkle.get());
    for (int i = 0; i < 4; ++i) {
        _multiplierImages[i] = sprite(kBadges[i]);
        if (!_multiplierImages[i]) return false;
        addChild(_multiplierImages[i].get());
        _multiplierImages[i]->setVisible(false);
    }
    _glow->setVisible(false);
    _sparkle->setVisible(false);
    _zombieCount = zombieCount;
    showCatchAnimation();
    return true;
}

void CatchIndicator::showCatchAnimation() {
    if (_playSound) SoundPlayer::getInstance()->playEffect("zombie_catch-1.aifc", 1.0f);
    for (int i = 0; i < 6; ++i) {
        // Needed first, because animateLetter shifts the letter from its current position, which
        // has to be the resting place.
        _letters[i]->setPosition(kLetterPositions[i]);
        animateLetter(_letters[i], i);
    }
    // Longer than the effects below: the glow's action, the longest, ends after 0.5 + 1.6 = 2.1 s.
    runAction(gx::Sequence::create(gx::DelayTime::create(3.0f),
                                   gx::CallFunc::create([this] { _animationFinished = true; }), nullptr));
    // Also keeps the badge index below from going negative: a count of 1 would give 1 - 2 = -1.
    if (_zombieCount < 2) return;

    const MultiCatchLook look = lookFor(_zombieCount);
    _glow->setVisible(true);
    _glow->setScale(0);
    _glow->setPosition(gx::Vec2(0, -50));
    _glow->setOpacity(255);
    const std::string sound = look.sound;
    // Half a second lets the letters land first: the last starts at 0.25 s and is in place at 0.35
    // s. Glow, sparkle and badge wait as long, so that they come with the sound.
    runAction(gx::Sequence::create(
        gx::DelayTime::create(0.5f),
        gx::CallFunc::create([sound] { SoundPlayer::getInstance()->playEffect(sound, 1.0f); }), nullptr));
    _glow->stopAllActions();
    // The turn and the grow-and-fade chain run side by side. The chain takes 0.4 + 0.4 + 0.15 =
    // 0.95 s, so the glow is already transparent when the 1.6 s turn ends.
    _glow->runAction(gx::Sequence::create(
        gx::DelayTime::create(0.5f),
        gx::Spawn::create(
            gx::RotateBy::create(1.6f, 300),
            gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.4f, 1.0f)), gx::DelayTime::create(0.4f),
                                 gx::Spawn::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.15f, 0.3f)),
                                                   gx::EaseSineIn::create(gx::FadeTo::create(0.15f, 0)), nullptr),
                                 nullptr),
            nullptr),
        nullptr));
    if (_zombieCount >= 4) {
        _sparkle->setVisible(true);
        _sparkle->setScale(0);
        _sparkle->setPosition(gx::Vec2(0, -50));
        _sparkle->setOpacity(255);
        _sparkle->stopAllActions();
        _sparkle->runAction(
            gx::Sequence::create(gx::DelayTime::create(0.5f), gx::EaseBackOut::create(gx::ScaleTo::create(0.5f, 1.0f)),
                                 gx::DelayTime::create(0.2f),
                                 gx::Spawn::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.15f, 0.3f)),
                                                   gx::EaseSineIn::create(gx::FadeTo::create(0.15f, 0)), nullptr),
                                 nullptr));
    }
    // A count of 2 gives index 0 and 5 gives 3; eight zombies are held at 5 and show the 5x
    // picture too.
    const int badgeIndex = std::min(_zombieCount, 5) - 2;
    _glow->setColor(look.glow);
    const auto& badge = _multiplierImages[badgeIndex];
    badge->setVisible(true);
    badge->setScale(0);
    badge->setOpacity(0);
    badge->setPosition(gx::Vec2(0, -60));
    badge->runAction(
        gx::Sequence::create(gx::DelayTime::create(0.5f),
                             gx::Spawn::create(gx::EaseBackOut::create(gx::MoveTo::create(0.4f, gx::Vec2(0, -50))),
                                               gx::EaseBackOut::create(gx::ScaleTo::create(0.4f, 1.0f)),
                                               gx::EaseSineOut::create(gx::FadeTo::create(0.2f, 255)), nullptr),
                             gx::DelayTime::create(0.4f),
                             gx::Spawn::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.2f, 0.3f)),
                                               gx::EaseSineIn::create(gx::FadeTo::create(0.2f, 0)), nullptr),
                             nullptr));
}

void CatchIndicator::animateLetter(const std::shared_ptr<gx::Sprite>& letter, int i) {
    letter->setPosition(letter->getPosition() + gx::Vec2(-40, -10));
    letter->setOpacity(0);
    letter->setScale(0.8f);
    const float t = 0.05f * i;
    // The hold shrinks as the start delay grows, so letters that came one by one leave almost
    // together: with two or more zombies the first ends at 0.1 + 1.2 + 0.1 = 1.4 s, the last at
    // 0.25 + 0.1 + 0.9 + 0.1 = 1.35 s. The shortest hold, 0.6 s for a single zombie, still has
    // room for the 0.5 s pulse.
    const float h = _zombieCount >= 2 ? 1.2f - 1.2f * t : 0.8f - 0.8f * t;
    letter->runAction(gx::Sequence::create(
        gx::DelayTime::create(t),
        gx::Spawn::create(gx::EaseSineOut::create(gx::MoveBy::create(0.1f, gx::Vec2(40, 10))),
                          gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1.0f)),
                          gx::EaseSineOut::create(gx::FadeTo::create(0.1f, 255)), nullptr),
        gx::Spawn::create(gx::DelayTime::create(h),
                          gx::Sequence::create(gx::DelayTime::create(0.2f),
                                               gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, 1.2f)),
                                               gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, 1.0f)), nullptr),
                          nullptr),
        gx::Spawn::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 0.3f)),
                          gx::EaseSineIn::create(gx::FadeTo::create(0.1f, 0)), nullptr),
        nullptr));
}
