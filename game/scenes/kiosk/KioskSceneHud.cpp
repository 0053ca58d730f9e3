// The kiosk's heads-up layer and what hangs on it: the buttons that lead to
// the other scenes and popups, the two mission boards and their row buttons,
// the level-up button, the challenge bar, the machine-parts panel, the droid
// search progress under the catch button, the gift offer, and the popups the
// scene opens and takes back.

#include "game/scenes/kiosk/KioskScene.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
#include "engine/base/Log.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/Allocators.h"
#include "game/core/shell/Clock.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/data/scenes/SceneChanger.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/ui/widgets/ShownBox.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/core/shell/DebugVariables.h"
#include "game/level/hud/GameplayProgressBar.h"
#include "game/level/hud/LevelUpMissionItem.h"
#include "game/level/hud/LevelUpMissions.h"
#include "game/level/hud/MachinePartsIndicator.h"
#include "game/ui/widgets/RankProgressBar.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/DroidSearchButton.h"
#include "game/scenes/kiosk/KioskGraphics.h"
#include "game/scenes/kiosk/KioskScrollBar.h"
#include "game/scenes/kiosk/MachineBuildButton.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/scenes/kiosk/ProductOnCounter.h"
#include "game/scenes/kiosk/ZombieMachine.h"
#include "game/services/online/LevelProgressionInfo.h"
#include "game/data/missions/MissionData.h"
#include "game/services/online/FyberHelper.h"
#include "game/services/online/GameCenterHelper.h"
#include "game/scenes/popups/PopupChallenge.h"
#include "game/scenes/popups/PopupConfirmNewChallenge.h"
#include "game/scenes/popups/PopupNotEnoughResources.h"
#include "game/services/store/IAPInfo.h"
#include "game/catalogues/shop/ShopIds.h"
#include "game/scenes/shop/ShopScreen.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ButtonGraphics.h"
#include "game/ui/popups/PopupLevelup.h"
#include "game/ui/popups/SlotMachine.h"
#include "game/catalogues/worldmap/DroidInfo.h"
#include "game/scenes/worldmap/PopupBlackMarket.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// The gift pack's time left, as the duration texts show it (whole days from
// a day on). A sale the server runs for decades is more seconds than an int
// holds: the days are counted from the 64-bit seconds.
std::string giftTimeText(int64_t seconds) {
    constexpr int64_t kDay = 24 * 3600;
    // Integer division drops the part day: 200000 seconds over 86400 gives 2, so the text says 2
    // days until less than 172800 seconds are left, and the exact day mark still counts as a whole
    // day.
    if (seconds >= kDay) return formatString("%lld 天", static_cast<long long>(seconds / kDay));
    // Values of a day or more have returned above, so the narrowing cast sees at most 86399. The
    // callers keep the lower end in order: buildHud clamps at 0, and updateGiftCountdown gets here
    // with at least 1 second left.
    return formatTimeWithStyle(static_cast<int>(seconds), 6);
}

// Action tags let a new slide replace the running one without touching a node's other actions.
// slideTo uses the first; the second marks the tween of _uiHideRatio on the scene and the slide of
// the activities button, both run by hideUi and showUi.
constexpr int kSlideTag = 980;
constexpr int kHideTweenTag = 983;
// The rank button (88 x 88): the badge a little smaller and higher, its
// title under it.
constexpr float kRankBadgeScale = 0.8f;
const gx::Vec2 kRankBadgePosition(0, 9);
constexpr float kRankTitleScale = 0.32f;
constexpr float kRankTitleWidth = 84;
const gx::Vec2 kRankTitlePosition(0, -30);

// The switch is read at the moment of the call, so a piece built or shown earlier keeps its state
// until some code here sets its visibility again.
bool interfaceHidden() {
    return DebugVariables::getInstance()->hideUserInterface;
}

// Ties a reference-counted node to a shared_ptr: one retain here, and one release by the deleter
// when the last copy goes. The node must not be deleted through the pointer in the ordinary way,
// which is why the custom deleter is needed. Null in gives null out, so callers test the result.
std::shared_ptr<gx::Node> kioskSceneHudHoldNode(gx::Node* node) {
    if (!node) return nullptr;
    node->retain();
    return std::shared_ptr<gx::Node>(node, [](gx::Node* n) { n->release(); });
}

// The prompt lives in a function-local static, built on first use and shared by every scene
// object. It is returned by reference so that setRatingPrompt can assign through it while
// askForRating reads the same object.
std::function<void()>& ratingPrompt() {
    static std::function<void()> prompt;
    return prompt;
}

// An empty std::function throws when called, so the prompt is tested first and an unset one ends
// in a log line. Scene code can therefore ask without knowing whether a prompt was set.
void askForRating() {
    if (ratingPrompt())
        ratingPrompt()();
    else
        gx::logAt(gx::LogLevel::Warning, "kiosk: no rating prompt is connected");
}

// A mission whose progress has reached its goal counts as closed even before its completed flag is
// set: 5 of 5 is closed, 4 of 5 is open. A null mission is closed too. The hints, the pulsing
// buttons and the shop pointer follow this test.
bool missionOpen(const std::shared_ptr<MissionData>& mission) {
    return mission && !mission->_completed && mission->_progress < mission->_goal;
}

} // namespace

// The function is stored outside the scene object, so it outlasts a scene and serves the next one
// too. Whatever it captures must live as long, or it must be replaced; passing an empty function
// disconnects it.
void KioskScene::setRatingPrompt(std::function<void()> prompt) {
    ratingPrompt() = std::move(prompt);
}

// ---- Buttons ----

std::shared_ptr<ButtonData> KioskScene::createHudButton(int id, int graphicsType, const gx::Vec2& position) {
    // The button gets sub id 0, which is how placeMissionBoard tells heads-up buttons from mission
    // rows and machine touch areas in _buttons. A null result has left nothing behind in the layer
    // or the list, so callers need only test the pointer.
    auto graphics = ButtonGraphics::create(graphicsType);
    auto data = ButtonData::create();
    if (!graphics || !data || !_hudLayer) {
        gx::logAt(gx::LogLevel::Warning, "kiosk: heads-up button %d could not be made", id);
        return nullptr;
    }
    _hudLayer->addChild(graphics.get());
    if (interfaceHidden()) graphics->hideFrame();
    data->setup(graphics->touchRect, graphics, graphics->root, id, 0);
    _buttons.push_back(data);
    graphics->setPosition(position);
    return data;
}

// Returns the first entry with this id, or null when there is none, as for the gift button without
// an offer. The raw pointer is good only while the entry stays in _buttons; closeGiftButton erases
// entries, so don't keep it across frames.
ButtonData* KioskScene::buttonWithId(int id) const {
    for (const auto& button : _buttons)
        if (button->buttonId == id) return button.get();
    return nullptr;
}

// A missing button and a button without graphics both give null. Callers rely on that: slideTo
// ignores null and the visibility code tests for it, so no one has to know which buttons this
// visit has.
std::shared_ptr<gx::Node> KioskScene::graphicsOf(int id) const {
    const ButtonData* button = buttonWithId(id);
    return button ? button->getGraphics() : nullptr;
}

void KioskScene::updateCounters() {
    if (_currencyIndicator) _currencyIndicator->updateAmounts();
    if (_machinePartsIndicator) _machinePartsIndicator->updateAmounts();
}

void KioskScene::showButtonGraphics(int id) {
    if (auto graphics = graphicsOf(id)) graphics->setVisible(true);
}

