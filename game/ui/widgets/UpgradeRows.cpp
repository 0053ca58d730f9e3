/*
 * Builds the rows of an upgrade list, the star bar each row carries, and a separate two-layer
 * gauge. The popup makes the boxes and the buy button first and hands them to the row, which
 * places them and adds its own icon, labels and star bar. Rows start with empty texts, filled in
 * later through setters that lay the line out again. Because the parts of a row hang under
 * different nodes, clearing the list has to detach them one by one.
 */
#include "game/ui/widgets/UpgradeRows.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/PopupController.h"
#include "game/ui/widgets/ScalableBgSprite.h"

#include <algorithm>
#include <cmath>

namespace {

const gx::Color3B kGreenText(90, 235, 90);
const gx::Color3B kWhiteText(255, 255, 255);
constexpr float kStarSpacing = 16;

// With the anchor at the lower left corner, the widget's position is also the origin of its
// children's coordinates, so a child at (0, 0) sits exactly there.
bool initEmptySprite(gx::Sprite& sprite) {
    if (!sprite.initWithSpriteFrameName("empty_popup.png")) return false;
    sprite.setAnchorPoint(gx::Vec2(0, 0));
    return true;
}

} // namespace

// --- star bar -------------------------------------------------------------------

std::shared_ptr<UpgradeProgressBar> UpgradeProgressBar::create(int level, int maxLevel) {
    auto bar = qm_node_allocator<UpgradeProgressBar>::create();
    if (!bar || !bar->initWithLevels(level, maxLevel)) return nullptr;
    return bar;
}

bool UpgradeProgressBar::initWithLevels(int newLevel, int newMaxLevel) {
    if (!initEmptySprite(*this)) return false;
    fullStars.clear();
    fullStars.reserve(10);
    level = newLevel;
    maxLevel = newMaxLevel;
    for (int i = 0; i < maxLevel; ++i) {
        // Half the total width is taken off to centre the row on x = 0: five stars land at -32,
        // -16, 0, 16 and 32, four at -24, -8, 8 and 24.
        const float x = std::ceil(i * kStarSpacing - (maxLevel - 1) * 0.5f * kStarSpacing);
        if (auto empty = QMUtils::createSpriteAtPosition("popup_upgrade_star_empty.png", gx::Vec2(x, 0)))
            addChild(empty.get());
        auto full = QMUtils::createSpriteAtPosition("popup_upgrade_star_full.png", gx::Vec2(x, 0));
        if (!full) continue;
        addChild(full.get());
        fullStars.push_back(full);
    }
    setLevel(level);
    return true;
}

// Clamps at both ends, so with five stars a level of 7 shows five and -1 shows none, and the
// clamped value is stored. The loop runs over the stars actually created, which can be fewer than
// maxLevel when a picture was missing.
void UpgradeProgressBar::setLevel(int newLevel) {
    const int shown = std::max(0, std::min(newLevel, maxLevel));
    for (int i = 0; i < static_cast<int>(fullStars.size()); ++i) fullStars[i]->setVisible(i < shown);
    level = shown;
}

// --- stats gauge -------------------------------------------------------------------

std::shared_ptr<StatsProgressBar> StatsProgressBar::create(float frontTarget, float backTarget, float frontStart,
                                                           float backStart) {
    auto bar = qm_node_allocator<StatsProgressBar>::create();
    if (!bar || !bar->initWithRatios(frontTarget, backTarget, frontStart, backStart)) return nullptr;
    return bar;
}

// Hands two end pieces and a slice to a controller and leaves it at ratio 0 for the caller to set.
// Needs barWidth set beforehand. Returns null when no controller can be made, so callers check
// each fill.
std::shared_ptr<ProgressBarController> StatsProgressBar::makeFill(const gx::Color3B& colour, uint8_t opacity) {
    const gx::Color3B tint = convertColor(colour);
    auto piece = [&](const char* frame, const gx::Vec2& anchor) {
        auto sprite = QMUtils::createSpriteWithAnchor(frame, gx::Vec2(0, 0), anchor, 1.0f);
        if (sprite) {
            sprite->setColor(tint);
            sprite->setOpacity(opacity);
            addChild(sprite.get());
        }
        return sprite;
    };
    auto left = piece("stats_progressbar_border.png", gx::Vec2(0.2222222f, 0.5f));
    auto right = piece("stats_progressbar_border.png", gx::Vec2(0.2222222f, 0.5f));
    auto slice = piece("stats_progressbar_slice.png", gx::Vec2(0, 0.5f));
    auto info = std::make_shared<ProgressBarInfo>();
    info->endWidth = 7;
    info->sliceWidth = 5;
    info->barWidth = barWidth + 14;
    info->sliceSprite = slice;
    info->leftEndSprite = left;
    info->rightEndSprite = right;
    auto controller = ProgressBarController::create(info);
    if (!controller) return nullptr;
    addChild(controller.get());
    controller->setBarWidthRatio(0);
    return controller;
}

