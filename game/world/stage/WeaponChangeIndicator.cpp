/*
 * Plays a short icon and name animation for each weapon change after the first. weaponChanged
 * clears whatever the last call left, then builds two new child sprites, each with its own action
 * sequence that ends by taking it off the parent. The two sequences are timed to finish together,
 * so a change to one duration needs a matching change in the other.
 */
#include "game/world/stage/WeaponChangeIndicator.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"

#include <new>

std::shared_ptr<WeaponChangeIndicator> WeaponChangeIndicator::create() {
    auto* object = new (std::nothrow) qm_node_allocator<WeaponChangeIndicator>();
    if (!object) return nullptr;
    std::shared_ptr<WeaponChangeIndicator> held = qm_node_allocator<WeaponChangeIndicator>::wrap(object);
    object->retain();
    object->autorelease();
    // The frame is loaded here because this class's init only sets the anchor and the skip flag.
    if (!held->initWithSpriteFrameName("empty.png") || !held->init()) return nullptr;
    return held;
}

bool WeaponChangeIndicator::init() {
    setAnchorPoint(gx::Vec2(0, 0));
    _skipNextChange = true;
    return true;
}

std::string WeaponChangeIndicator::iconFrameForWeapon(int weapon) {
    switch (weapon) {
    case 4:
        return "net_ammo_icon.png";
    case 5:
        return "tranquilizer_ammo_icon.png";
    case 7:
        return "tesla_ammo_icon.png";
    case 8:
        return "freezer_ammo_icon.png";
    case -2:
        return "";
    default:
        return "harpoon_ammo_icon.png";
    }
}

void WeaponChangeIndicator::weaponChanged(int weapon) {
    // The first call is used up whatever weapon it names, -2 included, before any sound or sprite.
    if (_skipNextChange) {
        _skipNextChange = false;
        return;
    }
    SoundPlayer::getInstance()->playEffect("wpn_change_02.aifc", 1.0f);
    const std::string frame = iconFrameForWeapon(weapon);
    // A change during a running flourish cuts it off at once.
    if (_weaponIcon) {
        // The members still hold the sprites after a finished animation has taken them off the
        // parent, so this also clears up after one that ran to its end.
        _weaponIcon->stopAllActions();
        _weaponIcon->removeFromParent();
        _weaponIcon.reset();
    }
    if (_weaponName) {
        _weaponName->stopAllActions();
        _weaponName->removeFromParent();
        _weaponName.reset();
    }
    // Cleared before the lookup, so a weapon without a record does not keep the previous weapon's
    // name.
    _weaponNameText.clear();
    if (weapon == -2) return;
    if (auto record = ItemsInfo::itemsInfoWithId(weapon))
        _weaponNameText = TextManager::getInstance()->getText(record->gameplayName);

    // The icon pops up from 100 points below and fades in, holds, fades out.
    _weaponIcon = QMUtils::createSpriteFromFrame(frame);
    if (_weaponIcon) {
        addChild(_weaponIcon.get());
        _weaponIcon->setPosition(gx::Vec2(-5, -100));
        _weaponIcon->setScale(0.5f);
        _weaponIcon->setOpacity(0);
        // The callback takes a plain pointer: the action runs on this same sprite, and a shared
        // pointer inside it would make the two keep each other alive while it runs.
        gx::Sprite* icon = _weaponIcon.get();
        // Timeline: 0.2 s for the pop (the scaling, 0.1 up to 1.2 and 0.1 back to 1.0, is the
        // longest part of the spawn), 0.3 s hold and 0.25 s fade, 0.75 s in all.
        _weaponIcon->runAction(gx::Sequence::create(
            gx::Spawn::create(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1.2f)),
                                                   gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 1.0f)), nullptr),
                              gx::FadeTo::create(0.1f, 255),
                              gx::EaseSineOut::create(gx::MoveTo::create(0.1f, gx::Vec2(-5, 0))), nullptr),
            gx::DelayTime::create(0.3f), gx::EaseSineIn::create(gx::FadeTo::create(0.25f, 0)),
            gx::CallFunc::create([icon] { icon->removeFromParent(); }), nullptr));
    }

    // The name grows in beside it a moment later and fades with it.
    _weaponName = TextContainer::create(_weaponNameText, 0, true, 0, 1, 0.5f, 0);
    if (_weaponName) {
        // Lets the container's opacity reach the nodes inside it; otherwise the fades below would
        // not show on the text.
        QMUtils::setCascadeOpacityRecursiveShared(_weaponName, true);
        _weaponName->setAnchorPoint(gx::Vec2(0, 0));
        addChild(_weaponName.get());
        _weaponName->setPosition(gx::Vec2(25, 0));
        _weaponName->setScale(1.1f);
        _weaponName->setOpacity(0);
        gx::Node* name = _weaponName.get();
        // 0.1 s wait, 0.1 s growth, 0.3 s hold and 0.25 s fade also make 0.75 s, so the name
        // leaves together with the icon.
        _weaponName->runAction(
            gx::Sequence::create(gx::DelayTime::create(0.1f),
                                 gx::Spawn::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1.0f)),
                                                   gx::FadeTo::create(0.1f, 255), nullptr),
                                 gx::DelayTime::create(0.3f), gx::EaseSineIn::create(gx::FadeTo::create(0.25f, 0)),
                                 gx::CallFunc::create([name] { name->removeFromParent(); }), nullptr));
    }
}
