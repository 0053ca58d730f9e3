/*
 * Runs a popup in which the player picks zombies to strengthen, to feed, to work in a plant or to
 * go into a machine. The create calls store the context, initWithMode makes three clipped scroll
 * areas, and buildContent calls the view for the mode. That view sets the list's job and limit
 * before loadZombies files the zombies, which a few recycled cards then show. A tap runs from
 * touchPointEnded through tapCard and select into _selection, from which refreshLabels renews the
 * figures. Confirming sends an event carrying the dialog, so the selection must last until then.
 * Stored tutorial flags can block closing, tabs and picks.
 */
#include "game/scenes/popups/ZombieListDialog.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/Touch.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/core/shell/DebugVariables.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/scenes/popups/FacWeaponsTabBtn.h"
#include "game/ui/popups/PopupTexts.h"
#include "game/scenes/popups/PopupZombieUpgrade.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/ui/widgets/TouchPointInfo.h"
#include "game/scenes/worldmap/PopupWarning.h"
#include "game/catalogues/zombies/ZombieInfoForProducts.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

const char* const kZombieListDialogEmptyFrame = "empty_popup.png";
const char* const kSelectSound = "menu_select.aifc";

// Tab column, card grid and plant list: where their clipped areas sit in the
// root container and what they clip (in their own space).
constexpr float kCardGap = 5;
// From one card's left edge to the next: 206 + 5 = 211 points. cardPlace, the scroll range in
// showList and the loop spacing in scrollInfo share it, so a change here keeps all three in step.
constexpr float kColumnStep = ZombieListScrollButton::kWidth + kCardGap;
constexpr float kTabGap = 13;
constexpr float kTabStep = SideScrollButton::kHeight + kTabGap;
// The tab column's box is 463 points tall, but the tabs come every 71 points
// from 13 below its top: a view of the whole box would end 24 points into
// the seventh tab and show it cut across. The column shows the whole tabs
// that fit (six) and ends where the next one's drawing begins, its count
// badge reaching a little above its box; the box's last points stay empty,
// and a drag brings the other tabs in.
constexpr float kTabBoxHeight = 463;
// The masks hang down from their position: the rects start at a negative y and end at 0. This y is
// 463 / 2 - 28 = 203.5, built from the same height and -28 that the views pass to addFrameBoxes
// for the tab column, so box and mask have to be moved together.
const gx::Vec2 kTabAreaPosition(-403, kTabBoxHeight * 0.5f - 28);
// Capped at the gap between two tabs, so that leaving room for a badge cannot take away part of
// the tab above it.
float tabBadgeReach() {
    return std::min(kTabGap, SideScrollButton::badgeReachAboveBox());
}
// With these sizes (463 - 13) / 71 is 6.3, cut to 6 whole tabs, which gives 13 + 6 * 71 = 439
// points less the badge's reach. The cast must round down, or a cut tab would show at the end.
float tabViewHeight() {
    const int wholeTabs = static_cast<int>((kTabBoxHeight - kTabGap) / kTabStep);
    return kTabGap + wholeTabs * kTabStep - tabBadgeReach();
}
gx::Rect tabAreaRect() {
    const float height = tabViewHeight();
    return gx::Rect(1, -height, 139, height);
}
// The y of 215 is 21 + 388 / 2, from the (85, 21) and 388 the views give addFrameBoxes for the
// card box. The plant area uses the same height but nearly the full width, since the plant view
// has no level tabs beside it.
const gx::Vec2 kGridAreaPosition(-245, 215);
const gx::Rect kGridAreaRect(1, -388, 660, 388);
const gx::Vec2 kPlantAreaPosition(-390, 215);
const gx::Rect kPlantAreaRect(1, -388, 779, 388);
const gx::Color3B kTabHighlight(33, 33, 28);
const gx::Color3B kTabPlain(70, 70, 66);

// A key that was not stored yet reads as false, so a tutorial step is off until some code sets it.
// The flags live in the key store and not in the dialog, which is how a step carries over from one
// opening of the list to the next.
bool flag(const char* key) {
    return QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), key, false);
}
void setFlag(const char* key, bool value) {
    QMNSUD::setBool(QMNSUD::getInstance(), key, value);
}
std::string listDialogText(const char* key) {
    return TextManager::getInstance()->getText(key);
}
void playSelect() {
    SoundPlayer::getInstance()->playEffect(kSelectSound, 0.8f);
}
// Whether a world point lies inside what the container shows.
bool showsPoint(const MaskedContainer* mask, const gx::Vec2& worldPoint) {
    // maskRect is in the mask's own space, so the world point is converted first. Both hit tests
    // ask this before looking at items, because a card or tab scrolled out of the clipped area
    // still has a position there and would otherwise take taps.
    return mask && mask->maskRect.containsPoint(mask->convertToNodeSpace(worldPoint));
}

gx::Size visibleSize() {
    return gx::Director::getInstance()->getVisibleSize();
}

std::shared_ptr<ZombieListDialog> allocate() {
    // The nothrow form turns a failed allocation into null, which each create passes on. The
    // shared pointer is made before the retain and autorelease pair, so the caller holds the
    // dialog by it from the start.
    auto* object = new (std::nothrow) qm_node_allocator<ZombieListDialog>();
    if (!object) return nullptr;
    std::shared_ptr<ZombieListDialog> held = qm_node_allocator<ZombieListDialog>::wrap(object);
    object->retain();
    object->autorelease();
    return held;
}

// Describes one scroll area to its controller. The touch rectangle moves the mask's rect by the
// mask's position, so for the card grid it starts at (-245 + 1, 215 - 388) = (-244, -173).
// Horizontal areas recycle their cards one column, 211 points, apart; the tab column gets 0, as
// its ten tabs are real nodes that are not reused.
std::shared_ptr<ScrollInfo> scrollInfo(bool horizontal, const std::shared_ptr<MaskedContainer>& container,
                                       const std::shared_ptr<gx::Node>& content, const gx::Size& view,
                                       const gx::Vec2& areaPosition, const gx::Rect& areaRect) {
    auto info = ScrollInfo::create();
    info->horizontal = horizontal;
    info->vertical = !horizontal;
    info->container = container;
    info->content = content;
    info->origin = content ? content->getPosition() : gx::Vec2();
    info->viewSize = view;
    info->touchRect = gx::Rect(areaPosition.x + areaRect.origin.x, areaPosition.y + areaRect.origin.y,
                               areaRect.size.width, areaRect.size.height);
    info->loopItemSpacing = horizontal ? kColumnStep : 0;
    return info;
}

} // namespace

// ---- creation ------------------------------------------------------------------

std::shared_ptr<ZombieListDialog> ZombieListDialog::create(int mode, const std::shared_ptr<TutorialLayer>& layer,
                                                           int statKind, int plantIndex) {
    auto dialog = allocate();
    if (!dialog) return nullptr;
    dialog->_tutorialLayer = layer;
    // An index outside 0 to 4 falls back to plant 0 together with statKind 2. The two must change
    // as a pair: buildPlantWorkView turns statKind 2 into job 0, and a leftover statKind would
    // list the workers of another job.
    if (plantIndex < 0 || plantIndex > 4) {
        gx::logAt(gx::LogLevel::Warning, "zombie list: no plant %d; the power plant's list is shown", plantIndex);
        plantIndex = 0;
        statKind = 2;
    }
    // Stored before initWithMode, because that call builds the whole view at once and the view
    // reads the plant, the target or the machine. Setting one of them afterwards would have no
    // effect on what is shown.
    dialog->_plantIndex = plantIndex;
    if (!dialog->initWithMode(mode, statKind)) return nullptr;
    return dialog;
}

std::shared_ptr<ZombieListDialog> ZombieListDialog::create(int mode, const std::shared_ptr<TutorialLayer>& layer,
                                                           int statKind,
                                                           const std::shared_ptr<StoredZombiesDataObject>& target) {
    auto dialog = allocate();
    if (!dialog) return nullptr;
    dialog->_tutorialLayer = layer;
    dialog->_targetZombie = target;
    if (!dialog->initWithMode(mode, statKind)) return nullptr;
    return dialog;
}

std::shared_ptr<ZombieListDialog> ZombieListDialog::create(int mode, const std::shared_ptr<TutorialLayer>& layer,
                                                           const std::shared_ptr<ZombieMachine>& machine) {
    auto dialog = allocate();
    if (!dialog) return nullptr;
    dialog->_tutorialLayer = layer;
    dialog->_machine = machine;
    if (!dialog->initWithMode(mode, 0)) return nullptr;
    return dialog;
}

