/*
 * Draws the reticle as two children of one node, a background sprite and a radial timer wrapped
 * round the fill sprite. The fade calls mostly just set flags; the per-frame update turns those
 * flags into one opacity ratio and writes it to both children. The power setter drives the fill
 * percentage and decides when both children pulse.
 */
#include "game/world/objects/Crosshair.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/ProgressTimer.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/level/Level.h"

#include <algorithm>

std::shared_ptr<Crosshair> Crosshair::create() {
    auto* object = new (std::nothrow) qm_node_allocator<Crosshair>();
    if (!object) return nullptr;
    std::shared_ptr<Crosshair> held = qm_node_allocator<Crosshair>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithSpriteFrameName("empty.png") || !held->init()) return nullptr;
    return held;
}

bool Crosshair::init() {
    setAnchorPoint(gx::Vec2(0, 0));
    // Starts full but not pulsing; the pulse waits for a call to setPower or startPulse.
    _power = 1;
    _pulsing = false;
    if (DebugVariables::getInstance()->crosshairAimMode) {
        // The alternative aiming shows the large reticle.
        _background = QMUtils::createSpriteFromFrame("crosshair_bg.png");
        _fill = QMUtils::createSpriteFromFrame("crosshair_full.png");
    } else {
        // The bright areas (city and lagoon) get a white ring.
        auto info = LevelInfo::levelInfoForLevel(GameState::getInstance()->currentLevel);
        const int theme = info ? info->theme : 0;
        _background = QMUtils::createSpriteFromFrame(theme == 3 || theme == 4 ? "crosshair_bg_50_white.png"
                                                                              : "crosshair_bg_50.png");
        _fill = QMUtils::createSpriteFromFrame("crosshair_full_50.png");
    }
    if (!_background || !_fill) return false;
    addChild(_background.get());
    _minOpacityRatio = 0;
    _halfOpacityRatio = 0.4f;
    _baseScale = 0.9f;
    setScale(_baseScale);
    _fillTimer = gx::ProgressTimer::create(_fill.get());
    if (!_fillTimer) return false;
    _fillTimer->setPercentage(100);
    addChild(_fillTimer);
    applyOpacity();
    scheduleUpdate();
    return true;
}

// Dimming wins over fading in, and with neither flag set the ratio falls. Steps are per call and
// ignore the elapsed time: from 1 the dim state goes 0.88, then 0.784, closing on 0.4 from either
// side.
void Crosshair::update(float) {
    if (_fadingToHalf)
        _opacityRatio += (_halfOpacityRatio - _opacityRatio) * 0.2f;
    else if (_fadingIn)
        _opacityRatio = std::min(1.0f, _opacityRatio + 0.15f);
    else
        _opacityRatio = std::max(_minOpacityRatio, _opacityRatio - 0.15f);
    applyOpacity();
}

void Crosshair::applyOpacity() {
    // The cast truncates, so 0.15 gives 38; the ratio has to stay within 0..1 to fit the byte.
    const auto opacity = static_cast<uint8_t>(_opacityRatio * 255);
    if (_fillTimer) _fillTimer->setOpacity(opacity);
    if (_background) _background->setOpacity(opacity);
}

void Crosshair::fadeIn() {
    _fadingIn = true;
    _fadingToHalf = false;
}

void Crosshair::fadeToHalf() {
    // _fadingIn may stay set, since update tests the dim flag first.
    _fadingToHalf = true;
}

void Crosshair::fadeOut(bool immediately) {
    _fadingIn = false;
    _fadingToHalf = false;
    if (immediately) {
        _opacityRatio = _minOpacityRatio;
        applyOpacity();
    }
}

// Clamps to 0..1, and a value of 1 or more pulses: 1.3 shows a 100 percent fill with the pulse,
// 0.5 a 50 percent fill without it.
void Crosshair::setPower(float power) {
    if (power > 1) {
        startPulse();
        power = 1;
    } else if (power < 0) {
        power = 0;
        stopPulse();
    } else if (power == 1) {
        startPulse();
    } else {
        stopPulse();
    }
    _power = power;
    if (_fillTimer) _fillTimer->setPercentage(power * 100);
}

void Crosshair::startPulse() {
    // Lets setPower be called every frame at full charge without restarting the animation.
    if (_pulsing) return;
    _pulsing = true;
    for (gx::Node* node : {static_cast<gx::Node*>(_background.get()), static_cast<gx::Node*>(_fillTimer)}) {
        if (!node) continue;
        // Drops a settle action still running from stopPulse, which would fight the pulse over the
        // scale.
        node->stopActionByTag(kPulseTag);
        auto* pulse = gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.2f, 0.85f)),
                                 gx::EaseSineInOut::create(gx::ScaleTo::create(0.2f, 1.0f)), nullptr));
        pulse->setTag(kPulseTag);
        node->runAction(pulse);
    }
}

void Crosshair::stopPulse() {
    if (!_pulsing) return;
    _pulsing = false;
    for (gx::Node* node : {static_cast<gx::Node*>(_background.get()), static_cast<gx::Node*>(_fillTimer)}) {
        if (!node) continue;
        node->stopActionByTag(kPulseTag);
        // The pulse can stop at any scale, so each child is eased back to 1; the shared tag lets
        // the next startPulse cancel this.
        auto* settle = gx::EaseSineOut::create(gx::ScaleTo::create(0.05f, 1.0f));
        settle->setTag(kPulseTag);
        node->runAction(settle);
    }
}
