/*
 * Builds an icon-and-bar widget and keeps its count, fill and clock current for a challenge, a
 * level objective or a boss fight. The public factories all go through make(), which stores the
 * role before init() because the build steps branch on it. Later counts come from the owner
 * through setProgress() or from update(), which polls the challenge item; both end in
 * updateProgress(), which derives label and fill from _progress and _target. The boss clock is
 * separate state: startBossTimer() has to set it before recordBossTime() can store a duration.
 */
#include "game/level/hud/GameplayProgressBar.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/QMNSUD.h"
#include "game/world/stage/ChallengeIndicator.h"
#include "game/ui/widgets/NumberBackground.h"
#include "game/ui/widgets/ProgressBarController.h"
#include "game/services/analytics/AnalyticsEntryPoints.h"
#include "game/ui/widgets/ButtonGraphics.h"

#include <cmath>
#include <cstdio>

namespace {

// Falls back to a blank sprite when the frame can't be made, so callers position and attach the
// result without a null check. A missing picture then costs only that picture, not the whole bar.
std::shared_ptr<gx::Sprite> progressFrameSprite(const std::string& frame) {
    if (auto sprite = QMUtils::createSpriteFromFrame(frame)) return sprite;
    return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
}

std::shared_ptr<gx::Node> plainNode() {
    return qm_node_allocator<gx::Node>::hold(gx::Node::create());
}

// The boss ids whose first fast win is kept, with their record key number
// and time limit in seconds.
struct BossRecordRule {
    int bossId;
    int keyNumber;
    int limit;
};
// Key numbers run from 1 to 20 and match the loops in recordBossTime() that prepare the store; a
// new row needs those bounds raised too. Limits must stay below 180, because a stored 180 means
// "no record yet".
constexpr BossRecordRule kBossRules[] = {
    {501, 1, 20},  {521, 2, 25},  {541, 3, 25},  {560, 4, 25},  {580, 5, 40},  {600, 6, 30},  {620, 7, 30},
    {640, 8, 40},  {660, 9, 50},  {680, 10, 60}, {700, 11, 40}, {720, 12, 90}, {740, 13, 45}, {760, 14, 50},
    {780, 15, 60}, {800, 16, 50}, {820, 17, 50}, {840, 18, 50}, {860, 19, 40}, {880, 20, 60},
};

} // namespace

std::shared_ptr<GameplayProgressBar>
GameplayProgressBar::make(int sizeKind, bool objectives, bool boss, bool inPopup,
                          const std::shared_ptr<GameDataForChallengeItem>& challenge, int progress, int target) {
    auto* object = new (std::nothrow) qm_node_allocator<GameplayProgressBar>();
    if (!object) return nullptr;
    std::shared_ptr<GameplayProgressBar> bar = qm_node_allocator<GameplayProgressBar>::wrap(object);
    object->retain();
    object->autorelease();
    // All role fields are set before init(), which reads them to choose the width, the art and the
    // parts to build. Setting them afterwards would build a bar of size kind 0 in challenge mode.
    bar->_sizeKind = sizeKind;
    bar->_isObjectivesBar = objectives;
    bar->_isBossTimerBar = boss;
    bar->_inPopup = inPopup;
    bar->_challenge = challenge;
    bar->_progress = progress;
    bar->_target = target;
    if (!bar->init()) return nullptr;
    return bar;
}

std::shared_ptr<GameplayProgressBar>
GameplayProgressBar::create(const std::shared_ptr<GameDataForChallengeItem>& challenge, int sizeKind, bool inPopup) {
    if (!challenge) gx::logAt(gx::LogLevel::Warning, "challenge bar made without a challenge; it shows none");
    auto bar = make(sizeKind, false, false, inPopup, challenge, challenge ? challenge->progress : 0,
                    challenge ? challenge->target : 0);
    if (bar && challenge) {
        bar->_shownState = challenge->state;
        // The title is filled here for any state, since refreshChallengePart() writes it only in
        // the states that show it.
        if (bar->_titleText) bar->_titleText->setText(GameData::challengeShortTitle(*challenge));
    }
    return bar;
}

