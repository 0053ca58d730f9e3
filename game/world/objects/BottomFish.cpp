/*
 * Keeps a fish over its hole, moving it in small per-frame steps while it waits and with timed
 * actions while it attacks. Creation runs through create, initWithPosition and init, which hang
 * the pieces on the given layer, the container and the sprite itself. checkTarget stores the
 * zombie's position for update to read, and starts the attack when the zombie is within reach.
 * _isAttacking decides who moves the fish: while it is true the action sequences own the height
 * and update only straightens the lean, and comeOutOfHole hands control back. Head and body are
 * separate nodes, so each movement has to reach both.
 */
#include "game/world/objects/BottomFish.h"

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/FPSManager.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/world/zombies/Zombie.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Mouth frames and the body's bite, 1/30 s a picture.
gx::FiniteTimeAction* frameAnimation(const char* pattern, std::initializer_list<int> numbers) {
    std::vector<gx::SpriteFrame*> frames;
    for (int n : numbers) {
        char name[48];
        std::snprintf(name, sizeof name, pattern, n);
        // A picture that is not found is skipped, so the animation gets shorter; the result is
        // null only when none is found.
        if (auto* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    if (frames.empty()) return nullptr;
    auto* animation = gx::Animation::createWithSpriteFrames(frames, 1 / 30.0f);
    if (!animation) return nullptr;
    return gx::Animate::create(animation);
}

// A copy to run: the retained actions may be running on another sprite.
gx::FiniteTimeAction* copyOf(const gx::RefPtr<gx::FiniteTimeAction>& action) {
    // Null stays null, so callers test the copy and leave out that part of the attack.
    return action ? action->clone() : nullptr;
}

float clampTo(float v, float limit) {
    return std::max(-limit, std::min(limit, v));
}

std::string frameName(const char* pattern, int n) {
    char name[48];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

} // namespace

std::shared_ptr<BottomFish> BottomFish::create(const gx::Vec2& position, gx::Node* layer,
                                               const std::shared_ptr<gx::Node>& container, float floorOverPosition) {
    auto* object = new (std::nothrow) qm_node_allocator<BottomFish>();
    if (!object) return nullptr;
    std::shared_ptr<BottomFish> fish = qm_node_allocator<BottomFish>::wrap(object);
    object->retain();
    object->autorelease();
    if (!fish->initWithSpriteFrameName("empty.png") ||
        !fish->initWithPosition(position, layer, container, floorOverPosition)) {
        gx::logAt(gx::LogLevel::Warning, "bottom fish not made at (%g, %g)", double(position.x), double(position.y));
        return nullptr;
    }
    return fish;
}

bool BottomFish::initWithPosition(const gx::Vec2& position, gx::Node* layer, const std::shared_ptr<gx::Node>& container,
                                  float floorOverPosition) {
    if (!layer || !container || !std::isfinite(position.x) || !std::isfinite(position.y) ||
        !std::isfinite(floorOverPosition))
        return false;
    // The container and both heights must be set before init runs: it fails without a container
    // and places the head and body at _restY.
    _container = container;
    _restY = kRestY + floorOverPosition;
    _hiddenY = kHiddenY + floorOverPosition;
    // init checks its sprites before it adds any to the container, and the layer is touched only
    // afterwards, so a failure here leaves no stray pieces in either.
    if (!init()) return false;
    // The back picture hangs on the layer and needs the full position, while the front one is a
    // child of the fish and needs only the floor's shift. With a shift of 20 the back stands at
    // position.y + 30 and the front at -10 + 20 = 10 within the fish.
    _backgroundSprite->setPosition(gx::Vec2(position.x, position.y + floorOverPosition + 10));
    _frontSprite->setPositionY(_frontSprite->getPositionY() + floorOverPosition);
    layer->addChild(_backgroundSprite.get());
    setPosition(position);
    // Shifting by the negated position lets children use the same coordinates as the fish: one
    // placed at `position` cancels out to the container's origin, the line the head and body are
    // centred on.
    _swallowNode->setPosition(gx::Vec2(-position.x, -position.y));
    scheduleUpdate();
    return true;
}

bool BottomFish::init() {
    if (!_container) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _frontSprite = QMUtils::createSpriteFromFrame("bottom_fish_front.png");
    _backgroundSprite = QMUtils::createSpriteFromFrame("bottom_fish_bg.png");
    _bodySprite = QMUtils::createSpriteFromFrame("bottom_fish_2.png");
    _mouthFrontSprite = QMUtils::createSpriteFromFrame("bottom_fish_mouth_front_5.png");
    _mouthSprite = QMUtils::createSpriteFromFrame("bottom_fish_mouth_5.png");
    _headNode = QMUtils::createSpriteFromFrame("empty.png");
    _bodyNode = QMUtils::createSpriteFromFrame("empty.png");
    _swallowNode = QMUtils::createSpriteFromFrame("empty.png");
    if (!_frontSprite || !_backgroundSprite || !_bodySprite || !_mouthFrontSprite || !_mouthSprite || !_headNode ||
        !_bodyNode || !_swallowNode)
        return false;
    _headNode->setPosition(gx::Vec2(0, _restY));
    _bodyNode->setPosition(gx::Vec2(0, _restY));
    // Draw order matters here: the head with the rear mouth picture lies at -1, swallowed zombies
    // at the default 0 and the body with the front mouth picture at 1, so a zombie shows between
    // the two halves of the mouth.
    _container->addChild(_headNode.get(), -1);
    _container->addChild(_bodyNode.get(), 1);
    _container->addChild(_swallowNode.get());
    _bodySprite->setAnchorPoint(gx::Vec2(0.5f, 0.23979592f));
    _bodyNode->addChild(_bodySprite.get());
    _mouthFrontSprite->setPosition(gx::Vec2(0, 140));
    _bodyNode->addChild(_mouthFrontSprite.get());
    _mouthSprite->setPosition(gx::Vec2(0, 140));
    _headNode->addChild(_mouthSprite.get());
    _frontSprite->setPosition(gx::Vec2(0, -10));
    addChild(_frontSprite.get());
    // The two mouth halves use the same picture numbers in the same order, so that they stay
    // matched. Picture 5 is the one at rest; the repeated 3 below holds that picture for two
    // frames' time.
    _mouthFrontOpen = frameAnimation("bottom_fish_mouth_front_%d.png", {1, 2, 3, 4, 5});
    _mouthOpen = frameAnimation("bottom_fish_mouth_%d.png", {1, 2, 3, 4, 5});
    _mouthFrontClose = frameAnimation("bottom_fish_mouth_front_%d.png", {3, 3, 2, 1});
    _mouthClose = frameAnimation("bottom_fish_mouth_%d.png", {3, 3, 2, 1});
    _bodyAttack = frameAnimation("bottom_fish_%d.png", {2, 3, 4, 5});
    for (gx::Node* node : {static_cast<gx::Node*>(_frontSprite.get()), static_cast<gx::Node*>(_headNode.get()),
                           static_cast<gx::Node*>(_bodyNode.get())})
        node->setCascadeColorEnabled(true);
    // Must agree with the number 5 pictures loaded above, or update would step from a picture that
    // is not showing.
    _mouthTargetFrame = _mouthFrame = 5;
    return true;
}

void BottomFish::checkTarget(const std::shared_ptr<Zombie>& zombie) {
    if (!zombie) {
        // _targetPosition keeps its old value here, so it means something only while _hasTarget is
        // true.
        _hasTarget = false;
        return;
    }
    _hasTarget = true;
    // Stored even during an attack, so update has a current position as soon as the fish is free
    // again.
    _targetPosition = zombie->getPosition();
    if (_isAttacking) return;
    const float dy = _targetPosition.y - getPositionY();
    const float dx = std::fabs(_targetPosition.x - getPositionX());
    if (dy > 0 && dy < 150 && dx < 40) {
        // Called before the flag is set, because animateFish returns at once while _isAttacking is
        // true. A zombie 130 points up and 20 to the side is within reach, but the rise is cut to
        // 120.
        animateFish(std::min(dy, 120.0f));
        zombie->jumpIntoContainer(getPosition(), _swallowNode);
        _isAttacking = true;
    }
}

// Timeline in seconds: up until 0.4, hold until 0.55, down until 1.15, pictures reset, burp at
// 2.65, comeOutOfHole at 5.15. That adds 0.5 of waiting and 1.2 of rising, so the next attack is
// possible after about 6.85.
void BottomFish::animateFish(float height) {
    if (_isAttacking || !_bodyNode) return;
    _isAttacking = true;
    SoundPlayer::getInstance()->playEffect("monster_attack.aifc", 1.0f);
    // A function rather than one stored action, because body and head each need their own
    // instance. With _restY at -118 and a height of 120 the top of the move is at y = 2.
    auto rise = [this, height] {
        return gx::EaseSineOut::create(gx::MoveTo::create(0.4f, gx::Vec2(0, _restY + height)));
    };
    auto drop = [this] { return gx::EaseSineIn::create(gx::MoveTo::create(0.6f, gx::Vec2(0, _hiddenY))); };
    // Clears earlier moves first, since two actions setting the position of one node would fight
    // each other.
    _bodyNode->stopAllActions();
    _headNode->stopAllActions();
    // Only the body's sequence carries the callbacks; the head's repeats the same times without
    // them, so each step happens once.
    _bodyNode->runAction(gx::Sequence::create(
        rise(), gx::DelayTime::create(0.15f), drop(), gx::CallFunc::create([this] { resetPictures(); }),
        gx::DelayTime::create(1.5f), gx::CallFunc::create([this] { burp(); }), gx::DelayTime::create(2.5f),
        gx::CallFunc::create([this] { comeOutOfHole(); }), nullptr));
    _headNode->runAction(gx::Sequence::create(rise(), gx::DelayTime::create(0.15f), drop(), nullptr));
    // The bite waits 0.25 s and its four pictures take about 0.13 s, so it ends just before the
    // top of the rise at 0.4 s.
    if (auto* bite = copyOf(_bodyAttack))
        _bodySprite->runAction(
            gx::Sequence::create(gx::DelayTime::create(0.25f), bite, gx::DelayTime::create(0.6f), nullptr));
    auto snap = [](gx::Sprite* sprite, const gx::RefPtr<gx::FiniteTimeAction>& close,
                   const gx::RefPtr<gx::FiniteTimeAction>& open) {
        // The first run of four pictures lasts about 0.13 s and is over before the second starts
        // at 0.25 s, so the two never set the picture at the same time.
        if (auto* c = copyOf(close)) sprite->runAction(c);
        if (auto* o = copyOf(open)) sprite->runAction(gx::Sequence::create(gx::DelayTime::create(0.25f), o, nullptr));
    };
    snap(_mouthFrontSprite.get(), _mouthFrontClose, _mouthFrontOpen);
    snap(_mouthSprite.get(), _mouthClose, _mouthOpen);
}

// Runs at the bottom of the drop, when the fish is down in the hole. Setting both mouth numbers to
// 5 keeps update from stepping through pictures once it takes over again.
void BottomFish::resetPictures() {
    _bodySprite->setSpriteFrame("bottom_fish_2.png");
    _mouthFrontSprite->setSpriteFrame("bottom_fish_mouth_front_5.png");
    _mouthSprite->setSpriteFrame("bottom_fish_mouth_5.png");
    _mouthTargetFrame = _mouthFrame = 5;
}

void BottomFish::burp() {
    // Without a front graphics holder only the bubbles are left out; the sound and the pulse of
    // the hole still play.
    if (auto front = FrontGraphicsHolder::getInstance())
        front->addBubbleCluster(gx::Vec2(getPositionX(), getPositionY() + 4));
    SoundPlayer::getInstance()->playEffectAtPosition("monster_burp.aifc", getPosition(), 0.2f);
    for (gx::Node* node : {static_cast<gx::Node*>(_backgroundSprite.get()), static_cast<gx::Node*>(_frontSprite.get())})
        node->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.1f)),
                                             gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.0f)), nullptr));
}

