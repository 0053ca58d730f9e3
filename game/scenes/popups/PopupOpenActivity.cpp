/*
 * Shows the server's activities in a popup with two scrolling columns, tabs on the left and the
 * chosen activity's events on the right, and lets the player claim, share or buy from a row. The
 * lists come from GameDataNew; init builds both columns once, and later changes go through
 * refreshPage, which rebuilds the right one. A pressed row button leads to a server request, the
 * sharing bridge or the store. Requests and purchases hold the button and lock touches until an
 * answer releases them, and a successful answer redraws the page from the updated account. A
 * share's context lives outside the popup, so its result can arrive after the popup has closed.
 */
#include "game/scenes/popups/PopupOpenActivity.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/ShellServices.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/DebugVariables.h"
#include "game/services/online/Activities.h"
#include "game/services/analytics/AnalyticsEntryPoints.h"
#include "game/services/online/GameDataNew.h"
#include "game/services/online/IAPHelper.h"
#include "game/services/online/NetDataMgr.h"
#include "game/services/online/OnlineHooks.h"
#include "game/scenes/popups/ActivityTabBtn.h"
#include "game/ui/popups/PopupTexts.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <algorithm>
#include <new>

namespace {

// Used for sprites that serve as carriers: the scroll controllers move them, and the tabs and rows
// hang below them.
const char* const kPopupOpenActivityEmptyFrame = "empty_popup.png";
const char* const kActivitySelectSound = "menu_select.aifc";
const gx::Color3B kGrey(217, 217, 217);
const gx::Color3B kPopupOpenActivityYellow(255, 255, 0);
// Height of both columns. The clip rectangles run from -505 up to 0, so a clip's own position is
// its top edge and the content hangs below it at negative y.
constexpr float kClipHeight = 505;
const gx::Vec2 kContentClipPosition(-220, 212.5f);
const gx::Rect kContentClipRect(1, -kClipHeight, 633, kClipHeight);
const gx::Vec2 kTabClipPosition(-401, 212.5f);
const gx::Rect kTabClipRect(1, -kClipHeight, 169, kClipHeight);
// Look of a row's button when the event can be claimed; kInactiveButtonType is used for the rest,
// which also get no click record.
constexpr int kClaimButtonType = 140;
constexpr int kInactiveButtonType = 143;

// Where the awards of an event sit in its row, by their number (1 to 3).
const gx::Vec2 kAwardPlaces[3][3] = {
    {{-100, -17}, {0, 0}, {0, 0}},
    {{-50, -17}, {-164, -17}, {0, 0}},
    {{4, -17}, {-112, -17}, {-226, -17}},
};

std::string activityText(const std::string& key) {
    return TextManager::getInstance()->getText(key);
}

// One bridge for the whole program, built on first use. Until setSharing fills it its functions
// are empty, so callers test them before the call.
ActivitySharing& sharing() {
    static ActivitySharing bridge;
    return bridge;
}
// Called when the popup opens and again before a share, so a bridge installed in between still
// learns where to report.
void registerShareCallback() {
    if (sharing().setShareCallback) sharing().setShareCallback(&PopupOpenActivity_NET::shareCallBack);
}

// The share types of the sharing app's picture lists.
enum ShareType { LEVEL = 0, SALES, ZOMBIE_COUNT, ZOMBIE_LEVEL, ZOMBIE_CLASS, FESTIVAL };

// The context of the last share, kept across the trip to the sharing app.
std::string& shareEventId() {
    static std::string id;
    return id;
}
// Belongs to shareEventId: shareEvent writes the two together, and shareCallBack sends them
// together to the server.
int& shareActivityId() {
    static int id = 0;
    return id;
}

// Describes one column to its scroll controller. The clip and the content must already be in
// place, since both positions are read here.
std::shared_ptr<ScrollInfo> verticalScroll(const std::shared_ptr<MaskedContainer>& clip,
                                           const std::shared_ptr<gx::Sprite>& content, float width) {
    auto info = ScrollInfo::create();
    info->horizontal = false;
    info->vertical = true;
    info->centerSmallContent = false;
    info->container = clip;
    info->content = content;
    info->origin = content->getPosition();
    // The width is 0 because nothing scrolls sideways.
    info->viewSize = gx::Size(0, kClipHeight);
    const gx::Vec2 at = clip->getPosition();
    // The clip's position is its top left corner, so the touch area starts one height lower: the
    // page clip at (-220, 212.5) gives y from -292.5 to 212.5.
    info->touchRect = gx::Rect(at.x, at.y - kClipHeight, width, kClipHeight);
    return info;
}

// A reply for the popup: it reaches the popup only while the popup lives.
NetCallback forPopup(const std::shared_ptr<PopupController>& popup,
                     void (PopupOpenActivity_NET::*handler)(const ErrorNetMsg&)) {
    std::weak_ptr<PopupController> weak = popup;
    return [weak, handler](const ErrorNetMsg& result) {
        if (auto self = std::static_pointer_cast<PopupOpenActivity_NET>(weak.lock())) ((*self).*handler)(result);
    };
}

} // namespace

