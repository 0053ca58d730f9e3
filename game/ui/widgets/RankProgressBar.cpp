/*
 * Builds a rank bar and a rank button out of sprite frames and keeps the bar in step with a rank
 * record. The bar's init lays out the fixed pieces and hands three fill sprites to a
 * ProgressBarController, which sizes them from then on. refresh and showRank copy numbers into the
 * members, and updateCountAndFill turns those members into text, icon position and fill ratio, so
 * they must be set before it runs. The button reads its rank once, in its own init.
 */
#include "game/ui/widgets/RankProgressBar.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <cstdio>

namespace {

// Falls back to a blank sprite when the frame gives none, so init can set anchors, colours and
// parents without testing each piece.
std::shared_ptr<gx::Sprite> rankProgressBarFrameSprite(const std::string& frame) {
    if (auto sprite = QMUtils::createSpriteFromFrame(frame)) return sprite;
    return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
}

const gx::Color3B kBackgroundColour(205, 220, 255);
const gx::Color3B kFillColour(30, 180, 60);

} // namespace

std::shared_ptr<RankProgressBar> RankProgressBar::create() {
    return qm_node_allocator<RankProgressBar>::create();
}

bool RankProgressBar::init() {
    if (!gx::Node::init()) return false;
    const float x0 = _originX;
    const float w = _barWidth;
    // With _originX 20 and _barWidth 280 the left end stands at 20 - 140 + 14 = -106 and the right
    // end at 146. The middle slice, 10 wide, is scaled by (280 - 28) / 10 = 25.2 to 252 and so
    // reaches exactly from one to the other.
    const gx::Vec2 leftEnd(x0 - w / 2 + 14, 0), middle(x0, 0), rightEnd(x0 + w / 2 - 14, 0);
    const float middleScale = (w - 28) / 10;

    // The dim body, the shine over it, and the fill between them.
    struct Piece {
        const char* frame;
        gx::Vec2 position;
        gx::Vec2 anchor;
        float scaleX;
    };
    // Both ends use one picture anchored at its right edge. The scale of -1 mirrors the right one
    // about that edge, so it extends outwards instead of over the middle.
    const Piece body[] = {{"rank_progressbar_end.png", leftEnd, {1, 0.5f}, 1},
                          {"rank_progressbar_piece.png", middle, {0.5f, 0.5f}, middleScale},
                          {"rank_progressbar_end.png", rightEnd, {1, 0.5f}, -1}};
    for (const Piece& p : body) {
        auto sprite = rankProgressBarFrameSprite(p.frame);
        sprite->setAnchorPoint(p.anchor);
        sprite->setPosition(p.position);
        sprite->setScaleX(p.scaleX);
        sprite->setOpacity(76);
        sprite->setColor(kBackgroundColour);
        // The z orders stack the bar: body at -2, fill at 0, shine at 1, badge and count at 2.
        addChild(sprite.get(), -2);
    }
    const Piece shine[] = {{"rank_progressbar_shine_end.png", leftEnd, {1, 0.5f}, 1},
                           {"rank_progressbar_shine_piece.png", middle, {0.5f, 0.5f}, middleScale},
                           {"rank_progressbar_shine_end.png", rightEnd, {1, 0.5f}, -1}};
    for (const Piece& p : shine) {
        auto sprite = rankProgressBarFrameSprite(p.frame);
        sprite->setAnchorPoint(p.anchor);
        sprite->setPosition(p.position);
        sprite->setScaleX(p.scaleX);
        addChild(sprite.get(), 1);
    }

    _fillGroup = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _fillGroup->setAnchorPoint(gx::Vec2(0, 0));
    // The group's origin is the bar's centre, because the controller places the fill sprites
    // around their parent's origin.
    _fillGroup->setPosition(gx::Vec2(x0, 0));
    addChild(_fillGroup.get(), 0);
    _fillLeftEnd = rankProgressBarFrameSprite("rank_progressbar_end.png");
    _fillRightEnd = rankProgressBarFrameSprite("rank_progressbar_end.png");
    _fillPiece = rankProgressBarFrameSprite("rank_progressbar_piece.png");
    for (const auto& end : {_fillLeftEnd, _fillRightEnd}) end->setAnchorPoint(gx::Vec2(0.375f, 0.5f));
    _fillPiece->setAnchorPoint(gx::Vec2(0, 0.5f));
    for (const auto& part : {_fillPiece, _fillLeftEnd, _fillRightEnd}) {
        part->setColor(kFillColour);
        _fillGroup->addChild(part.get());
    }
    auto info = std::make_shared<ProgressBarInfo>();
    info->endWidth = 12.5f;
    info->sliceWidth = 10;
    info->barWidth = w;
    info->sliceSprite = _fillPiece;
    info->leftEndSprite = _fillLeftEnd;
    info->rightEndSprite = _fillRightEnd;
    _fillController = ProgressBarController::create(info);
    if (_fillController) {
        // Hiding the controller does not hide the fill: the sprites it moves are children of
        // _fillGroup.
        _fillController->setVisible(false);
        addChild(_fillController.get());
        _fillController->setBarWidthRatio(0);
    }

    _badgeGroup = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _badgeGroup->setPosition(gx::Vec2(x0 - w / 2 - 15, 0));
    _badgeGroup->setScale(0.7f);
    addChild(_badgeGroup.get(), 2);
    // Both sprites hold a placeholder frame until showRank puts in the frames named by a record.
    _badgeBack = rankProgressBarFrameSprite("empty_general_hud.png");
    _badgeFront = rankProgressBarFrameSprite("empty_general_hud.png");
    _badgeGroup->addChild(_badgeBack.get());
    _badgeGroup->addChild(_badgeFront.get());

    _countLabel = qm_node_allocator<gx::Label>::hold(
        gx::Label::createWithBMFont("number_font.fnt", "", gx::TextHAlignment::CENTER, 0, gx::Vec2(0, 0)));
    if (_countLabel) {
        _countLabel->setAnchorPoint(gx::Vec2(0.5f, 0.46f));
        _countLabel->setScale(_labelScale);
        _countLabel->setPosition(gx::Vec2(_fillGroup->getPositionX() - 20, -1));
        addChild(_countLabel.get(), 2);
    }

    _perfectHuntIcon = rankProgressBarFrameSprite("perfect_hunt_icon.png");
    _iconScale = 0.8f;
    _perfectHuntIcon->setScale(_iconScale);
    addChild(_perfectHuntIcon.get());

    _titleText = TextContainer::create("", 0, true, 1, 2, 0.5f, w);
    if (_titleText) {
        _titleText->setPosition(gx::Vec2(0, _barHeight * 0.5f + 18));
        addChild(_titleText.get());
    }
    return true;
}