// Builds the layer and stores each piece's resting place in a member, because hideUi, showUi and
// placeHudForScroll work out their targets from those places and not from where a node happens to
// be. Pieces locked by level are still created, just hidden, so that a level-up can reveal them
// without a rebuild. The order matters at the end: the board placement measures the buttons, so it
// comes after they are made.
void KioskScene::buildHud() {
    const gx::Size screen = getScreenSize();
    const float m = _hudMargin, W = screen.width, H = screen.height;
    auto data = GameData::getInstance();
    const int level = data->getPlayerLevel();
    buildMissionBoards();

    // Sizes of a button kind's touch rectangle, taken from a throwaway look.
    auto sizeOf = [](int type) {
        auto probe = ButtonGraphics::create(type);
        return probe ? probe->touchRect.size : gx::Size(100, 100);
    };
    // The numbers are graphics kinds, not button ids. The sizes are needed before the real buttons
    // exist, because createHudButton takes the finished position.
    const gx::Size s0 = sizeOf(0), s5 = sizeOf(5), s4 = sizeOf(4), s6 = sizeOf(6), s3 = sizeOf(3), s173 = sizeOf(173),
                   s7 = sizeOf(7);

    // Leaves room for one button in the corner. With W 1000, a margin of 10 and both buttons 100
    // wide, this centre is at 830 and the button spans 780 to 880; the catch button's centre is at
    // 940 and it starts at 890, one margin further right.
    _blackMarketButtonPosition = gx::Vec2(W - 2 * m - 1.5f * s173.width, m + s173.height / 2);
    if (auto market = createHudButton(kBlackMarketButtonId, 173, _blackMarketButtonPosition))
        market->getGraphics()->setVisible(level > 10);
    _catchButtonPosition = gx::Vec2(W - m - s0.width / 2, m + s0.height / 2);
    if (auto catchButton = createHudButton(kCatchButtonId, 0, _catchButtonPosition)) {
        // getGraphics gives a plain node, so the cast is needed for the text, colour and icon
        // calls. If it yields null, the droid progress code stays idle, since its entry points
        // test this pointer.
        _catchButtonGraphics = std::dynamic_pointer_cast<ButtonGraphics>(catchButton->getGraphics());
        buildDroidProgress();
    }
    _upgradeButtonPosition = gx::Vec2(m + s4.width / 2, H - m - s4.height / 2);
    auto activities = createHudButton(kActivitiesButtonId, 4, _upgradeButtonPosition);
    // The pointer invites to the activities until the button or the black
    // market was opened in this visit.
    if (activities) addUpgradeButtonPointer();
    _addCurrencyButtonPosition = gx::Vec2(W - m - s5.width / 2, H - m - s5.height / 2);
    auto currency = createHudButton(kAddCurrencyButtonId, 5, _addCurrencyButtonPosition);
    _specialsButtonPosition = gx::Vec2(2 * m + 1.5f * s6.width, H - m - s6.width / 2);
    if (auto specials = createHudButton(kSpecialsButtonId, 6, _specialsButtonPosition)) {
        // The pointer is added only together with a visible button. When the button is held back
        // here, restoreHud or showUi adds the pointer later, once the level is above 6.
        const bool shown = level > 6 && !_tutorialAtStart && !interfaceHidden();
        specials->getGraphics()->setVisible(shown);
        if (shown) addSpecialsButtonPointer();
    }
    // Reads _shopButtonPosition, so the shop button must have been placed before buildHud runs;
    // its own button is not made here.
    _homelandButtonPosition = gx::Vec2(m + _shopButtonPosition.x + s3.width, m + s3.height / 2);
    if (auto homeland = createHudButton(kHomelandButtonId, 3, _homelandButtonPosition))
        homeland->getGraphics()->setVisible(level > 3);

    // The rank button under the activities, from the leaderboard level on.
    const gx::Size w5 = activities ? activities->touchRect.size : s4;
    // Half a margin below the activities button. With H 640, a margin of 10 and a height of 88,
    // the activities centre is at 586 and this one at 493: 93 apart, which is the height of 88
    // plus a gap of 5.
    _rankButtonPosition = gx::Vec2(m + w5.width / 2, H - 1.5f * m - 1.5f * w5.height);
    auto rank = RankProgressButton::create();
    auto rankData = ButtonData::create();
    if (rank && rankData && _hudLayer && rank->getButtonGraphics()) {
        _hudLayer->addChild(rank.get());
        rank->setPosition(_rankButtonPosition);
        const auto& graphics = rank->getButtonGraphics();
        labelRankButton(rank.get());
        rankData->setup(graphics->touchRect, graphics, graphics->root, kRankButtonId, 0);
        _buttons.push_back(rankData);
        _rankProgressButton = rank;
        // Starts hidden and disabled until applyHudLevelGates opens it. Both steps are needed:
        // visibility is set on the outer rank node, while the touch data holds the graphics inside
        // it.
        rank->setVisible(false);
        rankData->disable();
    }

    // The gift-pack offer: a countdown while the server has one on sale.
    const bool rankShown = level >= GameData::leaderboardMinLevel();
    // The gift button has two resting places in the left column. Without the rank button it moves
    // up into the place below the activities; with it, it stands one step lower. For H 640, a
    // margin of 10 and a width of 88 the centres are at 498 and 400. applyHudLevelGates switches
    // to the low place when a level-up brings in the rank button.
    _giftButtonLowPosition = gx::Vec2(m + s7.width / 2, H - 2 * m - 2.5f * s7.width);
    _giftButtonPosition = rankShown ? _giftButtonLowPosition : gx::Vec2(m + s7.width / 2, H - m - 1.5f * s7.width);
    const auto offer = IAPInfo::getInstance()->pickGiftPackOffer();
    // openGiftOffer repeats this test when the button is pressed. Keep the two alike, or the
    // button could be shown and then open nothing. A flag that was never stored reads as false.
    const bool oneYuan = !QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), "oneRmbbagRes", false) &&
                         FyberHelper::getInstance()->needShowOneYuanPackage();
    if (offer || oneYuan) {
        if (auto gift = createHudButton(kGiftButtonId, 7, _giftButtonPosition)) {
            _giftButtonGraphics = std::dynamic_pointer_cast<ButtonGraphics>(gift->getGraphics());
            const gx::Size size = gift->touchRect.size;
            _giftPointerIcon = addPointerIcon(_giftButtonGraphics.get(), "challenge_pointer_icon.png",
                                              gx::Vec2(size.width / 2 - 10, size.height / 2 - 10));
            // A button shown for the one-yuan package alone gets no time text. updateGiftCountdown
            // returns at once without that text, so such a button is not closed by the countdown.
            if (offer) {
                _giftOfferEndTime = offer->saleEndTime;
                const int64_t left = _giftOfferEndTime - static_cast<int64_t>(getCurrentTime());
                _giftTimeText =
                    TextContainer::createWithScale(giftTimeText(std::max<int64_t>(left, 0)), 3, false, 0.35f);
                if (_giftTimeText && _giftButtonGraphics) {
                    _giftTimeText->setAnchorPoint(gx::Vec2::ZERO);
                    _giftTimeText->setPosition(0, -40);
                    _giftTimeText->setTextColor(gx::Color3B(255, 228, 0));
                    _giftButtonGraphics->addChild(_giftTimeText.get());
                }
            }
        }
    }

    // The current challenge, from player level 15 on.
    _challengeProgressBar = GameplayProgressBar::create(data->getCurrentChallenge(), 1, false);
    if (_challengeProgressBar && _hudLayer) {
        // Behind every heads-up button: the shine turning round its icon is
        // wider than the gap to the buttons beside it.
        _hudLayer->addChild(_challengeProgressBar.get(), -1);
        // The bar's position is not its left end, so the offset to its left edge is added to keep
        // that edge clear of the activities button and the mission board's column. Its height
        // follows the activities button.
        _challengeBarPosition =
            gx::Vec2(_challengeProgressBar->getLeftEdgeOffset() + 3 * m + 2 * w5.width, _upgradeButtonPosition.y);
        _challengeProgressBar->setPosition(_challengeBarPosition);
        auto button = ButtonData::create();
        const auto& inner = _challengeProgressBar->getButton();
        if (button && inner) {
            button->setup(_challengeProgressBar->getTouchRect(), inner, inner->root, kChallengeButtonId, 0);
            _buttons.push_back(button);
        }
        // Hidden and disabled for the same reason as the rank button, until applyHudLevelGates
        // finds level 15 or more.
        _challengeProgressBar->setVisible(false);
        if (button) button->disable();
    }

    // The counters hang on the scene itself and not on _hudLayer, so hiding that layer leaves them
    // on screen. That is why _currencyLayerShown exists and why keepHudClearOfBlackBars handles
    // this layer separately.
    _currencyLayer = kioskSceneHudHoldNode(gx::Node::create());
    if (_currencyLayer) {
        _currencyLayer->setAnchorPoint(gx::Vec2::ZERO);
        addChild(_currencyLayer.get(), 2000);
        gx::Vec2 a(W - m, H - m - 17), b(W - m, H - m - 63), c(W - 2 * m, H - m - 17);
        if (_tutorialAtStart || interfaceHidden()) {
            // The button is parked far off the screen, and its stored place goes with it. If only
            // the node moved, the next showUi would slide the button back to the old place; this
            // also keeps it out of sight when restoreHud makes its graphics visible.
            if (currency) currency->getGraphics()->setPosition(10000, 10000);
            _addCurrencyButtonPosition = gx::Vec2(10000, 10000);
            if (auto specials = graphicsOf(kSpecialsButtonId)) specials->setVisible(false);
        } else if (currency) {
            const gx::Size s = currency->touchRect.size;
            // The two counters line up 6 points left of the button, 23 points in from its top and
            // bottom edges. For a button centred at 940, 500 and 100 by 90 in size, that gives
            // 884, 522 and 884, 478.
            a = gx::Vec2(_addCurrencyButtonPosition.x - s.width / 2 - 6,
                         _addCurrencyButtonPosition.y + s.height / 2 - 23);
            b = gx::Vec2(_addCurrencyButtonPosition.x - s.width / 2 - 6,
                         _addCurrencyButtonPosition.y - s.height / 2 + 23);
            c = gx::Vec2(W - 2 * m, a.y);
        }
        _currencyIndicator = CurrencyIndicator::create(a, b, c, false, 2 * m);
        if (_currencyIndicator) {
            _currencyLayer->addChild(_currencyIndicator.get());
            _currencyIndicator->updateAmounts();
        }
        _currencyLayerShown = !interfaceHidden();
        _currencyLayer->setVisible(_currencyLayerShown);
    }
    _topHudLayer = kioskSceneHudHoldNode(gx::Node::create());
    if (_topHudLayer) {
        _topHudLayer->setAnchorPoint(gx::Vec2::ZERO);
        addChild(_topHudLayer.get(), 3000);
        _machinePartsIndicator = MachinePartsIndicator::create(gx::Vec2(m, H - m + 150), gx::Vec2(m, H - m));
        if (_machinePartsIndicator) {
            _topHudLayer->addChild(_machinePartsIndicator.get());
            _machinePartsIndicator->updateAmounts();
        }
    }
    _scrollBar = KioskScrollBar::create();
    if (_scrollBar && _hudLayer) {
        // The id 11 is the scroll bar's touch button; hideHudForTutorial and restoreHud use the
        // same number to hide and show its graphics.
        if (auto button = _scrollBar->createTouchButton(11)) _buttons.push_back(button);
        _scrollBarPosition = gx::Vec2(W - kScrollBarInset, H / 2);
        _scrollBar->setPosition(_scrollBarPosition);
        _hudLayer->addChild(_scrollBar.get());
    }

    // The heads-up mission board and the touch areas of the rows of both.
    _hudMissionBoard = LevelUpMissions::create(1);
    if (_hudMissionBoard && _hudLayer) {
        _hudMissionBoardPosition = gx::Vec2(m + w5.width + 20, H - m - 20);
        _hudMissionBoard->setPosition(_hudMissionBoardPosition);
        _hudMissionBoard->setVisible(!interfaceHidden());
        _hudMissionBoardHolder = kioskSceneHudHoldNode(gx::Node::create());
        if (_hudMissionBoardHolder) {
            _hudLayer->addChild(_hudMissionBoardHolder.get());
            _hudMissionBoardHolder->addChild(_hudMissionBoard.get());
        } else {
            _hudLayer->addChild(_hudMissionBoard.get());
        }
    }
    // The first three entries serve the board beside the stand, the last three the heads-up board,
    // and linkMissionRowButtons relies on that split. The rows have no graphics yet; they get them
    // from that method once the boards are in place.
    for (int i = 0; i < 6; ++i) {
        auto row = ButtonData::create();
        if (!row) continue;
        row->buttonId = kFirstMissionRowId + i;
        row->subId = 3;
        // Both rectangles are centred on the row's own origin: 130 to either side and 35 up and
        // down beside the stand, 80 and 25 on the smaller heads-up board.
        row->touchRect = i < 3 ? gx::Rect(-130, -35, 260, 70) : gx::Rect(-80, -25, 160, 50);
        _missionRowButtons.push_back(row);
        _buttons.push_back(row);
    }
    // Must follow the creation of the buttons, since it measures the ones in _buttons to keep the
    // board clear of them.
    placeMissionBoard();
    applyHudLevelGates();
    linkMissionRowButtons();
    updateProductMissionCounts();
    updateMissionHints();
    updateShopMissionPointer();
    // Zombies that were already found when the scene opened are shown without the sound. Otherwise
    // the first update sets the bar and the time, replacing the placeholder values from
    // buildDroidProgress.
    if (_catchButtonGraphics) {
        if (_zombiesFoundAtStart || data->needsDroidAttention())
            markZombiesFound(false);
        else
            updateDroidProgress();
    }
}