// ---- creation ---------------------------------------------------------------------

void PopupOpenActivity_NET::setSharing(ActivitySharing bridge) {
    // Replaces the whole bridge, callbacks included. The popup's own callback is registered again
    // at the next init or share.
    sharing() = std::move(bridge);
}

// The page and the tutorial layer are set before init, which already builds the first page from
// _currentPage. The shared owner must exist by then too, as init calls shared_from_this for its
// listeners.
std::shared_ptr<PopupOpenActivity_NET>
PopupOpenActivity_NET::create(const std::shared_ptr<TutorialLayer>& tutorialLayer) {
    auto* object = new (std::nothrow) qm_node_allocator<PopupOpenActivity_NET>();
    if (!object) return nullptr;
    std::shared_ptr<PopupOpenActivity_NET> held = qm_node_allocator<PopupOpenActivity_NET>::wrap(object);
    object->retain();
    object->autorelease();
    held->_currentPage = kFirstPage;
    held->_tutorialLayer = tutorialLayer;
    if (!held->init()) return nullptr;
    return held;
}

// Opens the popup once activities are known. With an empty list it returns null after telling the
// player why, and with a network it also asks the server for the list, so that a later attempt can
// succeed.
std::shared_ptr<PopupOpenActivity_NET>
PopupOpenActivity_NET::createForScene(const std::shared_ptr<TutorialLayer>& tutorialLayer) {
    const auto account = GameDataNew::getInstance();
    if (account->activities.empty()) {
        // Without a game server nothing is on its way: the player is told the
        // events need the network, not that they are being synchronised.
        if (!online::hasNetwork()) {
            displayTipsMsg(TextManager::getInstance()->getText("TEXT_ACTIVITY_NEEDS_NETWORK"));
            return nullptr;
        }
        NetDataMgr::getInstance()->requestEventList();
        displayTipsMsg("活动数据同步中，请稍后再试！");
        return nullptr;
    }
    // Runs before create, because init builds the tabs from the account's activity list.
    account->loadFixedActivities();
    return create(tutorialLayer);
}

// Builds the frame, the two clipped columns with their scroll controllers, the listeners and the
// first page, in that order, since later steps use the earlier ones. If a required part is missing
// it returns false and create gives null.
bool PopupOpenActivity_NET::init() {
    _popupType = kPopupType;
    _popupSize = gx::Size(880, 636);
    // The layout is drawn for a screen 768 high, so a height of 1536 doubles it. Recording and
    // device type 2 replace this with their own scale and offset, before the base init runs.
    _uiScale = getScreenSize().height / 768.0f;
    _offset = gx::Vec2(0, -20);
    if (DebugVariables::getInstance()->recordingRunning) {
        _uiScale = 0.85f;
        _offset = gx::Vec2(0, 0);
    } else if (getDeviceType() == 2) {
        _uiScale = getUIScale() * 0.9f;
        _offset = gx::Vec2(0, -26);
    }
    if (!PopupController::init()) return false;
    setTitleWithPopupType(21);
    QMNSUD::setBool(QMNSUD::getInstance(), "resource", true);
    _tabSize = gx::Size(148, 134);

    _contentClip = createMaskedContainer(kContentClipRect);
    _tabClip = createMaskedContainer(kTabClipRect);
    _contentSprite = QMUtils::createSpriteWithAnchor(kPopupOpenActivityEmptyFrame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1);
    _tabSprite = QMUtils::createSpriteWithAnchor(kPopupOpenActivityEmptyFrame, gx::Vec2(0, 0), gx::Vec2(0, 0), 1);
    _tabNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _pageNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_contentClip || !_tabClip || !_contentSprite || !_tabSprite || !_tabNode || !_pageNode) return false;
    _contentClip->setPosition(kContentClipPosition);
    _tabClip->setPosition(kTabClipPosition);
    _frame->addChild(_contentClip.get(), 1);
    _frame->addChild(_tabClip.get(), 1);
    _contentClip->addChild(_contentSprite.get(), 1);
    _tabClip->addChild(_tabSprite.get(), 1);
    _contentStart = _contentSprite->getPosition();
    _tabStart = _tabSprite->getPosition();
    // The tabs hang on _tabNode, which moves with the scrolled sprite; getTabAtPoint relies on
    // this. _pageNode is attached later, in buildFirstPage.
    _tabSprite->addChild(_tabNode.get());
    _pageNode->setAnchorPoint(gx::Vec2(0, 0));
    _pageNode->setPosition(gx::Vec2(0, 0));

    // The clips and sprites have been positioned above, which verticalScroll needs.
    _contentScroll = createScrollController(verticalScroll(_contentClip, _contentSprite, 634), gx::Size(0, 0));
    _tabScroll = createScrollController(verticalScroll(_tabClip, _tabSprite, 170), gx::Size(0, 0));
    if (!_contentScroll || !_tabScroll) return false;

    for (const auto& [clip, width] : {std::make_pair(_contentClip, 634.0f), std::make_pair(_tabClip, 170.0f)}) {
        // Style 5 goes to level 1 after the content and so lies over it, while style 4 goes to
        // level 0 as the background.
        for (int style : {5, 4}) {
            auto box = createBoxLayer(style, gx::Vec2(width / 2, -kClipHeight / 2), width, kClipHeight, -1);
            if (!box) continue;
            // The box is detached before it is added to the clip, because a node can have one
            // parent at a time.
            box->removeFromParent();
            clip->addChild(box.get(), style == 5 ? 1 : 0);
        }
    }

    // The popup owns the listeners, so they hold it weakly; a strong pointer would keep it alive
    // through its own list.
    std::weak_ptr<PopupController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<PopupOpenActivity_NET>(weak.lock()); };
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("EVENT_IAP_TRANSACTION_SUCCESS", [self] {
        if (auto popup = self()) popup->IAPTransactionSuccess();
    }));
    // A failed purchase sends no server request, so the lock taken in holdButton is undone right
    // here. After a success onMonthlyInfo does it.
    _listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid("EVENT_IAP_TRANSACTION_FAIL", [self] {
        if (auto popup = self()) {
            popup->enableTouches();
            popup->releaseHeldButton();
        }
    }));
    registerShareCallback();
    buildFirstPage();
    return true;
}