bool ZombieListDialog::initWithMode(int mode, int statKind) {
    _popupType = kPopupType;
    _mode = mode;
    _statKind = statKind;
    _popupSize = gx::Size(880, 636);
    const gx::Size screen = getScreenSize();
    _offset = gx::Vec2(0, -20);
    // The base scale makes the layout fit a height of 768 points, so a screen 1536 high gives 2. A
    // running recording or device type 2 then replaces both scale and offset.
    _uiScale = screen.height / 768.0f;
    if (DebugVariables::getInstance()->recordingRunning) {
        _uiScale = 0.85f;
        _offset = gx::Vec2(0, 0);
    } else if (getDeviceType() == 2) {
        _uiScale = getUIScale() * 0.9f;
        _offset = gx::Vec2(0, -26);
    }
    // The shop nests these two in its own scaled container.
    if (mode == 1 || mode == 2) {
        // Coming last, this overrides the recording and device cases as well. The offset takes
        // back half the screen, for example (-512, -384) on a screen of 1024 x 768.
        _uiScale = 1;
        _offset = gx::Vec2(-screen.width / 2, -screen.height / 2);
    }
    if (!PopupController::init()) return false;

    const gx::Rect tabArea = tabAreaRect();
    _tabMask = createMaskedContainer(tabArea);
    _gridMask = createMaskedContainer(kGridAreaRect);
    _plantMask = createMaskedContainer(kPlantAreaRect);
    if (!_tabMask || !_gridMask || !_plantMask) return false;
    _tabMask->setPosition(kTabAreaPosition);
    _gridMask->setPosition(kGridAreaPosition);
    _plantMask->setPosition(kPlantAreaPosition);
    // The masks and their scroll controllers are made once and hang on _frame. buildContent may
    // replace _contentNode with its labels and boxes, while these areas stay and are emptied
    // through resetContent.
    for (const auto& mask : {_tabMask, _gridMask, _plantMask}) _frame->addChild(mask.get(), 1);
    _tabContent = QMUtils::createSpriteAtPosition(kZombieListDialogEmptyFrame, gx::Vec2(0, 0));
    _gridContent = QMUtils::createSpriteAtPosition(kZombieListDialogEmptyFrame, gx::Vec2(0, 0));
    _plantContent = QMUtils::createSpriteAtPosition(kZombieListDialogEmptyFrame, gx::Vec2(0, 0));
    if (!_tabContent || !_gridContent || !_plantContent) return false;
    _tabMask->addChild(_tabContent);
    _gridMask->addChild(_gridContent);
    _plantMask->addChild(_plantContent);
    _tabScroll = createScrollController(
        scrollInfo(false, _tabMask, _tabContent, gx::Size(0, tabArea.size.height), kTabAreaPosition, tabArea),
        gx::Size(0, tabArea.size.height));
    _gridScroll = createScrollController(
        scrollInfo(true, _gridMask, _gridContent, gx::Size(661, 0), kGridAreaPosition, kGridAreaRect),
        gx::Size(661, 0));
    _plantScroll = createScrollController(
        scrollInfo(true, _plantMask, _plantContent, gx::Size(780, 0), kPlantAreaPosition, kPlantAreaRect),
        gx::Size(780, 0));
    if (!_tabScroll || !_gridScroll || !_plantScroll) return false;
    // Scrolling stays off until there is something to scroll: buildLevelTabs and showList set a
    // content size and turn it on. The origins taken below are the places to which resetContent
    // brings a scrolled area back.
    for (const auto& scroll : {_tabScroll, _gridScroll, _plantScroll}) scroll->disableScrolling();
    _tabOrigin = _tabContent->getPosition();
    _gridOrigin = _gridContent->getPosition();
    _plantOrigin = _plantContent->getPosition();

    if (_tutorialLayer) _tutorialLayer->hideUiArrow();
    // The order matters here. The first check may add zombies to the save, which loadZombies must
    // find while the content is built. The second one points an arrow at the confirm button, whose
    // place is known only after a view has called addConfirmButton.
    openingTutorialChecks();
    buildContent();
    openingTutorialChecksAfterContent();
    return true;
}

// ---- content --------------------------------------------------------------------

void ZombieListDialog::buildContent() {
    // Starts from nothing on each call: the old content node goes with everything hung on it,
    // along with the popup's list items and buttons. The footer is a child of the content node, so
    // whatever the views put into either is removed by this one line the next time.
    if (_contentNode) _contentNode->removeFromParent();
    removeAllListItems();
    removeButtonsExcept();
    _contentNode = QMUtils::createSpriteAtPosition(kZombieListDialogEmptyFrame, gx::Vec2(0, 0));
    _footerNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_contentNode || !_footerNode) return;
    _frame->addChild(_contentNode.get());
    _contentNode->addChild(_footerNode.get());
    switch (_mode) {
    case 1:
        buildStrengthenView();
        break;
    case 2:
        buildFeedView();
        break;
    case 3:
        if (_plantIndex == 4)
            buildArsenalProductionView();
        else
            buildPlantWorkView();
        break;
    case 4:
        buildMachineView();
        break;
    // Mode 0 is accepted as an empty list and logs nothing, unlike the unknown modes below.
    case 0:
        break;
    default:
        gx::logAt(gx::LogLevel::Warning, "zombie list: mode %d has no view here; the list stays empty", _mode);
        break;
    }
}

void ZombieListDialog::addFrameBoxes(const gx::Vec2& at, float width, float height) {
    // Draws two box kinds at the same place and size. createBoxLayer hands back a box that may
    // already have a parent, so it is detached first, without cleanup, and hung on the footer;
    // there it goes away with the content when the view is rebuilt.
    for (int kind : {4, 5}) {
        auto box = createBoxLayer(kind, at, width, height, -1);
        if (!box) continue;
        box->removeFromParentAndCleanup(false);
        _footerNode->addChild(box.get());
    }
}

std::shared_ptr<ButtonGraphics> ZombieListDialog::addConfirmButton(int buttonId, const char* captionKey,
                                                                   int captionFont) {
    const gx::Vec2 at(317, -244);
    auto button = addButton(131, buttonId);
    // The caption and the stored position do not depend on the button: if addButton gives null,
    // they are still set and null is returned. The button moves from its first parent to the
    // content node so that a rebuild takes it along.
    if (button) {
        button->removeFromParentAndCleanup(false);
        button->setPosition(at);
        _contentNode->addChild(button.get());
    }
    // Kept in the content node's space. confirmButtonWorldPosition converts it for the tutorial
    // arrows, and showProductionReadiness places its hint relative to it.
    _confirmButtonPosition = at;
    _confirmCaption = TextContainer::create(listDialogText(captionKey), captionFont, true, 1, 1, 0.5f, 150);
    if (_confirmCaption) {
        _confirmCaption->setPosition(at);
        _contentNode->addChild(_confirmCaption.get());
    }
    return button;
}

std::shared_ptr<TextContainer> ZombieListDialog::addFooterLabel(const std::string& content, int font, float scale,
                                                                float width, const gx::Vec2& at) {
    auto label = TextContainer::create(content, font, true, 0, 1, scale, width);
    if (!label) return nullptr;
    label->setPosition(at);
    _footerNode->addChild(label.get());
    return label;
}

void ZombieListDialog::buildStrengthenView() {
    // Picks the single zombie to strengthen. Limit and job are set before loadZombies, which needs
    // the job to tell a zombie already chosen for strengthening (job 10) from the rest.
    setTitleWithPopupType(15);
    _selectionLimit = 1;
    _listJob = 10;
    addFrameBoxes(gx::Vec2(140 * 0.5f - 409, -28), 140, kTabBoxHeight);
    addFrameBoxes(gx::Vec2(85, 21), 661, 388);
    loadZombies();
    buildLevelTabs();
    int level = 1;
    // Opens on the level of the zombie chosen earlier, so the player sees it at once. The clamp
    // repeats the one in addZombie: a zombie of level 12 is filed under 10, and that is the tab to
    // open. Tabs are stored in level order, so level 4 is at index 3.
    if (!_preselected.empty()) level = std::clamp(_preselected.front()->level, 1, 10);
    highlightTab(_levelTabs.empty() ? nullptr : _levelTabs[level - 1]);
    showLevelGroup(level);
    addConfirmButton(kStrengthenButtonId, "TEXT_BUTTON_ZOMBIE_STRENGTHEN_CONFIRM", 0);
    addFooterLabel(listDialogText("TEXT_ZOMBIE_STRENGTHEN_SELECTED_ZOMBIE"), 3, 0.4f, 150, gx::Vec2(-225, -200));
    _countLabel = addFooterLabel("", 3, 0.4f, 100, gx::Vec2(-118, -200));
    _experienceLabel = addFooterLabel("", 3, 0.4f, 400, gx::Vec2(25, -200));
    refreshLabels();
}