void KioskScene::buildMissionBoards() {
    const gx::Size screen = getScreenSize();
    const int level = GameData::getInstance()->getPlayerLevel();
    _missionBoard = LevelUpMissions::create(0);
    if (_missionBoard) {
        // Placed while the world stands on its first page.
        const gx::Vec2 x = _contentNode->convertToNodeSpace(_kioskLayer->convertToWorldSpace(gx::Vec2(-300, 0)));
        // The position is converted into the content node's points, so the board scrolls with the
        // world instead of staying on the screen. The conversions read the current scroll, so this
        // must run while the first page is shown.
        const gx::Vec2 y = _contentNode->convertToNodeSpace(gx::Vec2(0, screen.height / 2 + 110));
        _missionBoardPosition = gx::Vec2(x.x, y.y);
        // This is where the screen's origin lies in content points on the first page. Subtracting
        // it turns a content point into a screen point: with an origin at y -20, content y 300 is
        // screen y 320. placeMissionBoard uses it in both directions, so it can run while the
        // world is scrolled elsewhere.
        _screenToContentAtFirstPage = _contentNode->convertToNodeSpace(gx::Vec2::ZERO);
        _missionBoardScreenHome = _missionBoardPosition - _screenToContentAtFirstPage;
        _missionBoard->setPosition(_missionBoardPosition);
        _missionBoard->setVisible(!interfaceHidden());
        _missionBoardHolder = kioskSceneHudHoldNode(gx::Node::create());
        if (_missionBoardHolder) {
            _contentNode->addChild(_missionBoardHolder.get(), 12);
            _missionBoardHolder->addChild(_missionBoard.get());
        } else {
            _contentNode->addChild(_missionBoard.get(), 12);
        }
        // Far enough that its right end (the rows reach about 175 points
        // right of its middle) leaves the screen's left edge.
        _missionBoardSlide = _contentNode->convertToWorldSpace(_missionBoardPosition).x + 220;
    }
    _comingSoonText = TextContainer::createMultiline(TextManager::getInstance()->getText("TEXT_MISSIONS_COMING_SOON"),
                                                     0, false, 1, 0, 0.45f, 270);
    if (_comingSoonText) {
        _comingSoonPosition = _missionBoardPosition - gx::Vec2(0, 66);
        _comingSoonText->setPosition(_comingSoonPosition);
        _comingSoonText->setVisible(level > LevelProgressionInfo::kLastLevelWithMissions);
        _contentNode->addChild(_comingSoonText.get(), 12);
    }
    _kioskLevelUpButton = ButtonGraphics::create(47);
    auto data = ButtonData::create();
    if (_kioskLevelUpButton && data) {
        // The button hangs 230 points above the stand; without stand graphics a fixed point takes
        // the stand's place. Like the boards it belongs to the content node, one level above them
        // in drawing order.
        const gx::Vec2 stand = _kioskGraphics ? _kioskGraphics->getPosition() : gx::Vec2(52, 0);
        _kioskLevelUpButtonPosition =
            _contentNode->convertToNodeSpace(_kioskLayer->convertToWorldSpace(stand + gx::Vec2(0, 230)));
        _kioskLevelUpButton->setPosition(_kioskLevelUpButtonPosition);
        _kioskLevelUpButton->setVisible(false);
        _contentNode->addChild(_kioskLevelUpButton.get(), 13);
        data->setup(_kioskLevelUpButton->touchRect, _kioskLevelUpButton, _kioskLevelUpButton->root, kLevelUpButtonId,
                    0);
        // The pulse is started while the button is still hidden, so showKioskLevelUpButton only
        // has to make it visible.
        data->startPulsing();
        _buttons.push_back(data);
    }
    // Missions completed in an earlier visit bring the button back on entry, silently.
    if (LevelProgressionInfo::getInstance()->areAllMissionsCompleted()) showKioskLevelUpButton(false);
}

// The board beside the stand stands at its home, left of the stand, where
// the window is wide enough; a narrower window would cut its level star off
// at the screen's left edge and put the star and the ribbon under the rank
// button. So the board is moved right until it lies whole on the screen;
// when it then reaches under the rank button, it goes below it, kept above
// the bottom row of buttons, and is made smaller when it is too tall for
// the room left between the two.
void KioskScene::placeMissionBoard() {
    // Works out a scale and a place for the board without reading where it stands now, so repeated
    // calls don't add up. The search is done in the screen points of the first page, and the
    // result is turned back into content points at the end.
    if (!_missionBoard) return;
    const gx::Size screen = getScreenSize();
    const float m = _hudMargin;
    LevelUpMissions* board = _missionBoard.get();
    // The board's pieces (the level star, the ribbon, each row) as boxes of
    // its own points; the heads-up buttons as screen boxes.
    std::vector<gx::Rect> pieces;
    // The boxes are taken in the board's own points, so one measurement serves for trying out many
    // places and scales. Hidden rows are left out, which lets a board with fewer missions fit into
    // a smaller gap.
    for (gx::Node* piece : std::initializer_list<gx::Node*>{board->getLevelBadge(), board->getHeader()})
        if (piece) pieces.push_back(shownPicturesBox(piece, board, 1));
    for (const auto& row : board->getRows())
        if (row && row->isVisible()) pieces.push_back(shownPicturesBox(row.get(), board, 1));
    // A piece that shows no picture comes back without width. It has to go before the union is
    // built, because an empty box would still stretch the whole towards its origin.
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), [](const gx::Rect& r) { return r.size.width <= 0; }),
                 pieces.end());
    // With nothing to measure, the scale and the place from before stay in force.
    if (pieces.empty()) return;
    gx::Rect whole = pieces.front();
    for (const gx::Rect& piece : pieces) whole = whole.unionWithRect(piece);
    // Below the leaderboard level the rank button is not there, and the
    // board keeps its height beside the stand, clear of a lesson's bubble.
    const bool rankShown = GameData::getInstance()->getPlayerLevel() >= GameData::leaderboardMinLevel();
    std::vector<gx::Rect> buttons;
    for (const auto& button : _buttons) {
        gx::Node* graphics = button->getGraphics().get();
        // The sub id test is essential: the mission rows are in _buttons as well and hold the
        // board's own rows as graphics, so without it the board would collide with itself.
        if (button->subId != 0 || button->buttonId == kLevelUpButtonId || button->buttonId == kGiftButtonId ||
            (button->buttonId == kRankButtonId && !rankShown) || !graphics)
            continue;
        if (button->buttonId == kChallengeButtonId) {
            // The shine turning behind the challenge's icon fades out well
            // inside its square picture; the button's own box is what shows.
            const gx::Rect& touch = button->touchRect;
            // Both corners are converted and then sorted by min and abs, so the box comes out
            // right even if the node is scaled or mirrored.
            const gx::Vec2 a = graphics->convertToWorldSpace(touch.origin);
            const gx::Vec2 b = graphics->convertToWorldSpace(gx::Vec2(touch.getMaxX(), touch.getMaxY()));
            buttons.push_back(
                gx::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)));
        } else {
            buttons.push_back(shownPicturesBox(graphics, nullptr, 1));
        }
    }

    // The stand beside it, as it stands on the first page: on a narrow
    // window the board's rows at full size reached over its left edge.
    if (_kioskGraphics && _contentNode) {
        gx::Rect stand = shownPicturesBox(_kioskGraphics.get(), _contentNode.get(), 1);
        if (stand.size.width > 0) {
            // Moves the stand's box from content points to screen points as on the first page, so
            // the answer doesn't depend on how far the player has scrolled.
            stand.origin = stand.origin - _screenToContentAtFirstPage;
            buttons.push_back(stand);
        }
    }

    // Whether the board at `at`, drawn at `scale`, lies on the screen and a
    // margin away from every button and the stand.
    auto fits = [&](const gx::Vec2& at, float scale) {
        // Scales a box about the board's origin and then moves it. With the board at x 200 and a
        // scale of 0.9, a piece starting at -140 starts at 200 - 126 = 74 on the screen.
        auto onScreen = [&](const gx::Rect& r) {
            return gx::Rect(at.x + r.getMinX() * scale, at.y + r.getMinY() * scale, r.size.width * scale,
                            r.size.height * scale);
        };
        const gx::Rect all = onScreen(whole);
        if (all.getMinX() < m || all.getMaxX() > screen.width - m || all.getMinY() < m ||
            all.getMaxY() > screen.height - m)
            return false;
        // The pieces are tested one by one and not as their union, so a button may stand in the
        // empty corner between the star and the rows.
        for (const gx::Rect& piece : pieces) {
            // Two boxes collide when the gap between them is under a margin both across and up.
            // With a margin of 10, a piece ending at 300 and a button starting at 305 are too
            // close sideways; the place is still accepted if they are at least 10 apart in height.
            const gx::Rect shown = onScreen(piece);
            for (const gx::Rect& button : buttons)
                if (shown.getMaxX() + m > button.getMinX() && button.getMaxX() + m > shown.getMinX() &&
                    shown.getMaxY() + m > button.getMinY() && button.getMaxY() + m > shown.getMinY())
                    return false;
        }
        return true;
    };
    // From the home downwards (the rank button stands above its left end),
    // then upwards; at full size first, then smaller step by step.
    const gx::Vec2 home = _missionBoardScreenHome;
    // These defaults, full size at home, stand when no place is found.
    float scale = 1;
    gx::Vec2 at = home;
    bool placed = false;
    // The scale is the outer loop, so a larger board far from home is preferred to a smaller one
    // close by. It falls in steps of 0.05 to about 0.6, and the loop ends at the first hit.
    for (float s = 1; s >= 0.6f && !placed; s -= 0.05f) {
        // The left edge is pushed right just far enough to keep the margin. With the leftmost
        // piece at -160 and a margin of 10, full size needs x 170 and a scale of 0.9 needs 154, so
        // a smaller board may stand closer to its home.
        const float x = std::max(home.x, m - whole.getMinX() * s);
        // Heights are tried in rings 2 points apart, below home before above it, so the hit
        // nearest to home wins for the given scale.
        for (float dy = 0; dy <= screen.height && !placed; dy += 2)
            for (float y : {home.y - dy, home.y + dy})
                if (fits(gx::Vec2(x, y), s)) {
                    at = gx::Vec2(x, y);
                    scale = s;
                    placed = true;
                    break;
                }
    }
    // Nothing fitted even at the smallest scale: the board keeps its full size and home height and
    // is moved only sideways, so that its left end isn't cut off.
    if (!placed) at.x = std::max(home.x, m - whole.getMinX());
    board->setScale(scale);
    // The scale is applied to the board at once, while the place, the text's place and the slide
    // distance are recorded in members. The slide carries the right end 45 points past the edge:
    // at x 170 with a right end of 175 and full size it is 390, and 345 - 390 is -45.
    _missionBoardPosition = at + _screenToContentAtFirstPage;
    _comingSoonPosition = _missionBoardPosition - gx::Vec2(0, 66 * scale);
    // Far enough that its right end leaves the screen's left edge.
    _missionBoardSlide = at.x + whole.getMaxX() * scale + 45;
}