// ---- pages and tabs -------------------------------------------------------------

void PopupOpenActivity_NET::buildFirstPage() {
    // The tabs come first: the fallback below calls selectTab, which needs the tab to exist.
    buildTabs();
    const auto account = GameDataNew::getInstance();
    // The server may announce no activity 10: the first activity opens
    // instead, and an empty page when there is none.
    if (!account->getActivityById(_currentPage)) {
        const int first = account->activities.empty() ? 0 : account->activities.front()->id;
        gx::logAt(gx::LogLevel::Warning, "activities: no activity %d; %s", _currentPage,
                  account->activities.empty() ? "the page stays empty" : "the first one opens");
        _currentPage = first;
        selectTab(first);
    }
    // Read again, because the fallback may have changed _currentPage. With no activity the count
    // is 0 and the page shows just its header.
    const auto activity = account->getActivityById(_currentPage);
    const int count = activity ? static_cast<int>(activity->events.size()) : 0;
    addEventRows(count, activity);
    _contentSprite->addChild(_pageNode.get());
    // Room for the header and 204 per row: three events give 942.
    _contentScroll->setContentSize(gx::Size(0, count * 204.0f + 330));
    _contentScroll->enableScrolling();
    addPageHeader(activity);
}

// Rebuilds the left column. k counts the tabs made so far and not the list's entries, so a null
// activity leaves no gap. The third tab (k = 2) sits at y -395 and brings the content height to
// 474.
void PopupOpenActivity_NET::buildTabs() {
    for (auto& tab : _tabs) tab->removeFromParent();
    _tabs.clear();
    // Forgets the old selection, so that selectTab does not toggle a new tab that happens to have
    // the former id.
    _selectedTabId = 0;
    for (const auto& activity : GameDataNew::getInstance()->activities) {
        if (!activity) continue;
        const float k = static_cast<float>(_tabs.size());
        auto tab = ActivityTabBtn::create(activity->id);
        if (!tab) continue;
        tab->setPosition(gx::Vec2(85, -85 - 155 * k));
        _tabNode->addChild(tab.get());
        _tabScroll->setContentSize(gx::Size(0, 134 + (134 + 18) * k + 36));
        _tabScroll->enableScrolling();
        _tabs.push_back(tab);
        _lastTab = tab;
    }
    // Does nothing when the first page's activity has no tab; buildFirstPage then picks another.
    selectTab(kFirstPage);
}

// Tabs can be toggled but not set, so the one shown is switched back before the new one is
// switched on. Passing the id already selected would toggle the same tab twice and leave its look
// as it was. An unknown id keeps the present selection.
void PopupOpenActivity_NET::selectTab(int activityId) {
    auto tab = getTabWithId(activityId);
    if (!tab) return;
    if (auto shown = getTabWithId(_selectedTabId)) shown->toggleSelected();
    tab->toggleSelected();
    _selectedTabId = activityId;
}

std::shared_ptr<ActivityTabBtn> PopupOpenActivity_NET::getTabWithId(int activityId) const {
    for (const auto& tab : _tabs)
        if (tab->getActivityId() == activityId) return tab;
    return nullptr;
}

