/*
 * Builds a label from two children, a bitmap-font number and an icon, both set up once from the
 * amount and the icon index. Either child may be missing without making the creation fail, so
 * users of the getters must expect null.
 */
#include "game/kiosk/KioskCashAnimation.h"

#include "engine/base/Log.h"
#include "engine/text/Label.h"
#include "game/app/QMUtils.h"

#include <string>

namespace {

const char* const kIconFrames[6] = {"cash_amount_icon_currency.png", "resPowerIcon.png", "resSmeltingIcon.png",
                                    "reslaboratoryIcon.png",         "resWaterIcon.png", "resweapons.png"};

} // namespace

const char* KioskCashAnimation::iconFrame(int iconIndex) {
    // The table starts at index -1, hence the shift by one: -1 reads entry 0 and 4 reads entry 5.
    return iconIndex >= -1 && iconIndex <= 4 ? kIconFrames[iconIndex + 1] : nullptr;
}

std::shared_ptr<KioskCashAnimation> KioskCashAnimation::create(int amount, int iconIndex) {
    auto label = qm_node_allocator<KioskCashAnimation>::create();
    if (!label || !label->initWithAmount(amount, iconIndex)) return nullptr;
    return label;
}

bool KioskCashAnimation::initWithAmount(int amount, int iconIndex) {
    _amount = amount;
    _iconIndex = iconIndex;
    // Lets a fade run on the label reach the number and the icon too.
    setCascadeOpacityEnabled(true);
    _number = qm_node_allocator<gx::Label>::hold(gx::Label::createWithBMFont("double_font.fnt", std::to_string(amount)));
    if (_number) {
        // The number ends just left of the icon; both are centred on the origin.
        _number->setAnchorPoint(gx::Vec2(1.0f, 0.4f));
        // With the anchor at its right edge, the number grows leftwards as digits are added and
        // keeps clear of the icon at x 22.
        _number->setScale(0.5f);
        _number->setPosition(gx::Vec2(0, 0));
        addChild(_number.get());
    }
    const char* frame = iconFrame(iconIndex);
    if (!frame) {
        gx::logAt(gx::LogLevel::Warning, "flying amount: icon %d is not one of -1..4, none shown", iconIndex);
        return true;
    }
    _icon = QMUtils::createSpriteFromFrame(frame);
    if (_icon) {
        _icon->setScale(iconIndex < 0 ? 0.7f : 0.45f);
        _icon->setPosition(gx::Vec2(22, 0));
        addChild(_icon.get());
    }
    return true;
}
