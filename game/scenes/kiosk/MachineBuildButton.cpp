/*
 * Shows a machine's button in one of three states, locked, buyable or bought, by switching the
 * visibility of pieces that are built once. The row of stars is the exception: changing their
 * number rebuilds them and resizes the button. New full stars start out visible, so the level has
 * to be set again after the number of stars.
 */
#include "game/scenes/kiosk/MachineBuildButton.h"

#include "engine/scene/Sprite.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <cmath>

namespace {

constexpr float kStarScale = 0.8f;

} // namespace

std::shared_ptr<MachineBuildButton> MachineBuildButton::create(int buttonType, int starCount) {
    auto button = qm_node_allocator<MachineBuildButton>::create();
    if (!button) return nullptr;
    button->initWithButtonType(buttonType, starCount);
    return button;
}

MachineBuildButton::~MachineBuildButton() {
    lockText.reset();
    buyCaption.reset();
    lockBackdrop.reset();
    upgradeIcon.reset();
    fullStars.clear();
    emptyStars.clear();
}

// Both stars share one spot and the full one is added last, so it covers the empty one until it is
// hidden. They are stored together or not at all, which keeps the two lists matched by index. Only
// the width takes scaleX.
void MachineBuildButton::addStarPair(float x, float scaleX) {
    if (!iconHolder) return;
    auto empty = QMUtils::createSpriteFromFrame("small_upgrade_star_empty.png");
    auto full = QMUtils::createSpriteFromFrame("small_upgrade_star_full.png");
    if (!empty || !full) return;
    for (const auto& star : {empty, full}) {
        star->setPosition(x, 0);
        star->setScale(scaleX, kStarScale);
        iconHolder->addChild(star.get());
    }
    emptyStars.push_back(empty);
    fullStars.push_back(full);
}

// Stars are centred on starOffsetX: three of them stand at 2, 15 and 28 beside the icon at -24.
// Type 14 has no icon, so its three stand at -13, 0 and 13.
void MachineBuildButton::initWithButtonType(int type, int n) {
    ButtonGraphics::initWithButtonType(type);
    buttonType = type;
    fullStars.clear();
    emptyStars.clear();
    starSpacing = 13;
    starOffsetX = 15;
    if (type == 14) {
        starOffsetX = 0;
    } else {
        upgradeIcon = QMUtils::createSpriteFromFrame("upgrade_icon.png");
        if (upgradeIcon && iconHolder) {
            iconHolder->addChild(upgradeIcon.get());
            upgradeIcon->setPosition((5 - n) * 13 / 2.0f - 37, 0);
            upgradeIcon->setScale(kStarScale);
        }
    }
    for (int i = 0; i < n; ++i) addStarPair(std::ceil(starOffsetX + 13 * i - 13 * (n - 1) / 2.0f), kStarScale);
    backdropSize = gx::Size(140, 70);
    // Solid, so that the machine behind does not show through the words.
    lockBackdrop = createSolidPlate(backdropSize.width, backdropSize.height, gx::Color3B(0, 0, 0), 0.3f);
    if (lockBackdrop) addChild(lockBackdrop);
    lockText = TextContainer::createMultiline("", 3, true, 1, 1, 0.28f, 118);
    if (lockText) addChild(lockText);
    buyCaption =
        TextContainer::create(TextManager::getInstance()->getText("TEXT_SHOP_BUY_ITEM"), 3, true, 1, 1, 0.4f, 118);
    if (buyCaption && captionHolder) captionHolder->addChild(buyCaption.get());
}

void MachineBuildButton::setStars(int n) {
    // The holder keeps its children alive, so clearing the lists alone would leave the old stars
    // on screen.
    for (const auto& star : emptyStars) star->removeFromParent();
    for (const auto& star : fullStars) star->removeFromParent();
    emptyStars.clear();
    fullStars.clear();
    // Up to ten stars keep the spacing of 13. Twelve would need 156 points, so f is about 0.91,
    // the spacing rounds to 12 and the stars narrow to match. With n at 0 the division is never
    // reached.
    const float f = 13.0f * n > 142 ? 142 / (13.0f * n) : 1;
    const float s = std::round(13 * f);
    for (int i = 0; i < n; ++i) addStarPair(std::ceil(s * i - s * (n - 1) / 2 + starOffsetX), kStarScale * f);
    if (upgradeIcon) upgradeIcon->setPosition((5 - n) * s / 2 - 37, 0);
    // The extra width leaves room for the icon, except on type 14: five stars give 123 points, or
    // 91 without it. The touch area follows the same width, centred on the button.
    const float width = n * s + (buttonType == 14 ? 26 : 58);
    layoutForSize(width, 52);
    touchRect = gx::Rect(-width / 2, -26, width, 52);
}

// Level 2 of 5 shows the first two full stars. Zero shows none, and a level above the count shows
// all.
void MachineBuildButton::setLevel(int level) {
    for (size_t i = 0; i < fullStars.size(); ++i) fullStars[i]->setVisible(static_cast<int>(i) < level);
}

// Each of the three state methods sets the same six pieces, so they can follow one another in any
// order. The translated text is the format string and must take one integer; it is filled in here,
// so a new level needs a new call.
void MachineBuildButton::showAsLocked(int playerLevel) {
    if (root) root->setVisible(false);
    if (iconHolder) iconHolder->setVisible(false);
    if (captionHolder) captionHolder->setVisible(false);
    if (buyCaption) buyCaption->setVisible(false);
    if (lockText) {
        lockText->setVisible(true);
        lockText->setText(formatString(
            TextManager::getInstance()->getText("TEXT_KIOSK_SQUEEZER_UNLOCKS_AT_LEVEL").c_str(), playerLevel));
    }
    if (lockBackdrop) lockBackdrop->setVisible(true);
}

void MachineBuildButton::showAsBuyable() {
    if (root) root->setVisible(true);
    if (iconHolder) iconHolder->setVisible(false);
    // The buy caption hangs in this holder, so both have to be visible for it to show.
    if (captionHolder) captionHolder->setVisible(true);
    if (buyCaption) buyCaption->setVisible(true);
    if (lockText) lockText->setVisible(false);
    if (lockBackdrop) lockBackdrop->setVisible(false);
}

void MachineBuildButton::showAsBought() {
    if (root) root->setVisible(true);
    if (iconHolder) iconHolder->setVisible(true);
    // The holder stays on while the buy caption goes off, so other captions placed in it still
    // show.
    if (captionHolder) captionHolder->setVisible(true);
    if (buyCaption) buyCaption->setVisible(false);
    if (lockText) lockText->setVisible(false);
    if (lockBackdrop) lockBackdrop->setVisible(false);
}