// Two tests in two spaces: the point must lie in the visible window, and then in a tab's box on
// the scrolled node. Without the first, a tab scrolled out of sight could still be pressed.
std::shared_ptr<ActivityTabBtn> PopupOpenActivity_NET::getTabAtPoint(const gx::Vec2& worldPoint) const {
    if (!_tabClip->maskRect.containsPoint(_tabClip->convertToNodeSpace(worldPoint))) return nullptr;
    const gx::Vec2 local = _tabNode->convertToNodeSpace(worldPoint);
    // A margin of 3 on each side makes the box 154 by 140. Tabs are 155 apart, so neighbouring
    // boxes do not overlap.
    const float w = _tabSize.width + 6, h = _tabSize.height + 6;
    for (const auto& tab : _tabs) {
        const gx::Vec2 at = tab->getPosition();
        if (gx::Rect(at.x - w / 2, at.y - h / 2, w, h).containsPoint(local)) return tab;
    }
    return nullptr;
}

void PopupOpenActivity_NET::touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) {
    // A finger that moved 30 or more was scrolling the list, not pressing a tab.
    if (!touch || touch->currentPosition.distance(touch->startPosition) >= 30) return;
    auto tab = getTabAtPoint(touch->currentPosition);
    // Pressing the open tab again is ignored, which spares a rebuild and the double toggle in
    // selectTab.
    if (!tab || tab->getActivityId() == _selectedTabId) return;
    showPage(tab->getActivityId());
    selectTab(tab->getActivityId());
}

void PopupOpenActivity_NET::showPage(int activityId) {
    _currentPage = activityId;
    refreshPage();
}

// Rebuilds the right column from the account's current data, for a new tab as well as after a
// successful claim, exchange or purchase. The old rows leave the node before new ones are added,
// otherwise they would lie on top of each other.
void PopupOpenActivity_NET::refreshPage() {
    _pageNode->removeAllChildren();
    dropPageButtons();
    const auto activity = GameDataNew::getInstance()->getActivityById(_currentPage);
    const int count = activity ? static_cast<int>(activity->events.size()) : 0;
    addEventRows(count, activity);
    addPageHeader(activity);
    _contentScroll->setContentSize(gx::Size(0, count * 204.0f + 328));
    SoundPlayer::getInstance()->playEffect(kActivitySelectSound, 1.0f);
}

// The rows of a page that is no longer shown keep no claim button.
void PopupOpenActivity_NET::dropPageButtons() {
    // The base class's _buttons holds the same records; they have to leave it as well, or a row
    // that is gone could still be pressed.
    for (const auto& button : _pageButtons)
        _buttons.erase(std::remove(_buttons.begin(), _buttons.end(), button), _buttons.end());
    _pageButtons.clear();
    _rowButtons.clear();
    _rowBoxes.clear();
}

void PopupOpenActivity_NET::addPageHeader(const std::shared_ptr<ActivityData>& activity) {
    if (auto pointer = QMUtils::createSpriteAtPosition("challenge_pointer_icon.png", gx::Vec2(35, -50)))
        _pageNode->addChild(pointer.get());
    if (auto label =
            TextContainer::create(activityText("TEXT_EQUIPMENT_NORMAL_NAME_ACTIVITY_TIME"), 11, false, 0, 1, 0.5f, 0)) {
        label->setTextColor(kGrey);
        label->setPosition(gx::Vec2(60, -36));
        _pageNode->addChild(label.get());
    }
    if (auto label = TextContainer::create(activityText("TEXT_EQUIPMENT_NORMAL_NAME_ACTIVITY_TIME_FOREVER"), 11, false,
                                           0, 1, 0.5f, 0)) {
        label->setTextColor(kPopupOpenActivityYellow);
        label->setPosition(gx::Vec2(200, -36));
        _pageNode->addChild(label.get());
    }
    // The lines above are the same for all pages; the description needs an activity and is left
    // out without one.
    if (!activity) return;
    if (auto description =
            TextContainer::createMultiline(activityText(activity->description), 0, true, 0, 1, 0.4f, 500)) {
        description->setTextColor(kGrey);
        description->setPosition(gx::Vec2(60, -78));
        _pageNode->addChild(description.get());
    }
}