void ZombieListDialog::buildFeedView() {
    setTitleWithPopupType(15);
    // Must be known before loadZombies, which asks for the zombies of this kind to come first. Up
    // to ten zombies can be picked, and those with job 11 return as already selected.
    _targetKind = GameData::getInstance()->getUpgradeTargetKind();
    _selectionLimit = 10;
    _listJob = 11;
    addFrameBoxes(gx::Vec2(140 * 0.5f - 409, -28), 140, kTabBoxHeight);
    addFrameBoxes(gx::Vec2(85, 21), 661, 388);
    loadZombies();
    buildLevelTabs();
    highlightTab(_levelTabs.empty() ? nullptr : _levelTabs[0]);
    showLevelGroup(1);
    addConfirmButton(kFeedButtonId, "TEXT_BUTTON_ZOMBIE_STRENGTHEN_CONFIRM", 3);
    addFooterLabel(listDialogText("TEXT_ZOMBIE_STRENGTHEN_SELECTED_ZOMBIE"), 3, 0.38f, 150, gx::Vec2(-225, -220));
    _countLabel = addFooterLabel("", 3, 0.38f, 100, gx::Vec2(-118, -220));
    addFooterLabel(listDialogText("TEXT_ZOMBIE_STRENGTHEN_GAIN_EXPERIENCE"), 3, 0.38f, 150, gx::Vec2(-25, -220));
    _gainLabel = addFooterLabel("", 0, 0.35f, 100, gx::Vec2(83, -220));
    refreshLabels();
}

void ZombieListDialog::buildMachineView() {
    _selectionLimit = 1;
    // Job -1 is the mark of a free zombie, so this list takes in just the free ones. addZombie
    // checks for -1 before it compares jobs; without that check each zombie here would count as
    // preselected.
    _listJob = -1;
    setTitleWithPopupType(12);
    _requiredByKind.clear();
    _selectedByKind.clear();
    _machineKinds.clear();
    std::shared_ptr<MachineInfo> info = _machine ? _machine->getMachineInfo() : nullptr;
    if (!info) gx::logAt(gx::LogLevel::Warning, "zombie list: a machine list without a machine lists nothing");
    for (int i = 0; info && i < 3; ++i) {
        // Up to three ingredient slots become a needed and a picked count per kind. Kind 0 stays
        // out of _machineKinds, so it gets no counter and is not asked for when the selection is
        // checked. The kinds must be complete before loadZombies, which lists by them.
        const int kind = info->ingredientZombieIds[i];
        _requiredByKind[kind] = info->zombiesNeeded[i];
        _selectedByKind[kind] = 0;
        if (kind != 0) _machineKinds.push_back(kind);
    }
    addFrameBoxes(gx::Vec2(140 * 0.5f - 409, -28), 140, kTabBoxHeight);
    addFrameBoxes(gx::Vec2(85, 21), 661, 388);
    loadZombies();
    buildLevelTabs();
    highlightTab(_levelTabs.empty() ? nullptr : _levelTabs[0]);
    showLevelGroup(1);
    _productionButton = addConfirmButton(kProductionButtonId, "TEXT_BUTTON_START_PRODUCTION", 0);
    addFooterLabel(listDialogText("TEXT_ZOMBIE_STRENGTHEN_SELECTED_ZOMBIE"), 3, 0.38f, 100, gx::Vec2(-225, -220));
    for (std::size_t j = 0; j < _machineKinds.size(); ++j) {
        const int kind = _machineKinds[j];
        // One icon and counter per kind, 110 points apart: the icons lie at x -100, 10 and 120,
        // each counter 25 points to the right of its icon. The counters start empty and are filled
        // by refreshLabels below.
        const float x = 110.0f * static_cast<float>(j);
        if (auto products = ZombieInfoForProducts::create(kind))
            if (auto icon = QMUtils::createSpriteAtPosition(products->machineIcon, gx::Vec2(x - 100, -220)))
                _contentNode->addChild(icon.get());
        auto counter = TextContainer::create("", 3, true, 0, 1, 0.35f, 100);
        if (!counter) continue;
        counter->setPosition(gx::Vec2(x - 75, -220));
        _contentNode->addChild(counter.get());
        _kindCounterLabels[kind] = counter;
    }
    refreshLabels();
}

namespace {
const char* const kPlantTotalKeys[5] = {"TEXT_PLANT_TOTAL_STR", "TEXT_PLANT_TOTAL_PWR", "TEXT_PLANT_TOTAL_INT",
                                        "TEXT_PLANT_TOTAL_AGI", "TEXT_PLANT_TOTAL_MST"};
const gx::Color3B kPlantFigureColor(250, 223, 1);
} // namespace

// Builds the worker list of a plant. The plant's level sets how many workers fit, with level 1
// assumed when the home data or that plant's entry is absent. The job is statKind - 2, so statKind
// 4 lists the zombies of job 2 beside the free ones. There are no level tabs here: any left over
// are removed and all the zombies go into one wide list.
void ZombieListDialog::buildPlantWorkView() {
    setTitleWithPopupType(22 + _plantIndex);
    const auto data = GameData::getInstance();
    const auto home = data->getHomeData();
    const int level =
        home && _plantIndex < static_cast<int>(home->factories.size()) ? home->factories[_plantIndex]->level : 1;
    _selectionLimit = GameData::plantMaxWorkers(level);
    _listJob = _statKind - 2;
    for (auto& tab : _levelTabs) tab->removeFromParent();
    _levelTabs.clear();
    _selectedTab.reset();
    addFrameBoxes(gx::Vec2(0, 21), 780, 388);
    resetContent(_tabContent, _tabScroll, _tabOrigin);
    loadZombies();
    showPlantWorkList();
    addConfirmButton(kWorkButtonId, "TEXT_IAP_CURRENCY_ADDED_BUTTON", 0);
    auto label = [this](const std::string& content, float width, const gx::Vec2& at) {
        return addFooterLabel(content, 3, 0.38f, width, at);
    };
    label(listDialogText("TEXT_ZOMBIE_STRENGTHEN_SELECTED_ZOMBIE"), 150, gx::Vec2(-390, -220));
    _countLabel = label("", 100, gx::Vec2(-270, -220));
    _totalLabel = label("", 200, gx::Vec2(-175, -220));
    _skillUpLabel = label("", 200, gx::Vec2(-390, -270));
    const float rightColumn = _plantIndex == 4 ? 22 : 25;
    _otherTotalLabel = label("", 200, gx::Vec2(rightColumn, -220));
    _timeLabel = label("", 200, gx::Vec2(-175, -270));
    _durationLabel = label("", 200, gx::Vec2(rightColumn, -270));
    for (const auto& figure : {_totalLabel, _skillUpLabel})
        if (figure) figure->setTextColor(kPlantFigureColor);
    // Comes last because it writes into the labels made above; a label that does not exist yet at
    // this point would stay blank until the next tap.
    refreshLabels();
}

void ZombieListDialog::showPlantWorkList() {
    // Present workers come first and free zombies after them, so the player finds the current team
    // at the start. The list does not move a card when it is picked or dropped; the order is
    // renewed when this runs again.
    for (auto& card : _cards) card->removeFromParent();
    _cards.clear();
    resetContent(_gridContent, _gridScroll, _gridOrigin);
    resetContent(_plantContent, _plantScroll, _plantOrigin);
    _shownList = _preselected;
    _shownList.insert(_shownList.end(), _others.begin(), _others.end());
    makeCards(_plantContent, _plantScroll);
    showList(_plantScroll);
    // An empty list would leave a bare box: it says why and what to do.
    if (!_emptyListHint && _shownList.empty()) {
        _emptyListHint =
            TextContainer::createMultiline(listDialogText("TEXT_PLANT_WORKERS_NONE"), 3, true, 1, 1, 0.45f, 560);
        if (_emptyListHint) {
            _emptyListHint->setPosition(_plantIndex == 4 ? gx::Vec2(85, 21) : gx::Vec2(0, 21));
            _footerNode->addChild(_emptyListHint.get(), 1);
        }
    }
    // The hint is made the first time a list turns out empty and is afterwards just shown or
    // hidden, so a list that fills up again loses it.
    if (_emptyListHint) _emptyListHint->setVisible(_shownList.empty());
}

// ---- the list ---------------------------------------------------------------------

