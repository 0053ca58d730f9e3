/*
 * Keeps two totals: _total counts an amount as soon as addCoinWithNumber is called, the label only
 * when the flying number lands 0.1 s later. The coin is made with the first amount and placed
 * again whenever the label's text changes. The challenge pointer exists only if the coins
 * challenge is running when init is called, and it follows through update until
 * handOverChallengePointer gives it away. detachCoins gives up the coin in the same way.
 */
#include "game/world/stage/CoinCollectIndicator.h"

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/save/GameData.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/world/stage/FrontGraphicsHolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

std::shared_ptr<CoinCollectIndicator> CoinCollectIndicator::create() {
    auto* object = new (std::nothrow) qm_node_allocator<CoinCollectIndicator>();
    if (!object) return nullptr;
    std::shared_ptr<CoinCollectIndicator> held = qm_node_allocator<CoinCollectIndicator>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->init()) return nullptr;
    return held;
}

bool CoinCollectIndicator::init() {
    if (!initWithSpriteFrameName("empty.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _total = 0;
    auto* label = gx::Label::createWithBMFont("number_font.fnt", "", gx::TextHAlignment::LEFT);
    if (!label) return false;
    _totalLabel = qm_node_allocator<gx::Label>::hold(label);
    _totalLabel->setAnchorPoint(gx::Vec2(0.5f, 0.55f));
    addChild(_totalLabel.get(), 1);
    _totalLabel->setColor(gx::Color3B(255, 210, 0));
    if (GameData::hasInstance() && GameData::getInstance()->isCoinsChallengeRunning()) {
        _challengePointer = ChallengeIndicator::create(true);
        if (_challengePointer) {
            _challengePointer->setScale(1);
            _challengePointer->animateIn();
            _challengePointer->activate(false);
            if (auto front = FrontGraphicsHolder::getInstance()) front->addIndicatorChild(_challengePointer);
        }
    }
    scheduleUpdate();
    return true;
}

void CoinCollectIndicator::update(float) {
    // The pointer is not a child of this counter, so it has to be moved along every frame.
    if (_challengePointer) _challengePointer->setPosition(getPosition() + gx::Vec2(0, 40));
}

void CoinCollectIndicator::placeCoin() {
    if (!_coinSprite || !_totalLabel) return;
    // The label is centred on x = 0, so half its width is the distance to its left edge. The half
    // is cut to whole units: a width of 45 gives 22, and the coin goes to x = -38.
    const int halfWidth = static_cast<int>(_totalLabel->getContentSize().width / 2);
    _coinSprite->setPosition(float(-16 - halfWidth), 0);
}

void CoinCollectIndicator::addCoinWithNumber(int amount) {
    // The number flies in; arriving, it adds itself to whatever the total
    // shows then, so that amounts in quick succession all count.
    if (auto* flying = gx::Label::createWithBMFont("number_font.fnt", std::to_string(amount))) {
        addChild(flying);
        flying->setOpacity(153);
        flying->setColor(gx::Color3B(255, 210, 0));
        flying->setPosition(0, -50);
        // Adds to the shown number rather than copying _total, which already includes amounts
        // still in flight: with 5 on the label, a landing 3 makes it 8. The flying label goes
        // last, because its text is read first.
        auto arrive = [this, flying] {
            if (_totalLabel) {
                const int shown = std::atoi(_totalLabel->getString().c_str());
                const int carried = std::atoi(flying->getString().c_str());
                _totalLabel->setString(std::to_string(shown + carried));
                // Drops a bump still running, so that quick arrivals don't scale the label with
                // two actions at once; the new one ends at 1.0 from whatever size it finds.
                _totalLabel->stopAllActions();
                _totalLabel->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.05f, 1.2f)),
                                                            gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 1.0f)),
                                                            nullptr));
                placeCoin();
            }
            flying->removeFromParent();
        };
        flying->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::MoveTo::create(0.1f, gx::Vec2(0, 0))),
                                               gx::CallFunc::create(arrive), nullptr));
    }
    // Has to be tested before the amount is added below. A total above zero keeps the coin from
    // being made again after detachCoins has dropped it.
    if (_total == 0 && !_coinSprite) {
        _coinSprite = QMUtils::createSpriteFromFrame("empty.png");
        if (_coinSprite) {
            _coinSprite->setScale(0);
            addChild(_coinSprite.get(), 1);
            _coinSprite->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.15f, 1.0f)));
            if (auto coin = QMUtils::createSpriteFromFrame("empty.png")) {
                std::vector<gx::SpriteFrame*> frames;
                // Frames the cache doesn't have are skipped. With all 21 present a turn takes 21 x
                // 0.02 = 0.42 s. The spin runs on an inner sprite, which leaves the outer one for
                // scaling and placing.
                for (int i = 0; i <= 20; ++i) {
                    char name[32];
                    std::snprintf(name, sizeof name, "gameplay_coin_0%d.png", i);
                    if (auto* frame = gx::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
                        frames.push_back(frame);
                }
                if (!frames.empty())
                    if (auto* spin = gx::Animation::createWithSpriteFrames(frames, 0.02f))
                        coin->runAction(gx::RepeatForever::create(gx::Animate::create(spin)));
                _coinSprite->addChild(coin.get());
            }
            placeCoin();
        }
    }
    _total += amount;
    if (_challengePointer) _challengePointer->setItemCount(_total);
}

void CoinCollectIndicator::handOverChallengePointer() {
    if (!_challengePointer) return;
    if (auto front = FrontGraphicsHolder::getInstance()) front->registerChallengeIndicator(_challengePointer);
    // From here on update no longer moves the pointer, and later amounts no longer change its item
    // count.
    _challengePointer.reset();
}

void CoinCollectIndicator::detachCoins() {
    if (!_coinSprite) return;
    auto holder = FrontGraphicsHolder::getInstance();
    // Taken while the coin still has its parent; converted to the holder's space below, it keeps
    // the coin at the same spot on screen.
    const gx::Vec2 world = _coinSprite->getParent()
                               ? _coinSprite->getParent()->convertToWorldSpace(_coinSprite->getPosition())
                               : _coinSprite->getPosition();
    _coinSprite->removeFromParent();
    if (holder) {
        holder->addChild(_coinSprite.get(), 8);
        _coinSprite->setPosition(holder->convertToNodeSpace(world));
        // It rises toward the HUD's counter and goes.
        _coinSprite->runAction(
            gx::Sequence::create(gx::Spawn::create(gx::EaseSineIn::create(gx::MoveBy::create(0.3f, gx::Vec2(0, 60))),
                                                   gx::FadeOut::create(0.3f), nullptr),
                                 gx::RemoveSelf::create(), nullptr));
    }
    // The member keeps the coin alive between its two parents, so it is let go only here.
    _coinSprite.reset();
}
