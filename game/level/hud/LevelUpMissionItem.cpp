/*
 * Draws a mission row: background, title, icon, a progress bar with a preview bar under it, count
 * and check mark. initWithIcon settles the width from the row type first, because the bar, icon
 * and check mark are laid out from it, and sets the progress last, when the parts it writes to
 * exist. After that, setProgress and previewProgress send ratios from 0 to 1 to two bar
 * controllers; the first value of each is set at once and later ones are tweened.
 */
#include "game/level/hud/LevelUpMissionItem.h"

#include "engine/text/Label.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/ui/widgets/ProgressBarController.h"

#include <algorithm>
#include <cstdio>

namespace {

// An empty sprite stands in for a missing frame, so the layout code needs no null checks.
std::shared_ptr<gx::Sprite> levelUpMissionItemFrameSprite(const std::string& frame) {
    if (auto sprite = QMUtils::createSpriteFromFrame(frame)) return sprite;
    return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
}

// An invisible group node: its children are placed around its origin and are shown, hidden or
// moved together.
std::shared_ptr<gx::Sprite> holder() {
    auto sprite = levelUpMissionItemFrameSprite("empty_general_hud.png");
    sprite->setAnchorPoint(gx::Vec2(0, 0));
    return sprite;
}

// Gives null when the font label cannot be made, so users of the count and target labels check
// both.
std::shared_ptr<gx::Label> numberLabel(float scale, const gx::Vec2& anchor) {
    auto label = qm_node_allocator<gx::Label>::hold(
        gx::Label::createWithBMFont("double_font.fnt", "", gx::TextHAlignment::LEFT, 0, gx::Vec2(0, 0)));
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(gx::Vec2(0, 0));
    label->setScale(scale);
    return label;
}

// A target of 0 counts as full, which also avoids the division. 3 of 4 gives 0.75, and 6 of 4 is
// held at 1.
float ratioOf(int value, int target) {
    if (target == 0) return 1.0f;
    return std::clamp(static_cast<float>(value) / static_cast<float>(target), 0.0f, 1.0f);
}

} // namespace

std::shared_ptr<LevelUpMissionItem> LevelUpMissionItem::create(const std::shared_ptr<gx::Node>& icon, int progress,
                                                               int target, int rowType, const std::string& title) {
    auto* object = new (std::nothrow) qm_node_allocator<LevelUpMissionItem>();
    if (!object) return nullptr;
    std::shared_ptr<LevelUpMissionItem> row = qm_node_allocator<LevelUpMissionItem>::wrap(object);
    object->retain();
    object->autorelease();
    if (!row->initWithSpriteFrameName("empty_general_hud.png")) return nullptr;
    row->initWithIcon(icon, progress, target, rowType, title);
    return row;
}

void LevelUpMissionItem::initWithIcon(const std::shared_ptr<gx::Node>& icon, int progress, int target, int rowType,
                                      const std::string& title) {
    setAnchorPoint(gx::Vec2(0, 0));
    _content = holder();
    addChild(_content.get());
    _rowType = rowType;
    _barWidth = 226;
    _barOffsetX = 18;
    const char* background = "mission_background_small.png";
    if (rowType == 0)
        background = "mission_background_big.png";
    else if (rowType == 1)
        background = "mission_background_big_with_title.png";
    else if (rowType == 2)
        _barWidth = 100;
    _background = levelUpMissionItemFrameSprite(background);
    _content->addChild(_background.get());

    // Reads _barWidth while it builds, so the row type has to be handled before this call.
    _progressPart = createProgressPart();
    _progressPart->setPosition(gx::Vec2(_barOffsetX, 0));
    _content->addChild(_progressPart.get());

    // Row types other than 1 get an empty text, even when a title was passed.
    _titleText =
        TextContainer::create(!title.empty() && rowType == 1 ? title : std::string(), 0, true, 1, 1, 0.3f, 180);
    if (_titleText) {
        _titleText->setPosition(gx::Vec2(4, 30));
        _titleText->setOpacityRatio(0.6f);
        _content->addChild(_titleText.get());
    }
    const float labelScale = rowType == 2 ? 0.3f : 0.4f;
    // The count is anchored at its right edge and the target at its left, so both can be placed at
    // one x and meet there as "3/5".
    _countLabel = numberLabel(labelScale, gx::Vec2(1, 0.4f));
    _targetLabel = numberLabel(labelScale, gx::Vec2(0, 0.4f));
    for (const auto& label : {_countLabel, _targetLabel})
        if (label) _content->addChild(label.get());

    setIcon(icon);

    _checkMark = levelUpMissionItemFrameSprite("check_mark.png");
    // Ten units inside the bar's right end: 226 / 2 + 18 - 10 = 121 for the wide bar.
    _checkMark->setPosition(gx::Vec2(_barWidth / 2 + _barOffsetX - 10, 0));
    _checkMark->setVisible(false);
    _content->addChild(_checkMark.get());

    // Has to stay last: it uses the check mark and the overlay without null checks.
    setProgress(progress, target);
}