std::shared_ptr<GameplayProgressBar> GameplayProgressBar::createWithObjectiveTarget(int target) {
    // A target of 0 is accepted: updateProgress() then draws the bar full instead of dividing by
    // zero.
    return make(1, true, false, false, nullptr, 0, target);
}

std::shared_ptr<GameplayProgressBar> GameplayProgressBar::createBossTimer() {
    return make(2, false, true, false, nullptr, 0, 0);
}

GameplayProgressBar::~GameplayProgressBar() {
    // The shine turns for ever; the tick loop would outlive the bar.
    if (_shine) {
        _shine->stopAllActions();
        _shine->removeFromParent();
    }
    if (_tickSound) _tickSound->stop();
    // The flying badge lives in another parent and its steps call back into
    // the bar: a bar that goes first leaves it still and out of sight.
    if (_perfectHuntNode) {
        _perfectHuntNode->stopAllActions();
        _perfectHuntNode->setVisible(false);
    }
}

// Sets the measures first, as the build steps place their parts from _barWidth and _sideMargin.
// The bar's middle lies at x = _sideMargin and the icon at -_barWidth / 2, so with 170 and 30 the
// bar spans -55 to 115 and the icon sits at -85.
bool GameplayProgressBar::init() {
    if (!gx::Node::init()) return false;
    _sideMargin = 30;
    _height = 64;
    switch (_sizeKind) {
    case 0:
        _barWidth = 140;
        _sideMargin = 20;
        break;
    case 2:
        _barWidth = 200;
        break;
    default:
        _barWidth = 170;
        break;
    }
    createBody();
    createProgressFill();
    createButtonAndIcon();
    createCounterAndCheckMark();
    updateProgress(true);
    if (!_isObjectivesBar && !_isBossTimerBar) refreshChallengePart();
    // refreshChallengePart() may have changed _progress and _target, and it returns early for an
    // in-popup item in state 3, so the fill is set once more from the final values.
    updateProgress(true);
    scheduleUpdate();
    return true;
}

// Lays two end caps around a stretched slice. With w = 170 and m = 30 the left cap's inner edge is
// at 30 - 85 + 14 = -41 and the right one's at 101; the slice fills the 142 between them.
void GameplayProgressBar::createBody() {
    const float m = _sideMargin;
    const float w = _barWidth;
    _background = plainNode();
    addChild(_background.get(), -2);
    auto leftEnd = progressFrameSprite("gameplay_progressbar_bg_end.png");
    leftEnd->setAnchorPoint(gx::Vec2(1, 0.5f));
    leftEnd->setPosition(gx::Vec2(m - w / 2 + 14, 0));
    _background->addChild(leftEnd.get());
    auto slice = progressFrameSprite("gameplay_progressbar_bg_slice.png");
    slice->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
    // The slice counts as 10 units wide, so 142 units need a scale of 14.2.
    slice->setScaleX((w - 28) / 10);
    slice->setPosition(gx::Vec2(m, 0));
    _background->addChild(slice.get());
    auto rightEnd = progressFrameSprite("gameplay_progressbar_bg_end.png");
    // The right cap is the left picture mirrored. Its anchor stays on the inner edge, so it grows
    // outwards from there.
    rightEnd->setScaleX(-1);
    rightEnd->setAnchorPoint(gx::Vec2(1, 0.5f));
    rightEnd->setPosition(gx::Vec2(m + w / 2 - 14, 0));
    _background->addChild(rightEnd.get());
}

