#include "game/ui/widgets/ButtonGraphics.h"

#include "engine/scene/Sprite.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/ButtonCatalogue.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <cmath>

namespace {

constexpr float kBoxPad = 12;
constexpr float kBoxCorner = 24;
const gx::Color3B kDisabledGrey{90, 90, 90};

std::function<std::string()>& giftPackIconSource() {
    static std::function<std::string()> source;
    return source;
}

std::shared_ptr<gx::Node> newHolder() {
    auto node = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (node) {
        node->setAnchorPoint(gx::Vec2(0, 0));
        node->setPosition(gx::Vec2(0, 0));
    }
    return node;
}

} // namespace

void ButtonGraphics::setGiftPackIconSource(std::function<std::string()> source) {
    giftPackIconSource() = std::move(source);
}

std::shared_ptr<ButtonGraphics> ButtonGraphics::create(int type) {
    auto button = qm_node_allocator<ButtonGraphics>::create();
    if (!button || !button->initWithButtonType(type)) return nullptr;
    return button;
}

bool ButtonGraphics::initWithButtonType(int type) {
    scheduleUpdate();
    buttonType = type;
    shineOpacity = 0.25f;
    const ButtonLook& look = buttonLookForType(type);
    buttonColor = look.color;
    setAnchorPoint(gx::Vec2(0, 0));

    root = newHolder();
    if (!root) return false;
    addChild(root);

    switch (look.background) {
    case ButtonBackground::None:
        if (auto empty = QMUtils::createSpriteFromFrame("empty_general_hud.png")) root->addChild(empty.get());
        break;
    case ButtonBackground::Squeezer:
        if (auto squeezer = QMUtils::createSpriteFromFrame("button_upgrade_squeezer.png"))
            root->addChild(squeezer.get());
        break;
    case ButtonBackground::Round:
    case ButtonBackground::RoundBig: {
        const bool big = look.background == ButtonBackground::RoundBig;
        roundBackground = QMUtils::createSpriteFromFrame(big ? "round_button_bg_big.png" : "round_button_bg.png");
        if (roundBackground) {
            root->addChild(roundBackground.get());
            roundBackground->setOpacity(static_cast<uint8_t>(look.opacity * 255));
            roundBackground->setColor(look.color);
        }
        auto effect =
            QMUtils::createSpriteFromFrame(big ? "round_button_bg_effects_big.png" : "round_button_bg_effects.png");
        if (effect) {
            root->addChild(effect.get());
            effect->setScale(look.roundScale);
        }
        if (roundBackground) roundBackground->setScale(look.roundScale);
        break;
    }
    case ButtonBackground::Box:
        background = ScalableBgSprite::create("generic_button_bg", 100, 100, kBoxCorner, 0);
        if (background) {
            background->setOpacityRatio(look.opacity);
            background->setColor(look.color);
            root->addChild(background.get());
        }
        border = ScalableBgSprite::create(look.smallBorder ? "generic_button_s_border" : "generic_button_border", 100,
                                          100, kBoxCorner, 0);
        if (border) root->addChild(border.get());
        break;
    }

    iconHolder = newHolder();
    if (iconHolder) root->addChild(iconHolder.get(), 10);

    ButtonIconLook iconLook = look.icon;
    if (type == 7) {
        const std::string packIcon = giftPackIconSource() ? giftPackIconSource()() : std::string();
        if (!packIcon.empty()) {
            iconLook.name = packIcon;
            iconLook.scale = 1;
        }
    }
    if (!iconLook.name.empty()) {
        icon = QMUtils::createSpriteWithAnchor(iconLook.name, iconLook.position, iconLook.anchor, iconLook.scale);
        if (icon) {
            icon->setOpacity(iconLook.opacity);
            if (iconHolder) iconHolder->addChild(icon.get());
        }
    }
    if (!look.secondIcon.name.empty()) {
        secondaryIcon =
            QMUtils::createSpriteWithScale(look.secondIcon.name, look.secondIcon.position, look.secondIcon.scale);
        if (secondaryIcon) {
            if (iconHolder) iconHolder->addChild(secondaryIcon.get());
            secondaryIcon->setVisible(false);
            secondaryIcon->setOpacity(look.secondIcon.opacity);
        }
    }

    captionHolder = newHolder();
    if (captionHolder) addChild(captionHolder);

    if (look.caption != ButtonCaptionKind::None && captionHolder) {
        std::string text;
        if (look.caption == ButtonCaptionKind::TextKey)
            text = TextManager::getInstance()->getText(look.text);
        else if (look.caption == ButtonCaptionKind::Literal)
            text = look.text;
        const int align = look.captionLeft ? 0 : 1;
        if (look.fontKind == 11) {
            altCaption = TextContainer::create(text, 11, false, align, 1, look.captionScale, look.captionMaxWidth());
            if (altCaption) {
                captionHolder->addChild(altCaption.get());
                altCaption->setPosition(look.captionPosition);
            }
        } else {
            caption = TextContainer::create(text, 0, true, align, 1, look.captionScale, look.captionMaxWidth());
            if (caption) {
                captionHolder->addChild(caption.get());
                caption->setPosition(look.captionPosition);
                caption->setTextColor(look.captionColor);
            }
        }
    }

    if (look.background == ButtonBackground::Box) {
        if (look.shine >= 0) {
            shineOpacity = look.shine;
            shine = ScalableBgSprite::create("generic_button_shine", 100, 100, kBoxCorner, 0);
            if (shine) {
                shine->setOpacityRatio(shineOpacity);
                root->addChild(shine.get());
            }
        }
        layoutForSize(look.width, look.height);
    } else if (look.background == ButtonBackground::Round || look.background == ButtonBackground::RoundBig) {
        const bool big = look.background == ButtonBackground::RoundBig;
        if (auto roundShine =
                QMUtils::createSpriteFromFrame(big ? "round_button_shine_big.png" : "round_button_shine.png")) {
            root->addChild(roundShine.get());
            roundShine->setScale(look.roundScale);
        }
    }

    touchRect = gx::Rect(-look.width / 2, -look.height / 2, look.width, look.height);
    return true;
}

