/*
 * Builds a scrolling row of rank columns and lets the player claim the reward of a passed rank.
 * Each column works out its state from the game data when it is built and prepares one button,
 * whose ids say whether a tap is a plain badge press or a claim. The popup registers the buttons
 * of reached columns, turns drags into scrolling and sends claims to the server. When a claim
 * succeeds, the same column is rebuilt in place and its old button is swapped for the new one in
 * the popup's list, so the two must be kept in step.
 */
#include "game/scenes/popups/PopupCompetition.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/OrdersAndRanks.h"
#include "game/core/shell/DebugVariables.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/ui/widgets/RankProgressBar.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/NetDataMgr.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

const char* const kPopupCompetitionEmptyFrame = "empty_popup.png";
const gx::Color3B kLightGrey(210, 210, 210);
constexpr float kColumnWidth = 228;
constexpr float kColumnBase = 190;
constexpr float kDragLetGo = 30;

// Read in two places that belong together: the column height in extraHeight and the lowered row in
// PopupCompetition::init.
bool tallColumns() {
    return DebugVariables::getInstance()->competitionWideBars;
}

// Makes one full-column layer; all layers share the same width and border values so that they lie
// exactly on each other. A null overlay picks the plain sprite, and a negative opacity leaves the
// sprite's own opacity alone. Returns null if the sprite cannot be made, which callers must check.
std::shared_ptr<ScalableBgSprite> columnLayer(const char* name, const char* overlay, float height,
                                              const gx::Color3B& colour, float opacity) {
    auto layer = overlay ? ScalableBgSprite::createWithOverlay(name, overlay, kColumnWidth, height, 16, 5)
                         : ScalableBgSprite::create(name, kColumnWidth, height, 16, 5);
    if (!layer) return nullptr;
    layer->setColor(colour);
    if (opacity >= 0) layer->setOpacityRatio(opacity);
    return layer;
}

std::shared_ptr<gx::Label> questionMark(float scale) {
    auto* label = gx::Label::createWithBMFont("double_font.fnt", "?");
    if (!label) return nullptr;
    auto held = qm_node_allocator<gx::Label>::hold(label);
    held->setAnchorPoint(gx::Vec2(0.5f, 0.4f));
    held->setScale(scale);
    held->setColor(kLightGrey);
    return held;
}

} // namespace

// ---- rank column -------------------------------------------------------------------

std::shared_ptr<RankItem> RankItem::create(int rank) {
    if (rank < 0 || rank >= kRankCount) {
        gx::logAt(gx::LogLevel::Warning, "competition: no rank %d", rank);
        return nullptr;
    }
    auto* object = new (std::nothrow) qm_node_allocator<RankItem>();
    if (!object) return nullptr;
    std::shared_ptr<RankItem> held = qm_node_allocator<RankItem>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithRank(rank)) return nullptr;
    return held;
}

int RankItem::extraHeight(int rank) {
    // The floating-point factor comes first, so the division does not truncate. Rank 16 gives 100
    // x 16 / 17 = 94.1, hence 94, or 151 with tall columns; rank 0 gives 0.
    return static_cast<int>(std::lround((tallColumns() ? 160.0 : 100.0) * rank / kRankCount));
}