void RankProgressBar::refresh(int mode) {
    // Mode 1 with a rank on show works on the numbers already held and loads nothing: 4/10 becomes
    // 5/10, while badge, title and needed count stay as they are.
    if (!_rankInfo || mode != 1) {
        showRank(makeRankInfo(mode));
        return;
    }
    _displayNumber = _rankInfo->totalPoints + 1;
    _current += 1;
    updateCountAndFill(true);
    _shownOnce = true;
}

void RankProgressBar::showRank(const std::shared_ptr<GameDataForRankInfo>& info) {
    // A null record changes nothing, not even _shownOnce, so it does not use up the unanimated
    // first showing.
    if (!info) return;
    _rankInfo = info;
    _isTopRank = info->maxRankComplete;
    _displayNumber = info->totalPoints;
    _current = info->pointsInRank;
    _needed = info->pointsForRank;
    // _shownOnce has to be passed on before it is set below; otherwise the first rank would be
    // tweened up from an empty bar.
    updateCountAndFill(_shownOnce);
    setSpriteFrameByName(_badgeBack, _rankInfo->badgeBackground);
    setSpriteFrameByName(_badgeFront, _rankInfo->badge);
    if (_titleText) _titleText->setText(_rankInfo->title);
    _shownOnce = true;
}

void RankProgressBar::updateCountAndFill(bool animated) {
    if (_countLabel) {
        char text[32];
        if (_isTopRank)
            std::snprintf(text, sizeof text, "%d", _displayNumber);
        else
            std::snprintf(text, sizeof text, "%d/%d", _current, _needed);
        _countLabel->setString(text);
        // The content size is unscaled, hence the factor _labelScale. A text 100 wide covers 90 on
        // screen, so the icon stands 45 + 24 = 69 to the right of the label's centre.
        _perfectHuntIcon->setPosition(
            gx::Vec2(_countLabel->getPositionX() + _countLabel->getContentSize().width * _labelScale * 0.5f + 24, 0));
    }
    // A top rank, or a needed count of 0 that would divide by zero, shows a full bar. The casts
    // keep the fraction: 3 of 12 gives 0.25, not 0.
    const float ratio = _isTopRank || _needed == 0 ? 1.0f : static_cast<float>(_current) / static_cast<float>(_needed);
    if (!_fillController) return;
    if (!animated) {
        _fillController->setBarWidthRatio(ratio);
        return;
    }
    _fillController->tweenBarToWidthWithRatio(ratio, 0.2f);
    // A pulse still running would leave the icon enlarged, so it is stopped and the scale put back
    // first. The new one goes from 0.8 to 0.96 and back in 0.3 seconds.
    _perfectHuntIcon->stopAllActions();
    _perfectHuntIcon->setScale(_iconScale);
    _perfectHuntIcon->runAction(
        gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1.2f * _iconScale)),
                             gx::EaseSineInOut::create(gx::ScaleTo::create(0.2f, _iconScale)), nullptr));
}

std::shared_ptr<RankProgressButton> RankProgressButton::create() {
    return qm_node_allocator<RankProgressButton>::create();
}

bool RankProgressButton::init() {
    if (!gx::Node::init()) return false;
    _buttonGraphics = ButtonGraphics::create(123);
    if (_buttonGraphics) addChild(_buttonGraphics.get());
    _rankInfo = makeRankInfo(0);
    _badgeHolder = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    // The badge fills the button: our badge pictures are drawn at 64 points,
    // so at half scale they stood as a 32-point coin in the 88-point box,
    // which read as an empty button.
    _badgeHolder->setScale(kButtonBadgeScale);
    if (_rankInfo) {
        // The background is added first so that the badge is drawn over it. An empty or unknown
        // frame is skipped, and the other picture still shows.
        for (const std::string& frame : {_rankInfo->badgeBackground, _rankInfo->badge}) {
            if (frame.empty()) continue;
            if (auto badge = QMUtils::createSpriteFromFrame(frame)) _badgeHolder->addChild(badge.get());
        }
    }
    // The badge goes into the button's icon holder if there is one, else onto the button graphics,
    // else straight onto this node, so it has a parent in each case.
    gx::Node* iconNode = _buttonGraphics && _buttonGraphics->iconHolder ? _buttonGraphics->iconHolder.get()
                         : _buttonGraphics                              ? static_cast<gx::Node*>(_buttonGraphics.get())
                                                                        : static_cast<gx::Node*>(this);
    iconNode->addChild(_badgeHolder.get());
    return true;
}