// Builds one box per event: title, progress, button and up to three awards. Old records are
// dropped first, so a repeated call leaves no duplicates, and the count is capped at the number of
// events there are.
void PopupOpenActivity_NET::addEventRows(int count, const std::shared_ptr<ActivityData>& activity) {
    dropPageButtons();
    if (!activity) return;
    const auto account = GameDataNew::getInstance();
    // Stays true outside the monthly card page; on it getMonthlyCardDaysLeft may change it through
    // the reference.
    bool canAccept = true;
    const std::string daysLeft =
        _currentPage == kMonthlyCardPage ? account->getMonthlyCardDaysLeft(canAccept) : std::string();
    const bool cardActive = account->accountData->monthly_card.status == 10;
    count = std::min(count, static_cast<int>(activity->events.size()));
    for (int i = 0; i < count; ++i) {
        const auto& event = activity->events[i];
        // A skipped event still uses up its index, so the rows below keep their places.
        if (!event || event->id.empty()) continue;
        // Must come before progress is read for the label and for the claim test below.
        account->updateEventProgress(event);
        auto box = createBoxLayer(1, gx::Vec2(319, -328 - kRowStep * i), 590, 194, -1);
        auto border = createBoxLayer(2, gx::Vec2(0, 0), 590, 194, -1);
        if (!box) continue;
        box->removeFromParent();
        _pageNode->addChild(box.get());
        if (border) {
            border->removeFromParent();
            box->addChild(border.get());
        }
        const bool finished = account->isEventFinished(event->id);
        // The monthly card page does not treat a finished event as done, since its button depends
        // on the card's state instead.
        const bool shownFinished = finished && _currentPage != kMonthlyCardPage;
        // Writes into the account's own event, so a finished one reads as full, for example 50/50,
        // whatever was counted before.
        if (shownFinished) event->progress = event->standard;

        auto progress =
            TextContainer::create(formatTextKey("%d/%d", {event->progress, event->standard}), 11, false, 1, 1, 0.4f, 0);
        if (progress) {
            progress->setPosition(gx::Vec2(200, 69));
            box->addChild(progress.get());
        }
        if (auto title = TextContainer::create(activityText(event->description), 11, false, 0, 1, 0.5f, 0)) {
            title->setScale(0.8f);
            title->setTextColor(kGrey);
            title->setPosition(gx::Vec2(-276, 82));
            box->addChild(title.get());
        }

        // A row can be pressed when its progress has reached the standard: 50 of 50 can, 49 of 50
        // cannot, and an event already shown as finished cannot either.
        const bool clickable = !shownFinished && event->progress >= event->standard;
        auto button = BuyButton::create(clickable ? kClaimButtonType : kInactiveButtonType, 0);
        if (button) {
            button->setAnchorPoint(gx::Vec2(0, 0));
            button->setPosition(gx::Vec2(200, -30.5f));
            button->setText(activityText(shownFinished ? event->tex2 : event->tex1));
            box->addChild(button.get());
            _rowButtons.push_back(button);
        }
        if (clickable && button) {
            auto record = ButtonData::create();
            if (record) {
                // The button id is the activity's id, which the rows of one page share. The event
                // id in extraText is what tells them apart when the claim is sent.
                record->setup(button->touchRect, button, button->root, activity->id, 0);
                record->extraText = event->id;
                record->extraValue1 = event->type;
                record->extraValue2 = event->standard;
                // Lets onEventFinished find the row's position, from which the awards take off.
                record->ownerObject = box;
                addButtonData(record);
                _pageButtons.push_back(record);
            }
            // This page counts days, so the progress label gives way to the days left at the same
            // height.
            if (_currentPage == kMonthlyCardPage) {
                if (progress) progress->setVisible(false);
                if (auto label = TextContainer::create(activityText("TEXT_EQUIPMENT_NORMAL_NAME_DAY_TIME"), 11, false,
                                                       1, 1, 0.4f, 0)) {
                    label->setTextColor(kGrey);
                    label->setPosition(gx::Vec2(200, 69));
                    box->addChild(label.get());
                }
                if (auto days = TextContainer::create(daysLeft, 11, false, 1, 1, 0.4f, 0)) {
                    days->setPosition(gx::Vec2(210, 69));
                    box->addChild(days.get());
                }
                // The day's claim is not open now: the button stays visible, but the record is off
                // and the button looks disabled.
                if (!canAccept && record) {
                    record->disable();
                    button->setDisabledLook();
                }
                // Replaces the text set above, with the choice made by the card's status and not
                // by a finished event.
                button->setText(activityText(cardActive ? event->tex2 : event->tex1));
            }
        }
        _rowBoxes.push_back(box);

        const int awards = static_cast<int>(event->awards.size());
        if (awards > 3)
            gx::logAt(gx::LogLevel::Warning, "activities: event %s has %d awards; the first three are shown",
                      event->id.c_str(), awards);
        // kAwardPlaces has three places per row. With two awards the row at index 1 is used and
        // they go to x -50 and -164, filled from right to left; with none the loop does not run
        // and the table is not read.
        const int shown = std::min(awards, 3);
        for (int j = 0; j < shown; ++j) {
            const auto& award = event->awards[j];
            if (!award) continue;
            auto awardBox = createBoxLayer(4, kAwardPlaces[shown - 1][j], 100, 100, -1);
            if (!awardBox) continue;
            awardBox->removeFromParent();
            box->addChild(awardBox.get());
            if (!award->iconName.empty())
                if (auto icon = QMUtils::createSpriteWithScale(award->iconName, gx::Vec2(0, 10), award->iconScale))
                    awardBox->addChild(icon.get());
            const int sub = award->subType;
            // Awards of type 1 show stars by subtype: 0 has three, 1 and 6 have four, 8 to 11 have
            // five. Subtype 7 and the other types show the amount instead; the remaining subtypes
            // of type 1 show neither.
            if (award->type == 1 && sub == 0) {
                addAwardStars(3, awardBox);
            } else if (award->type == 1 && (sub == 1 || sub == 6)) {
                addAwardStars(4, awardBox);
            } else if (award->type == 1 && sub >= 8 && sub <= 11) {
                addAwardStars(5, awardBox);
            } else if (award->type != 1 || sub == 7) {
                if (auto amount =
                        TextContainer::create(formatTextKey("TEXT_X_NULL", {award->num}), 11, false, 1, 1, 0.35f, 0)) {
                    amount->setTextColor(kPopupOpenActivityYellow);
                    amount->setPosition(gx::Vec2(0, -35));
                    awardBox->addChild(amount.get());
                }
            }
        }
    }
}