// The visible fill is three sprites in _fillContainer; the controller gets pointers to them and
// sizes them from a ratio. It is a child of the bar but stays hidden itself. It starts at ratio 0,
// and init() sets the real value through updateProgress().
void GameplayProgressBar::createProgressFill() {
    _fillContainer = plainNode();
    _fillContainer->setAnchorPoint(gx::Vec2(0, 0));
    const char* end = _isObjectivesBar ? "gameplay_progressbar_progress_golden_end.png"
                                       : "gameplay_progressbar_progress_challenge_end.png";
    const char* slice = _isObjectivesBar ? "gameplay_progressbar_progress_golden_slice.png"
                                         : "gameplay_progressbar_progress_challenge_slice.png";
    _fillLeftEnd = progressFrameSprite(end);
    _fillRightEnd = progressFrameSprite(end);
    _fillSlice = progressFrameSprite(slice);
    _fillLeftEnd->setAnchorPoint(gx::Vec2(0.416667f, 0.5f));
    _fillRightEnd->setAnchorPoint(gx::Vec2(0.416667f, 0.5f));
    _fillSlice->setAnchorPoint(gx::Vec2(0, 0.5f));
    _fillContainer->addChild(_fillSlice.get());
    _fillContainer->addChild(_fillLeftEnd.get());
    _fillContainer->addChild(_fillRightEnd.get());
    auto info = std::make_shared<ProgressBarInfo>();
    // These widths belong to the fill art and the bar width to this size kind; the controller has
    // no other source for them here.
    info->endWidth = 14;
    info->sliceWidth = 10;
    info->barWidth = _barWidth;
    info->sliceSprite = _fillSlice;
    info->leftEndSprite = _fillLeftEnd;
    info->rightEndSprite = _fillRightEnd;
    _fillController = ProgressBarController::create(info);
    if (_fillController) {
        addChild(_fillController.get());
        _fillController->setVisible(false);
        _fillController->setBarWidthRatio(0);
    }
    _fillContainer->setPosition(gx::Vec2(_sideMargin, 0));
    addChild(_fillContainer.get());
}

// Shared by the countdown text and its background so that the two stay on the same centre.
gx::Vec2 GameplayProgressBar::countdownPosition() const {
    return gx::Vec2(_sideMargin, _sizeKind == 2 ? -44.0f : -40.0f);
}

float GameplayProgressBar::countdownScale() const {
    return _sizeKind == 2 ? 0.45f : 0.35f;
}

// With a root set, the root is what moves: in the objectives and boss bars that is the head icon.
// Null only when the button could not be created, which startPulse() and stopPulse() check.
gx::Node* GameplayProgressBar::animatedNode() const {
    if (!_button) return nullptr;
    return _button->root ? _button->root.get() : _button.get();
}