// Serves both the first build and the refresh after a claim. It removes the old children and reads
// the game data again, so nothing of the earlier state may be relied on afterwards, including the
// old button data.
bool RankItem::initWithRank(int rank) {
    if (!gx::Node::init()) return false;
    removeAllChildren();
    if (rank != -1) _rank = rank;
    if (_rank < 0 || _rank >= kRankCount) return false;
    const float h = static_cast<float>(extraHeight(_rank));
    _columnHeight = h + kColumnBase;

    // Without a record for the rank the column is still built, with a start of 0 points, an empty
    // title and no badge or reward amount.
    const auto record = makeRankInfoForRank(_rank);
    _startPoints = record ? pointsBeforeRank(*record) : 0;
    _endPoints = _startPoints + rankStepPoints(_rank);
    const auto player = makeRankInfo(0);
    // _reached is not cleared here because each of the three branches that follow sets it.
    _claimed = _claimable = _showProgress = false;
    _fill = 0;
    bool ahead = false;
    // A passed rank has a full column and is either claimed or claimable. Once maxRankComplete is
    // set this branch takes every rank, including the one equal to the player's, so the last
    // reward can be claimed too.
    if (_rank < player->rank || player->maxRankComplete) {
        _claimed = GameDataNew::getInstance()->isDesignationFinished(_rank);
        _fill = 1;
        _reached = true;
        if (!_claimed) _showProgress = _claimable = true;
    } else if (_rank > player->rank) {
        _reached = false;
        ahead = true;
    } else {
        // The current rank is reached but not yet claimable. Its fill is the share of points
        // gathered, for example 30 of 120 gives 0.25; the check for at least 1 prevents a division
        // by zero and then leaves the progress layers out.
        _reached = true;
        if (player->pointsForRank >= 1) {
            _fill = static_cast<float>(player->pointsInRank) / static_cast<float>(player->pointsForRank);
            _showProgress = true;
        }
    }

    // Moving the layers up by half the extra height offsets their growth. For a layer centred on
    // its position, the bottom edge is h / 2 - (h + 190) / 2 = -95 for every rank, and only the
    // top rises.
    const gx::Vec2 layerAt(0, h / 2);
    _base = columnLayer("popup_box_color", nullptr, _columnHeight, gx::Color3B(55, 55, 55), -1);
    _baseGradient =
        columnLayer("popup_box_color", "popup_box_gradient.png", _columnHeight, gx::Color3B(255, 255, 255), 0.1f);
    _border = columnLayer("popup_box_border", nullptr, _columnHeight, gx::Color3B(255, 255, 255), -1);
    _progressFill = columnLayer("popup_box_color", nullptr, _columnHeight, gx::Color3B(20, 140, 40), -1);
    _progressGradient =
        columnLayer("popup_box_color", "popup_box_gradient.png", _columnHeight, gx::Color3B(255, 255, 255), 0.2f);
    _progressStroke = columnLayer("popup_box_stroke", nullptr, _columnHeight, gx::Color3B(40, 210, 80), -1);
    for (const auto& layer : {_base, _baseGradient, _border}) {
        if (!layer) continue;
        layer->setPosition(layerAt);
        addChild(layer.get());
    }
    const bool showFill = _claimed || _showProgress;
    // The progress layers start hidden and without a parent. They join the column only when there
    // is a fill to show, so on a rank ahead they exist but are not part of the scene.
    for (const auto& layer : {_progressFill, _progressGradient, _progressStroke}) {
        if (!layer) continue;
        layer->setPosition(layerAt);
        layer->setVisible(false);
    }
    if (showFill && _progressFill && _progressGradient) {
        for (const auto& layer : {_progressFill, _progressGradient}) {
            layer->setVisible(true);
            addChild(layer.get());
        }
        // The stroke marks a column that is in progress or waiting to be claimed; a claimed one
        // gets the fill without it.
        if (_showProgress && _progressStroke) {
            _progressStroke->setVisible(true);
            addChild(_progressStroke.get());
        }
        // Only the solid fill receives the ratio; the gradient and the stroke are not given it.
        _progressFill->setFillRatio(_fill);
    }

    // The badge at the column's top.
    _badgePosition = gx::Vec2(0, h + 53);
    // The holder carries the position while the inner node carries the sprites, so the button can
    // be given the artwork alone as its node.
    _badgeHolder = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _badge = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_badgeHolder || !_badge) return false;
    _badgeHolder->setPosition(_badgePosition);
    addChild(_badgeHolder.get());
    _badgeHolder->addChild(_badge.get());
    if (record) {
        for (const std::string& frame : {record->badgeBackground, record->badge})
            if (!frame.empty())
                if (auto sprite = QMUtils::createSpriteFromFrame(frame)) _badge->addChild(sprite.get());
    }
    if (ahead) {
        // The badge node draws nothing itself, so colour has to cascade to its sprites before
        // black can turn them into a silhouette.
        QMUtils::setCascadeColorRecursiveShared(_badge, true);
        _badge->setColor(gx::Color3B(0, 0, 0));
        if (auto mark = questionMark(0.75f)) {
            mark->setPosition(_badgePosition);
            addChild(mark.get());
        }
    }
    auto title = TextContainer::createMultiline(record ? record->title : "", ahead ? 3 : 0, true, 1, 1, 0.3f, 188);
    if (title) {
        title->setPosition(gx::Vec2(0, _badgePosition.y - 70));
        addChild(title.get());
    }

    auto badgeGraphics = ButtonGraphics::create(1);
    _buttonData = ButtonData::create();
    if (!badgeGraphics || !_buttonData) return false;
    badgeGraphics->setPosition(_badgePosition);
    addChild(badgeGraphics.get(), 1);
    // Default setup for a plain badge press: rank 5 gets button id 105 and sub id 100.
    // PopupCompetition::buttonClicked ignores that sub id, and touchPointMoved uses the id range
    // to let go of the badge when a drag begins.
    _buttonData->setup(gx::Rect(-60, -70, 120, 140), badgeGraphics, _badge, _rank + kBadgeIdBase, kBadgeIdBase);

    // On a rebuild these pointers would otherwise keep the removed nodes alive, and the getters
    // would return them for a state that does not create new ones.
    _rewardLabel.reset();
    _rewardAmount.reset();
    _checkMark.reset();
    // A claimed column ends here with a check mark, so it has no reward label or amount and its
    // button keeps the badge ids.
    if (_claimed) {
        _checkMark = QMUtils::createSpriteWithScale("popup_check_icon.png", gx::Vec2(0, -66), 0.9f);
        if (_checkMark) addChild(_checkMark.get());
        return true;
    }
    const float labelY = -42;
    _rewardLabel = TextContainer::createMultiline(TextManager::getInstance()->getText("TEXT_ZOMBIE_CARD_SHARE_REWARD"),
                                                  3, true, 1, 1, 0.3f, 188);
    if (_rewardLabel) {
        _rewardLabel->setPosition(gx::Vec2(0, labelY));
        addChild(_rewardLabel.get());
    }
    if (_reached) {
        const int reward = record ? record->rewardAmount : 0;
        // A reward of zero or less shows neither number nor icon, but the label stays.
        if (reward > 0) {
            _rewardAmount = TextContainer::create(formatString("%d", reward), 0, true, 2, 1, 0.4f, 0);
            if (_rewardAmount) {
                _rewardAmount->setPosition(gx::Vec2(-7, labelY - 27));
                addChild(_rewardAmount.get());
            }
            if (auto icon = QMUtils::createSpriteWithScale("big_premium_icon.png", gx::Vec2(7, labelY - 27), 0.3f))
                addChild(icon.get());
        }
        if (_claimable) {
            if (_rewardLabel) _rewardLabel->setText("点击领取");
            // The claim area: centred on the label, in the badge graphics' space.
            const gx::Vec2 centre = gx::Vec2(0, labelY) - _badgePosition;
            // Setting up the same ButtonData again replaces the badge ids: rank 5 becomes id 1005
            // with sub id 1000. The area is relative to the badge, so for rank 0 the centre is -42
            // - 53 = -95 and the rectangle runs from -230 to 40, covering the label and the badge.
            _buttonData->setup(gx::Rect(centre.x - 70, centre.y - 135, 140, 270), badgeGraphics, _badge,
                               _rank + kClaimIdBase, kClaimIdBase);
        }
    } else {
        // A rank ahead keeps its reward and its name secret: a question mark stands where the
        // amount would be, and the title is hidden.
        if (auto mark = questionMark(0.5f)) {
            mark->setPosition(gx::Vec2(0, labelY - 25));
            addChild(mark.get());
        }
        if (title) title->setVisible(false);
    }
    return true;
}