// Five stars are drawn smaller and start further left, to fit the same box. The step is half a
// star's drawn width, so neighbours overlap: for an image 50 wide, five stars start at -55, -37.5,
// -20, -2.5 and 15.
void PopupOpenActivity_NET::addAwardStars(int count, const std::shared_ptr<gx::Node>& box) {
    if (!box) return;
    const float scale = count == 5 ? 0.7f : 0.8f;
    const float step = count == 5 ? 0.35f : 0.4f;
    const float start = count == 3 ? -40.0f : count == 4 ? -50.0f : -55.0f;
    for (int i = 0; i < count; ++i) {
        auto star = QMUtils::createSpriteWithAnchor("zombie_card_star.png", gx::Vec2(0, -18), gx::Vec2(0, 1), scale);
        if (!star) continue;
        star->setPositionX(static_cast<float>(i) * (star->getContentSize().width * step) + start);
        box->addChild(star.get());
    }
}

// Emptying the list first makes getTabAtPoint find nothing, so a touch during the closing
// animation cannot switch pages. The tabs themselves remain attached to _tabNode.
void PopupOpenActivity_NET::animateOut() {
    _tabs.clear();
    PopupController::animateOut();
}

const std::string& PopupOpenActivity_NET::getShareEventId() {
    return shareEventId();
}

int PopupOpenActivity_NET::getShareActivityId() {
    return shareActivityId();
}

// ---- claims, sharing and purchases -------------------------------------------------

bool PopupOpenActivity_NET::showsPoint(const gx::Vec2& worldPoint) const {
    return _contentClip && _contentClip->maskRect.containsPoint(_contentClip->convertToNodeSpace(worldPoint));
}

void PopupOpenActivity_NET::buttonClicked(int buttonId, const std::shared_ptr<TouchPointInfo>& touch,
                                          const std::shared_ptr<ButtonData>& button) {
    // Buttons outside the page's rows, such as the close button, go to the base class.
    if (!button || std::find(_pageButtons.begin(), _pageButtons.end(), button) == _pageButtons.end()) {
        PopupController::buttonClicked(buttonId, touch, button);
        return;
    }
    // A row scrolled out of the page's window is not pressed.
    if (touch && !showsPoint(touch->startPosition)) return;
    const auto net = NetDataMgr::getInstance();
    // The page is checked before the event's type, because on these two pages it alone decides the
    // action.
    if (_currentPage == kMonthlyCardPage) {
        holdButton(button);
        // An active card (status 10) collects its award from the server; otherwise the same button
        // buys the card from the store.
        if (GameDataNew::getInstance()->accountData->monthly_card.status == 10)
            net->requestMonthlyAccept(forPopup(shared_from_this(), &PopupOpenActivity_NET::onMonthlyAccepted));
        else
            IAPHelper::getInstance()->buyIAPWithId(1);
        return;
    }
    if (_currentPage == kPiecesPage) {
        holdButton(button);
        net->requestPieceExchange(button->extraText,
                                  forPopup(shared_from_this(), &PopupOpenActivity_NET::onPiecesExchanged));
        return;
    }
    const int kind = button->extraValue1;
    // These event types are claimed by sharing: nothing is held here, and the claim is sent from
    // shareCallBack once the share has succeeded.
    if ((kind >= 6 && kind <= 13) || kind == 20) {
        shareEvent(button);
        return;
    }
    // Kept until the reply, since ActivityEvenrtFinish reads the ids from it and onEventFinished
    // the row.
    _clickedButton = button;
    ActivityEvenrtFinish();
}

