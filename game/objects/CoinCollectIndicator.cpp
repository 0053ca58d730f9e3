/*
 * Keeps a running coin total in a label with one coin sprite to its left. Each added amount
 * updates the text and then places the coin again, since its position depends on the label's
 * width. Detaching moves the sprite to the front graphics layer, where it fades and removes
 * itself, while the total and label stay here.
 */
#include "game/objects/CoinCollectIndicator.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/text/Label.h"
#include "game/app/Allocators.h"
#include "game/app/QMUtils.h"
#include "game/hud/FrontGraphicsHolder.h"

#include <string>

std::shared_ptr<CoinCollectIndicator> CoinCollectIndicator::create() {
    auto* object = new (std::nothrow) qm_node_allocator<CoinCollectIndicator>();
    if (!object) return nullptr;
    std::shared_ptr<CoinCollectIndicator> held = qm_node_allocator<CoinCollectIndicator>::wrap(object);
    // The retain balances the release that autorelease brings later.
    object->retain();
    object->autorelease();
    if (!held->init()) return nullptr;
    return held;
}

bool CoinCollectIndicator::init() {
    if (!initWithSpriteFrameName("empty.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _total = 0;
    auto* label = gx::Label::createWithBMFont("number_font.fnt", "");
    if (!label) return false;
    _totalLabel = qm_node_allocator<gx::Label>::hold(label);
    _totalLabel->setAnchorPoint(gx::Vec2(0.5f, 0.55f));
    _totalLabel->setColor(gx::Color3B(255, 210, 0));
    addChild(_totalLabel.get(), 1);
    return true;
}

void CoinCollectIndicator::placeCoin() {
    if (!_coinSprite || !_totalLabel) return;
    // Half the width is cut to a whole number: a label 45 wide gives 22, which puts the coin at x
    // = -38.
    const int halfWidth = static_cast<int>(_totalLabel->getContentSize().width / 2);
    _coinSprite->setPosition(float(-16 - halfWidth), 0);
}

void CoinCollectIndicator::addCoinWithNumber(int amount) {
    // Both conditions matter: an amount of 0 leaves the total at 0 but must not make a second
    // coin, and after a detach with a nonzero total no new coin appears.
    if (_total == 0 && !_coinSprite) {
        _coinSprite = QMUtils::createSpriteFromFrame("empty.png");
        if (_coinSprite) {
            _coinSprite->setScale(0);
            addChild(_coinSprite.get(), 1);
            _coinSprite->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.15f, 1.0f)));
        }
    }
    _total += amount;
    if (_totalLabel) _totalLabel->setString(std::to_string(_total));
    placeCoin();
}

void CoinCollectIndicator::detachCoins() {
    if (!_coinSprite) return;
    auto holder = FrontGraphicsHolder::getInstance();
    // The world position has to be taken while the coin still has its parent, whose space it is
    // given in.
    const gx::Vec2 world = _coinSprite->getParent()
                               ? _coinSprite->getParent()->convertToWorldSpace(_coinSprite->getPosition())
                               : _coinSprite->getPosition();
    _coinSprite->removeFromParent();
    if (holder) {
        // The member keeps the coin alive between the two parents. Converting the position to the
        // new parent's space keeps it from jumping on screen.
        holder->addChild(_coinSprite.get(), 8);
        _coinSprite->setPosition(holder->convertToNodeSpace(world));
        // It rises toward the HUD's counter and goes.
        _coinSprite->runAction(
            gx::Sequence::create(gx::Spawn::create(gx::EaseSineIn::create(gx::MoveBy::create(0.3f, gx::Vec2(0, 60))),
                                                   gx::FadeOut::create(0.3f), nullptr),
                                 gx::RemoveSelf::create(), nullptr));
    }
    // Dropped even without a holder; from then on placing the coin does nothing.
    _coinSprite.reset();
}