// The rank button shows a numbered badge, as the mission board beside it
// shows the player level on a numbered star: the rank's title under the
// badge tells which of the two numbers is the rank ("新手" 1 against
// "等级" 40).
void KioskScene::labelRankButton(RankProgressButton* rank) {
    // Leaves the button as it was made when a part is missing. The badge's parent is needed as
    // well, because the plate and the title are added next to the badge to move and pulse with
    // whatever holds it.
    const auto& graphics = rank->getButtonGraphics();
    const auto& info = rank->getRankInfo();
    gx::Node* badge = rank->getBadgeHolder();
    if (!graphics || !info || !badge || !badge->getParent()) return;
    badge->setScale(kRankBadgeScale);
    badge->setPosition(kRankBadgePosition);
    _rankTitleText = TextContainer::create(info->titleOneLine, 0, false, 1, 1, kRankTitleScale, kRankTitleWidth);
    if (!_rankTitleText) return;
    // On a dark plate of its own: the button's box is half clear over the
    // sky and the trees.
    const float plateWidth = std::min(kRankTitleWidth, _rankTitleText->getTextWidth() + 14);
    // The plate is 14 points wider than the text but no wider than the title's limit: a text of 50
    // gets a plate of 64, a text of 80 gets 84 and not 94. It is added before the title so that
    // the title is drawn on top.
    if (auto plate = ScalableBgSprite::createDarkPlate(plateWidth, 22, 10)) {
        plate->setPosition(kRankTitlePosition);
        badge->getParent()->addChild(plate.get());
    }
    _rankTitleText->setPosition(kRankTitlePosition);
    badge->getParent()->addChild(_rankTitleText.get());
}

// Hangs the bar and the time text on one holder, so markZombiesFound can hide them together.
// Without a catch button or a holder nothing is built, and updateDroidProgress copes with the
// missing parts.
void KioskScene::buildDroidProgress() {
    if (!_catchButtonGraphics) return;
    auto holder = QMUtils::createSpriteFromFrame("empty_general_hud.png");
    if (!holder) return;
    holder->setAnchorPoint(gx::Vec2::ZERO);
    _catchButtonGraphics->addChild(holder.get(), 10);
    // The bar and its time stand between the icon and the caption, inside
    // the button's plate: at the button's foot they lay on the screen's
    // bottom edge.
    holder->setPosition(droid_search_button::kBarPosition);
    droid_search_button::makeRoomForTheBar(*_catchButtonGraphics);
    if (auto background = QMUtils::createSpriteFromFrame("button_droid_progress_bg.png")) {
        background->setScale(0.75f);
        holder->addChild(background.get());
    }
    droid_search_button::addLeadOfTheFill(*holder, 0.75f, 0.75f);
    if (auto full = QMUtils::createSpriteFromFrame("button_droid_progress_full.png")) {
        full->setScale(0.75f);
        auto timer = qm_node_allocator<gx::ProgressTimer>::hold(gx::ProgressTimer::create(full.get()));
        if (timer) {
            timer->setType(gx::ProgressTimer::Type::BAR);
            // A midpoint at the left edge and a change rate along x alone make the bar grow from
            // left to right at full height. The 50 set below is a placeholder until the first
            // update.
            timer->setMidpoint(gx::Vec2(0, 0.5f));
            timer->setBarChangeRate(gx::Vec2(1, 0));
            timer->setPercentage(50);
            timer->setScale(0.75f);
            holder->addChild(timer.get());
            _droidProgressTimer = timer;
        }
    }
    _droidTimeText = TextContainer::createWithScale("", 3, false, 0.35f);
    if (_droidTimeText) {
        _droidTimeText->setPosition(droid_search_button::kTimePosition);
        holder->addChild(_droidTimeText.get());
    }
    _droidProgressHolder = holder;
}

// Returns -1 when there is no bar. That can't be mistaken for a real value, since
// updateDroidProgress clamps what it sets to 0 to 100.
float KioskScene::getDroidProgressPercentage() const {
    auto* timer = dynamic_cast<gx::ProgressTimer*>(_droidProgressTimer.get());
    return timer ? timer->getPercentage() : -1;
}

// Stops working once the found state is shown. Until then it refreshes the text and the bar from
// the next search, and switches to the found state when there is no search, when its zombies are
// found or when its time has run out.
void KioskScene::updateDroidProgress() {
    if (_zombiesFoundShown) return;
    const auto next = GameData::getInstance()->getNextDroidSearch();
    if (!next || next->zombiesFound || next->secondsLeft <= 0) {
        markZombiesFound(true);
        return;
    }
    if (_droidTimeText) _droidTimeText->setText(formatTime(next->secondsLeft));
    if (auto* timer = dynamic_cast<gx::ProgressTimer*>(_droidProgressTimer.get())) {
        // A duration of zero is replaced by 1 to avoid dividing by zero. With 150 of 600 seconds
        // left the bar stands at 75; with more time left than the duration the result is negative
        // and is clamped to 0. Rounding down keeps the bar from looking full too early.
        const float total = next->duration > 0 ? next->duration : 1;
        timer->setPercentage(std::clamp(std::floor((1 - next->secondsLeft / total) * 100), 0.0f, 100.0f));
    }
}

// A one-way switch: the flag is set on the first call with a catch button, and later calls return
// at once, so the sound can't repeat. Without the button the flag stays unset. Callers pass true
// for a change the player witnesses and false while the scene is being built.
void KioskScene::markZombiesFound(bool withSound) {
    if (_zombiesFoundShown || !_catchButtonGraphics) return;
    _zombiesFoundShown = true;
    _catchButtonGraphics->showDisabledIcon();
    if (auto* button = buttonWithId(kCatchButtonId)) button->startPulsing();
    _catchButtonGraphics->setButtonColor(ButtonGraphics::getGreenTextColor());
    _catchButtonGraphics->setOpacityRatio(1);
    _catchButtonGraphics->setText(TextManager::getInstance()->getText("TEXT_UI_BUTTON_ZOMBIES_FOUND"));
    if (_droidProgressHolder) _droidProgressHolder->setVisible(false);
    if (withSound) SoundPlayer::getInstance()->playEffect("zombies_found_01.aifc", 1);
}

// ---- Pointers ----

std::shared_ptr<gx::Sprite> KioskScene::addPointerIcon(gx::Node* parent, const std::string& frame, const gx::Vec2& at) {
    // The position is in the parent's own points, which is why callers work from half the button's
    // size to reach its upper right corner. Null is returned for a null parent or a missing frame,
    // and callers that keep it in a member will then try again on their next call.
    if (!parent) return nullptr;
    auto pointer = QMUtils::createSpriteFromFrame(frame);
    if (!pointer) return nullptr;
    pointer->setScale(0.8f);
    pointer->setPosition(at);
    pointer->setVisible(!interfaceHidden());
    parent->addChild(pointer.get(), 5);
    // The icon turns to -6 degrees and then to 6, 0.6 seconds each way, so it rocks for good with
    // a period of 1.2 seconds.
    pointer->runAction(gx::RepeatForever::create(gx::Sequence::create(
        gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, -6)), gx::DelayTime::create(0),
        gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, 6)), gx::DelayTime::create(0), nullptr)));
    return pointer;
}

// May be called repeatedly, as restoreHud and showUi do: the stored icon prevents a second one on
// top of the first.
void KioskScene::addSpecialsButtonPointer() {
    if (_specialsButtonPointerIcon) return;
    ButtonData* specials = buttonWithId(kSpecialsButtonId);
    if (!specials) return;
    const gx::Size size = specials->touchRect.size;
    _specialsButtonPointerIcon = addPointerIcon(specials->getGraphics().get(), "challenge_pointer_icon.png",
                                                gx::Vec2(size.width / 2 - 10, size.height / 2 - 20));
}