// Locks the popup while an answer is awaited. Whoever handles that answer must enable touches
// again and release the button, on failure too. If the graphics are not a BuyButton there is no
// loader, but the lock still applies.
void PopupOpenActivity_NET::holdButton(const std::shared_ptr<ButtonData>& button) {
    _heldButton = std::dynamic_pointer_cast<BuyButton>(button->getGraphics());
    disableTouches();
    if (_heldButton) _heldButton->showLoader();
}

// Does not enable touches; callers do that themselves. Calling it with nothing held is harmless.
void PopupOpenActivity_NET::releaseHeldButton() {
    if (_heldButton) _heldButton->hideLoader();
    _heldButton.reset();
}

void PopupOpenActivity_NET::postCashUpdate() {
    QMUtils::dispatchCustomEvent(eventName("CASH_AMOUNT_UPDATED"), this);
}

// Sends the claim for _clickedButton and does nothing without one. The answer arrives in
// onEventFinished, if the popup still exists.
void PopupOpenActivity_NET::ActivityEvenrtFinish() {
    if (!_clickedButton) return;
    holdButton(_clickedButton);
    // The awards flown after the reply are those this claim grants.
    GameDataNew::getInstance()->lastAwards.clear();
    NetDataMgr::getInstance()->requestEventFinish(
        _clickedButton->extraText, _clickedButton->buttonId,
        forPopup(shared_from_this(), &PopupOpenActivity_NET::onEventFinished));
}

// Translates an event's type and standard into the sharing app's picture list and the index in it.
// It returns false for a type without a picture and leaves both outputs alone.
bool PopupOpenActivity_NET::sharePicture(int kind, int standard, int& shareType, int& index) {
    switch (kind) {
    case 6:
        shareType = LEVEL;
        // One picture per ten levels: a standard of 10 gives index 0, and 30 gives 2.
        index = standard / 10 - 1;
        return true;
    case 7:
        shareType = ZOMBIE_CLASS;
        index = 0;
        return true;
    case 8:
    case 9:
        // Kind 9 has no picture of its own: it shares the top class.
        shareType = ZOMBIE_CLASS;
        index = 1;
        return true;
    case 10:
        shareType = ZOMBIE_LEVEL;
        index = 0;
        return true;
    case 11: {
        shareType = SALES;
        // The index is the standard's place in the list, so 2500 gives 2; a value not listed falls
        // back to the first picture. Case 12 works the same way.
        const int standards[] = {500, 1000, 2500, 5000, 10000};
        index = 0;
        for (int i = 0; i < 5; ++i)
            if (standard == standards[i]) index = i;
        return true;
    }
    case 12: {
        shareType = ZOMBIE_COUNT;
        const int standards[] = {50, 200, 500, 1000};
        index = 0;
        for (int i = 0; i < 4; ++i)
            if (standard == standards[i]) index = i;
        return true;
    }
    case 13:
    case 20:
        shareType = FESTIVAL;
        index = 0;
        return true;
    default:
        return false;
    }
}

void PopupOpenActivity_NET::shareEvent(const std::shared_ptr<ButtonData>& button) {
    int type = 0, index = 0;
    if (!button || !sharePicture(button->extraValue1, button->extraValue2, type, index)) return;
    // Stored before control passes to the sharing app, because the callback receives just a
    // success flag.
    shareEventId() = button->extraText;
    shareActivityId() = button->buttonId;
    registerShareCallback();
    if (!sharing().shareImage) {
        gx::logAt(gx::LogLevel::Warning, "activities: no sharing service; nothing shared");
        return;
    }
    sharing().shareImage(activityText("TEXT_SHARING_TITLE"), activityText("TEXT_SHARING_CONTENT"), type, index);
}

// Static, so it works without a popup: it claims the stored event if the share succeeded, shows a
// message if the server refuses, and does not redraw a page that may be open.
void PopupOpenActivity_NET::shareCallBack(bool success) {
    if (!success || shareEventId().empty()) return;
    NetDataMgr::getInstance()->requestEventFinish(shareEventId(), shareActivityId(), [](const ErrorNetMsg& result) {
        if (result.type != 0) displayTipsMsg(result.message);
    });
}