void ZombieListDialog::loadZombies() {
    // The mark table is cleared, not replaced: cards made earlier share this very table and would
    // go on reading the old one. Its keys are plain pointers, which stay valid because
    // _preselected and _others hold the zombies for as long as the marks exist.
    for (auto& group : _levelGroups) group = {};
    _listedByKind.clear();
    _selection.clear();
    _preselected.clear();
    _others.clear();
    _marks->clear();
    const auto data = GameData::getInstance();
    ZombieList list;
    switch (_mode) {
    case 1:
        list = data->getZombiesByLevelDescending();
        break;
    case 2:
        list = data->getZombiesWithKindFirst(_targetKind);
        break;
    case 3:
        list = _plantIndex == 4 ? data->getZombiesForArsenal(_productionRow, false)
                                : data->getZombiesForPlant(_plantIndex, false);
        break;
    case 4:
        list = data->getZombiesOfKindsByLevel(_machineKinds, true);
        break;
    default:
        break;
    }
    for (const auto& zombie : list) {
        if (!zombie) continue;
        // The strengthening list also shows zombies with jobs 0 to 4, marked busy so that their
        // cards carry the in-work stamp, and leaves out those with job 11, the feeding list's job.
        // The other modes take a zombie that is free or already has this list's job, so a zombie
        // working elsewhere cannot be picked twice.
        if (_mode == 1) {
            if (zombie->job == 11) continue;
            addZombie(zombie, zombie->job >= 0 && zombie->job <= 4);
        } else if (zombie->job == -1 || zombie->job == _listJob) {
            addZombie(zombie, false);
            // Counts what the list really offers per kind. showProductionReadiness uses it to tell
            // zombies still to be picked from zombies the player lacks.
            ++_listedByKind[zombie->type];
        }
    }
}

void ZombieListDialog::addZombie(const std::shared_ptr<StoredZombiesDataObject>& zombie, bool busy) {
    // Preselected means that the zombie already has this list's job or is the upgrade target. Such
    // a zombie enters _selection right away and so takes up part of the limit before the first
    // tap.
    const bool preselected = (zombie->job != -1 && zombie->job == _listJob) || zombie->upgradeTarget;
    const int level = zombie->level;
    if (level < 1 || level > 10)
        gx::logAt(gx::LogLevel::Warning, "zombie list: zombie %d has level %d; listed under level %d", zombie->number,
                  level, std::clamp(level, 1, 10));
    // Each level has a pair of lists, preselected ones in first and the others in second, which
    // showLevelGroup joins in that order. The clamp keeps the index within 0 to 9, so a zombie of
    // level 0 lands under level 1 instead of being dropped.
    auto& group = _levelGroups[std::clamp(level, 1, 10) - 1];
    if (preselected) {
        _preselected.push_back(zombie);
        group.first.push_back(zombie);
        _selection.push_back(zombie);
    } else {
        _others.push_back(zombie);
        group.second.push_back(zombie);
    }
    // The marks are what a recycled card reads when it is handed this zombie, so they must agree
    // with _selection from the start.
    ZombieListMarks& marks = (*_marks)[zombie.get()];
    marks.selected = preselected;
    marks.busy = busy;
}

const ZombieListMarks* ZombieListDialog::marksOf(const StoredZombiesDataObject* zombie) const {
    // Looks up with find, since the map's index operator would add an entry for a zombie that is
    // not listed. Such a zombie gives null.
    const auto it = _marks->find(zombie);
    return it == _marks->end() ? nullptr : &it->second;
}

void ZombieListDialog::resetContent(const std::shared_ptr<gx::Node>& content,
                                    const std::shared_ptr<ScrollController>& scroll, const gx::Vec2& origin) {
    // Puts a scrolled area back to its start with an empty range. Without this a short list that
    // follows a long one could stay moved out of view. Whoever fills the area next must set a size
    // and enable scrolling again.
    if (content) content->setPosition(origin);
    if (scroll) {
        scroll->setContentSize(gx::Size(0, 0));
        scroll->disableScrolling();
    }
}

void ZombieListDialog::buildLevelTabs() {
    for (auto& tab : _levelTabs) tab->removeFromParent();
    _levelTabs.clear();
    _selectedTab.reset();
    resetContent(_tabContent, _tabScroll, _tabOrigin);
    for (int i = 1; i <= 10; ++i) {
        // The count on a tab covers both halves of the level's group. Tabs are made for empty
        // levels too and show 0, which keeps the column the same in each list.
        const auto& group = _levelGroups[i - 1];
        auto tab = SideScrollButton::create(i, static_cast<int>(group.first.size() + group.second.size()));
        if (!tab) continue;
        // Tab 1 has its middle at -29 - 13 = -42 and each further tab lies 71 lower, so tab 2 is
        // at -113. The column grows downward from the mask's top, hence the negative values.
        tab->setPosition(gx::Vec2(SideScrollButton::kWidth * 0.5f,
                                  -(i - 1) * kTabStep - SideScrollButton::kHeight * 0.5f - kTabGap));
        _tabContent->addChild(tab.get());
        _levelTabs.push_back(tab);
        // The range leaves out what the view leaves out under its last
        // tab, so that the column at its end shows whole tabs too: the
        // view at the opening moved by a whole number of tabs.
        _tabScroll->setContentSize(
            gx::Size(0, kTabGap * 2 + SideScrollButton::kHeight + (i - 1) * kTabStep - tabBadgeReach()));
        _tabScroll->enableScrolling();
    }
}

void ZombieListDialog::highlightTab(const std::shared_ptr<SideScrollButton>& tab) {
    // The old tab is set back before the new one is stored, so at most one looks selected. Passing
    // null just clears the highlight, which the views use when there are no tabs.
    if (_selectedTab) {
        _selectedTab->setSelected(false);
        if (_selectedTab->getGraphics()) _selectedTab->getGraphics()->setButtonColor(kTabPlain);
    }
    _selectedTab = tab;
    if (!tab) return;
    tab->setSelected(true);
    if (tab->getGraphics()) tab->getGraphics()->setButtonColor(kTabHighlight);
}

void ZombieListDialog::makeCards(const std::shared_ptr<gx::Node>& content,
                                 const std::shared_ptr<ScrollController>& scroll) {
    for (auto& card : _cards) card->removeFromParent();
    _cards.clear();
    _cardScroll = scroll;
    // The scroll controller belongs to the dialog and keeps this callback, so a strong pointer in
    // it would hold the dialog alive in a circle. With the weak one a call that comes after the
    // dialog is gone does nothing.
    std::weak_ptr<PopupController> weak = shared_from_this();
    scroll->loopItemCallback = [weak](gx::Node* card) {
        if (auto self = std::static_pointer_cast<ZombieListDialog>(weak.lock())) self->configureRow(card);
    };
    for (int i = 0; i < kCardCount; ++i) {
        // Each card gets the shared mark table and is registered as a loop item. The cards have no
        // zombie yet; they receive one in configureRow once the controller hands them an index.
        auto card = ZombieListScrollButton::create(_marks);
        if (!card) continue;
        content->addChild(card.get());
        scroll->addLoopItem(card.get());
        _cards.push_back(card);
    }
}

void ZombieListDialog::showLevelGroup(int level) {
    if (level < 1 || level > 10) return;
    // Changing the level keeps the cards and swaps just the list behind them. They are made once,
    // on the first group shown.
    if (_cards.empty()) makeCards(_gridContent, _gridScroll);
    const auto& group = _levelGroups[level - 1];
    _shownList = group.first;
    _shownList.insert(_shownList.end(), group.second.begin(), group.second.end());
    showList(_gridScroll);
}

void ZombieListDialog::showList(const std::shared_ptr<ScrollController>& scroll) {
    // Two cards stand in a column, so an odd count needs one more half-filled column: 5 zombies
    // give 3 columns and a width of 5 + 3 * 211 = 638. _shownList must be final before
    // startLooping, since configureRow reads from it.
    const float columns = std::ceil(static_cast<float>(_shownList.size()) / 2.0f);
    scroll->setContentSize(gx::Size(kCardGap + kColumnStep * columns, 0));
    scroll->enableScrolling();
    scroll->startLooping();
}

void ZombieListDialog::configureRow(gx::Node* node) {
    auto* card = dynamic_cast<ZombieListScrollButton*>(node);
    if (!card) return;
    // The card's tag is its index in _shownList. Outside the list the card is hidden and also
    // loses its zombie, so that the hit test and cardFor pass over it and a short list does not
    // answer taps with an old zombie.
    const int index = card->getTag();
    if (index < 0 || index >= static_cast<int>(_shownList.size())) {
        card->setVisible(false);
        card->setZombie(nullptr);
        return;
    }
    card->setVisible(true);
    card->setZombie(_shownList[index]);
    card->setPosition(cardPlace(index));
}

