#include "game/ui/widgets/BuyButton.h"

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/ButtonCatalogue.h"
#include "game/ui/widgets/ScalableBgSprite.h"

namespace {

const char* const kAmountFont = "double_font.fnt";

struct PriceLayout {
    int currencyKind;
    float labelScale;
    float offset;
    // The amount sits at (W/2 + offset, 0) unless fixed.
    bool fixedPosition;
    gx::Vec2 position;
    gx::Vec2 anchor;
};

PriceLayout layoutForType(int type) {
    const gx::Vec2 right(1, 0.4f);
    switch (type) {
    case 33:
    case 54:
        return {1, 0.6f, -58, false, {}, right};
    case 49:
        return {0, 0.75f, -58, false, {}, right};
    case 50:
        return {0, 0.5f, -50, false, {}, right};
    case 53:
    case 155:
        return {0, 0.6f, -58, false, {}, right};
    case 58:
        return {1, 0.4f, -42, false, {}, right};
    case 59:
        return {1, 0.65f, -68, false, {}, right};
    case 61:
        return {2, 0.5f, 0, true, {0, 0}, {0.5f, 0.4f}};
    case 158:
        return {1, 0.65f, -112, true, {0, 10}, right};
    case 161:
        return {-1, 0.5f, -70, false, {}, right};
    default:
        return {1, 0.5f, -50, false, {}, right};
    }
}

std::shared_ptr<gx::Label> buyAmountLabel(gx::TextHAlignment alignment) {
    return qm_node_allocator<gx::Label>::hold(gx::Label::createWithBMFont(kAmountFont, "", alignment));
}

} // namespace

std::shared_ptr<BuyButton> BuyButton::create(int buttonType, int amount) {
    auto button = qm_node_allocator<BuyButton>::create();
    if (!button || !button->initWithButtonType(buttonType, amount)) return nullptr;
    return button;
}

BuyButton::~BuyButton() {
    if (spinner) spinner->stopAllActions();
}

bool BuyButton::initWithButtonType(int type, int amount) {
    if (!ButtonGraphics::initWithButtonType(type)) return false;
    price = amount;
    playsPurchaseSound = true;
    const PriceLayout layout = layoutForType(type);
    const float width = buttonLookForType(type).width;
    if (layout.currencyKind != -1) currencyKind = layout.currencyKind;
    labelScale = layout.labelScale;
    captionFontSize = 25;
    const gx::Vec2 amountPosition = layout.fixedPosition ? layout.position : gx::Vec2(width / 2 + layout.offset, 0);

    captionLabel = QMUtils::createSystemFontLabel("", "Helvetica-Bold", 25);
    if (captionLabel && captionHolder) {
        captionHolder->addChild(captionLabel.get());
        captionLabel->setPosition(amountPosition);
        captionLabel->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
        captionLabel->setVisible(false);
    }
    priceLabel = buyAmountLabel(gx::TextHAlignment::RIGHT);
    if (priceLabel && captionHolder) {
        captionHolder->addChild(priceLabel.get());
        priceLabel->setScale(labelScale);
        priceLabel->setAnchorPoint(layout.anchor);
        priceLabel->setPosition(amountPosition);
    }
    priceMaxWidth = width + layout.offset - 16;
    centreLabel = buyAmountLabel(gx::TextHAlignment::CENTER);
    if (centreLabel && captionHolder) {
        captionHolder->addChild(centreLabel.get());
        centreLabel->setScale(labelScale);
        centreLabel->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
        centreLabel->setPosition(gx::Vec2(0, amountPosition.y));
        centreLabel->setVisible(false);
    }
    layoutRatio = 0.5f;

    lockPlate = ScalableBgSprite::create("shop_number_bg", 140, 36, 10, 0);
    if (lockPlate) {
        addChild(lockPlate);
        lockPlate->setPosition(gx::Vec2(-6, 0));
        lockPlate->setColor(gx::Color3B(0, 0, 0));
        lockPlate->setOpacityRatio(0.4f);
        lockPlate->setVisible(false);
    }
    lockText = TextContainer::create("", 0, true, 1, 1, labelScale * 0.65f, 120);
    if (lockText) {
        addChild(lockText);
        lockText->setVisible(false);
        lockText->setPosition(gx::Vec2(-8, 0));
    }
    lockIcon = QMUtils::createSpriteWithScale("general_hud_lock.png", gx::Vec2(64, 4), 0.5f);
    if (lockIcon) {
        addChild(lockIcon.get());
        lockIcon->setVisible(false);
    }
    maxUpgradeText = TextContainer::createMultiline("", 3, true, 1, 1, labelScale * 0.8f, 200);
    if (maxUpgradeText) {
        addChild(maxUpgradeText);
        maxUpgradeText->setVisible(false);
    }
    extraLabel = buyAmountLabel(gx::TextHAlignment::CENTER);
    if (extraLabel) {
        addChild(extraLabel.get());
        extraLabel->setScale(labelScale);
        extraLabel->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
        extraLabel->setVisible(false);
    }
    spinner = QMUtils::createSpriteAtPosition("small_loader_icon.png", gx::Vec2(0, 0));
    if (spinner) {
        addChild(spinner.get());
        spinner->runAction(gx::RepeatForever::create(gx::RotateBy::create(1.0f, 360.0f)));
        spinner->setVisible(false);
    }
    refreshAmount();
    return true;
}