void KioskScene::addUpgradeButtonPointer() {
    if (_upgradeButtonPointerIcon) return;
    ButtonData* upgrade = buttonWithId(kActivitiesButtonId);
    if (!upgrade) return;
    const gx::Size size = upgrade->touchRect.size;
    _upgradeButtonPointerIcon = addPointerIcon(upgrade->getGraphics().get(), "challenge_pointer_icon.png",
                                               gx::Vec2(size.width / 2 - 10, size.height / 2 - 20));
}

// Clearing the member matters as much as removing the node, because addUpgradeButtonPointer takes
// a set member to mean that the pointer is still there.
void KioskScene::removeUpgradeButtonPointer() {
    if (!_upgradeButtonPointerIcon) return;
    _upgradeButtonPointerIcon->removeFromParent();
    _upgradeButtonPointerIcon.reset();
}

// Creates the icon on the first call that finds the shop button and from then on just switches its
// visibility. It shows while at least one open mission asks for a purchase or upgrade of equipment
// or for a hat.
void KioskScene::updateShopMissionPointer() {
    if (!_missionPointerIcon && _shopButtonGraphics) {
        const gx::Size size = _shopButtonGraphics->touchRect.size;
        gx::Node* parent = _shopButtonGraphics->root ? _shopButtonGraphics->root.get() : _shopButtonGraphics.get();
        _missionPointerIcon =
            addPointerIcon(parent, "mission_pointer_icon_hud.png", gx::Vec2(size.width / 2 - 10, size.height / 2 - 10));
    }
    if (!_missionPointerIcon) return;
    bool open = false;
    for (const auto& mission : LevelProgressionInfo::getInstance()->getMissions())
        if (mission &&
            (mission->_kind == MissionKind::BuyEquipment || mission->_kind == MissionKind::UpgradeEquipment ||
             mission->_kind == MissionKind::BuyHat) &&
            missionOpen(mission))
            open = true;
    _missionPointerIcon->setVisible(open && !interfaceHidden());
}

// ---- Missions ----

void KioskScene::refreshMissionBoards() {
    // The order is needed: the rows are refreshed first because the placement measures them, and
    // the touch data is linked last so that it points at the rows the boards hold now.
    if (_missionBoard) _missionBoard->refreshMissions();
    if (_hudMissionBoard) _hudMissionBoard->refreshMissions();
    placeMissionBoard();
    linkMissionRowButtons();
}

// Gives each touch entry the row it stands for. Entry 4, for example, is row 1 of the heads-up
// board. Entries without a row are cleared, so that a press can't act on a row from before the
// refresh.
void KioskScene::linkMissionRowButtons() {
    for (size_t i = 0; i < _missionRowButtons.size(); ++i) {
        LevelUpMissions* board = i < 3 ? _missionBoard.get() : _hudMissionBoard.get();
        // The conditional yields a temporary list, and binding it to a const reference keeps it
        // alive for the rest of the pass, so the loop works the same without a board.
        const auto& rows = board ? board->getRows() : std::vector<std::shared_ptr<LevelUpMissionItem>>{};
        const size_t r = i % 3;
        const auto& button = _missionRowButtons[i];
        if (r < rows.size() && rows[r]) {
            button->setGraphics(rows[r]);
            button->setAnimatedNode(rows[r]->getContent());
        } else {
            button->setGraphics(nullptr);
            button->setAnimatedNode(nullptr);
        }
    }
}

// Rows count from 1, so row 1 is the first mission. A row beyond the list is ignored, and so is a
// completed mission; one that has reached its goal but is not yet marked completed still reacts.
void KioskScene::pressMissionRow(int row) {
    const auto& missions = LevelProgressionInfo::getInstance()->getMissions();
    if (row < 1 || row > static_cast<int>(missions.size())) return;
    const auto& mission = missions[row - 1];
    if (mission && !mission->_completed) missionPressedWithMissionData(mission);
}

// Takes the player to where the mission can be worked on. Product missions set a scroll target and
// fall through to the scrolling at the end; the other kinds open the shop or leave the scene and
// return from inside the switch.
void KioskScene::missionPressedWithMissionData(const std::shared_ptr<MissionData>& mission) {
    if (!mission) return;
    // The arrow teaching the player to press a row has done its work with the first press, so it
    // goes, along with the pulse of the first row.
    if (_missionRowArrowActive) {
        _missionRowArrowActive = false;
        if (_tutorialLayer) _tutorialLayer->hideUiArrow();
        if (auto* first = buttonWithId(kFirstMissionRowId)) first->stopPulsing();
    }
    const gx::Vec2 shopOrigin =
        _shopButtonGraphics ? _shopButtonGraphics->convertToWorldSpace(gx::Vec2::ZERO) : gx::Vec2::ZERO;
    // The shop opens on the tab of the item the mission names.
    auto openShopOn = [this, shopOrigin](int view, int tab) {
        // A shop that is already held is neither replaced nor opened again. A tab of 0 or less
        // means that no tab is chosen and the view opens by itself.
        if (_shopScreen) return;
        _shopScreen = tab > 0 ? ShopScreen::createWithShopViewIdAndTab(view, _tutorialLayer, tab)
                              : ShopScreen::createWithShopViewId(view, _tutorialLayer);
        openPopupAt(_shopScreen, shopOrigin);
    };
    float target = 0;
    switch (mission->_kind) {
    case MissionKind::CertainProduct: {
        const int floor = floorForMachine(mission->_machineId);
        // The floor number serves directly as the page index, with page 0 for the surface.
        // Clamping keeps a floor outside the built pages from reading past the list, which must
        // hold at least one page.
        target = _pageOffsets[std::clamp(floor, 0, static_cast<int>(_pageOffsets.size()) - 1)];
        break;
    }
    case MissionKind::AnyProduct:
        target = _pageOffsets.size() > 1 ? _pageOffsets[1] : _pageOffsets.front();
        // The content is already scrolled past the first floor's offset, where there are products
        // to make, so the player isn't pulled back up.
        if (_contentNode->getPositionY() > target) return;
        break;
    case MissionKind::BuyEquipment:
    case MissionKind::UpgradeEquipment:
        // Consumables (catalogue kind 4) have their own view, which opens on
        // the mission's item by itself; the equipment view would not show them.
        if (mission->_equipmentKind == 4) {
            openShopOn(ShopViews::Consumables, 0);
        } else {
            openShopOn(ShopViews::Equipment, 0);
            if (auto shop = std::dynamic_pointer_cast<ShopScreen>(_shopScreen))
                shop->openEquipmentView(mission->_equipmentId);
        }
        return;
    case MissionKind::UpgradeSqueezer:
    case MissionKind::BuySqueezer:
        openShopOn(ShopViews::Squeezers, shopTabIdForMachine(mission->_machineId));
        if (_machinePartsIndicator) _machinePartsIndicator->animateOut();
        return;
    case MissionKind::BuyHat:
        openShopOn(ShopViews::Accessories,
                   mission->_accessoryId > 0 ? shopTabIdForAccessory(mission->_accessoryId) : 0);
        return;
    case MissionKind::OwnDroids:
        openShopOn(ShopViews::Droids, 0);
        return;
    case MissionKind::UpgradePlant:
        // The flag is stored before the change of scene because it has to outlive this scene; it
        // travels through the saved settings and not through the scene changer.
        QMNSUD::setBool(QMNSUD::getInstance(), "openHomeLvUp", true);
        leftFromScene();
        SceneChanger::getInstance()->changeScene(SceneIds::HomeLand);
        return;
    default:
        return;
    }
    // Touches and scrolling stay off while the content moves, and the callback at the end of the
    // sequence turns them back on. Stopping the content node's actions midway would drop that
    // callback, so code that does so must set both flags itself.
    _scrollEnabled = false;
    _buttonsEnabled = false;
    // The speed is 1000 points a second, with the time capped at 2.5 seconds: 600 points take 0.6
    // seconds, 4000 take 2.5. Taking the absolute distance makes it work in both directions.
    const float d = std::min(std::fabs(target - _contentNode->getPositionY()) / 1000, 2.5f);
    _contentNode->stopAllActions();
    // The page is set to the goal at once, before the content gets there, so code reading it
    // during the move already sees the target page.
    _currentPage = static_cast<int>(std::round(pageIndexForOffset(target)));
    _contentNode->runAction(gx::Sequence::create(gx::EaseSineInOut::create(gx::MoveTo::create(d, gx::Vec2(0, target))),
                                                 gx::CallFunc::create([this] {
                                                     _scrollEnabled = true;
                                                     _buttonsEnabled = true;
                                                 }),
                                                 nullptr));
}

// Counts products that are made but not yet sold, in the tubes, on the counter and still inside
// the machines, and shows them on both boards as a preview. With 2, 3 and 4 of them the preview is
// 9. Nothing is written to the mission's own progress here.
void KioskScene::updateProductMissionCounts() {
    auto progression = LevelProgressionInfo::getInstance();
    for (const auto& mission : progression->getMissions()) {
        if (!mission) continue;
        if (mission->_kind == MissionKind::CertainProduct) {
            const int type = mission->_productType;
            int n = 0;
            // Capsules carry just a product id, so its catalogue entry is looked up to compare
            // types. The result is used without a test, so each id in the lists must be in the
            // catalogue.
            for (const auto& capsule : _tubeProducts)
                n += ProductsInfo::createWithProductId(capsule->getProductId())->productType == type;
            for (const auto& product : _counterProducts)
                n += ProductsInfo::createWithProductId(product->getProductId())->productType == type;
            // The id is tested first, so the machine's info is read only for ids up to 38;
            // machines above that add nothing to a count by type.
            for (const auto& machine : _machines)
                if (machine->getMachineId() <= 38 && machine->getMachineInfo()->productType == type)
                    n += machine->getRemainingProducts();
            if (_missionBoard) _missionBoard->previewProductProgress(type, n);
            if (_hudMissionBoard) _hudMissionBoard->previewProductProgress(type, n);
        } else if (mission->_kind == MissionKind::AnyProduct) {
            int n = static_cast<int>(_tubeProducts.size() + _counterProducts.size());
            for (const auto& machine : _machines) n += machine->getRemainingProducts();
            if (_missionBoard) _missionBoard->previewAnyProductProgress(n);
            if (_hudMissionBoard) _hudMissionBoard->previewAnyProductProgress(n);
        }
    }
}