gx::Vec2 ZombieListDialog::cardPlace(int index) {
    // Even indexes fill the upper row and odd ones the lower, column by column. Index 5 is column
    // 2, row 1, at x = 5 + 103 + 2 * 211 = 530 and y = -289. The rows lie 191 apart, a card's 186
    // plus the same gap of 5.
    const int column = index / 2;
    const int row = index % 2;
    return gx::Vec2(kCardGap + ZombieListScrollButton::kWidth * 0.5f + column * kColumnStep,
                    row == 0 ? -98.0f : -289.0f);
}

ZombieListScrollButton* ZombieListDialog::cardFor(const StoredZombiesDataObject* zombie) const {
    for (const auto& card : _cards)
        if (card->isVisible() && card->getZombie().get() == zombie) return card.get();
    return nullptr;
}

// ---- touches -----------------------------------------------------------------------

std::shared_ptr<ZombieListScrollButton> ZombieListDialog::getRowAtPosition(const gx::Vec2& worldPoint) const {
    // The plant view and the other views clip different areas, so the mask follows the mode. A tap
    // outside it hits no card, even where one lies hidden beyond the edge.
    const auto& mask = _mode == 3 ? _plantMask : _gridMask;
    if (!showsPoint(mask.get(), worldPoint)) return nullptr;
    for (const auto& card : _cards) {
        if (!card->isVisible() || !card->getZombie() || !card->getParent()) continue;
        const gx::Vec2 local = card->getParent()->convertToNodeSpace(worldPoint);
        const gx::Vec2 at = card->getPosition();
        // The box is 3 points larger on each side, 212 wide at a step of 211, so a tap in the gap
        // still finds a card. Neighbouring boxes overlap by one point, and there the card that
        // comes first in _cards wins.
        const float w = ZombieListScrollButton::kWidth + 6, h = ZombieListScrollButton::kHeight + 6;
        if (gx::Rect(at.x - w / 2, at.y - h / 2, w, h).containsPoint(local)) return card;
    }
    return nullptr;
}

std::shared_ptr<SideScrollButton> ZombieListDialog::getLevelTabAtPosition(const gx::Vec2& worldPoint) const {
    if (!showsPoint(_tabMask.get(), worldPoint)) return nullptr;
    for (const auto& tab : _levelTabs) {
        const gx::Vec2 local = tab->getParent()->convertToNodeSpace(worldPoint);
        const gx::Vec2 at = tab->getPosition();
        // Also 3 points larger on each side, but tabs are 71 apart and the box is 64 high, so 7
        // points between two tabs belong to neither.
        const float w = SideScrollButton::kWidth + 6, h = SideScrollButton::kHeight + 6;
        if (gx::Rect(at.x - w / 2, at.y - h / 2, w, h).containsPoint(local)) return tab;
    }
    return nullptr;
}

void ZombieListDialog::touchPointBegan(const std::shared_ptr<TouchPointInfo>& touch) {
    if (_inputLocked || !touch) return;
    // Remembers the card under the finger for the long-press preview. Two clocks start: _pressTime
    // belongs to the preview and is reset by removePreview, while _touchAge runs on until the
    // finger lifts and decides whether it was a tap.
    _touchedRow = getRowAtPosition(touch->startPosition);
    _touchStart = touch->startPosition;
    _touchAge = 0;
    _touchHeld = true;
    _pressTime = 0;
}

void ZombieListDialog::update(float dt) {
    PopupController::update(dt);
    if (_touchHeld) _touchAge += dt;
    if (!_touchedRow || _previewShown) return;
    _pressTime += dt;
    // The preview comes once the finger has rested on the card for longer than kHoldSeconds. If it
    // cannot be made, _previewShown stays false and the next frame tries again.
    if (_pressTime <= kHoldSeconds || !_touchedRow->getZombie()) return;
    const auto& zombie = _touchedRow->getZombie();
    _preview = UpgradeZombieCard::create(zombie, zombie, 0);
    if (!_preview) return;
    // Opens on the side with more room: a touch at x = 100 puts the preview at -130, one at -100
    // puts it at 130, so the finger does not cover it.
    const float x = _frame->convertToNodeSpace(_touchStart).x;
    _preview->setPosition(gx::Vec2(x > 0 ? x - 230 : x + 230, 0));
    _frame->addChild(_preview.get(), 100);
    _previewShown = true;
}

void ZombieListDialog::removePreview() {
    if (_preview) _preview->removeFromParent();
    // Also drops the touched card, so a preview that was closed by moving the finger does not come
    // back during the same touch.
    _preview.reset();
    _previewShown = false;
    _touchedRow.reset();
    _pressTime = 0;
}

void ZombieListDialog::touchPointMoved(const std::shared_ptr<TouchPointInfo>& touch) {
    if (!touch) return;
    const gx::Vec2 now = touch->touch ? gx::Director::getInstance()->convertToGL(touch->touch->getLocationInView())
                                      : touch->currentPosition;
    // A drag ends the wait for a preview or closes the one shown. The distance is measured from
    // the start of the touch and not from the last move, so many small steps count as a drag as
    // well.
    if (now.distance(_touchStart) > kTapDistance) removePreview();
}

void ZombieListDialog::touchPointEnded(const std::shared_ptr<TouchPointInfo>& touch) {
    if (!touch) return;
    // A tap is both short in distance and in time. The time test keeps the release after a long
    // press from also picking the card that was just looked at.
    const bool tap = touch->currentPosition.distance(touch->startPosition) < kTapDistance && _touchAge < kHoldSeconds;
    _touchHeld = false;
    removePreview();
    // The preview is already gone at this point, so it cannot stay on screen when the input gets
    // locked during a press. The arrows are still renewed, but nothing is picked.
    if (_inputLocked) {
        tutorialArrowsAfterTouch();
        return;
    }
    if (tap) {
        if (_mode == 3 && !_weaponTabs.empty()) {
            if (auto tab = getWeaponTabAtPosition(touch->startPosition)) {
                if (tab->getProduct() != _selectedWeapon) {
                    selectWeapon(tab->getProduct());
                    playSelect();
                }
                return;
            }
        }
        if (_mode != 3) {
            if (auto tab = getLevelTabAtPosition(touch->startPosition)) {
                if (tab != _selectedTab) {
                    // During a locked tutorial step the tab stays as it is: another level would
                    // take away the very cards the arrow points at.
                    if (flag("noTouch")) return;
                    highlightTab(tab);
                    showLevelGroup(tab->getLevel());
                    playSelect();
                }
                return;
            }
        }
        if (auto card = getRowAtPosition(touch->startPosition)) {
            tapCard(card);
            refreshLabels();
        }
    }
    tutorialArrowsAfterTouch();
}

bool ZombieListDialog::takeInTutorialOrder(int index, std::array<bool, 4>& taken, int steps) {
    // Accepts a card only when all cards before it in the list were accepted and it was not. With
    // card 0 taken, card 1 passes and card 2 is refused. Each card accepted moves the arrow to the
    // next one, and the last one moves it to the confirm button.
    if (index < 0 || index >= steps || taken[index]) return false;
    for (int i = 0; i < index; ++i)
        if (!taken[i]) return false;
    taken[index] = true;
    const gx::Size v = visibleSize();
    const bool feeding = _mode != 4;
    switch (index) {
    case 0:
        if (feeding) {
            // Blocks the confirm button from the first feeding pick until the fourth, where case 3
            // lifts it. The machine lesson has three steps, so it ends in case 2 and does not use
            // this flag.
            setFlag("noAnmiateOut", true);
            showArrow(gx::Vec2(v.width / 2 - 150, v.height / 2 - 150), 3, 0);
        } else {
            pointAtCard(1);
        }
        break;
    case 1:
        if (feeding)
            showArrow(gx::Vec2(v.width / 2 + 50, v.height / 2 + 50), 3, 0);
        else
            pointAtCard(2);
        break;
    case 2:
        if (feeding)
            showArrow(gx::Vec2(v.width / 2 + 50, v.height / 2 - 150), 3, 0);
        else
            showArrow(confirmButtonWorldPosition(), 7, 50);
        break;
    case 3:
        showArrow(confirmButtonWorldPosition(), 7, 50);
        setFlag("noAnmiateOut", false);
        break;
    default:
        break;
    }
    return true;
}