// Makes the button first, because the challenge icon, shine and pointer hang from its animated
// node. If that fails, none of the icon parts or the challenge timer exist, which is why other
// methods test those pointers before use.
void GameplayProgressBar::createButtonAndIcon() {
    const float m = _sideMargin;
    const float w = _barWidth;
    const bool headModes = _isObjectivesBar || _isBossTimerBar;
    _button = ButtonGraphics::create(headModes ? 1 : (_sizeKind == 2 ? 85 : 84));
    if (!_button) return;
    addChild(_button.get());
    // The area reaches well past the art. Size kind 0 (w 140, m 20) gets x from -110 to 130, and a
    // 170 wide bar with m 30 gets -145 to 85; both are 96 high.
    _button->touchRect =
        _sizeKind == 0 ? gx::Rect(-w / 2 - 2 * m, -48, w + 5 * m, 96) : gx::Rect(-w / 2 - 2 * m, -48, w + 2 * m, 96);

    _iconContainer = plainNode();
    addChild(_iconContainer.get());
    _shine = progressFrameSprite("gameplay_end_plutonium_shine.png");
    _shine->setVisible(false);
    _shine->setScale(0);
    // The turning starts once and goes on while the shine is hidden, so showing it later takes
    // only visibility and scale. Challenge bars get their scale from refreshChallengePart().
    _shine->runAction(gx::RepeatForever::create(gx::RotateBy::create(3.0f, 360)));

    if (headModes) {
        _iconContainer->addChild(_shine.get());
        _icon = progressFrameSprite("gameplay_mission_zombie_head.png");
        _iconContainer->addChild(_icon.get());
        // Here the icon container is moved to the left end while the button stays at the origin.
        // Challenge bars move the button instead, and getLeftEdgeOffset() follows the same split.
        _iconContainer->setPosition(gx::Vec2(-w / 2, 0));
        // Pressing the bar squeezes the head.
        _button->root = _icon;
        _iconBaseScale = _icon->getScale();
        if (GameData::getInstance()->isPerfectHuntChallengeRunning()) showPerfectHuntChallengeIndicator();
        if (_isBossTimerBar) {
            const bool big = _sizeKind == 2;
            _countdownText = TextContainer::createWithScale("", 4, false, big ? 0.45f : 0.3f);
            if (_countdownText) {
                _countdownText->setPosition(gx::Vec2(m, big ? -44.0f : -34.0f));
                addChild(_countdownText.get());
            }
        }
        return;
    }

    gx::Node* animated = animatedNode();
    animated->addChild(_shine.get(), -1);
    _buttonForeground = plainNode();
    animated->addChild(_buttonForeground.get(), 10);
    _icon = progressFrameSprite(_challenge ? GameData::challengeIconFileName(*_challenge)
                                           : "challenge_pointer_icon_big.png");
    // A new bar shows the whole progress at once; icons still flying land on
    // a bar that no longer waits for them.
    if (_challenge) _challenge->pendingProgress = 0;
    if (_sizeKind == 0 || _sizeKind == 1) _icon->setScale(0.75f);
    // Taken after the size kind's own scaling, as refreshChallengePart() returns to it and derives
    // smaller looks from it: 0.75 becomes 0.75 * 0.8 = 0.6 for the big pointer.
    _iconBaseScale = _icon->getScale();
    _buttonForeground->addChild(_icon.get());
    _button->setPosition(gx::Vec2(-w / 2, 0));
    _pointerIcon = progressFrameSprite("challenge_pointer_icon.png");
    _pointerIcon->setPosition(gx::Vec2(28, 24));
    _pointerIcon->setScale(0.8f);
    animated->addChild(_pointerIcon.get());
    createChallengeTimer();
}

// Creates the countdown, the waiting text that takes the bar's place between challenges, and the
// title. The texts start empty; visibility is settled afterwards by refreshChallengePart().
void GameplayProgressBar::createChallengeTimer() {
    const float m = _sideMargin;
    const float w = _barWidth;
    _timerBackground = NumberBackground::create(3, 1, 100);
    if (_timerBackground) {
        _timerBackground->setPosition(countdownPosition());
        _timerBackground->setScale(0.65f);
        _timerBackground->setOpacityRatio(0.6f);
        addChild(_timerBackground.get());
    }
    _countdownText = TextContainer::createWithScale("", 4, false, countdownScale());
    if (_countdownText) {
        _countdownText->setPosition(countdownPosition());
        addChild(_countdownText.get());
    }
    _nextChallengesText = TextContainer::createWithMaxWidth("", 0, false, 0.35f, w - 20);
    if (_nextChallengesText) {
        _nextChallengesText->setPosition(gx::Vec2(m, 0));
        _nextChallengesText->setVisible(false);
        addChild(_nextChallengesText.get());
    }
    // This first pass fills the texts and sizes the background. It can't start the tick loop, as
    // _timerRefreshed is still false, nor animate the number, as _shownSeconds is still -1.
    refreshTimer();
    _titleText = TextContainer::create("", 4, false, 1, 2, 0.3f, w + 16);
    if (_titleText) {
        _titleText->setPosition(gx::Vec2(m, 30));
        addChild(_titleText.get());
    }
}

