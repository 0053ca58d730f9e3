/*
 * Builds a HUD marker out of child sprites and changes its state by switching their visibility and
 * running scale actions. Showing, hiding and removal animate the icon itself, while alarm and
 * capture animate the children, so stopping the icon's own actions leaves a running pulse alone.
 * Flags turn repeated calls into no-ops. The state methods use the children without null checks,
 * so initIcon has to run first, as create does.
 */
#include "game/level/hud/HudZombieIcon.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/QMUtils.h"

#include <cmath>

namespace {

std::shared_ptr<gx::Sprite> hudZombieIconFrameSprite(const std::string& frame) {
    if (auto sprite = QMUtils::createSpriteFromFrame(frame)) return sprite;
    return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
}

// One beat takes 0.35 s and the pulse never ends by itself: whoever starts it has to stop the
// node's actions. Each call makes a new action, so the mark and the face each get their own.
gx::ActionInterval* alarmPulse() {
    return gx::RepeatForever::create(gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.15f, 1.1f)),
                                                          gx::EaseSineInOut::create(gx::ScaleTo::create(0.2f, 0.9f)),
                                                          nullptr));
}

} // namespace

std::shared_ptr<HudZombieIcon> HudZombieIcon::create(int, int) {
    auto* object = new (std::nothrow) qm_node_allocator<HudZombieIcon>();
    if (!object) return nullptr;
    std::shared_ptr<HudZombieIcon> icon = qm_node_allocator<HudZombieIcon>::wrap(object);
    object->retain();
    object->autorelease();
    if (!icon->initWithSpriteFrameName("empty_hud.png")) return nullptr;
    if (!icon->initIcon()) return nullptr;
    icon->setAnchorPoint(gx::Vec2(0, 0));
    return icon;
}

bool HudZombieIcon::initIcon() {
    _headIcon = hudZombieIconFrameSprite("normal_zombie_head_icon_1.png");
    _scaredHeadIcon = hudZombieIconFrameSprite("normal_zombie_head_icon_1_scared.png");
    _scaredHeadIcon->setVisible(false);
    _arrow = hudZombieIconFrameSprite("zombie_arrow.png");
    // The anchor lies 0.7 widths outside the picture, so a rotation swings the arrow around the
    // icon's centre instead of spinning it in place.
    _arrow->setAnchorPoint(gx::Vec2(-0.7f, 0.5f));
    _cross = hudZombieIconFrameSprite("zombie_cross.png");
    _cross->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
    _cross->setVisible(false);
    _noticeMark = hudZombieIconFrameSprite("zombie_notice_mark_hud.png");
    _noticeMark->setVisible(false);
    for (const auto& child : {_headIcon, _scaredHeadIcon, _arrow, _cross, _noticeMark}) addChild(child.get());
    // Comes after the children are made, since it writes to the mark and both faces.
    setOnRightSide(true);
    _hidden = true;
    setVisible(false);
    setScale(0.1f);
    return true;
}

// A caught icon refuses to hide, so its cross stays in view. Visibility goes off after the shrink,
// not before it.
void HudZombieIcon::hideIcon() {
    if (_caught || _hidden) return;
    _hidden = true;
    stopAllActions();
    runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.15f, 0.1f)),
                                   gx::CallFunc::create([this] { setVisible(false); }), nullptr));
}

void HudZombieIcon::showIcon() {
    if (!_hidden) return;
    _hidden = false;
    setScale(0.1f);
    setVisible(true);
    // Also drops a hide still in progress, whose last step would otherwise make the icon invisible
    // again.
    stopAllActions();
    runAction(gx::EaseSineOut::create(gx::ScaleTo::create(0.15f, 1.0f)));
}

void HudZombieIcon::startAlarm() {
    _noticeMark->setVisible(true);
    _scaredHeadIcon->setVisible(true);
    _headIcon->setVisible(false);
    _noticeMark->runAction(alarmPulse());
    _scaredHeadIcon->runAction(alarmPulse());
}

void HudZombieIcon::zombieScared() {
    if (_scared) return;
    _scared = true;
    startAlarm();
}

void HudZombieIcon::zombieAlerted() {
    if (_alerted) return;
    _alerted = true;
    startAlarm();
}

void HudZombieIcon::zombieCalmed() {
    if (!_scared && !_alerted) return;
    _noticeMark->setVisible(false);
    _headIcon->setVisible(true);
    _scaredHeadIcon->setVisible(false);
    _noticeMark->stopAllActions();
    _scaredHeadIcon->stopAllActions();
}

void HudZombieIcon::zombieCaught() {
    if (_caught) return;
    _caught = true;
    _cross->setVisible(true);
    _cross->setScale(0.1f);
    _cross->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.2f, 1.0f)));
    _arrow->runAction(gx::EaseSineIn::create(gx::ScaleTo::create(0.15f, 0)));
    // The endless pulse has to stop first, or it would go on setting the scale against the shrink.
    _noticeMark->stopAllActions();
    _noticeMark->runAction(gx::EaseSineIn::create(gx::ScaleTo::create(0.15f, 0)));
    _scaredHeadIcon->stopAllActions();
    _scaredHeadIcon->runAction(gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 1.0f)));
}

void HudZombieIcon::zombieRemoved() {
    stopAllActions();
    runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.15f, 0.1f)),
                                   gx::CallFunc::create([this] { removeFromParentAndCleanup(true); }), nullptr));
}

void HudZombieIcon::setOnRightSide(bool onRightSide) {
    if (_onRightSide == onRightSide) return;
    _onRightSide = onRightSide;
    // The two faces get opposite signs for the same side because their pictures are drawn facing
    // opposite ways.
    _noticeMark->setPosition(gx::Vec2(onRightSide ? -40.0f : 40.0f, 0));
    _scaredHeadIcon->setScaleX(onRightSide ? 1.0f : -1.0f);
    _headIcon->setScaleX(onRightSide ? -1.0f : 1.0f);
}

void HudZombieIcon::pointArrowAt(gx::Vec2& worldPoint) {
    const gx::Vec2 p = convertToNodeSpace(worldPoint);
    worldPoint = p;
    // atan2 counts anticlockwise in radians and the sprite turns clockwise in degrees, hence the
    // minus and the factor. A point straight above, (0, 10), gives -90.
    _arrow->setRotation(-std::atan2(p.y, p.x) * 57.29578f);
}