void ZombieListDialog::tapCard(const std::shared_ptr<ZombieListScrollButton>& card) {
    const auto& zombie = card->getZombie();
    if (!zombie) return;
    // The position in the shown list, not on the screen, because the tutorial order counts from
    // the list's start however far it was scrolled.
    const int index = static_cast<int>(std::find(_shownList.begin(), _shownList.end(), zombie) - _shownList.begin());
    if (_mode == 4) {
        const int kind = zombie->type;
        // A machine list has a limit for each kind instead of one for the whole selection: with 2
        // of 2 of one kind picked, a third is refused while other kinds stay open. While OnceBegin
        // is set, picks follow the lesson's order and cannot be taken back.
        if (card->isSelected()) {
            if (!flag("OnceBegin")) {
                --_selectedByKind[kind];
                select(card, false);
                return;
            }
        } else if (_selectedByKind[kind] < _requiredByKind[kind]) {
            if (!flag("OnceBegin") || takeInTutorialOrder(index, _tutorialTaken, 3)) {
                ++_selectedByKind[kind];
                select(card, true);
                return;
            }
        }
        // Reached when the tap changed nothing. The paths above return first because select plays
        // the sound itself, and it would otherwise be heard twice.
        playSelect();
        return;
    }
    const bool tutorial = flag("LEVEL_7_TUTORIALS_START_4");
    if (card->isSelected()) {
        if (!tutorial) {
            select(card, false);
            return;
        }
    } else if (static_cast<int>(_selection.size()) < _selectionLimit) {
        if (!tutorial || takeInTutorialOrder(index, _tutorialTaken, 4)) {
            select(card, true);
            return;
        }
    }
    playSelect();
}

void ZombieListDialog::select(const std::shared_ptr<ZombieListScrollButton>& card, bool on) {
    // toggleSelected flips the mark, so the caller must pass the opposite of the card's present
    // state, as tapCard does after asking isSelected. Otherwise the check mark and _selection
    // would disagree. New picks go to the end, so _selection keeps the order of picking after the
    // preselected ones.
    card->toggleSelected();
    const auto& zombie = card->getZombie();
    if (on)
        _selection.push_back(zombie);
    else
        _selection.erase(std::remove(_selection.begin(), _selection.end(), zombie), _selection.end());
    playSelect();
}

void ZombieListDialog::refreshLabels() {
    // Each view makes just the labels it needs, so every label is checked before it is written.
    // That lets all views share this method after a build and after each tap.
    if (_countLabel)
        _countLabel->setText(formatString("%d / %d", static_cast<int>(_selection.size()), _selectionLimit));
    const auto data = GameData::getInstance();
    if (_mode == 2 && _gainLabel)
        _gainLabel->setText(formatString("%d", data->feedExperience(_targetZombie, _selection)));
    if (_mode == 1 && _experienceLabel) {
        // With nothing picked the label reads 0/0 instead of keeping the figures of the zombie
        // dropped last.
        int exp = 0, levelExp = 0;
        if (!_selection.empty()) {
            exp = _selection.front()->exp;
            levelExp = GameData::zombieExperienceToNextLevel(_selection.front()->level);
        }
        _experienceLabel->setText(formatString(
            "%s%d/%d", listDialogText("TEXT_ZOMBIE_STRENGTHEN_CURRENT_EXPERIENCE").c_str(), exp, levelExp));
    }
    if (_mode == 3 && _plantIndex == 4 && _productionRow >= 0) {
        // The arsenal: the product's batch minutes and the minutes the workers save.
        const GameData::FactoryPreview figures = data->previewFactoryOutput(4, _selection, _productionRow);
        if (_totalLabel)
            _totalLabel->setText(
                formatString("%s%d", listDialogText(kPlantTotalKeys[4]).c_str(), static_cast<int>(figures.matchStat)));
        if (_skillUpLabel)
            _skillUpLabel->setText(formatString("%s +%d", listDialogText("TEXT_PLANT_SKILL_UP").c_str(),
                                                static_cast<int>(figures.productBonus)));
        if (_otherTotalLabel)
            _otherTotalLabel->setText(formatString("%s%d", listDialogText("TEXT_PLANT_TOTAL_OTHERS").c_str(),
                                                   static_cast<int>(figures.otherStats)));
        if (_timeLabel) _timeLabel->setText(formatTextKey("TEXT_ARSENAL_REQUIRED_TIME", {figures.cycleMinutes}));
        if (_durationLabel) _durationLabel->setText(formatTextKey("TEXT_ARSENAL_SHORTEN_TIME", {figures.minutesSaved}));
        if (_confirmCaption)
            _confirmCaption->setText(
                listDialogText(_selection.empty() ? "TEXT_IAP_CURRENCY_ADDED_BUTTON" : "TEXT_BUTTON_PLANT_START_WORK"));
    }
    if (_mode == 3 && _plantIndex < 4) {
        // The row of -1 stands where the arsenal passes its production row, as these plants have
        // none. Their skill bonus is shown as a percentage, whereas the arsenal branch shows a
        // plain number; the casts cut off any fraction.
        const GameData::FactoryPreview figures = data->previewFactoryOutput(_plantIndex, _selection, -1);
        // statKind 3 gives index 1 in kPlantTotalKeys. The clamp keeps the index inside the five
        // keys whatever kind was passed in.
        const int stat = std::clamp(_statKind - 2, 0, 4);
        if (_totalLabel)
            _totalLabel->setText(formatString("%s%d", listDialogText(kPlantTotalKeys[stat]).c_str(),
                                              static_cast<int>(figures.matchStat)));
        if (_skillUpLabel)
            _skillUpLabel->setText(formatString("%s +%d%%", listDialogText("TEXT_PLANT_SKILL_UP").c_str(),
                                                static_cast<int>(figures.bonusPercent)));
        if (_otherTotalLabel)
            _otherTotalLabel->setText(formatString("%s%d", listDialogText("TEXT_PLANT_TOTAL_OTHERS").c_str(),
                                                   static_cast<int>(figures.otherStats)));
        if (_timeLabel)
            _timeLabel->setText(
                formatString("%s%d", listDialogText("TEXT_PLANT_PRODUCTION_5_MIN").c_str(), figures.output));
        if (_durationLabel) _durationLabel->setText(formatTextKey("TEXT_PLANT_WORK_DURATION", {figures.cycleMinutes}));
        if (_confirmCaption)
            _confirmCaption->setText(
                listDialogText(_selection.empty() ? "TEXT_IAP_CURRENCY_ADDED_BUTTON" : "TEXT_BUTTON_PLANT_START_WORK"));
    }
    for (auto& [kind, label] : _kindCounterLabels)
        label->setText(formatString("%d / %d", _selectedByKind[kind], _requiredByKind[kind]));
    if (_mode == 4) showProductionReadiness();
}

bool ZombieListDialog::isProductionSelectionComplete() const {
    // The counts must be equal, so one missing zombie of one kind is enough to say no. The lookups
    // use find because the method is const and must not add entries to the maps.
    for (int kind : _machineKinds) {
        const auto selected = _selectedByKind.find(kind);
        const auto required = _requiredByKind.find(kind);
        if (selected == _selectedByKind.end() || required == _requiredByKind.end() ||
            selected->second != required->second)
            return false;
    }
    return true;
}

void ZombieListDialog::showProductionReadiness() {
    // The start button answers only once every kind the machine takes is
    // complete; until then it shows the disabled look, so that a tap on it
    // does not pass unexplained.
    const bool ready = isProductionSelectionComplete();
    if (_productionButton) {
        if (ready)
            _productionButton->setEnabledLook();
        else
            _productionButton->setDisabledLook();
    }
    // The look and the button's record are changed together: the first is what the player sees,
    // the second is the state kept under the button's id. Changing just one would leave a grey
    // button and its record at odds.
    if (const auto record = getButtonDataWithId(kProductionButtonId)) {
        if (ready)
            record->enable();
        else
            record->disable();
    }
    if (_confirmCaption) _confirmCaption->setOpacity(ready ? 255 : 127);
    // Greyed, the button says what it waits for: the zombies still to pick,
    // or, when the collection lacks them, how many the machine takes.
    std::string need;
    if (!ready) {
        int required = 0, selected = 0, owned = 0;
        for (int kind : _machineKinds) {
            required += _requiredByKind[kind];
            selected += _selectedByKind[kind];
            // The zombies of the kind the list offers, one card each.
            owned += std::min(_listedByKind[kind], _requiredByKind[kind]);
        }
        const auto texts = TextManager::getInstance();
        need = owned < required
                   ? formatString(texts->getText("TEXT_KIOSK_MACHINE_NEEDS_MORE_ZOMBIES").c_str(), required, owned)
                   : formatString(texts->getText("TEXT_KIOSK_MACHINE_PICK_MORE_ZOMBIES").c_str(), required - selected);
    }
    if (!_productionNeed && !need.empty()) {
        // Beside the button, between it and the picked zombies' counters.
        _productionNeed = TextContainer::createMultiline(need, 0, true, 1, 1, 0.28f, 200);
        if (_productionNeed) {
            _productionNeed->setPosition(_confirmButtonPosition + gx::Vec2(-215, 0));
            _contentNode->addChild(_productionNeed.get());
        }
    } else if (_productionNeed) {
        // Once made, the hint is reused. When the selection is complete the text is empty and the
        // label hidden, and dropping a zombie brings it back.
        _productionNeed->setText(need);
        _productionNeed->setVisible(!need.empty());
    }
}