void GameplayProgressBar::createCounterAndCheckMark() {
    const float m = _sideMargin;
    _counterLabel = qm_node_allocator<gx::Label>::hold(
        gx::Label::createWithBMFont("number_font.fnt", "", gx::TextHAlignment::CENTER, 0, gx::Vec2(0, 0)));
    // The upper reference for fitting: updateProgress() passes it each time, so a label shrunk for
    // a long count is not measured from its shrunken scale.
    _counterLabelScale = 1.0f;
    if (_counterLabel) {
        _counterLabel->setAnchorPoint(gx::Vec2(0.5f, 0.46f));
        _counterLabel->setScale(1.0f);
        _counterLabel->setPosition(gx::Vec2(_sizeKind == 0 ? m + 2 : m, -1));
        addChild(_counterLabel.get());
    }
    _checkMark = progressFrameSprite("check_mark.png");
    _checkMark->setVisible(false);
    // Ten units inside the bar's right edge: for width 170 and margin 30 that is 85 + 30 - 10 =
    // 105.
    _checkMark->setPosition(gx::Vec2(_barWidth / 2 + m - 10, 0));
    addChild(_checkMark.get());
}

void GameplayProgressBar::setIconFrame(const std::string& frameName) {
    setSpriteFrameByName(_icon, frameName);
}

// Swaps the item and redraws at once, though with refreshing disabled only the pointer changes.
// The countdown follows at the next refreshTimer(). Unlike creation, this leaves the item's
// pendingProgress alone.
void GameplayProgressBar::setChallenge(const std::shared_ptr<GameDataForChallengeItem>& challenge) {
    _challenge = challenge;
    refreshChallengePart();
}

// Takes effect with a short tween, and may start the shine on an objectives bar that reaches its
// target.
void GameplayProgressBar::setProgress(int progress, int target) {
    _progress = progress;
    _target = target;
    updateProgress(false);
}

// Writes the count and sets the fill to progress over target, so 3 of 4 gives 0.75. The immediate
// form is for building and state changes: it jumps to the ratio and returns before the shine test,
// so an objectives bar created with target 0 is full but does not shine.
void GameplayProgressBar::updateProgress(bool immediately) {
    if (_counterLabel) {
        char text[32];
        // Two ints and the slash need at most 24 characters with the terminator, so 32 is enough.
        std::snprintf(text, sizeof text, "%d/%d", _progress, _target);
        _counterLabel->setString(text);
        scaleLabelToFitWidth(_counterLabel, _barWidth - 20, _counterLabelScale);
    }
    // An objectives bar left with nothing to count because every zombie
    // escaped (its head greyed), none caught, stands empty: full, it read
    // as a hunt done just before the end screen says nothing was caught.
    const bool nothing = _isObjectivesBar && _headGreyed && _progress == 0;
    // A zero target is caught before the division and counts as full, except for the greyed head
    // with nothing caught.
    const float ratio =
        _target == 0 ? (nothing ? 0.0f : 1.0f) : static_cast<float>(_progress) / static_cast<float>(_target);
    if (!_fillController) return;
    if (immediately) {
        _fillController->setBarWidthRatio(ratio);
        return;
    }
    _fillController->tweenBarToWidthWithRatio(ratio, 0.2f);
    // A greyed head means a zombie escaped, so reaching the count no longer earns the shine.
    if (_isObjectivesBar && _progress >= _target && !_headGreyed) showShine();
}

// Half the height stands for the icon's half width. With the icon at -85 the result is 32 + 85 =
// 117; without an icon node it is 32.
float GameplayProgressBar::getLeftEdgeOffset() const {
    const bool headModes = _isObjectivesBar || _isBossTimerBar;
    const gx::Node* left = headModes ? _iconContainer.get() : static_cast<const gx::Node*>(_button.get());
    return _height / 2 - (left ? left->getPositionX() : 0.0f);
}

// Centred on the bar's origin rather than on the drawn bar, so it takes in the icon: for width 170
// it is 60 + 170 + 4 = 234 wide, from -117 to 117.
gx::Rect GameplayProgressBar::getTouchRect() const {
    const float w = 2 * _sideMargin + _barWidth + 4;
    return gx::Rect(-w / 2, -_height / 2, w, _height);
}

