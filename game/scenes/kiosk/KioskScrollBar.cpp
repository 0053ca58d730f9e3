#include "game/scenes/kiosk/KioskScrollBar.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/QMUtils.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <algorithm>
#include <cmath>

namespace {

std::shared_ptr<gx::Sprite> kioskScrollBarEmptySprite() {
    auto sprite = QMUtils::createSpriteFromFrame("empty_general_hud.png");
    if (sprite) sprite->setAnchorPoint(gx::Vec2::ZERO);
    return sprite;
}

void fadeTo(gx::Node* node, unsigned char opacity) {
    node->stopAllActions();
    node->runAction(gx::EaseSineOut::create(gx::FadeTo::create(0.1f, opacity)));
}

// The track: a rail as wide as the handle with a margin, reaching past the
// handle at the first and the last dot; an opaque dark well in a steel frame,
// so that it reads as the slot the handle rides in, the customers driving by
// pass behind it rather than show through it cut into a strip, and the handle
// never overhangs it.
// The handle's box is 46 points, drawn 6 points larger on every side.
constexpr float kHandleSize = 58;
constexpr float kTrackMargin = 3;
constexpr float kTrackWidth = kHandleSize + 2 * kTrackMargin;
// The corner of the nine-part plate is the size its pieces are drawn at.
constexpr float kTrackCorner = 10;

} // namespace

float KioskScrollBar::railWidth() {
    return kTrackWidth;
}

unsigned char KioskScrollBar::opacityFor(float ratio) {
    return static_cast<unsigned char>(ratio * 255);
}

std::shared_ptr<KioskScrollBar> KioskScrollBar::create() {
    auto bar = qm_node_allocator<KioskScrollBar>::create();
    if (bar) bar->initScrollBar();
    return bar;
}

void KioskScrollBar::initScrollBar() {
    _dotOpacityDragging = 0.5f;
    _dotOpacityResting = 0.3f;
    _handleOpacityDragging = 0.9f;
    _handleOpacityResting = 0.7f;
    _dots.clear();
    _track = ScalableBgSprite::create("scroll_bar_rail", kTrackWidth, kTrackWidth, kTrackCorner, 0);
    if (_track) {
        _track->setVisible(false);
        addChild(_track.get());
    }
    _dotsHolder = kioskScrollBarEmptySprite();
    if (_dotsHolder) addChild(_dotsHolder);
    _handleHolder = kioskScrollBarEmptySprite();
    if (_handleHolder) addChild(_handleHolder);
    _handle = ButtonGraphics::create(96);
    if (_handle) {
        QMUtils::setCascadeOpacityRecursiveShared(_handle, true);
        if (_handleHolder) _handleHolder->addChild(_handle.get());
        _handle->setOpacity(opacityFor(_handleOpacityResting));
        // The handle's lamp and grip: the page dot it stands on glows over
        // it, so the current page reads lit among the dim others, and the
        // ridges show it is there to be taken and dragged. A child of the
        // handle, it grows and fades with it.
        _handleLight = QMUtils::createSpriteFromFrame("scroll_bar_dot_lit.png");
        if (_handleLight) {
            _handle->addChild(_handleLight.get(), 20);
            _handleLight->setPosition(0, 0);
        }
    }
}

std::shared_ptr<ButtonData> KioskScrollBar::createTouchButton(int buttonId) {
    _touchButton = ButtonData::create();
    if (_touchButton) _touchButton->setupWithRect(gx::Rect(-30, -200, 100, 250), _dotsHolder, nullptr, buttonId);
    return _touchButton;
}

void KioskScrollBar::setPageCount(int pageCount, float availableLength) {
    _spacing = 40;
    _pageCount = pageCount;
    float dotScale = 1;
    if ((pageCount - 1) * 40.0f > availableLength && pageCount > 0) {
        _spacing = std::round(availableLength / pageCount);
        dotScale = _spacing / 40 * 0.5f + 0.5f;
    }
    const float range = scrollRange();
    if (_touchButton) _touchButton->touchRect = gx::Rect(-30, -50 - range, 160, range + 100);
    if (_track) {
        _track->setSize(kTrackWidth, range + kTrackWidth);
        _track->setPosition(0, -range / 2);
        _track->setVisible(pageCount > 0);
    }
    for (const auto& dot : _dots) dot->removeFromParent();
    _dots.clear();
    for (int i = 0; i < pageCount; ++i) {
        auto dot = QMUtils::createSpriteFromFrame("scroll_bar_dot.png");
        if (!dot) continue;
        addChild(dot);
        _dots.push_back(dot);
        dot->setOpacity(opacityFor(_dotOpacityResting));
        dot->setScale(dotScale);
        dot->setPosition(0, -_spacing * i);
    }
}

void KioskScrollBar::beginDrag() {
    if (_handle) _handle->setScale(1.2f);
    _dragging = true;
    for (const auto& dot : _dots) fadeTo(dot.get(), opacityFor(_dotOpacityDragging));
    if (_handle) fadeTo(_handle.get(), opacityFor(_handleOpacityDragging));
}

void KioskScrollBar::endDrag() {
    if (_handle) _handle->setScale(1.0f);
    _dragging = false;
    for (const auto& dot : _dots) fadeTo(dot.get(), opacityFor(_dotOpacityResting));
    if (_handle) fadeTo(_handle.get(), opacityFor(_handleOpacityResting));
}

void KioskScrollBar::dragToPosition(const gx::Vec2& location) {
    if (!_handleHolder) return;
    const gx::Vec2 local = convertToNodeSpace(location);
    const float range = scrollRange();
    _handleHolder->setPosition(0, std::clamp(local.y, -std::max(range, 0.0f), 0.0f));
}

float KioskScrollBar::scrollRange() const {
    return _spacing * static_cast<float>(_pageCount - 1);
}

void KioskScrollBar::setScrollRatio(float ratio) {
    if (_handleHolder) _handleHolder->setPosition(0, -std::round(scrollRange() * ratio));
}

float KioskScrollBar::scrollRatio() const {
    if (_pageCount == 0 || _spacing == 0 || !_handleHolder) return 0;
    const float r = -_handleHolder->getPositionY() / scrollRange();
    if (std::isnan(r)) return 1;
    if (r < 0) return 0;
    if (r > 1) return 1;
    return r;
}