// Clears the hints and then sets them again from the mission list. Where two open missions touch
// the same machine, the later one in the list wins: an upgrade after a product mission leaves mode
// 1, the reverse order leaves mode 2.
void KioskScene::updateMissionHints() {
    for (const auto& machine : _machines) machine->setHintMode(0);
    for (const auto& mission : LevelProgressionInfo::getInstance()->getMissions()) {
        if (!mission) continue;
        const bool open = missionOpen(mission);
        // May be null, since a mission can name a machine that isn't standing yet. Hence the tests
        // below, and hence a mission to buy one also makes the build button pulse.
        ZombieMachine* machine = machineWithId(mission->_machineId);
        switch (mission->_kind) {
        case MissionKind::CertainProduct:
            if (open && machine) machine->setHintMode(2);
            break;
        case MissionKind::AnyProduct:
            if (open)
                for (const auto& each : _machines) each->setHintMode(2);
            break;
        case MissionKind::UpgradeSqueezer: {
            if (open && machine) machine->setHintMode(1);
            ButtonData* area = nullptr;
            // Ids alone don't settle which entry is meant, so the sub id 2 is required as well to
            // pick the machine's touch area.
            const int id = touchAreaIdForMachine(mission->_machineId);
            for (const auto& button : _buttons)
                if (button->buttonId == id && button->subId == 2) area = button.get();
            if (area) {
                if (open)
                    area->startPulsing();
                else
                    area->stopPulsing();
            }
            break;
        }
        case MissionKind::BuySqueezer: {
            if (ButtonData* build = buildButtonDataForMachine(mission->_machineId)) {
                if (open)
                    build->startPulsing();
                else
                    build->stopPulsing();
            }
            if (open && machine) machine->setHintMode(3);
            break;
        }
        default:
            break;
        }
    }
}

// Several popups call this as they close, so it returns when the button is already visible;
// otherwise the sound would play again each time. Above the last level with missions the button
// stays hidden, even if the missions count as completed.
void KioskScene::showKioskLevelUpButton(bool withSound) {
    if (!_kioskLevelUpButton || _kioskLevelUpButton->isVisible()) return;
    if (GameData::getInstance()->getPlayerLevel() > LevelProgressionInfo::kLastLevelWithMissions) return;
    _kioskLevelUpButton->setVisible(true);
    if (_kioskGraphics) _kioskGraphics->showLevelUpHint();
    if (withSound) SoundPlayer::getInstance()->playEffect("level_up_main.aifc", 1);
}

// ---- Heads-up states ----

void KioskScene::applyHudLevelGates() {
    // Opens gates but doesn't close them, so it can be called again after a level-up or a lesson
    // without harm. A level below a limit simply leaves that piece as it is.
    const int level = GameData::getInstance()->getPlayerLevel();
    if (level >= 15 && _challengeProgressBar) {
        _challengeProgressBar->setVisible(true);
        if (auto* bar = buttonWithId(kChallengeButtonId)) bar->enable();
    }
    if (level >= GameData::leaderboardMinLevel() && _rankProgressButton) {
        _rankProgressButton->setVisible(true);
        // The rank button now takes the upper place, so the gift button's resting place moves
        // down. This changes the stored place alone; the node follows when showUi or
        // placeHudForScroll next uses it.
        _giftButtonPosition = _giftButtonLowPosition;
        if (auto* rank = buttonWithId(kRankButtonId)) rank->enable();
    }
}

// Hides the pieces one by one, leaving their positions and the layer's own visibility alone.
// restoreHud is the counterpart: a piece added here must be added there too, with its level limit.
void KioskScene::hideHudForTutorial() {
    if (_currencyIndicator) _currencyIndicator->setVisible(false);
    if (_missionBoard) _missionBoard->setVisible(false);
    if (_hudMissionBoard) _hudMissionBoard->setVisible(false);
    if (_scrollBar) _scrollBar->setVisible(false);
    for (int id : {11, kCatchButtonId, kAddCurrencyButtonId, kActivitiesButtonId, kShopButtonId, kHomelandButtonId,
                   kBlackMarketButtonId, kSpecialsButtonId, kGiftButtonId})
        if (auto graphics = graphicsOf(id)) graphics->setVisible(false);
    if (_challengeProgressBar) _challengeProgressBar->setVisible(false);
    if (_rankProgressButton) _rankProgressButton->setVisible(false);
    _hudHiddenForTutorial = true;
}

// Stores what the scene wants and lets the next method decide what is seen. Because the wish is
// kept, the layer can come back by itself when the bars leave.
void KioskScene::setHudLayerShown(bool shown) {
    _hudLayerShown = shown;
    keepHudClearOfBlackBars();
}

// The lessons' black bars cover a strip at the top and at the bottom of the
// screen, where the corner buttons and the counters stand: a button half
// under a bar looks broken. So from the moment the bars start to come in
// until they have left again the heads-up layer and the counters are out of
// sight, whatever a lesson shows or restores meanwhile; they come back as
// the bars go.
void KioskScene::keepHudClearOfBlackBars() {
    // Without a tutorial layer there are no bars, so both layers simply follow their stored
    // wishes.
    const bool barsOnScreen = _tutorialLayer && !_tutorialLayer->areBlackBarsHidden();
    if (_hudLayer) _hudLayer->setVisible(_hudLayerShown && !barsOnScreen);
    if (_currencyLayer) _currencyLayer->setVisible(_currencyLayerShown && !barsOnScreen);
}

// The level limits from buildHud are repeated here, because hideHudForTutorial hides locked and
// unlocked pieces alike and showing them blindly would reveal locked ones. The limits of the
// challenge bar and the rank button come from applyHudLevelGates.
void KioskScene::restoreHud() {
    const int level = GameData::getInstance()->getPlayerLevel();
    if (_currencyIndicator) _currencyIndicator->setVisible(true);
    if (_missionBoard) _missionBoard->setVisible(!interfaceHidden());
    if (_hudMissionBoard) _hudMissionBoard->setVisible(!interfaceHidden());
    if (_scrollBar) _scrollBar->setVisible(true);
    showButtonGraphics(11);
    if (level > 6) {
        showButtonGraphics(kSpecialsButtonId);
        addSpecialsButtonPointer();
    }
    showButtonGraphics(kGiftButtonId);
    applyHudLevelGates();
    for (int id : {kCatchButtonId, kAddCurrencyButtonId, kActivitiesButtonId, kShopButtonId}) showButtonGraphics(id);
    if (level > 3) showButtonGraphics(kHomelandButtonId);
    if (level > 10) showButtonGraphics(kBlackMarketButtonId);
    _hudHiddenForTutorial = false;
}

void KioskScene::slideTo(gx::Node* node, const gx::Vec2& target) {
    if (!node) return;
    // Stopping by tag ends an earlier slide but leaves other actions on the node, such as a pulse,
    // running. The tag has to sit on the outer ease action, since that is the one the node runs.
    node->stopActionByTag(kSlideTag);
    auto* move = gx::EaseSineOut::create(gx::MoveTo::create(0.2f, target));
    move->setTag(kSlideTag);
    node->runAction(move);
}

// Slides the pieces off towards their nearest edges. The targets are computed from the resting
// places, so a second call during a slide ends at the same spot and nothing drifts.
void KioskScene::hideUi() {
    slideTo(graphicsOf(kAddCurrencyButtonId).get(), _addCurrencyButtonPosition + gx::Vec2(200, 0));
    slideTo(graphicsOf(kBlackMarketButtonId).get(), _blackMarketButtonPosition - gx::Vec2(0, 200));
    slideTo(graphicsOf(kHomelandButtonId).get(), _homelandButtonPosition - gx::Vec2(0, 200));
    slideTo(_shopButtonGraphics.get(), _shopButtonPosition - gx::Vec2(200, 0));
    slideTo(_rankProgressButton.get(), _rankButtonPosition - gx::Vec2(200, 0));
    slideTo(_challengeProgressBar.get(), _challengeBarPosition + gx::Vec2(0, 200));
    slideTo(graphicsOf(kSpecialsButtonId).get(), _specialsButtonPosition + gx::Vec2(0, 200));
    slideTo(_giftButtonGraphics.get(), _giftButtonPosition - gx::Vec2(200, 0));
    slideTo(_hudMissionBoard.get(), _hudMissionBoardPosition + gx::Vec2(0, 200));
    if (_currencyIndicator) _currencyIndicator->slideIn();
    for (const auto& machine : _machines) machine->setQuietSounds(true);
    stopActionByTag(kHideTweenTag);
    // The tween starts from the current ratio and not from 0, so hiding in the middle of showing
    // continues smoothly. The string names the value for the scene's tween handling, so it must
    // stay the same here and in showUi.
    auto* tween = gx::EaseSineIn::create(gx::ActionTween::create(0.2f, "_uiHideRatio", _uiHideRatio, 1));
    tween->setTag(kHideTweenTag);
    runAction(tween);
    if (auto upgrade = graphicsOf(kActivitiesButtonId)) {
        upgrade->stopActionByTag(kHideTweenTag);
        auto* move = gx::EaseSineIn::create(gx::MoveTo::create(0.2f, _upgradeButtonPosition + gx::Vec2(0, 250)));
        move->setTag(kHideTweenTag);
        upgrade->runAction(move);
    }
    // Moving this button off its resting place also acts as a signal: placeHudForScroll leaves the
    // pieces alone until the button is back there.
    if (_catchButtonGraphics) {
        _catchButtonGraphics->stopAllActions();
        _catchButtonGraphics->runAction(
            gx::EaseSineIn::create(gx::MoveTo::create(0.2f, _catchButtonPosition - gx::Vec2(0, 250))));
    }
}