// ---- popup -------------------------------------------------------------------------

std::shared_ptr<PopupCompetition> PopupCompetition::create(const std::shared_ptr<TutorialLayer>& tutorialLayer) {
    auto* object = new (std::nothrow) qm_node_allocator<PopupCompetition>();
    if (!object) return nullptr;
    std::shared_ptr<PopupCompetition> held = qm_node_allocator<PopupCompetition>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithTutorialLayer(tutorialLayer)) return nullptr;
    return held;
}

bool PopupCompetition::initWithTutorialLayer(const std::shared_ptr<TutorialLayer>& tutorialLayer) {
    // init runs before the tutorial layer is stored, so nothing inside init may use
    // _tutorialLayer.
    if (!init()) return false;
    _tutorialLayer = tutorialLayer;
    return true;
}

bool PopupCompetition::init() {
    // These fields are filled in before PopupController::init runs, so the base class finds this
    // popup's type, size, scale and title rather than its defaults.
    _popupType = kPopupType;
    _popupSize = gx::Size(880, 636);
    // The scale is relative to a height of 768, so a screen 1536 high gives 2. Device type 2
    // replaces both the scale and the offset.
    _uiScale = getScreenSize().height / 768.0f;
    _offset = gx::Vec2(0, -20);
    if (getDeviceType() == 2) {
        _uiScale = getUIScale() * 0.9f;
        _offset = gx::Vec2(0, -26);
    }
    _titleText = "";
    _titleType = 14;
    if (!PopupController::init()) return false;
    _listSize = gx::Size(846, 400);

    for (int style : {4, 5}) createBoxLayer(style, gx::Vec2(0, -100), _listSize.width, _listSize.height, -1);
    _clip = createMaskedContainer(gx::Rect(1, -400, 845, 500));
    _content = QMUtils::createSpriteWithAnchor(kPopupCompetitionEmptyFrame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1);
    if (!_clip || !_content) return false;
    _clip->setPosition(gx::Vec2(-422, 100));
    _frame->addChild(_clip.get(), 1);
    _clip->addChild(_content.get(), 1);
    auto info = ScrollInfo::create();
    info->horizontal = true;
    info->vertical = false;
    info->centerSmallContent = false;
    info->container = _clip;
    info->content = _content;
    info->origin = _content->getPosition();
    info->viewSize = gx::Size(_listSize.width, 0);
    // Given in the frame's coordinates, unlike the content: it starts at the clip's left edge,
    // -422, and runs from 100 - 400 = -300 up to 100, the height of the list box.
    info->touchRect = gx::Rect(-422, 100 - 400, _listSize.width, 400);
    _rankScroll = createScrollController(info, gx::Size(0, 0));
    if (!_rankScroll) return false;

    const auto player = makeRankInfo(0);
    const float lower = tallColumns() ? 60 : 0;
    for (int i = 0; i < RankItem::kRankCount; ++i) {
        auto item = RankItem::create(i);
        if (!item) continue;
        // Columns are 228 wide and 230 apart, which leaves a gap of 2. Rank 0 is centred at 122
        // and so starts at 8, while rank 16 is centred at 3802 and ends at 3916.
        item->setPosition(gx::Vec2(230.0f * i + 122, -220 - lower));
        _content->addChild(item.get());
        // Only reached columns give their button to the popup, so a rank ahead does not react to
        // taps.
        if (item->isReached()) addButtonData(item->getButtonData());
        _rankItems.push_back(item);
    }
    // The last column ends at 3916, so this width leaves the same margin of 8 as on the left. It
    // is a fixed number and has to change with the column count or spacing.
    _rankScroll->setContentSize(gx::Size(3924, 0));
    _rankScroll->enableScrolling();

    auto points = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (points) {
        points->setPosition(gx::Vec2(290, _popupSize.height * 0.5f - 160));
        _frame->addChild(points.get());
        if (auto background = NumberBackground::create(8, 1, 100)) points->addChild(background.get());
        if (auto caption = TextContainer::create(TextManager::getInstance()->getText("TEXT_PLAYER_TOTAL_RANK_POINTS"),
                                                 0, true, 1, 1, 0.4f, 200)) {
            caption->setPosition(gx::Vec2(0, 34));
            points->addChild(caption.get());
        }
        _totalPointsLabel = TextContainer::create(formatString("%d", player->totalPoints), 0, true, 2, 1, 0.4f, 80);
        if (_totalPointsLabel) {
            _totalPointsLabel->setPosition(gx::Vec2(20, 0));
            points->addChild(_totalPointsLabel.get());
        }
        if (auto icon = QMUtils::createSpriteWithScale("perfect_hunt_icon.png", gx::Vec2(50, 0), 0.85f))
            points->addChild(icon.get());
    }

    _rankHeader = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _progressBar = RankProgressBar::create();
    if (_rankHeader) {
        _rankHeader->setPosition(gx::Vec2(0, 318 - 170));
        _frame->addChild(_rankHeader.get());
        if (_progressBar) {
            _progressBar->refresh(0);
            _rankHeader->addChild(_progressBar.get());
        }
        // With no rank left to progress through, the bar is hidden, the header moves up from 148
        // to 164, and the player's badge and title take the bar's place.
        if (player->maxRankComplete) {
            if (_progressBar) _progressBar->setVisible(false);
            _rankHeader->setPosition(gx::Vec2(0, 164));
            _topRankBadge = qm_node_allocator<gx::Node>::hold(gx::Node::create());
            if (_topRankBadge) {
                _topRankBadge->setPosition(gx::Vec2(-120, 4));
                _topRankBadge->setScale(0.8f);
                _rankHeader->addChild(_topRankBadge.get());
                for (const std::string& frame : {player->badgeBackground, player->badge})
                    if (!frame.empty())
                        if (auto sprite = QMUtils::createSpriteFromFrame(frame)) _topRankBadge->addChild(sprite.get());
            }
            if (auto title = TextContainer::create(player->titleOneLine, 5, true, 0, 1, 0.6f, 200)) {
                title->setPosition(gx::Vec2(-60, 60));
                _rankHeader->addChild(title.get());
            }
        }
    }

    if (auto note = createBoxLayer(1, gx::Vec2(0, -270), 796, 40, -1)) {
        if (auto text = TextContainer::create(TextManager::getInstance()->getText("TEXT_FACEBOOK_REASON_TO_CONNECT"), 3,
                                              true, 1, 1, 0.38f, 600)) {
            // The text is a child of the frame, not of the box, so it copies the box's position;
            // it is left out when the box cannot be made.
            text->setPosition(note->getPosition());
            _frame->addChild(text.get());
        }
    }
    return true;
}