void PopupOpenActivity_NET::onEventFinished(const ErrorNetMsg& result) {
    enableTouches();
    if (_heldButton) _heldButton->hideLoader();
    // On failure the page is not rebuilt, so the row's button and its record are still there for
    // another try.
    if (result.type != 0) {
        displayTipsMsg(result.message);
        _heldButton.reset();
        _clickedButton.reset();
        return;
    }
    postCashUpdate();
    // Read before refreshPage, which takes the rows off the page; the record still holds the old
    // row through ownerObject.
    if (_clickedButton)
        if (auto row = std::static_pointer_cast<ScalableBgSprite>(_clickedButton->ownerObject))
            _flightRowPosition = row->getPosition();
    refreshPage();
    const auto account = GameDataNew::getInstance();
    bool flies = false;
    for (const auto& award : account->lastAwards) {
        if (!award) continue;
        // Type 0 with subtype 5 or 4 starts a tutorial conversation where there is a tutorial
        // layer, and subtype 4 also saves the amount first. Another award in the batch sets flies,
        // and animateGrantedAwards then works from the whole list.
        if (award->type == 0 && award->subType == 5) {
            if (_tutorialLayer) {
                _tutorialLayer->clearHighlightContainer();
                _tutorialLayer->startConversation(88);
            }
        } else if (award->type == 0 && award->subType == 4) {
            QMNSUD::setInteger(QMNSUD::getInstance(), "ACTIVITY_RESOURCE", award->num);
            if (_tutorialLayer) {
                _tutorialLayer->clearHighlightContainer();
                _tutorialLayer->startConversation(90);
            }
        } else {
            flies = true;
        }
    }
    if (flies) animateGrantedAwards();
    _heldButton.reset();
    _clickedButton.reset();
}

// Touches come back before the result is looked at, so a refusal cannot leave the popup locked.
// The redraw asks for the days left again, which decides whether the button is still enabled.
void PopupOpenActivity_NET::onMonthlyAccepted(const ErrorNetMsg& result) {
    enableTouches();
    releaseHeldButton();
    if (result.type != 0) {
        displayTipsMsg(result.message);
        return;
    }
    postCashUpdate();
    refreshPage();
}

void PopupOpenActivity_NET::onPiecesExchanged(const ErrorNetMsg& result) {
    enableTouches();
    releaseHeldButton();
    if (result.type != 0) {
        displayTipsMsg(result.message);
        return;
    }
    refreshPage();
}

// Last step of a card purchase: buttonClicked takes the lock, the store reports success,
// IAPTransactionSuccess asks for the card's state, and this reply releases the lock and shows it.
void PopupOpenActivity_NET::onMonthlyInfo(const ErrorNetMsg& result) {
    enableTouches();
    releaseHeldButton();
    if (result.type != 0) {
        displayTipsMsg(result.message);
        return;
    }
    postCashUpdate();
    refreshPage();
}

// The button stays held here, because the page can show the card as active only after the server
// has sent its new state.
void PopupOpenActivity_NET::IAPTransactionSuccess() {
    trackChargeSuccess();
    postCashUpdate();
    NetDataMgr::getInstance()->requestMonthlyInfo(forPopup(shared_from_this(), &PopupOpenActivity_NET::onMonthlyInfo));
}

// Flies copies of up to three awards from the claimed row to the upper right of the screen. They
// are children of _frame, so they outlive the rebuilt page and are not cut off by the column's
// mask.
void PopupOpenActivity_NET::animateGrantedAwards() {
    const auto& awards = GameDataNew::getInstance()->lastAwards;
    const int n = std::min(static_cast<int>(awards.size()), 3);
    if (n == 0) return;
    const gx::Size visible = gx::Director::getInstance()->getVisibleSize();
    // The target is a share of the visible screen, 88.5% across and 92% up, converted to the
    // frame's space so that it holds for different scales and offsets.
    const gx::Vec2 end = _frame->convertToNodeSpace(gx::Vec2(visible.width * 0.885f, visible.height * 0.92f));
    for (int i = 0; i < n; ++i) {
        const auto& award = awards[i];
        if (!award) continue;
        const gx::Vec2 start =
            _frame->convertToNodeSpace(_pageNode->convertToWorldSpace(_flightRowPosition + kAwardPlaces[n - 1][i]));
        auto box = createBoxLayer(4, start, 100, 100, -1);
        if (!box) continue;
        box->removeFromParent();
        _frame->addChild(box.get(), 1000, kFlightTag);
        if (!award->iconName.empty())
            if (auto icon = QMUtils::createSpriteWithScale(award->iconName, gx::Vec2(0, 0), award->iconScale))
                box->addChild(icon.get());
        gx::BezierConfig path;
        path.endPosition = end;
        // The path runs level first and then climbs: from (0, 0) to (400, 300) the control points
        // are (350, 0) and (400, 20).
        path.controlPoint_1 = gx::Vec2(end.x - 50, start.y);
        path.controlPoint_2 = gx::Vec2(end.x, start.y + 20);
        // Awards leave 0.2 seconds apart and fly for one second, so the third lands after 1.4.
        // RemoveSelf then takes the box away, as nothing else here does.
        box->runAction(gx::Sequence::create(gx::DelayTime::create(0.2f * static_cast<float>(i)),
                                            gx::EaseSineIn::create(gx::BezierTo::create(1.0f, path)),
                                            gx::RemoveSelf::create(true), nullptr));
    }
}