void BuyButton::refreshAmount() {
    if (iconHolder) iconHolder->setVisible(true);
    if (priceLabel) {
        priceLabel->setString(formatString("%d", price));
        scaleLabelToFitWidth(priceLabel, priceMaxWidth, labelScale);
    }
    if (centreLabel) centreLabel->setVisible(false);
}

void BuyButton::setPrice(int amount) {
    if (amount > 0) noPriceMode = false;
    price = amount;
    busy = false;
    for (gx::Node* node : {static_cast<gx::Node*>(captionLabel.get()), static_cast<gx::Node*>(maxUpgradeText.get()),
                           static_cast<gx::Node*>(lockText.get()), static_cast<gx::Node*>(lockIcon.get()),
                           static_cast<gx::Node*>(lockPlate.get()), static_cast<gx::Node*>(extraLabel.get())})
        if (node) node->setVisible(false);
    for (gx::Node* node : {static_cast<gx::Node*>(priceLabel.get()), iconHolder.get(), root.get()})
        if (node) node->setVisible(true);
    if (spinner) spinner->setVisible(false);
    refreshAmount();
}

void BuyButton::setCaptionText(const std::string& text) {
    if (!caption) {
        setText(text);
        return;
    }
    setPrice(0);
    for (gx::Node* node :
         {static_cast<gx::Node*>(priceLabel.get()), static_cast<gx::Node*>(captionLabel.get()), iconHolder.get()})
        if (node) node->setVisible(false);
    ButtonGraphics::setText(text);
}

void BuyButton::setText(const std::string& text) {
    setPrice(0);
    if (priceLabel) priceLabel->setVisible(false);
    if (captionLabel) {
        captionLabel->setVisible(true);
        captionLabel->setString(text);
    }
}

void BuyButton::setLockedUntilLevel(int level) {
    busy = true;
    if (lockText) {
        lockText->setText(
            formatString(TextManager::getInstance()->getText("TEXT_SHOP_UNLOCKS_AT_LEVEL").c_str(), level));
        lockText->setVisible(true);
    }
    if (lockIcon) lockIcon->setVisible(true);
    if (lockPlate) lockPlate->setVisible(true);
    for (gx::Node* node : {static_cast<gx::Node*>(captionLabel.get()), static_cast<gx::Node*>(priceLabel.get()),
                           iconHolder.get(), root.get()})
        if (node) node->setVisible(false);
}

void BuyButton::showMaxUpgrade() {
    busy = true;
    if (maxUpgradeText) {
        maxUpgradeText->setText(TextManager::getInstance()->getText("TEXT_BUY_BUTTON_MAX_UPGRADE"));
        maxUpgradeText->setVisible(true);
    }
    for (gx::Node* node : {static_cast<gx::Node*>(captionLabel.get()), static_cast<gx::Node*>(priceLabel.get()),
                           iconHolder.get(), root.get()})
        if (node) node->setVisible(false);
}

void BuyButton::showLoader() {
    if (spinner) spinner->setVisible(true);
    busy = true;
    for (gx::Node* node : {static_cast<gx::Node*>(captionLabel.get()), static_cast<gx::Node*>(caption.get()),
                           iconHolder.get(), root.get()})
        if (node) node->setVisible(false);
}

void BuyButton::hideLoader() {
    if (spinner) spinner->setVisible(false);
    busy = false;
    for (gx::Node* node : {static_cast<gx::Node*>(captionLabel.get()), static_cast<gx::Node*>(caption.get()),
                           iconHolder.get(), root.get()})
        if (node) node->setVisible(true);
}

void BuyButton::setDisabledLook() {
    ButtonGraphics::setDisabledLook();
    if (priceLabel) priceLabel->setOpacity(127);
}

void BuyButton::setEnabledLook() {
    ButtonGraphics::setEnabledLook();
    if (priceLabel) priceLabel->setOpacity(255);
}