void PopupCompetition::animatedIn() {
    PopupController::animatedIn();
    const auto data = GameData::getInstance();
    if (data->hasDoneFlag("jjdibdsf28")) return;
    // The flag is set before the conversation starts, and also when there is no tutorial layer, so
    // this introduction is attempted only the first time the popup opens.
    data->addDoneFlag("jjdibdsf28");
    if (_tutorialLayer) _tutorialLayer->startConversation(27);
}

void PopupCompetition::touchPointMoved(const std::shared_ptr<TouchPointInfo>& touch) {
    if (!touch) return;
    // This is a reference to the touch's own pointer, so the reset further down clears it as well.
    // The release animation must therefore be started before the reset.
    const auto& pressed = touch->pressedButton;
    // Only badge ids, 100 to 116, are let go after a move of more than 30. A press on a claim
    // button, with an id from 1000, is kept and so blocks scrolling for that touch.
    if (pressed && pressed->buttonId >= RankItem::kBadgeIdBase &&
        pressed->buttonId < RankItem::kBadgeIdBase + RankItem::kRankCount &&
        touch->currentPosition.distance(touch->startPosition) > kDragLetGo) {
        pressed->animateRelease();
        touch->pressedButton.reset();
    }
    // Reached in the same call that let a badge go, so the scroll can begin with that very move. A
    // list that is already dragging is not started twice.
    if (touch->pressedButton || !_rankScroll || _rankScroll->isDragging()) return;
    if (getScrollControllerAtPosition(touch->currentPosition) == _rankScroll) startScrolling(touch, _rankScroll);
}

