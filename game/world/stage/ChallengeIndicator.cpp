/*
 * Keeps two icons in one container and shows one of them at a time. Motion is split over the nodes
 * so that it doesn't collide: the container rocks without end and carries the pops and the hiding,
 * while the icons themselves only grow in once through animateIn. The pops carry a tag, which lets
 * a state change replace a pop without stopping the rocking. After hideAndRemoveIcon, activate and
 * deactivate do nothing.
 */
#include "game/world/stage/ChallengeIndicator.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/QMUtils.h"

std::shared_ptr<ChallengeIndicator> ChallengeIndicator::create(bool gameVariant) {
    auto* object = new (std::nothrow) qm_node_allocator<ChallengeIndicator>();
    if (!object) return nullptr;
    std::shared_ptr<ChallengeIndicator> held = qm_node_allocator<ChallengeIndicator>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithVariant(gameVariant)) return nullptr;
    return held;
}

ChallengeIndicator::~ChallengeIndicator() {
    // A piece is still null if init failed before making it.
    for (gx::Node* piece :
         {_container.get(), static_cast<gx::Node*>(_activeIcon.get()), static_cast<gx::Node*>(_inactiveIcon.get())})
        if (piece) piece->stopAllActions();
}

bool ChallengeIndicator::initWithVariant(bool gameVariant) {
    if (!gx::Node::init()) return false;
    _container = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    addChild(_container.get());
    // A missing frame gives a plain sprite instead, so that activate and deactivate can use both
    // icons without null checks.
    auto icon = [](const char* frame) {
        if (auto sprite = QMUtils::createSpriteFromFrame(frame)) return sprite;
        return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
    };
    _inactiveIcon =
        icon(gameVariant ? "challenge_pointer_icon_game_deactive.png" : "challenge_pointer_icon_deactive.png");
    _container->addChild(_inactiveIcon.get());
    _activeIcon = icon(gameVariant ? "challenge_pointer_icon_game.png" : "challenge_pointer_icon.png");
    _container->addChild(_activeIcon.get());
    // deactivate ignores an indicator that is not active, so the flag is raised first to make the
    // call take effect. The pointer starts out inactive at full size, with no pop.
    _active = true;
    deactivate(true);
    const float swing = gameVariant ? 2.0f : 6.0f;
    _container->runAction(gx::RepeatForever::create(gx::Sequence::create(
        gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, -swing)), gx::DelayTime::create(0),
        gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, swing)), gx::DelayTime::create(0), nullptr)));
    return true;
}

// Goes past the normal size and settles: 1.2 on activation or 0.8 on deactivation, then back to
// 1.0, in 0.18 s altogether.
void ChallengeIndicator::popTo(float scale) {
    gx::Sequence* pop = gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.08f, scale)),
                                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, 1.0f)), nullptr);
    pop->setTag(kPopTag);
    _container->runAction(pop);
}

void ChallengeIndicator::activate(bool immediately) {
    if (_removed || _active) return;
    _active = true;
    _inactiveIcon->setVisible(false);
    _activeIcon->setVisible(true);
    _container->stopActionByTag(kPopTag);
    if (immediately)
        _container->setScale(1.0f);
    else
        popTo(1.2f);
}

void ChallengeIndicator::deactivate(bool immediately) {
    if (_removed || !_active) return;
    _active = false;
    _inactiveIcon->setVisible(true);
    _activeIcon->setVisible(false);
    _container->stopActionByTag(kPopTag);
    if (immediately)
        _container->setScale(1.0f);
    else
        popTo(0.8f);
}

void ChallengeIndicator::animateIn() {
    if (_animatedIn) return;
    _animatedIn = true;
    // Both icons grow, the hidden one too, so that a later switch shows it at full size.
    for (const auto& icon : {_inactiveIcon, _activeIcon}) {
        icon->setScale(0);
        icon->runAction(gx::EaseSineOut::create(gx::ScaleTo::create(0.05f, 1.0f)));
    }
}

void ChallengeIndicator::hideIcon() {
    _container->stopActionByTag(kPopTag);
    _container->runAction(gx::EaseSineIn::create(gx::ScaleTo::create(0.05f, 0)));
}

void ChallengeIndicator::showIcon() {
    _container->stopActionByTag(kPopTag);
    _container->runAction(gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 1.0f)));
}

void ChallengeIndicator::shrinkIcon() {
    hideIcon();
}

void ChallengeIndicator::popIcon() {
    showIcon();
}

void ChallengeIndicator::hideAndRemoveIcon() {
    if (_removed) return;
    // Set before the shrinking starts, so that no state change in those 0.05 s begins a pop that
    // would scale the container up again.
    _removed = true;
    if (!_container) return;
    _container->stopActionByTag(kPopTag);
    _container->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.05f, 0)),
                                               gx::CallFunc::create([this] { removeFromParentAndCleanup(true); }),
                                               nullptr));
}