void KioskScene::showUi() {
    auto& store = QMNSUD::getInstance();
    // A one-time request to stay hidden: the flag is used up here, so this call does nothing and
    // the next one shows the pieces again.
    if (QMNSUD::getBoolWithDefault(store, "allHide", false)) {
        QMNSUD::setBool(store, "allHide", false);
        return;
    }
    slideTo(graphicsOf(kAddCurrencyButtonId).get(), _addCurrencyButtonPosition);
    slideTo(_shopButtonGraphics.get(), _shopButtonPosition);
    // Below the surface only the heads-up mission board comes back; the
    // surface pieces stay where the scroll put them.
    if (_surfaceHudShift != 0) {
        slideTo(_hudMissionBoard.get(), _hudMissionBoardPosition);
    } else {
        slideTo(_rankProgressButton.get(), _rankButtonPosition);
        slideTo(_challengeProgressBar.get(), _challengeBarPosition);
        slideTo(_giftButtonGraphics.get(), _giftButtonPosition);
        if (GameData::getInstance()->getPlayerLevel() > 6) addSpecialsButtonPointer();
        slideTo(graphicsOf(kSpecialsButtonId).get(), _specialsButtonPosition);
        slideTo(graphicsOf(kBlackMarketButtonId).get(), _blackMarketButtonPosition);
        slideTo(graphicsOf(kHomelandButtonId).get(), _homelandButtonPosition);
    }
    if (_currencyIndicator) _currencyIndicator->slideOut();
    for (const auto& machine : _machines) machine->setQuietSounds(false);
    stopActionByTag(kHideTweenTag);
    auto* tween = gx::EaseSineOut::create(gx::ActionTween::create(0.2f, "_uiHideRatio", _uiHideRatio, 0));
    tween->setTag(kHideTweenTag);
    runAction(tween);
    if (auto upgrade = graphicsOf(kActivitiesButtonId)) {
        upgrade->stopActionByTag(kHideTweenTag);
        auto* move = gx::EaseSineOut::create(gx::MoveTo::create(0.2f, _upgradeButtonPosition));
        move->setTag(kHideTweenTag);
        upgrade->runAction(move);
    }
    if (_catchButtonGraphics) {
        _catchButtonGraphics->stopAllActions();
        _catchButtonGraphics->runAction(gx::EaseSineOut::create(gx::MoveTo::create(0.2f, _catchButtonPosition)));
    }
}

// While the player scrolls down from the surface, during the first 0.3 page
// the challenge bar and the specials button slide up, the rank and gift
// buttons left, the homeland and black-market buttons down; the heads-up
// mission board, waiting 300 points above its place on the surface, slides
// in during the last 0.3 page before floor 1.
void KioskScene::placeHudForScroll(float w) {
    // The parameter counts pages, 0 for the surface and 1 for the first floor. The shift is -300
    // up to page 0.7, -150 at 0.85 and 0 from page 1 on; the board's position uses it with the
    // sign turned, so it waits above and comes down.
    _undergroundHudShift = w <= 1 ? -300 * std::min(1.0f, (1 - w) / 0.3f) : 0;
    // Grows from 0 at the surface to 300 at 0.3 page: at 0.15 it is 150. A pull above the surface
    // gives a negative page and no shift.
    _surfaceHudShift = w < 0 ? 0 : std::clamp(300 * w / 0.3f, 0.0f, 300.0f);
    const float back = -_surfaceHudShift;
    // Both shifts are stored before this exit because showUi reads the surface shift to decide
    // which pieces to bring back. While a popup is open or the catch button is away from its
    // place, setting positions here would fight with the slides of hideUi and showUi.
    if (!_openPopups.empty() || !_catchButtonGraphics || _catchButtonGraphics->getPosition() != _catchButtonPosition)
        return;
    // The hide ratio runs from 0 to 1 and adds up to 250 points on top of the scroll shift, so the
    // two movements combine. At page 0.15 with a ratio of 0 the rank button stands 150 left of its
    // place and the challenge bar 150 above its own.
    const float h = _uiHideRatio;
    if (_challengeProgressBar)
        _challengeProgressBar->setPosition(_challengeBarPosition + gx::Vec2(0, _surfaceHudShift + 250 * h));
    if (auto specials = graphicsOf(kSpecialsButtonId))
        specials->setPosition(_specialsButtonPosition + gx::Vec2(0, _surfaceHudShift + 250 * h));
    if (_rankProgressButton) _rankProgressButton->setPosition(_rankButtonPosition + gx::Vec2(-250 * h + back, 0));
    if (auto homeland = graphicsOf(kHomelandButtonId))
        homeland->setPosition(_homelandButtonPosition + gx::Vec2(0, -250 * h + back));
    if (GameData::getInstance()->getPlayerLevel() >= 11)
        if (auto market = graphicsOf(kBlackMarketButtonId))
            market->setPosition(_blackMarketButtonPosition + gx::Vec2(0, -250 * h + back));
    if (_hudMissionBoard)
        _hudMissionBoard->setPosition(_hudMissionBoardPosition + gx::Vec2(0, -_undergroundHudShift + 250 * h));
    if (_shopButtonGraphics) _shopButtonGraphics->setPosition(_shopButtonPosition + gx::Vec2(0, -250 * h));
    if (_giftButtonGraphics) _giftButtonGraphics->setPosition(_giftButtonPosition + gx::Vec2(-250 * h + back, 0));
    if (_scrollBar) _scrollBar->setPosition(_scrollBarPosition + gx::Vec2(250 * h, 0));
}

// ---- Gift offer ----

void KioskScene::updateGiftCountdown() {
    if (!_giftTimeText) return;
    const int64_t left = _giftOfferEndTime - static_cast<int64_t>(getCurrentTime());
    // The button goes when either the time is up or the store no longer has the offer, whichever
    // comes first. The text is refreshed from the clock each time, so skipped updates do no harm.
    if (left >= 1 && IAPInfo::getInstance()->currentGiftPackOffer()) {
        _giftTimeText->setText(giftTimeText(left));
        return;
    }
    closeGiftButton();
}

// Takes the gift button out for the rest of the visit. It removes an entry from _buttons, so it
// must not be called from inside a loop over that list, and pointers to the entry become invalid.
void KioskScene::closeGiftButton() {
    _giftTimeText.reset();
    _giftPointerIcon.reset();
    if (!_giftButtonGraphics) return;
    _giftButtonGraphics->setVisible(false);
    _giftButtonGraphics->removeFromParent();
    // The entry is found by comparing graphics, so _giftButtonGraphics may be cleared only after
    // this.
    _buttons.erase(std::remove_if(_buttons.begin(), _buttons.end(),
                                  [this](const auto& b) { return b->getGraphics() == _giftButtonGraphics; }),
                   _buttons.end());
    _giftButtonGraphics.reset();
}

void KioskScene::openGiftOffer() {
    if (_tutorialLayer) _tutorialLayer->hideUiArrow();
    std::shared_ptr<PopupController> popup;
    // The conditions are checked again because the offer may have ended since the button was made.
    // A gift pack takes precedence over the one-yuan package, and if neither is left, nothing
    // opens.
    if (IAPInfo::getInstance()->currentGiftPackOffer())
        popup = PopupNotEnoughResources::create(0, CurrencyPackInfo::kGiftPackKind, false);
    else if (!QMNSUD::getBoolWithDefault(QMNSUD::getInstance(), "oneRmbbagRes", false) &&
             FyberHelper::getInstance()->needShowOneYuanPackage())
        popup = PopupNotEnoughResources::create(0, 5, false);
    if (!popup) return;
    // The holder is set before the popup opens, because popupAnimatedOut recognises a popup by
    // comparing it with the holders. The other open methods follow the same rule.
    _firstBuyPopup = popup;
    openPopup(popup);
}

// ---- Popups ----

void KioskScene::openSummonShop() {
    openShop(ShopViews::Summon);
}

// Kind 0 leads to the coins view and 1 to the plutonium view; other values fall back to the
// general currency view.
void KioskScene::openShopForShortfall(int kind) {
    openShop(kind == 0 ? ShopViews::Coins : kind == 1 ? ShopViews::Plutonium : ShopViews::Currency);
}

void KioskScene::openShopMenu() {
    openShop(ShopViews::Menu,
             _shopButtonGraphics ? _shopButtonGraphics->convertToWorldSpace(gx::Vec2::ZERO) : gx::Vec2::ZERO);
    // During the jetpack lesson the first opening of the menu is tracked once, guarded by its own
    // flag, while the arrow is hidden on each opening. The lesson itself ends in popupAnimatedOut,
    // when the shop closes with the item bought.
    if (!_jetpackTutorial) return;
    if (!_jetpackTaskTracked) {
        trackTutorialTask(4, 1);
        _jetpackTaskTracked = true;
    }
    // The shop takes the lesson on from here: the arrow on its button goes.
    if (_tutorialLayer) _tutorialLayer->hideUiArrow();
}

// The holder stays set while the slot machine or the confirmation lies over this popup; those
// branches of popupAnimatedOut bring it back to full size.
void KioskScene::openChallengePopup() {
    _challengePopup = PopupChallenge::create(_tutorialLayer);
    openPopupAt(_challengePopup,
                _challengeProgressBar ? _challengeProgressBar->convertToWorldSpace(gx::Vec2::ZERO) : gx::Vec2::ZERO);
    if (_tutorialLayer) _tutorialLayer->hideUiArrow();
}

void KioskScene::openBlackMarket() {
    if (_tutorialLayer) _tutorialLayer->removeChildWithTag(TutorialLayer::kArrowTag);
    removeUpgradeButtonPointer();
    _blackMarketPopup = PopupBlackMarket::create(_tutorialLayer);
    openPopup(_blackMarketPopup);
}