void BottomFish::comeOutOfHole() {
    auto up = [this] { return gx::EaseSineOut::create(gx::MoveTo::create(1.2f, gx::Vec2(0, _restY))); };
    // The flag is cleared only after the rise has ended; earlier, update would pull at the height
    // while the action still sets it.
    _bodyNode->runAction(gx::Sequence::create(gx::DelayTime::create(0.5f), up(),
                                              gx::CallFunc::create([this] { _isAttacking = false; }), nullptr));
    _headNode->runAction(gx::Sequence::create(gx::DelayTime::create(0.5f), up(), nullptr));
}

// Both halves take the same number. It starts at 5 and moves one step at a time toward 3 or 5, so
// the names built here stay within the existing pictures.
void BottomFish::showMouthFrame() {
    _mouthFrontSprite->setSpriteFrame(frameName("bottom_fish_mouth_front_%d.png", _mouthFrame));
    _mouthSprite->setSpriteFrame(frameName("bottom_fish_mouth_%d.png", _mouthFrame));
}

// The time step is ignored: the easing below is per call, and only the mouth delay is scaled by
// the frame multiplier.
void BottomFish::update(float) {
    if (!_bodyNode) return;
    if (_isAttacking) {
        _leanTarget = 0;
    } else {
        float wanted = _restY;
        if (_hasTarget) {
            _leanTarget = 0;
            const float d = getPosition().distance(_targetPosition);
            if (d < 350) {
                wanted = _restY + 34;
                _mouthTargetFrame = 3;
            } else if (d > 400) {
                _mouthTargetFrame = 5;
            } else {
                // Between 350 and 400 the last mouth target is kept, so a zombie hovering around
                // one distance does not make the mouth flutter.
                _mouthTargetFrame = std::max(1, std::min(5, _mouthTargetFrame));
            }
        } else {
            const float d = getPosition().distance(_watchPoint);
            _mouthTargetFrame = 5;
            if (d < 300) {
                // The fish presses itself to the sand from the player.
                wanted = _restY - kDuck;
                _leanTarget = 0;
            } else if (d > 350 && GameState::getInstance()->isFrameInterval(30)) {
                _leanTarget = 1.4f * randomUnit() - 0.7f;
            }
        }
        if (_mouthFrame != _mouthTargetFrame) {
            // With a multiplier of 1 the delay counts from 5 to 0 over five calls and the sixth
            // changes the picture, so going from 5 to 3 takes two such steps.
            if (_mouthFrameDelay > 0) {
                _mouthFrameDelay -= FPSManager::getInstance()->getFrameMultiplier();
            } else {
                _mouthFrameDelay = 5;
                _mouthFrame += _mouthTargetFrame > _mouthFrame ? 1 : -1;
                showMouthFrame();
            }
        }
        const float y = _bodyNode->getPositionY();
        // Covers 15 percent of the remaining way, at most 1.5 points a call. A gap of 34 would
        // give 5.1 and is cut to 1.5; below a gap of 10 the move slows down smoothly.
        _bodyNode->setPositionY(y + clampTo((wanted - y) * 0.15f, 1.5f));
        _headNode->setPosition(_bodyNode->getPosition());
    }
    const float skew = _bodyNode->getSkewX();
    // Runs during an attack too, so a leaning fish straightens while it snaps. From a gap of 0.7
    // the step would be 0.07 and is cut to 0.05.
    _bodyNode->setSkewX(skew + clampTo((_leanTarget - skew) * 0.1f, 0.05f));
    _headNode->setSkewX(_bodyNode->getSkewX());
}

