/*
 * Plays a short animation for each pick-up with sprites that clean up after themselves. A call
 * adds up to two children, an icon chosen by item id and a plus-one picture, and each runs its own
 * sequence ending in RemoveSelf. No list or timer is kept, so pick-ups close together simply
 * overlap.
 */
#include "game/world/objects/PickUpIndicator.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/QMUtils.h"

std::shared_ptr<PickUpIndicator> PickUpIndicator::create() {
    auto* object = new (std::nothrow) qm_node_allocator<PickUpIndicator>();
    if (!object) return nullptr;
    std::shared_ptr<PickUpIndicator> held = qm_node_allocator<PickUpIndicator>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithSpriteFrameName("empty.png")) return nullptr;
    held->setAnchorPoint(gx::Vec2(0, 0));
    return held;
}

std::string PickUpIndicator::iconFrameForItem(int itemId) {
    switch (itemId) {
    case 5:
        return "tranquilizer_ammo_icon.png";
    case 7:
        return "tesla_ammo_icon.png";
    case 8:
        return "freezer_ammo_icon.png";
    case 18:
        return "trap_normal_icon.png";
    case 19:
        return "trap_flying_icon.png";
    default:
        // Any id without a case of its own shows the net icon, so a new item needs a case here.
        return "net_ammo_icon.png";
    }
}

void PickUpIndicator::addPickedUpItemWithId(int itemId) {
    // A sprite that cannot be made skips only its own half of the notice.
    if (auto icon = QMUtils::createSpriteFromFrame(iconFrameForItem(itemId))) {
        addChild(icon.get());
        icon->setPosition(-38, 0);
        icon->setScale(0.5f);
        icon->setOpacity(0);
        // The icon stays in place: it swells to 1.2 and settles at 1.0 in 0.2 s, holds for 0.15 s
        // and fades in 0.2 s, 0.55 s in all.
        icon->runAction(gx::Sequence::create(
            gx::Spawn::create(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1.2f)),
                                                   gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 1.0f)), nullptr),
                              gx::FadeTo::create(0.1f, 255), nullptr),
            gx::DelayTime::create(0.15f), gx::EaseSineIn::create(gx::FadeTo::create(0.2f, 0)), gx::RemoveSelf::create(),
            nullptr));
    }
    if (auto plus = QMUtils::createSpriteFromFrame("plus_one_ammo.png")) {
        addChild(plus.get());
        plus->setPosition(10, -100);
        plus->setScale(0.5f);
        plus->setOpacity(0);
        // This one climbs 100 points in 0.2 s while it swells, and is gone after 0.3 + 0.1 + 0.2 =
        // 0.6 s, just after the icon.
        plus->runAction(gx::Sequence::create(
            gx::Spawn::create(gx::EaseSineOut::create(gx::MoveTo::create(0.2f, gx::Vec2(10, 0))),
                              gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.2f)),
                                                   gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 1.0f)), nullptr),
                              gx::FadeTo::create(0.2f, 255), nullptr),
            gx::DelayTime::create(0.1f), gx::EaseSineIn::create(gx::FadeTo::create(0.2f, 0)), gx::RemoveSelf::create(),
            nullptr));
    }
}
