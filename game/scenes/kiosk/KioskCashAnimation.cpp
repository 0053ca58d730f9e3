/*
 * Shows an amount as a bitmap-font number with a turning coin or a resource icon at its right.
 * create() makes an empty carrier sprite and passes it to initWithAmount(), which asks
 * resourceIcon() for a picture and falls back to a KioskAnimatedCoin when there is none. Number
 * and marker are children of the carrier, so moving the carrier moves both, and each pops in from
 * scale zero by itself.
 */
#include "game/scenes/kiosk/KioskCashAnimation.h"

#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"

namespace {

constexpr const char* kCashEmptyFrame = "empty_general_hud.png";

// The scale is zeroed before the tween starts, so the node is not drawn at full size first.
// `scale` is the final size and replaces whatever scale the node had before.
void popIn(gx::Node* node, float scale) {
    node->setScale(0);
    node->runAction(gx::EaseSineOut::create(gx::ScaleTo::create(0.15f, scale)));
}

} // namespace

std::shared_ptr<KioskAnimatedCoin> KioskAnimatedCoin::create() {
    auto coin = qm_node_allocator<KioskAnimatedCoin>::create();
    if (!coin || !coin->initWithSpriteFrameName(kCashEmptyFrame)) return nullptr;
    coin->initCoin();
    return coin;
}

// The remainder wraps the count, so each frame number occurs once: start 19 gives 19, 20, 0, 1 and
// so on up to 18.
std::vector<int> KioskAnimatedCoin::frameOrder(int start) {
    std::vector<int> order;
    for (int i = 0; i < kFrameCount; ++i) order.push_back((start + i) % kFrameCount);
    return order;
}

void KioskAnimatedCoin::initCoin() {
    setAnchorPoint(gx::Vec2::ZERO);
    _inner = QMUtils::createSpriteFromFrame(kCashEmptyFrame);
    if (!_inner) return;
    addChild(_inner);
    _inner->setPosition(0, 0);
    _startFrame = static_cast<int>(randomIntBetween(0, kFrameCount - 1));
    std::vector<gx::SpriteFrame*> frames;
    auto* cache = gx::SpriteFrameCache::getInstance();
    int missing = 0;
    for (int n : frameOrder(_startFrame)) {
        if (auto* frame = cache->getSpriteFrameByName(formatString("animated_coin_0%d.png", n)))
            frames.push_back(frame);
        else
            ++missing;
    }
    // A damaged sheet turns through the frames it has.
    if (missing > 0)
        gx::logAt(gx::LogLevel::Warning, "coin: %d of its %d frames are missing, skipped", missing, kFrameCount);
    if (frames.empty()) return;
    _inner->runAction(
        gx::RepeatForever::create(gx::Animate::create(gx::Animation::createWithSpriteFrames(frames, kFrameDelay))));
}

const char* KioskCashAnimation::resourceIcon(int resourceIndex) {
    switch (resourceIndex) {
    case 0:
        return "resPowerIcon.png";
    case 1:
        return "resSmeltingIcon.png";
    case 2:
        return "reslaboratoryIcon.png";
    case 3:
        return "resWaterIcon.png";
    case 4:
        return "resweapons.png";
    default:
        return nullptr;
    }
}

std::shared_ptr<KioskCashAnimation> KioskCashAnimation::create(int amount, int resourceIndex) {
    auto animation = qm_node_allocator<KioskCashAnimation>::create();
    if (!animation) return nullptr;
    // If the empty frame cannot be loaded the node is still returned, but without number, coin or
    // icon; getLabel(), getCoin() and getIcon() then give null.
    if (animation->initWithSpriteFrameName(kCashEmptyFrame)) animation->initWithAmount(amount, resourceIndex);
    return animation;
}

void KioskCashAnimation::initWithAmount(int amount, int resourceIndex) {
    _amount = static_cast<float>(amount);
    _amountInt = amount;
    setAnchorPoint(gx::Vec2::ZERO);
    const char* iconName = resourceIcon(resourceIndex);
    if (!iconName && resourceIndex != -1)
        gx::logAt(gx::LogLevel::Warning, "cash animation: resource %d is not known, shown as coins", resourceIndex);
    gx::Node* marker = nullptr;
    if (!iconName) {
        _coin = KioskAnimatedCoin::create();
        if (_coin) {
            addChild(_coin);
            _coin->setPosition(-15, 0);
            popIn(_coin.get(), 1.0f);
            marker = _coin.get();
        }
    } else {
        _icon = QMUtils::createSpriteFromFrame(iconName);
        if (_icon) {
            addChild(_icon);
            _icon->setPosition(-15, 0);
            popIn(_icon.get(), 0.4f);
            marker = _icon.get();
        }
    }
    _label = gx::Label::createWithBMFont("number_font.fnt", formatString("%d", amount), gx::TextHAlignment::LEFT, 0,
                                         gx::Vec2::ZERO);
    if (!_label) return;
    _label->setAnchorPoint(gx::Vec2(1.0f, 0.55f));
    _label->setPosition(-29, 0);
    // Measured before popIn() zeroes the label's scale; afterwards the width would come out as 0.
    // The label is anchored at its right edge, so a wider number grows to the left and the whole
    // group is moved right to make up for it. A width of 62 gives h = 50: the number ends at 21
    // and the marker stands at 35.
    const float width = _label->getContentSize().width * _label->getScaleX();
    const float h = (width + 38) / 2;
    _label->setPosition(-29 + h, 0);
    if (marker) marker->setPosition(-15 + h, 0);
    addChild(_label);
    popIn(_label, 1.0f);
}