bool StatsProgressBar::initWithRatios(float frontTarget, float backTarget, float frontStart, float backStart) {
    if (!initEmptySprite(*this)) return false;
    barWidth = 144;
    const float w = barWidth;
    // The caps extend outwards from the track: the left one is anchored by its right edge at -72,
    // the right one by its left edge at 72, leaving 144 points for the slice between them.
    if (auto left = QMUtils::createSpriteWithAnchor("stats_progressbar_bg_border_left.png", gx::Vec2(-w / 2, 0),
                                                    gx::Vec2(1, 0.5f), 1.0f))
        addChild(left.get());
    if (auto right = QMUtils::createSpriteWithAnchor("stats_progressbar_bg_border_right.png", gx::Vec2(w / 2, 0),
                                                     gx::Vec2(0, 0.5f), 1.0f))
        addChild(right.get());
    if (auto slice = QMUtils::createSpriteAtPosition("stats_progressbar_bg_slice.png", gx::Vec2(0, 0))) {
        slice->setScaleX(w / 5);
        addChild(slice.get());
    }
    // The back fill is added first so that the front one is drawn over it.
    backBar = makeFill(gx::Color3B(50, 100, 40), 204);
    frontBar = makeFill(gx::Color3B(70, 164, 44), 255);
    for (float x : {-w / 2, w / 2}) {
        auto shine = QMUtils::createSpriteWithAnchor("stats_progressbar_shine_border.png", gx::Vec2(x, 0),
                                                     gx::Vec2(1, 0.5f), 1.0f);
        if (!shine) continue;
        // Both shine ends use one picture anchored at its right edge. The negative scale mirrors
        // it about that anchor, so at x = 72 it extends to the right.
        if (x > 0) shine->setScaleX(-1);
        addChild(shine.get());
    }
    if (auto shineSlice = QMUtils::createSpriteAtPosition("stats_progressbar_shine_slice.png", gx::Vec2(0, 0))) {
        shineSlice->setScaleX(w / 5);
        addChild(shineSlice.get());
    }
    if (frontBar) {
        frontBar->setBarWidthRatio(frontStart);
        frontBar->tweenBarToWidthWithRatio(frontTarget, 0.2f);
    }
    if (backBar) {
        backBar->setBarWidthRatio(backStart);
        backBar->tweenBarToWidthWithRatio(backTarget, 0.2f, 0.2f);
    }
    return true;
}

// --- upgrade row ------------------------------------------------------------------

std::shared_ptr<UpgradeBlock> UpgradeBlock::create(const gx::Vec2& position, const std::shared_ptr<gx::Node>& parent,
                                                   const std::shared_ptr<BuyButton>& button,
                                                   const std::shared_ptr<ScalableBgSprite>& fill,
                                                   const std::shared_ptr<ScalableBgSprite>& sheen,
                                                   const std::shared_ptr<ScalableBgSprite>& border,
                                                   const std::shared_ptr<gx::Node>& rowIcon, const std::string& title,
                                                   const Texts& texts, int level, int maxLevel) {
    auto row = qm_node_allocator<UpgradeBlock>::create();
    if (!row ||
        !row->initWithRow(position, parent, button, fill, sheen, border, rowIcon, title, texts, level, maxLevel))
        return nullptr;
    return row;
}