void KioskScene::openSlotMachine() {
    // The callback holds the tutorial layer weakly, so the popup neither keeps the layer alive nor
    // calls into one that is gone.
    std::weak_ptr<TutorialLayer> tutorial = _tutorialLayer;
    auto slot = PopupSlotMachine::createWithTutorialLayer([tutorial](int conversation) {
        if (auto layer = tutorial.lock()) layer->startConversation(conversation);
    });
    if (!slot) return;
    if (_currencyIndicator) slot->setCurrencyIndicator(_currencyIndicator);
    if (_machinePartsIndicator) slot->setMachinePartsIndicator(_machinePartsIndicator);
    _slotMachinePopup = slot;
    openPopup(slot);
    // The slot machine works with the same parts panel, which leaves here and is brought back in
    // popupAnimatedOut. The challenge popup is likewise minimised here and maximised there.
    if (_machinePartsIndicator) _machinePartsIndicator->animateOut();
    if (_challengePopup) _challengePopup->minimizePopup();
}

void KioskScene::openNewChallengeConfirm() {
    _newChallengePopup = PopupConfirmNewChallenge::create();
    openPopup(_newChallengePopup);
}

// Does nothing unless the missions are completed, so a stray press can't raise the level. The
// boards, hints and machines aren't updated here but in popupAnimatedOut, once the player has
// closed the popup.
void KioskScene::openLevelUpPopup() {
    auto progression = LevelProgressionInfo::getInstance();
    if (!progression->areAllMissionsCompleted()) return;
    auto data = GameData::getInstance();
    // The popup is created while the data still holds the old level; the level goes up just
    // afterwards. Moving levelUp ahead of this line would change what the popup finds when it is
    // built.
    _levelUpPopup = PopupLevelup::create();
    openPopup(_levelUpPopup);
    if (_currencyIndicator) _currencyIndicator->updateAmounts();
    data->levelUp();
    // The new missions are started after the level has gone up, and the level reported to the
    // achievements is read after both, so it is the new one.
    progression->startNewLevel();
    const int level = data->getPlayerLevel();
    for (int achievement : {10, 11, 12}) GameCenterHelper::getInstance()->setAchievementProgress(achievement, level);
    SoundPlayer::getInstance()->playEffect("level_up_main.aifc", 1);
}

void KioskScene::goToHomeland() {
    leftFromScene();
    SceneChanger::getInstance()->changeScene(SceneIds::HomeLand);
    SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
}

// Sends the player to the world map at exactly two droids, below level 9, while the flag is unset.
// A third droid no longer triggers it. The flag is read here but not set.
void KioskScene::checkSecondDroidBought(PopupController* popup) {
    auto data = GameData::getInstance();
    if (data->hasDoneFlag("jjdibdsf17") || data->getDroidCount(100) != 2 || data->getPlayerLevel() >= 9) return;
    // The listeners are dropped before the scene is left, so the popup has no one left to report
    // to while the scene is changing.
    if (popup) popup->openerListeners().clear();
    leftFromScene();
    SceneChanger::getInstance()->changeScene(SceneIds::WorldMap);
}

// Runs after a level-up and reports a milestone on certain levels: the plant's at 8, 13 and 19,
// the arsenal's one level later at 9, 14 and 20. On other levels the value stays at -1 and nothing
// is reported.
void KioskScene::reportPlantLevelMissions() {
    auto data = GameData::getInstance();
    const int level = data->getPlayerLevel();
    int reached = -1;
    if (level == 8 || level == 13 || level == 19) reached = data->plantLevelMilestone();
    if (level == 9 || level == 14 || level == 20) reached = data->arsenalLevelMilestone();
    if (reached < 0) return;
    LevelProgressionInfo::getInstance()->plantLevelReached(reached);
    if (_missionBoard) _missionBoard->refreshMissions();
    updateShopMissionPointer();
}

// The single place where a closed popup hands control back. It finds out which popup it was by its
// holder, releases it, does that popup's follow-up work, and then, if nothing else is open,
// returns input and the heads-up pieces to the player.
void KioskScene::popupAnimatedOut(PopupController* popup) {
    if (!popup) return;
    // Compares addresses without using the popup. The argument was tested for null above, so an
    // empty holder can't match.
    auto matches = [popup](const std::shared_ptr<PopupController>& holder) { return holder.get() == popup; };
    auto data = GameData::getInstance();
    auto progression = LevelProgressionInfo::getInstance();
    bool levelUpClosed = false;
    if (matches(_levelUpPopup)) {
        _levelUpPopup.reset();
        levelUpClosed = true;
        // The boost hint's clock starts the new level an hour behind.
        if (auto kiosk = data->getKioskData()) {
            kiosk->freeBoostTime = getCurrentTime() - 3600;
            data->saveKioskData();
        }
        if (!_zombiesFoundShown && data->needsDroidAttention()) markZombiesFound(true);
        // levelUp and startNewLevel ran when the popup opened, but the rows still show the old
        // missions until this call.
        refreshMissionBoards();
        if (progression->areAllMissionsCompleted()) showKioskLevelUpButton(true);
        // This is the new level already. The rating test at the end of the branch passes for
        // multiples of 11 above 10, so at 11, 22, 33 and so on.
        const int level = data->getPlayerLevel();
        if (_comingSoonText && level > LevelProgressionInfo::kLastLevelWithMissions) _comingSoonText->setVisible(true);
        if (level > 10) showButtonGraphics(kBlackMarketButtonId);
        if (level > 3) showButtonGraphics(kHomelandButtonId);
        updateMissionHints();
        updateShopMissionPointer();
        for (const auto& machine : _machines) machine->refreshBoughtLook();
        for (const auto& machine : _machines) refreshBuildButton(machine->getMachineId());
        updateScrollBarPages();
        applyHudLevelGates();
        // Every eleventh level from 22 on, the store's rating prompt.
        if (level > 10 && level % 11 == 0) askForRating();
    } else if (matches(_shopScreen)) {
        _shopScreen.reset();
        refreshMissionBoards();
        if (progression->areAllMissionsCompleted()) showKioskLevelUpButton(true);
        updateShopMissionPointer();
        // The lesson counts as finished when equipment 20 has been bought, checked whenever the
        // shop closes. The done flag keeps the end from being tracked a second time.
        const auto jetpack = data->getEquipmentData(20);
        if (!data->hasDoneFlag("jjdibdsf4") && jetpack && jetpack->bought) {
            trackTutorialEnd(4);
            _jetpackTutorial = false;
            data->addDoneFlag("jjdibdsf4");
        }
        // The shop may have been opened from another popup that was minimised for it. At most one
        // is brought back, the machine popup before the black market.
        if (_machinePopup)
            _machinePopup->maximizePopup();
        else if (_blackMarketPopup)
            _blackMarketPopup->maximizePopup();
    } else if (matches(_competitionPopup)) {
        _competitionPopup.reset();
        for (int id = 13; id <= 15; ++id)
            if (auto* row = buttonWithId(id)) row->enable();
        if (_competitionHintActive) endCompetitionTutorial();
    } else if (matches(_challengePopup)) {
        _challengePopup.reset();
        if (_challengeProgressBar) _challengeProgressBar->setChallenge(data->getCurrentChallenge());
        if (_challengeHintActive) endChallengeTutorial();
    } else if (matches(_slotMachinePopup)) {
        _slotMachinePopup.reset();
        if (_machinePartsIndicator) _machinePartsIndicator->animateIn();
        if (_challengePopup) _challengePopup->maximizePopup();
    } else if (matches(_machinePopup)) {
        _machinePopup.reset();
        updateMissionHints();
        refreshMissionBoards();
        if (progression->areAllMissionsCompleted()) showKioskLevelUpButton(true);
    } else if (matches(_firstBuyPopup)) {
        _firstBuyPopup.reset();
        if (_shopScreen)
            _shopScreen->maximizePopup();
        else if (_machinePopup)
            _machinePopup->maximizePopup();
        else if (_blackMarketPopup)
            _blackMarketPopup->maximizePopup();
    } else if (matches(_profilePopup)) {
        _profilePopup.reset();
        if (_arrowHeldForProfilePopup && _tutorialLayer)
            _tutorialLayer->setChildVisibleWithTag(TutorialLayer::kArrowTag, true);
        _arrowHeldForProfilePopup = false;
        if (_shopScreen) _shopScreen->maximizePopup();
    } else if (matches(_newChallengePopup)) {
        if (auto challenge = std::dynamic_pointer_cast<PopupChallenge>(_challengePopup)) {
            // The answer has to be read from the popup before its holder is released further down,
            // since that may destroy it. Without a challenge popup underneath, the answer is not
            // used.
            auto* confirm = dynamic_cast<PopupConfirmNewChallenge*>(popup);
            if (confirm && confirm->isConfirmed()) challenge->markChallengeChanged();
            challenge->maximizePopup();
        }
        _newChallengePopup.reset();
    } else if (matches(_blackMarketPopup)) {
        _blackMarketPopup.reset();
    }
    // A minimised popup still has its holder set, so the holders are checked along with the list
    // of open popups. The scene takes control back only when both are clear.
    const bool anyHeld = _shopScreen || _machinePopup || _firstBuyPopup || _levelUpPopup || _competitionPopup ||
                         _challengePopup || _slotMachinePopup || _newChallengePopup || _blackMarketPopup;
    if (!anyHeld && _openPopups.empty()) {
        if (!_machinePurchaseInProgress) {
            // A lesson keeps the heads-up layer hidden.
            if (_zombieUsageFeedPending || _competitionHintActive) return;
            // Reached only when no machine purchase is running; during one the pieces still slide
            // back in below, but touches and scrolling stay off.
            _buttonsEnabled = true;
            _scrollEnabled = true;
        }
        showUi();
        auto& store = QMNSUD::getInstance();
        // A one-time request, left in the saved settings, to bring back what a lesson has hidden.
        // It is cleared right after use so that later popups don't repeat it.
        if (QMNSUD::getBoolWithDefault(store, "LEVEL_7_TUTORIALS_START_6", false)) {
            restoreHud();
            QMNSUD::setBool(store, "LEVEL_7_TUTORIALS_START_6", false);
        }
        _popupOpen = false;
    }
    // Comes last on purpose: a lesson started here may hide pieces or block input, and the code
    // above would undo that if it ran afterwards. The local flag is needed because the holder was
    // released long before.
    if (levelUpClosed) {
        startLevelTutorial(data->getPlayerLevel());
        reportPlantLevelMissions();
    }
}