// An objectives bar changes only through setProgress(). A boss bar needs each frame's dt for its
// clock, while a challenge bar polls its item and can skip frames.
void GameplayProgressBar::update(float dt) {
    if (_isObjectivesBar) return;
    if (_isBossTimerBar) {
        if (!_bossTimerRunning) return;
        _bossTimeLeft -= dt;
        // Refreshed before the running flag is cleared, so the last text written is zero; negative
        // time is clamped in the timer text.
        refreshTimer();
        if (_bossTimeLeft <= 0) _bossTimerRunning = false;
        return;
    }
    if (!_challenge || !GameState::getInstance()->isFrameInterval(5)) return;
    // Progress whose icons are still flying is held back: 7 with 2 pending shows 5 and climbs as
    // the pending part falls.
    const int shown = _challenge->progress - _challenge->pendingProgress;
    if (shown != _progress) {
        _progress = shown;
        updateProgress(false);
    }
    // While refreshing is disabled _shownState stays old, so the change is picked up here once it
    // is enabled again.
    if (_challenge->state != _shownState) refreshChallengePart();
    // Last on purpose or not, this may move the item to another state, which the comparison above
    // sees on the next pass.
    refreshTimer();
}

// Restarts from the full 180 seconds; resumeBossTimer() goes on with the time that is left.
void GameplayProgressBar::startBossTimer() {
    _bossTimerRunning = true;
    _bossTimeLeft = kBossSeconds;
}

void GameplayProgressBar::recordBossTime(int bossId) {
    // A time left that was never set (the countdown never ran) is no fight
    // duration at all: nothing is recorded.
    if (_bossTimeLeft > kBossSeconds) {
        gx::logAt(gx::LogLevel::Warning, "boss %d fell before its countdown ran; no time recorded", bossId);
        return;
    }
    // Rounding the remaining time up rounds the elapsed time down: 159.1 s left becomes 160, so
    // 20.9 s of fighting counts as 20 and still meets a limit of 20.
    const int elapsed = static_cast<int>(kBossSeconds) - static_cast<int>(std::ceil(_bossTimeLeft));
    gx::ValueMap& store = QMNSUD::getInstance();
    // Runs once per store, guarded by ISONCE_BOSS: reward flags are cleared and all twenty times
    // set to 180, the mark for "no record". Running it again would wipe earlier records.
    if (!QMNSUD::getBool(store, "ISONCE_BOSS")) {
        char key[32];
        for (int n = 1; n <= 20; ++n) {
            std::snprintf(key, sizeof key, "BOSS_%d_IS_GET", n);
            QMNSUD::setBool(store, key, false);
        }
        for (const char* area : {"BOSS_SWAMP_REWARD", "BOSS_BEACH_REWARD", "BOSS_SNOW_REWARD", "BOSS_CITY_REWARD"})
            QMNSUD::setBool(store, area, false);
        QMNSUD::setBool(store, "ISONCE_BOSS", true);
        for (int n = 1; n <= 20; ++n) {
            std::snprintf(key, sizeof key, "BOSS_%d", n);
            QMNSUD::setInteger(store, key, static_cast<int>(kBossSeconds));
        }
    }
    for (const BossRecordRule& rule : kBossRules) {
        if (rule.bossId != bossId) continue;
        char key[16];
        std::snprintf(key, sizeof key, "BOSS_%d", rule.keyNumber);
        // A missing key reads as 180 too and so counts as unrecorded. Once a time is stored, later
        // wins leave it alone, even faster ones. For boss 521, 21 s is within 25 and is stored
        // under BOSS_2; 26 s is not.
        if (elapsed <= rule.limit && QMNSUD::getIntegerWithDefault(store, key, static_cast<int>(kBossSeconds)) ==
                                         static_cast<int>(kBossSeconds)) {
            QMNSUD::setInteger(store, key, elapsed);
            trackBossChallengeComplete("Boss", elapsed);
        }
        // Ids occur once in the table, so the search ends at the match. A boss without a row
        // stores no time.
        return;
    }
}