// Fails only when the row's own base sprite can't be made; other missing parts are left out. The
// boxes, the button and the star bar are not added to the row, so they take coordinates based on
// position, while the caption, icon holder and labels are its children and take offsets from it.
bool UpgradeBlock::initWithRow(const gx::Vec2& position, const std::shared_ptr<gx::Node>& parent,
                               const std::shared_ptr<BuyButton>& button, const std::shared_ptr<ScalableBgSprite>& fill,
                               const std::shared_ptr<ScalableBgSprite>& sheen,
                               const std::shared_ptr<ScalableBgSprite>& border,
                               const std::shared_ptr<gx::Node>& rowIcon, const std::string& title, const Texts& texts,
                               int level, int maxLevel) {
    if (!initEmptySprite(*this)) return false;
    setPosition(position);
    buyButton = button;
    parentNode = parent;
    fillBox = fill;
    sheenBox = sheen;
    borderBox = border;
    for (auto& box : {fillBox, sheenBox, borderBox}) {
        if (!box) continue;
        box->setPosition(position);
        box->setSize(472, 148);
    }
    const float x = position.x, y = position.y;
    const gx::Size buttonSize = buyButton ? buyButton->touchRect.size : gx::Size(0, 0);
    if (buyButton) buyButton->setPosition(x + 136, y + 6);

    upgradeCaption = TextContainer::createWithMaxWidth(TextManager::getInstance()->getText("TEXT_SHOP_UPGRADE_ITEM"), 3,
                                                       true, 0.3f, buttonSize.width);
    if (upgradeCaption) {
        addChild(upgradeCaption.get());
        upgradeCaption->setPosition(136, buttonSize.height / 2 + 17);
    }

    iconHolder = QMUtils::createSpriteWithAnchor("empty_popup.png", gx::Vec2(-170, 0), gx::Vec2(0, 0), 1.0f);
    if (iconHolder) {
        addChild(iconHolder.get());
        for (const char* frame : {"upgrade_icon_bg.png", "upgrade_icon_bg_glow.png"})
            if (auto sprite = QMUtils::createSpriteFromFrame(frame)) iconHolder->addChild(sprite.get());
    }

    // At the last level the button sits 10 points higher. The star bar reads the button's position
    // below, so this has to come first. For a row at (100, 200) the button goes to (236, 206) and
    // the bar to (236, 152), or to (236, 216) and (236, 162) at the last level.
    if (level == maxLevel) {
        if (upgradeCaption) upgradeCaption->setVisible(false);
        if (buyButton) buyButton->setPosition(x + 136, y + 16);
    }

    levelBar = UpgradeProgressBar::create(level, maxLevel);
    if (levelBar && parentNode) {
        parentNode->addChild(levelBar.get());
        const gx::Vec2 buttonPosition = buyButton ? buyButton->getPosition() : gx::Vec2(x + 136, y + 6);
        levelBar->setPosition(buttonPosition.x, buttonPosition.y - 54);
    }

    // Needs iconHolder to exist already, and comes after its two background pictures so that the
    // icon is drawn on top of them.
    setIcon(rowIcon);

    // Has to be set before the setters below lay out the line: at its default of 0 the upgrade
    // pair would wrap every time.
    maxLineWidth = 156;
    titleLabel = TextContainer::create(title, 3, true, 0, 2, 0.3f, 156);
    largeTextScale = 0.4f;
    smallTextScale = 0.3f;
    statLabel = TextContainer::create(title, 0, true, 0, 2, largeTextScale, 0);
    statValueLabel = TextContainer::create(title, 0, true, 0, 2, smallTextScale, 0);
    upgradeLabel = TextContainer::create(title, 0, true, 0, 2, largeTextScale, 0);
    upgradeValueLabel = TextContainer::create(title, 0, true, 0, 2, smallTextScale, 0);
    for (auto& label : {titleLabel, statLabel, statValueLabel, upgradeLabel, upgradeValueLabel})
        if (label) addChild(label.get());

    setStatTexts(texts.stat, texts.statValue, false);
    setUpgradeTexts(texts.upgrade, texts.upgradeValue);

    missionPointer = QMUtils::createSpriteAtPosition("mission_pointer_icon_popup.png", gx::Vec2(240, 20));
    if (missionPointer) {
        addChild(missionPointer.get());
        // RotateTo takes absolute angles, so the loop swings between -6 and 6 degrees without
        // drifting. It is started here while the pointer is hidden, so showing it later takes only
        // the visibility flag.
        auto* rock = gx::Sequence::create(
            gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, -6)), gx::DelayTime::create(0),
            gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, 6)), gx::DelayTime::create(0), nullptr);
        missionPointer->runAction(gx::RepeatForever::create(rock));
        missionPointer->setVisible(false);
    }
    return true;
}

// Takes the old icon off its parent before storing the new one, so the holder carries one icon at
// a time. Without a holder the icon is kept but not attached.
void UpgradeBlock::setIcon(const std::shared_ptr<gx::Node>& newIcon) {
    if (icon) icon->removeFromParent();
    icon = newIcon;
    if (icon && iconHolder) iconHolder->addChild(icon.get());
}