// ---- buttons and closing ---------------------------------------------------------------

void ZombieListDialog::buttonClicked(int buttonId) {
    playSelect();
    switch (buttonId) {
    case kStrengthenButtonId:
        if (flag("noAnmiateOut")) return;
        // A zombie at level 10 cannot be strengthened further, so the hint appears and the dialog
        // stays open. An empty selection is confirmed too, and the event's receiver then finds
        // none picked.
        if (_selection.empty() || _selection.front()->level < 10)
            confirmStrengthening();
        else
            showMaxLevelHint();
        break;
    case kFeedButtonId:
        // A selection with a zombie of quality above 2 first opens a warning. Confirming happens
        // later in that case, through the listener for WARNING_CONFIRM in
        // openPopupWithPopupController.
        if (hasValuableSelection())
            openPopupWithPopupController(PopupWarning::create(PopupWarning::kHighStarZombieWarning));
        else
            confirmFeeding();
        break;
    case kWorkButtonId:
        if (!flag("noAnmiateOut")) confirmWork();
        break;
    case kProduceButtonId:
        produceWeapon();
        break;
    case kProductionButtonId:
        if (hasValuableSelection())
            openPopupWithPopupController(PopupWarning::create(PopupWarning::kHighStarZombieWarning));
        else
            confirmProduction();
        break;
    default:
        break;
    }
}

bool ZombieListDialog::hasValuableSelection() const {
    return std::any_of(_selection.begin(), _selection.end(), [](const auto& z) { return z && z->quality > 2; });
}

void ZombieListDialog::confirmStrengthening() {
    // The event and the closing can drop other owners' references, so one is held until the last
    // flag is set. The event goes out first with the dialog as its data. Closing calls the base
    // class directly, since the dialog's own animateOut clears _selection and refuses while
    // noTouch is set.
    auto keepAlive = shared_from_this();
    QMUtils::dispatchCustomEvent(eventName("CONFIRM_UPGRADEZOMBIE"), this);
    PopupController::animateOut();
    if (flag("LEVEL_7_TUTORIALS_START_3")) {
        setFlag("LEVEL_7_TUTORIALS_START_3", false);
        setFlag("LEVEL_7_TUTORIALS_START_4", true);
        setFlag("noTouch", false);
    }
}

void ZombieListDialog::confirmFeeding() {
    // Four picks are the number of steps in the feeding lesson, so at that count the block is
    // lifted before it is tested below.
    if (_selection.size() == 4) setFlag("noAnmiateOut", false);
    if (flag("noAnmiateOut")) return;
    auto keepAlive = shared_from_this();
    QMUtils::dispatchCustomEvent(eventName("CONFIRM_FEEDZOMBIES"), this);
    PopupController::animateOut();
    if (flag("LEVEL_7_TUTORIALS_START_4")) {
        setFlag("LEVEL_7_TUTORIALS_START_4", false);
        setFlag("LEVEL_7_TUTORIALS_START_5", true);
        setFlag("noTouch", false);
    }
}

void ZombieListDialog::confirmProduction() {
    // Checked again here, because this can be reached from the warning popup as well as from the
    // button.
    if (!isProductionSelectionComplete()) return;
    auto keepAlive = shared_from_this();
    setFlag("OnceBegin", false);
    setFlag("OnceGame", true);
    setFlag("noTouch", false);
    if (!flag("falseP")) {
        setFlag("falseP_2", true);
        setFlag("falseP", true);
    }
    PopupController::animateOut();
    if (_tutorialLayer) _tutorialLayer->setChildVisibleWithTag(2001, false);
    setFlag("product", true);
    // Sent after the closing has begun, unlike in the other confirm methods. The base animateOut
    // leaves _selection alone, so the receiver still gets the picked zombies, and keepAlive makes
    // sure the dialog is there to be passed.
    QMUtils::dispatchCustomEvent(eventName("CONFIRM_SEQUEEZERZOMBIE"), this);
}

void ZombieListDialog::confirmWork() {
    auto keepAlive = shared_from_this();
    QMUtils::dispatchCustomEvent(eventName("CONFIRM_HOMELANDZOMBIE"), this);
    // Two lessons can end here. If both conditions hold, the second block sets noTouch again after
    // the first has cleared it, so their order decides the result.
    if (!flag("kConversationId_home_land_id_3")) {
        if (_tutorialLayer) _tutorialLayer->removeChildWithTag(2001);
        setFlag("_homeLandZombieTutorial_2", false);
        setFlag("_homeLandZombieTutorial", true);
        setFlag("LEVEL_4_NO_FINISH", false);
        setFlag("noTouch", false);
        setFlag("twoTouch", false);
    }
    if (flag("kConversationId_netgun_2_4")) {
        if (_tutorialLayer) {
            _tutorialLayer->startConversation(76);
            _tutorialLayer->removeChildWithTag(2001);
        }
        setFlag("noTouch", true);
        setFlag("kConversationId_netgun_2_3", false);
        setFlag("kConversationId_netgun_2_4", false);
    }
    // The base version is needed: the second lesson above may just have set noTouch, and the
    // dialog's own animateOut would then refuse to close.
    PopupController::animateOut();
}

void ZombieListDialog::showMaxLevelHint() {
    if (_maxLevelHint) _maxLevelHint->removeFromParent();
    _maxLevelHint = TextContainer::create(listDialogText("TEXT_HINT_STRENGTHEN_MAX_LEVEL"), 0, true, 1, 1, 0.5f, 600);
    if (!_maxLevelHint) return;
    // Lets the fade below reach the label's child nodes as well, so that the whole text fades.
    _maxLevelHint->setCascadeOpacityEnabled(true);
    _maxLevelHint->setPosition(gx::Vec2(0, 0));
    _frame->addChild(_maxLevelHint.get(), 1000);
    // The hint rises 50 points over two seconds. Alongside, it waits one second, fades for one and
    // removes itself, so both halves end together. A second tap meanwhile replaces the old hint
    // instead of stacking another on it.
    _maxLevelHint->runAction(
        gx::Spawn::create(gx::EaseOut::create(gx::MoveBy::create(2.0f, gx::Vec2(0, 50)), 3.0f),
                          gx::Sequence::create(gx::DelayTime::create(1.0f), gx::FadeOut::create(1.0f),
                                               gx::RemoveSelf::create(true), nullptr),
                          nullptr));
}

void ZombieListDialog::animateOut() {
    // The way out without confirming. A tutorial step with noTouch keeps the list open; otherwise
    // the picks are forgotten before closing, so that code asking for the selection afterwards
    // finds none.
    if (flag("noTouch")) return;
    _selection.clear();
    PopupController::animateOut();
}

void ZombieListDialog::animatedIn() {
    PopupController::animatedIn();
    // Shows the arrow that pointAtCard put off while the popup was still moving in; positions
    // taken then would belong to a place the card has since left.
    if (_pendingCardArrow >= 0) pointAtCard(_pendingCardArrow);
}

void ZombieListDialog::animatedOut() {
    // The base call at the end may release the dialog, so a reference is held through it. Cards go
    // first and the areas are reset after them.
    auto keepAlive = shared_from_this();
    for (auto& card : _cards) card->removeFromParent();
    _cards.clear();
    resetContent(_gridContent, _gridScroll, _gridOrigin);
    resetContent(_plantContent, _plantScroll, _plantOrigin);
    PopupController::animatedOut();
}