// The order of adding sets what lies on top: the frame, the preview bar, the progress bar, then
// the overlay for a finished row.
std::shared_ptr<gx::Sprite> LevelUpMissionItem::createProgressPart() {
    const float w = _barWidth;
    auto part = holder();
    // The frame: two borders and the stretched middle.
    auto addFrame = [&](gx::Node* into, const char* border, const char* slice) {
        auto left = levelUpMissionItemFrameSprite(border);
        left->setAnchorPoint(gx::Vec2(0.153846f, 0.5f));
        left->setPosition(gx::Vec2(-w / 2, 0));
        into->addChild(left.get());
        auto right = levelUpMissionItemFrameSprite(border);
        right->setAnchorPoint(gx::Vec2(0.153846f, 0.5f));
        right->setPosition(gx::Vec2(w / 2, 0));
        // The right end is the left picture mirrored, and its anchor is mirrored with it, so both
        // ends reach equally far out.
        right->setScaleX(-1);
        into->addChild(right.get());
        auto middle = levelUpMissionItemFrameSprite(slice);
        middle->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
        // The middle is stretched to fill what the two ends leave: a width of 226 gives a scale of
        // 20.4, a width of 100 gives 7.8.
        middle->setScaleX((w - 22) / 10);
        into->addChild(middle.get());
    };
    addFrame(part.get(), "mission_progress_bg_border.png", "mission_progress_bg_slice.png");

    // The preview bar under the progress bar, each driven by a controller.
    auto addBar = [&](const char* border, const char* slice) {
        auto info = std::make_shared<ProgressBarInfo>();
        info->endWidth = 10;
        info->sliceWidth = 10;
        // One unit narrower than the frame on either side.
        info->barWidth = w - 2;
        info->leftEndSprite = levelUpMissionItemFrameSprite(border);
        info->rightEndSprite = levelUpMissionItemFrameSprite(border);
        info->sliceSprite = levelUpMissionItemFrameSprite(slice);
        for (const auto& end : {info->leftEndSprite, info->rightEndSprite})
            end->setAnchorPoint(gx::Vec2(0.230769f, 0.5f));
        info->sliceSprite->setAnchorPoint(gx::Vec2(0, 0.5f));
        for (const auto& piece : {info->sliceSprite, info->leftEndSprite, info->rightEndSprite})
            part->addChild(piece.get());
        auto controller = ProgressBarController::create(info);
        if (controller) {
            // The controller hangs on the row while the pieces it drives are children of the bar
            // part, so hiding it does not hide them.
            addChild(controller.get());
            controller->setVisible(false);
            controller->setBarWidthRatio(0);
        }
        return controller;
    };
    _previewController = addBar("mission_progress_ghost_border.png", "mission_progress_ghost_slice.png");
    _progressController = addBar("mission_progress_normal_border.png", "mission_progress_normal_slice.png");

    _completeOverlay = holder();
    addFrame(_completeOverlay.get(), "mission_progress_complete_border.png", "mission_progress_complete_slice.png");
    part->addChild(_completeOverlay.get());
    return part;
}

void LevelUpMissionItem::setProgress(int progress, int target) {
    // Progress past the target is shown as the target: 7 of 5 reads "5/5".
    int shown = std::min(progress, target);
    // An empty mission, 0 of 0, is shown as a finished "1/1".
    if (shown == 0 && target == 0) shown = target = 1;
    shown = std::max(shown, 0);
    // Kept after the limits were applied; previewProgress adds to this value.
    _shownProgress = shown;
    _target = target;

    const bool done = shown >= target;
    // Row type 2 never gets a check mark; the overlay alone tells that it is done.
    _checkMark->setVisible(done && _rowType != 2);
    _completeOverlay->setVisible(done);
    // The count stays opaque when done: faded to half over the complete
    // bar its white letters all but vanished into the gold, and the check
    // mark already tells the row is done.
    for (const auto& label : {_countLabel, _targetLabel})
        if (label) label->setOpacity(255);

    if (_countLabel && _targetLabel) {
        char text[32];
        std::snprintf(text, sizeof text, "%d", shown);
        _countLabel->setString(text);
        std::snprintf(text, sizeof text, "/%d", target);
        _targetLabel->setString(text);
        // Centres the two texts as one on the bar. With drawn widths of 10 and 30 the meeting
        // point is 18 + (10 - 30) / 2 = 8, so the text runs from -2 to 38, around 18.
        const float x = _barOffsetX + (_countLabel->getContentSize().width * _countLabel->getScaleX() -
                                       _targetLabel->getContentSize().width * _targetLabel->getScaleX()) /
                                          2;
        _countLabel->setPositionX(x);
        _targetLabel->setPositionX(x);
    }

    if (!_progressController) return;
    const float ratio = ratioOf(shown, target);
    // The first call comes from initWithIcon, so a new row opens at its value instead of growing
    // from 0.
    if (!_progressShown) {
        _progressShown = true;
        _progressController->setBarWidthRatio(ratio);
    } else {
        _progressController->tweenBarToWidthWithRatio(ratio, 0.2f);
    }
}

// Replaces the icon; a null argument just takes the old one away.
void LevelUpMissionItem::setIcon(const std::shared_ptr<gx::Node>& icon) {
    if (_icon) _icon->removeFromParent();
    _icon = icon;
    if (!_icon) return;
    _icon->setScale(1.0f);
    // Left of the bar's end: 18 - 113 - 28 = -123 for the wide bar, 18 - 50 - 20 = -52 for row
    // type 2.
    _icon->setPosition(gx::Vec2(_barOffsetX - _barWidth / 2 - (_rowType == 2 ? 20.0f : 28.0f), 0));
    _content->addChild(_icon.get());
    _iconScale = _icon->getScale();
}

// Moves the preview bar alone; the numbers and the stored progress stay. With 3 of 5 shown, an
// extra of 1 gives 0.8 and an extra of 4 is held at 1.
void LevelUpMissionItem::previewProgress(int extra) {
    if (!_previewController) return;
    const float ratio = ratioOf(_shownProgress + extra, _target);
    if (!_previewShown) {
        _previewShown = true;
        _previewController->setBarWidthRatio(ratio);
    } else {
        _previewController->tweenBarToWidthWithRatio(ratio, 0.2f);
    }
}