void UpgradeBlock::setStatTexts(const std::string& text, const std::string& valueText, bool highlighted) {
    const gx::Color3B colour = highlighted ? kGreenText : kWhiteText;
    if (statLabel) statLabel->setTextColor(colour);
    if (statValueLabel) statValueLabel->setTextColor(colour);
    if (statValueLabel) statValueLabel->setText(valueText);
    if (statLabel) statLabel->setText(text);
    layoutTexts();
}

void UpgradeBlock::setUpgradeTexts(const std::string& text, const std::string& valueText) {
    if (upgradeLabel) {
        upgradeLabel->setTextColor(kGreenText);
        upgradeLabel->setText(text);
    }
    if (upgradeValueLabel) {
        upgradeValueLabel->setTextColor(kGreenText);
        upgradeValueLabel->setText(valueText);
    }
    layoutTexts();
}

// Places each text from the measured width of the one before, so new texts must be set first; does
// nothing unless all five labels exist. With widths 50, 30, 40 and 20 the texts start at -110,
// -58, -18 and 24 and span 154, which fits in 156. Were the last 25 wide, the span of 159 would
// send the upgrade pair to a second line, starting at -110 and -68.
void UpgradeBlock::layoutTexts() {
    if (!titleLabel || !statLabel || !statValueLabel || !upgradeLabel || !upgradeValueLabel) return;
    titleLabel->setPosition(-110, 9);
    statLabel->setPosition(-110, -19);
    const float y = statLabel->getPositionY();
    statValueLabel->setPosition(statLabel->getPositionX() + statLabel->getTextWidth() + 2, y);
    upgradeLabel->setPosition(statValueLabel->getPositionX() + statValueLabel->getTextWidth() + 10, y);
    upgradeValueLabel->setPosition(upgradeLabel->getPositionX() + upgradeLabel->getTextWidth() + 2, y);
    if (upgradeValueLabel->getPositionX() - statLabel->getPositionX() + upgradeValueLabel->getTextWidth() >
        maxLineWidth) {
        // The drop is 14 points plus half the stat text's height: a text 20 high puts the second
        // line at -19 - 14 - 10 = -43.
        upgradeLabel->setPosition(statLabel->getPositionX(), y - 14 - statLabel->getTextHeight() / 2);
        upgradeValueLabel->setPosition(upgradeLabel->getPositionX() + upgradeLabel->getTextWidth() + 2,
                                       upgradeLabel->getPositionY());
    }
}

void UpgradeBlock::showMissionPointer() {
    if (missionPointer) missionPointer->setVisible(true);
}

void UpgradeBlock::hideMissionPointer() {
    if (missionPointer) missionPointer->setVisible(false);
}

// --- the popup's rows ---------------------------------------------------------------

std::shared_ptr<UpgradeBlock> PopupController::addUpgradeBlock(const gx::Vec2& position, int buttonId,
                                                               const std::shared_ptr<gx::Node>& rowIcon,
                                                               const std::string& title, int level, int maxLevel,
                                                               bool plutonium) {
    auto fill = createBoxLayer(1, gx::Vec2(0, 0), 100, 100, -1);
    auto sheen = createBoxLayer(3, gx::Vec2(0, 0), 100, 100, -1);
    auto border = createBoxLayer(2, gx::Vec2(0, 0), 100, 100, -1);
    auto button = addBuyButton(plutonium ? 51 : 50, buttonId, 0);
    // The row goes under _frame but its star bar under _backgroundNode, and _listItems must record
    // the row so that removeAllListItems can find both.
    auto row = UpgradeBlock::create(position, _backgroundNode, button, fill, sheen, border, rowIcon, title,
                                    UpgradeBlock::Texts{}, level, maxLevel);
    if (!row) return nullptr;
    _frame->addChild(row.get());
    _listItems.push_back(row);
    return row;
}

// Removing a row alone would leave its star bar, boxes and button behind, since they are not its
// children. The button came from addBuyButton and goes through removeButton; the other parts are
// detached directly. _listItems still owns each row during the loop, so the pointers read from it
// stay valid until the final clear.
void PopupController::removeAllListItems() {
    for (auto& row : _listItems) {
        if (row->buyButton) removeButton(row->buyButton);
        for (gx::Node* node :
             {static_cast<gx::Node*>(row->fillBox.get()), static_cast<gx::Node*>(row->borderBox.get()),
              static_cast<gx::Node*>(row->sheenBox.get()), static_cast<gx::Node*>(row->iconHolder.get()),
              static_cast<gx::Node*>(row->levelBar.get()), static_cast<gx::Node*>(row.get())})
            if (node) node->removeFromParent();
    }
    _listItems.clear();
}