void ZombieListDialog::openPopupWithPopupController(const std::shared_ptr<PopupController>& popup) {
    if (!popup) return;
    disableTouches();
    std::weak_ptr<PopupController> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<ZombieListDialog>(weak.lock()); };
    // The type is part of each event name, so for type 7 the dialog listens to ANIMATED_OUT_7 and
    // popups of other types do not wake it. The listeners are kept in the popup's own list and
    // catch the dialog weakly, so neither of the two holds the other alive through them.
    const int type = popup->getPopupType();
    auto& listeners = popup->openerListeners();
    listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid(formatString("ANIMATED_OUT_%d", type), [self] {
        if (auto dialog = self()) dialog->enableTouches();
    }));
    listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid(formatString("WARNING_CONFIRM_%d", type), [self] {
        auto dialog = self();
        if (!dialog) return;
        // Touches are switched back on before the confirmation runs, because confirmFeeding may
        // return early and leave the dialog open; it must then still answer.
        dialog->enableTouches();
        if (dialog->_mode == 2)
            dialog->confirmFeeding();
        else if (dialog->_mode == 4)
            dialog->confirmProduction();
    }));
    listeners.push_back(QMUtils::addCustomEventListenerCallWithVoid(formatString("WARNING_CANCLE_%d", type), [self] {
        if (auto dialog = self()) dialog->enableTouches();
    }));
    popup->removeFromParent();
    popup->setPosition(gx::Vec2(0, 0));
    _frame->addChild(popup.get(), 800);
    _childPopup = popup;
    popup->animateIn();
}

// ---- tutorial hooks ----------------------------------------------------------------------

void ZombieListDialog::showArrow(const gx::Vec2& position, int direction, float distance) {
    if (_tutorialLayer) _tutorialLayer->showUiArrow(position, direction, distance);
}

// The pointer lies across the card's middle, between its "Lv" header (down
// to 62 - 21.5 in the card) and its stats panel (up to -56 + 31), pointing
// left at the zombie's face with its tip just right of it. At rest the whole
// arrow lies on the card it teaches, between that face and the card's right
// edge, so that it reads as pointing at this card: an arrow as long as the
// room between two faces reached over the gap into the next card and read as
// pointing between the two. As it bobs away from the face its tip stays on
// the card and its far end short of the next card's face. Aimed from below at
// a point of the card, as the lesson's first layout had it, the pointer lay
// on the card's own stats or on the header and stats of the card under it.
void ZombieListDialog::pointAtCard(int index) {
    if (!hasAnimatedIn()) {
        _pendingCardArrow = index;
        return;
    }
    _pendingCardArrow = -1;
    if (!_gridContent || !_tutorialLayer) return;
    // Every card draws its face at the same place; the zombie's head picture
    // at (0, 15) at 0.9 when no card is made yet.
    float faceMiddle = 0, faceHalfWidth = 64 * 0.9f / 2;
    // One card with a picture is enough, as each draws its face at the same place. The scale is
    // taken without its sign, so a mirrored picture does not give a negative width.
    for (const auto& card : _cards) {
        const gx::Sprite* face = card ? card->getPicture() : nullptr;
        if (!face) continue;
        faceMiddle = face->getPositionX();
        faceHalfWidth = face->getContentSize().width * std::fabs(face->getScaleX()) / 2;
        break;
    }
    constexpr float kClear = 6;
    // In grid units, card 1 has its middle at x 108. With the fallback face the tip is at 108 +
    // 28.8 + 6 = 142.8, the room ends at 319 - 34.8 = 284.2 and the card's end is at 207. The
    // points are then converted to the screen, so the lengths follow the popup's scale.
    const gx::Vec2 place = cardPlace(index);
    const gx::Vec2 tip(place.x + faceMiddle + faceHalfWidth + kClear, place.y + 8);
    const gx::Vec2 shortOfNext(place.x + kColumnStep + faceMiddle - faceHalfWidth - kClear, tip.y);
    // A little inside the card's rim, so the arrow's end does not sit on it.
    constexpr float kRim = 4;
    const gx::Vec2 cardEnd(place.x + ZombieListScrollButton::kWidth / 2 - kRim, tip.y);
    const gx::Vec2 tipOnScreen = _gridContent->convertToWorldSpace(tip);
    const float room = _gridContent->convertToWorldSpace(shortOfNext).distance(tipOnScreen);
    _tutorialLayer->showUiArrowWithin(tipOnScreen, 1, room);
    const auto& holder = _tutorialLayer->getUiArrowHolder();
    const auto& arrow = _tutorialLayer->getUiArrow();
    if (!holder || !arrow) return;
    const float length = arrow->getContentSize().width * std::fabs(arrow->getScaleX());
    const float onCard = _gridContent->convertToWorldSpace(cardEnd).distance(tipOnScreen);
    // Shrinks the arrow only if it would reach past the card's rim. With 64 points on the card and
    // an arrow 100 long at scale 0.8, it covers 80, so the scale becomes 0.64. The test for a
    // positive length keeps the division defined.
    if (length > 0 && onCard > 0 && length * holder->getScaleX() > onCard) holder->setScale(onCard / length);
}

gx::Vec2 ZombieListDialog::confirmButtonWorldPosition() const {
    return _contentNode ? _contentNode->convertToWorldSpace(_confirmButtonPosition) : _confirmButtonPosition;
}

void ZombieListDialog::openingTutorialChecks() {
    const gx::Size v = visibleSize();
    const auto data = GameData::getInstance();
    // At player level 1 the very first opening locks closing and tab changes through noTouch;
    // onceJump is stored so that this happens a single time.
    if (!flag("onceJump") && data->getPlayerLevel() == 1) {
        setFlag("noTouch", true);
        setFlag("onceJump", true);
    }
    if (flag("kConversationId_netgun_2_3")) {
        setFlag("noTouch", false);
        setFlag("noAnmiateOut", false);
        setFlag("kConversationId_netgun_2_3", false);
    }
    // The lessons below put zombies of kind 101 into the save before the list is loaded, so there
    // is something to pick. They also block closing and confirming until tutorialArrowsAfterTouch
    // or the last tutorial pick lifts the block.
    if (flag("_homeLandZombieTutorial_2")) {
        showArrow(gx::Vec2(v.width / 2 - 270, v.height / 2 + 50), 3, 0);
        data->addZombiesOfKind(101, 1, 1);
        setFlag("noTouch", true);
        setFlag("twoTouch", true);
        setFlag("onceGo", false);
        setFlag("noAnmiateOut", true);
    }
    if (flag("kConversationId_netgun_2_1")) data->addZombiesOfKind(101, 1, 1);
    if (flag("LEVEL_7_TUTORIALS_START_4")) {
        data->addZombiesOfKind(101, 1, 4);
        setFlag("noTouch", true);
        setFlag("noAnmiateOut", true);
        showArrow(gx::Vec2(v.width / 2 - 120, v.height / 2 + 50), 3, 0);
    }
}

void ZombieListDialog::openingTutorialChecksAfterContent() {
    const gx::Size v = visibleSize();
    if (flag("kConversationId_netgun_2_1")) {
        // Needs the button's position, hence the separate step after the content. This lesson
        // points straight at the confirm button and keeps the list from being closed without it.
        showArrow(confirmButtonWorldPosition(), 3, 50);
        setFlag("noTouch", true);
        setFlag("onceGo", false);
        setFlag("kConversationId_netgun_2_2", true);
    }
    if (flag("LEVEL_7_TUTORIALS_START_3")) {
        setFlag("noTouch", true);
        setFlag("noAnmiateOut", true);
        showArrow(gx::Vec2(v.width / 2 - 120, v.height / 2 + 50), 3, 0);
    }
}

void ZombieListDialog::tutorialArrowsAfterTouch() {
    const gx::Size v = visibleSize();
    // Each running lesson follows the same rule: with nothing picked the arrow points at a card
    // and noAnmiateOut blocks confirming; with a pick it moves to the confirm button and the block
    // is lifted. Dropping the pick brings the first state back, so this runs after each touch that
    // did not end on a tab.
    const bool empty = _selection.empty();
    if (flag("twoTouch")) {
        if (empty) {
            setFlag("noAnmiateOut", true);
            showArrow(gx::Vec2(v.width / 2 - 270, v.height / 2 + 50), 3, 0);
        } else {
            showArrow(confirmButtonWorldPosition(), 7, 50);
            setFlag("noAnmiateOut", false);
        }
    }
    if (flag("kConversationId_netgun_2_3")) {
        if (empty) {
            setFlag("noAnmiateOut", true);
            setFlag("kConversationId_netgun_2_4", false);
            showArrow(gx::Vec2(v.width / 2 - 270, v.height / 2 + 50), 3, 0);
        } else {
            showArrow(confirmButtonWorldPosition(), 7, 50);
            setFlag("kConversationId_netgun_2_4", true);
            setFlag("noAnmiateOut", false);
        }
    }
    if (flag("LEVEL_7_TUTORIALS_START_3")) {
        if (empty) {
            setFlag("noAnmiateOut", true);
            showArrow(gx::Vec2(v.width / 2 - 120, v.height / 2 + 50), 3, 0);
        } else {
            showArrow(confirmButtonWorldPosition(), 7, 50);
            setFlag("noAnmiateOut", false);
            setFlag("LEVEL_7_TUTORIALS_START_2", false);
        }
    }
}