void ButtonGraphics::layoutForSize(float w, float h) {
    if (background) background->setSize(w + kBoxPad, h + kBoxPad);
    if (border) border->setSize(w + kBoxPad, h + kBoxPad);
    // Tenths in double, so that 40 % of 160 is exactly 64 before rounding up.
    const double boxHeight = static_cast<double>(h) + kBoxPad;
    double shineHeight = std::ceil(boxHeight * 4.0 / 10.0 + 24);
    if (static_cast<long>(shineHeight) % 2 != 0) shineHeight += 1;
    if (shine) {
        shine->setSize(w + kBoxPad, static_cast<float>(shineHeight));
        shine->setPosition(gx::Vec2(0, static_cast<float>(std::floor((boxHeight * 6.0 / 10.0 - 24) / 2))));
    }
}

void ButtonGraphics::update(float dt) {
    gx::Node::update(dt);
    if (captionHolder && root) {
        captionHolder->setScaleX(root->getScaleX());
        captionHolder->setScaleY(root->getScaleY());
    }
}

void ButtonGraphics::setText(const std::string& text) {
    if (caption) caption->setText(text);
    if (altCaption) altCaption->setText(text);
}

void ButtonGraphics::setOpacityRatio(float ratio) {
    if (background) background->setOpacityRatio(ratio);
    if (roundBackground) roundBackground->setOpacity(static_cast<uint8_t>(ratio * 255));
}

void ButtonGraphics::setButtonColor(const gx::Color3B& colour) {
    if (background) background->setColor(colour);
    if (roundBackground) roundBackground->setColor(colour);
}

void ButtonGraphics::showDisabledIcon() {
    if (icon) icon->setVisible(false);
    if (secondaryIcon) secondaryIcon->setVisible(true);
}

void ButtonGraphics::showNormalIcon() {
    if (icon) icon->setVisible(true);
    if (secondaryIcon) secondaryIcon->setVisible(false);
}

void ButtonGraphics::hideSecondaryIcon() {
    if (secondaryIcon) secondaryIcon->setVisible(false);
}

void ButtonGraphics::showSecondaryIcon() {
    if (secondaryIcon) secondaryIcon->setVisible(true);
}

void ButtonGraphics::hideFrame() {
    if (background) background->setVisible(false);
    if (border) border->setVisible(false);
    if (shine) shine->setVisible(false);
    if (captionHolder) captionHolder->setVisible(false);
    if (iconHolder) iconHolder->setVisible(false);
}

void ButtonGraphics::setDisabledLook() {
    showDisabledIcon();
    setButtonColor(kDisabledGrey);
    setOpacityRatio(0.5f);
    if (shine) shine->setOpacityRatio(shineOpacity * 0.5f);
    if (border) border->setOpacityRatio(0.5f);
    if (caption) caption->setOpacityRatio(0.5f);
    if (altCaption) altCaption->setOpacityRatio(0.5f);
}

void ButtonGraphics::setEnabledLook() {
    showNormalIcon();
    setButtonColor(buttonColor);
    setOpacityRatio(1);
    if (border) border->setOpacityRatio(1);
    if (shine) shine->setOpacityRatio(shineOpacity);
    if (caption) caption->setOpacityRatio(1);
    if (altCaption) altCaption->setOpacityRatio(1);
}