void BottomFish::pauseAll() {
    // This list must match the one in resumeAll, or a node would stay frozen after the pause. The
    // null test covers a fish whose pieces were not built.
    for (gx::Node* node : {static_cast<gx::Node*>(this), static_cast<gx::Node*>(_bodyNode.get()),
                           static_cast<gx::Node*>(_frontSprite.get()), static_cast<gx::Node*>(_backgroundSprite.get()),
                           static_cast<gx::Node*>(_bodySprite.get()), static_cast<gx::Node*>(_mouthFrontSprite.get()),
                           static_cast<gx::Node*>(_mouthSprite.get()), static_cast<gx::Node*>(_headNode.get())})
        if (node) node->pause();
}

void BottomFish::resumeAll() {
    for (gx::Node* node : {static_cast<gx::Node*>(this), static_cast<gx::Node*>(_bodyNode.get()),
                           static_cast<gx::Node*>(_frontSprite.get()), static_cast<gx::Node*>(_backgroundSprite.get()),
                           static_cast<gx::Node*>(_bodySprite.get()), static_cast<gx::Node*>(_mouthFrontSprite.get()),
                           static_cast<gx::Node*>(_mouthSprite.get()), static_cast<gx::Node*>(_headNode.get())})
        if (node) node->resume();
}