void PopupCompetition::buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                                     const std::shared_ptr<ButtonData>& button) {
    // Tells claims from badge presses by the sub id, since the button id varies with the rank;
    // 1005 here means rank 5.
    if (!button || button->subId != RankItem::kClaimIdBase) return;
    const int rank = button->buttonId - RankItem::kClaimIdBase;
    if (rank < 0 || rank >= RankItem::kRankCount) {
        gx::logAt(gx::LogLevel::Warning, "competition: no rank %d to claim", rank);
        return;
    }
    // Remembered because the reply carries no rank for onClaimed to use. Touches stay disabled
    // until the reply, which keeps another tap from replacing it meanwhile.
    _claimButton = button;
    showSmallLoaderIcon(true);
    disableTouches();
    // The request may outlast the popup. A weak pointer neither keeps the popup alive nor leaves
    // the callback with a dangling one; the lock decides which of the two paths runs.
    std::weak_ptr<PopupController> weak = shared_from_this();
    NetDataMgr::getInstance()->requestDesignationFinish(rank, [weak](const ErrorNetMsg& result) {
        if (auto self = std::static_pointer_cast<PopupCompetition>(weak.lock())) {
            self->onClaimed(result);
        } else {
            // The popup went: only the shared spinner it showed is put away.
            showSmallLoaderIcon(false);
        }
    });
}

void PopupCompetition::onClaimed(const ErrorNetMsg& result) {
    // Touches and spinner are restored before the result is examined, so a refused claim leaves
    // the popup usable and the column unchanged, ready for another try.
    enableTouches();
    showSmallLoaderIcon(false);
    if (result.type != 0) {
        displayTipsMsg(result.message);
        return;
    }
    const int rank = _claimButton ? _claimButton->buttonId - RankItem::kClaimIdBase : -1;
    if (rank >= 0 && rank < static_cast<int>(_rankItems.size()) && _rankItems[rank]) {
        const auto& item = _rankItems[rank];
        // This must be a copy of the shared pointer, taken before the rebuild. initWithRank puts a
        // new ButtonData in the item, and a reference would then name the new button instead of
        // the one to remove.
        const auto old = item->getButtonData();
        if (item->initWithRank(-1)) syncItemButtons(item, old);
    }
    // Sent after the column has been rebuilt, and only for a successful claim.
    QMUtils::dispatchCustomEvent(eventName("CASH_AMOUNT_UPDATED"), this);
    _claimButton.reset();
}

void PopupCompetition::syncItemButtons(const std::shared_ptr<RankItem>& item, const std::shared_ptr<ButtonData>& old) {
    // Removes the old button by pointer identity and does nothing if it is not in the list. Left
    // in place, it would still carry the claim ids and allow a second request for the same rank.
    _buttons.erase(std::remove(_buttons.begin(), _buttons.end(), old), _buttons.end());
    if (item->isReached()) addButtonData(item->getButtonData());
}
