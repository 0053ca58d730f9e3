/*
 * Runs the controls shown over a level: it lays out the buttons, turns touches into input and
 * animates what the player collects. The touch callbacks keep one record per finger, and update
 * turns these records into _touchFlags once per frame. Movement, jump and shot queries read the
 * flags or the state derived from them, while onTouchesEnded uses the flags of the last update to
 * decide whether a release counts as a press. Several queries change state as they answer, so
 * their results depend on how often they are called. The slide methods move the controls in and
 * out and switch the input with them.
 */
#include "game/level/hud/Controls.h"

#include "game/world/objects/Pickables.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/Touch.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/catalogues/equipment/ItemsInfo.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "engine/base/Log.h"
#include "game/core/shell/DebugVariables.h"
#include "game/core/shell/FPSManager.h"
#include "game/level/hud/InventoryItem.h"
#include "engine/text/Label.h"
#include "game/ui/widgets/CurrencyIndicator.h"
#include "game/data/save/GameState.h"
#include "game/world/stage/CoinCollectIndicator.h"
#include "game/ui/tutorial/TutorialLayer.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include <algorithm>

namespace {
// Touch record button ids.
constexpr int kIdPause = 2;
constexpr int kIdWeaponChange = 3;
constexpr int kIdDebug = 4;
constexpr int kIdRankPanel = 5;
constexpr int kIdChallengePanel = 6;

// The result can be null, so callers test it before they add it to a node.
std::shared_ptr<gx::Sprite> frameSprite(const char* frame) {
    return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::createWithSpriteFrameName(frame));
}
} // namespace

// Only the height changes for a recording: a width of 1280 gets a height of 720. init lays
// everything out from this size rather than from the screen.
std::shared_ptr<Controls> Controls::create(const gx::Size& visibleSize) {
    gx::Size size = visibleSize;
    // A recording is framed 16:9 whatever the screen.
    if (DebugVariables::getInstance()->recordingArmed) size.height = 0.5625f * size.width;
    return qm_node_allocator<Controls>::create(size);
}

std::shared_ptr<Controls> Controls::create() {
    return create(gx::Director::getInstance()->getVisibleSize());
}

namespace {
// The endless pulses and bobs of the HUD's pieces hold their nodes in the
// action manager; a HUD that never ran would keep them for ever.
void stopActionsBelow(gx::Node* node) {
    // Only the nodes below the given one are stopped; actions on the node itself stay with the
    // caller.
    for (gx::Node* child : node->getChildren()) {
        child->stopAllActions();
        stopActionsBelow(child);
    }
}
} // namespace

Controls::~Controls() {
    // Has to run while the children are still attached, because the walk finds them through
    // getChildren.
    stopActionsBelow(this);
    _touchListener.reset();
    _listeners.clear();
    _activeTouches.clear();
    _freeTouches.clear();
    _movementTouch.reset();
}

// Falls back to a plain node when the frame is missing, so callers use the holder without a test.
// With the anchor at zero, the holder's position is also the origin for its children. The parent
// may be null.
std::shared_ptr<gx::Node> Controls::createHolder(gx::Node* parent, const gx::Vec2& position) {
    std::shared_ptr<gx::Node> holder = frameSprite("empty_hud.png");
    if (!holder) holder = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    holder->setAnchorPoint(gx::Vec2::ZERO);
    holder->setPosition(position);
    if (parent) parent->addChild(holder.get());
    return holder;
}

bool Controls::init() {
    if (!QMBase<gx::Node>::init()) return false;
    fireControlAvailable = true;
    const auto debug = DebugVariables::getInstance();
    // A size with no area would put each button in the wrong place, so the visible size of the
    // screen is used instead.
    if (_visibleSize.width <= 0 || _visibleSize.height <= 0)
        _visibleSize = gx::Director::getInstance()->getVisibleSize();
    const float W = _visibleSize.width, H = _visibleSize.height;
    // One factor for the whole layout, set before the first button is made. Positions, touch areas
    // and resting scales all use it, so a button that rests at s must also return to s after a
    // press.
    _hudScale = W >= 1334 ? 1.2f : 1.0f;
    const float s = _hudScale;
    const auto data = GameData::getInstance();
    // The angles are copied once here for kinds 0 to 2; without game data they are 0.
    // updateShootAngle reads these copies for weapons 0 to 3.
    for (int kind = 0; kind < 3; ++kind) _defaultShotAngles[kind] = data ? data->getWeaponAngle(kind) : 0.0f;
    _crosshairAimMode = debug->crosshairAimMode;
    // A lower value lies further down: at scale 1.2 the three heights are 24, -144 and -312.
    _panelHiddenY = 20 * s;
    _panelShownY = -120 * s;
    _panelOpenY = -260 * s;
    setContentSize(gx::Size(1, 1));

    _hudLayer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    addChild(_hudLayer.get());
    // This hides the pictures only. The touch areas are separate rectangles and stay where they
    // are.
    _hudLayer->setVisible(!debug->hideUserInterface);
    // Made before createMoveButtons, which hangs its three buttons on this bar so that they slide
    // with it.
    _controlsBar = createHolder(_hudLayer.get(), gx::Vec2::ZERO);
    // The bar starts in its shown place: an ordinary level is played with it
    // from the first frame (a level that starts without it slides it out).
    controlsShown = true;

    createPauseButton(gx::Vec2(10 * s, H - 10 * s));
    createDebugButton(gx::Vec2(W - 10 * s, H - 10 * s));

    // The rank panel sits centred at the top; its touch area follows it.
    createPanels();

    if (_crosshairAimMode) {
        // The x offset carries the scale twice: at 1.2 the outer slots stand 85 * 1.44 = 122.4
        // points from the middle.
        _inventorySlotPositions[0] = gx::Vec2(W / 2 + 85 * s * s, 72 * s);
        _inventorySlotPositions[1] = gx::Vec2(W / 2 - 85 * s * s, 72 * s);
        _inventorySlotPositions[2] = gx::Vec2(W / 2, 72 * s);
        // The extra 10000 puts the shoot button far off the screen in this mode, and its touch
        // area goes along because it is computed from the same point.
        _shootButtonPosition = gx::Vec2(10000 + 123 * s, 72 * s);
    } else {
        // Slots 0 and 2 share one place here. At width 1000 and scale 1 it is x = 614, with slot 1
        // at 470 and the shoot button at 757.
        _inventorySlotPositions[0] = _inventorySlotPositions[2] = gx::Vec2(W - 386 * s, 100 * s);
        _inventorySlotPositions[1] = gx::Vec2(W - 530 * s, 100 * s);
        _shootButtonPosition = gx::Vec2(W - 243 * s, 100 * s);
    }
    // Without game data the tutorial counts as not done. onTouchesEnded stores the same flag after
    // the first weapon change.
    _weaponChangeTutorial = !(data && data->hasDoneFlag("jjdibdsf12"));
    _baitTutorialLevel = GameState::getInstance()->currentLevel == 198;
    _baitSlotButton = createHudButton(_inventorySlotPositions[0], 10);
    _secondSlotButton = createHudButton(_inventorySlotPositions[1], 11);
    _secondSlotButton->setVisible(!debug->recordingArmed);
    _shootButton = createHudButton(_shootButtonPosition, 15);
    createPowerTip();
    for (auto* button : {_baitSlotButton.get(), _secondSlotButton.get(), _shootButton.get()}) button->setScale(s);
    const gx::Vec2& shoot = _shootButtonPosition;
    // Outside the aim mode the area reaches 100 unscaled points further down. At scale 1 the
    // button stands at y = 100 and the area runs from -69 to 169, so a thumb at the very edge of
    // the screen still hits it.
    _touchAreas[kAreaShoot] = _crosshairAimMode
                                  ? gx::Rect(shoot.x - 69 * s, shoot.y - 69 * s, 138 * s, 138 * s)
                                  : gx::Rect(shoot.x - 69 * s, shoot.y - 69 * s - 100, 138 * s, 138 * s + 100);
    const gx::Vec2& second = _inventorySlotPositions[1];
    // The pick-up area lies over the second slot, 55 points down and 39 up from its centre at
    // scale 1. One touch there can therefore set both flags.
    _touchAreas[kAreaPickUp] = gx::Rect(second.x - 68 * s, second.y - 55 * s, 136 * s, 94 * s);

    // The change button always shares the primary button's place; the secondary button has a place
    // of its own only in the aim mode.
    const gx::Vec2 weaponAt = _crosshairAimMode ? gx::Vec2(84 * s, 72 * s) : gx::Vec2(W - 102 * s, 198 * s);
    _weaponButtonPrimary = createHudButton(weaponAt, 12);
    _weaponButtonSecondary = createHudButton(_crosshairAimMode ? gx::Vec2(214 * s, 72 * s) : weaponAt, 13);
    _weaponChangeButton = createHudButton(weaponAt, 14);
    for (auto* button : {_weaponButtonPrimary.get(), _weaponButtonSecondary.get(), _weaponChangeButton.get()})
        button->setScale(s);
    createCountBadges();
    createMoveButtons(gx::Vec2(40 * s, 60 * s));
    // Nothing carried yet: no slot, no weapon change.
    layoutItemSlots();
    refreshWeaponButtons();

    auto* listener = gx::EventListenerTouchAllAtOnce::create();
    if (listener) {
        // The callbacks hold a bare this, so the listener must not outlive the HUD. The destructor
        // lets go of the handle kept below.
        listener->onTouchesBegan = [this](const std::vector<gx::Touch*>& t, gx::Event* e) { onTouchesBegan(t, e); };
        listener->onTouchesMoved = [this](const std::vector<gx::Touch*>& t, gx::Event* e) { onTouchesMoved(t, e); };
        listener->onTouchesEnded = [this](const std::vector<gx::Touch*>& t, gx::Event* e) { onTouchesEnded(t, e); };
        listener->onTouchesCancelled = [this](const std::vector<gx::Touch*>& t, gx::Event* e) {
            onTouchesCancelled(t, e);
        };
        _touchListener = QMUtils::addEventListenerWithSceneGraphPriority(listener, this);
    }
    setUpTutorial();
    scheduleUpdate();
    return true;
}

void Controls::createPauseButton(const gx::Vec2& c) {
    const float s = _hudScale;
    // The area is centred on the picture and passes the screen's edges: at scale 1 it covers x
    // from -30 to 116, and the picture stands at 43.
    _touchAreas[kAreaPause] = gx::Rect(c.x - 40 * s, c.y - 106 * s, 146 * s, 146 * s);
    _pauseButton = createHolder(_hudLayer.get(), gx::Vec2(c.x + 33 * s, c.y - 33 * s));
    _pauseButton->setScale(s);
    _pauseImage = frameSprite("pause_button.png");
    _pausePressedImage = frameSprite("pause_button_pressed.png");
    if (_pauseImage) _pauseButton->addChild(_pauseImage.get());
    if (_pausePressedImage) {
        // Both pictures stay attached for good; setPressedLook shows one and hides the other.
        _pausePressedImage->setVisible(false);
        _pauseButton->addChild(_pausePressedImage.get());
    }
}

void Controls::createDebugButton(const gx::Vec2& c) {
    const float s = _hudScale;
    _touchAreas[kAreaDebug] = gx::Rect(c.x - 40 * s, c.y - 106 * s, 146 * s, 146 * s);
    _debugButton = createHolder(_hudLayer.get(), gx::Vec2(c.x - 33 * s, c.y - 33 * s));
    _debugButton->setScale(s);
    _debugImage = frameSprite("pause_button.png");
    if (_debugImage) _debugButton->addChild(_debugImage.get());
    const auto debug = DebugVariables::getInstance();
    if (debug->releaseBuild || debug->debugScreenBlocked) {
        _debugButton->setVisible(false);
        // Hiding the button would not stop touches, so its area also shrinks to nothing far
        // outside the screen.
        _touchAreas[kAreaDebug] = gx::Rect(-5000, -5000, 0, 0);
    }
}

// Sets the areas first, then places the pictures relative to them. At scale 1 with o at (40, 60),
// left covers x from -20 to 154 and right from 154 to 356, so there is no gap between them. The
// areas also reach below the screen, down to y = -100.
void Controls::createMoveButtons(const gx::Vec2& o) {
    const float s = _hudScale;
    const float W = _visibleSize.width, H = _visibleSize.height;
    _moveButtonsSwapped = false;
    gx::Rect& left = _touchAreas[kAreaMoveLeft];
    gx::Rect& right = _touchAreas[kAreaMoveRight];
    gx::Rect& jump = _touchAreas[kAreaJump];
    left = gx::Rect(o.x - 60 * s, o.y - 160 * s, 174 * s, 270 * s);
    right = gx::Rect(left.origin.x + left.size.width, o.y - 160 * s, 182 * s + 20, 270 * s);
    jump = gx::Rect(W - 164 * s, o.y - 160 * s, 244 * s, 265 * s);
    placeMoveButtons(gx::Vec2(left.origin.x + 182 * s, left.origin.y + 200 * s),
                     gx::Vec2(right.origin.x + 6 * s, right.origin.y + 200 * s),
                     gx::Vec2(jump.origin.x + 62 * s, jump.origin.y + 200 * s));
    // The aim mode replaces the areas only after the pictures were placed from them, then hides
    // the pictures. The upper half is for jumping and overlaps the side strips, so one touch can
    // set two flags. The left and right flags do not steer in this mode, where
    // updateHorizontalMovement uses its argument.
    if (_crosshairAimMode) {
        left = gx::Rect(0, 0, 200, H);
        right = gx::Rect(W - 200, 0, 200, H);
        jump = gx::Rect(0, H / 2, W, H);
        for (auto* holder : {_moveLeftButton.get(), _moveRightButton.get(), _jumpButton.get()})
            holder->setVisible(false);
    }
}

// Mirrors createMoveButtons and must keep step with it. At scale 1 with o at (40, 60), left covers
// x from 154 to 356 and right from -20 to 154, the same two spans exchanged. The areas start at y
// = 0 here instead of -100.
void Controls::createSwappedMoveButtons(const gx::Vec2& o) {
    const float s = _hudScale;
    const float W = _visibleSize.width, H = _visibleSize.height;
    const float u = 60 * s;
    _moveButtonsSwapped = true;
    gx::Rect& left = _touchAreas[kAreaMoveLeft];
    gx::Rect& right = _touchAreas[kAreaMoveRight];
    gx::Rect& jump = _touchAreas[kAreaJump];
    // The left button, with its left arrow, stands where the right one was.
    left = gx::Rect(o.x + 114 * s, o.y - u, u + 122 * s + 20, u + 110 * s);
    right = gx::Rect(o.x - u, o.y - u, u + 114 * s, u + 110 * s);
    jump = gx::Rect(W - 164 * s, o.y - u, 2 * u + 124 * s, 2 * u + 23 * s);
    placeMoveButtons(gx::Vec2(left.origin.x + u + 92 * s, left.origin.y + u + 40 * s),
                     gx::Vec2(right.origin.x + 36 * s, right.origin.y + u + 40 * s),
                     gx::Vec2(jump.origin.x + 62 * s, jump.origin.y + u + 40 * s));
    // The side strips change places as well, while the jump half stays as it was.
    if (_crosshairAimMode) {
        left = gx::Rect(W - 200, 0, 200, H);
        right = gx::Rect(0, 0, 200, H);
        jump = gx::Rect(0, H / 2, W, H);
        for (auto* holder : {_moveLeftButton.get(), _moveRightButton.get(), _jumpButton.get()})
            holder->setVisible(false);
    }
}

// Replaces the three buttons, so it can run again in the middle of a level. The area rectangles
// are the caller's to set.
void Controls::placeMoveButtons(const gx::Vec2& leftAt, const gx::Vec2& rightAt, const gx::Vec2& jumpAt) {
    const float s = _hudScale;
    // The old buttons must leave the bar before the pointers are overwritten, or they would stay
    // on the screen. On the first call the pointers are null.
    for (auto* old : {_moveLeftButton.get(), _moveRightButton.get(), _jumpButton.get()})
        if (old) old->removeFromParent();
    // Builds one button and fills the two image members through its references. A missing picture
    // is skipped, and the holder is returned all the same.
    const auto make = [this, s](const gx::Vec2& at, const gx::Vec2& anchor, const char* normal, const char* pressed,
                                std::shared_ptr<gx::Node>& normalImage, std::shared_ptr<gx::Node>& pressedImage) {
        auto holder = createHolder(_controlsBar.get(), at);
        holder->setAnchorPoint(anchor);
        holder->setScale(s);
        normalImage = frameSprite(normal);
        pressedImage = frameSprite(pressed);
        for (auto* image : {normalImage.get(), pressedImage.get()}) {
            if (!image) continue;
            image->setAnchorPoint(anchor);
            holder->addChild(image);
        }
        if (pressedImage) pressedImage->setVisible(false);
        return holder;
    };
    _moveLeftButton = make(leftAt, gx::Vec2(1, 0.5f), "move_button_left.png", "move_button_left_pressed.png",
                           _moveLeftImage, _moveLeftPressedImage);
    _moveLeftButton->setAnchorPoint(gx::Vec2::ZERO);
    _moveRightButton = make(rightAt, gx::Vec2(0, 0.5f), "move_button_right.png", "move_button_right_pressed.png",
                            _moveRightImage, _moveRightPressedImage);
    _jumpButton = make(jumpAt, gx::Vec2(0.5f, 0.5f), "move_button_jump.png", "move_button_jump_pressed.png", _jumpImage,
                       _jumpPressedImage);
}

// Each call builds the buttons anew, even if the state is the same as before. The origin has to
// match the one init uses, or the buttons would jump when the threat ends.
void Controls::bossThreatChanged(bool threatening) {
    const gx::Vec2 origin(40 * _hudScale, 60 * _hudScale);
    if (threatening)
        createSwappedMoveButtons(origin);
    else
        createMoveButtons(origin);
}

void Controls::bossSealChanged(bool sealed) {
    // This flag is shared with slideControlsOut, which sets it, and showControls, which clears it;
    // the last call decides.
    _shootingDisabled = sealed;
    showWeaponOnShootButton(_shownWeapon);
}

// Gives the middle of the part of an area that is on the screen. At scale 1 and height 750, the
// pause area is cut to x 0 to 116 and y 634 to 750, which gives (58, 692). An area that is empty
// or wholly outside returns false and leaves point unchanged.
bool Controls::pressPoint(Area area, gx::Vec2& point) const {
    const gx::Rect& rect = _touchAreas[area];
    if (rect.size.width <= 0 || rect.size.height <= 0) return false;
    const gx::Size screen = gx::Director::getInstance()->getVisibleSize();
    const gx::Vec2 origin = gx::Director::getInstance()->getVisibleOrigin();
    const float left = std::max(rect.getMinX(), origin.x), right = std::min(rect.getMaxX(), origin.x + screen.width);
    const float bottom = std::max(rect.getMinY(), origin.y), top = std::min(rect.getMaxY(), origin.y + screen.height);
    if (left >= right || bottom >= top) return false;
    point = gx::Vec2((left + right) / 2, (bottom + top) / 2);
    return true;
}

gx::Vec2 Controls::toGL(gx::Touch* touch) const {
    return touch ? touch->getLocation() : gx::Vec2::ZERO;
}

void Controls::onTouchesBegan(const std::vector<gx::Touch*>& touches, gx::Event*) {
    // The block is stronger than _touchesAlwaysAccepted: while it is set, no new touch is
    // recorded. Touches recorded earlier are still followed and ended.
    if (_inputBlocked || !(_controlsEnabled || _touchesAlwaysAccepted)) return;
    // Read before the panels are closed below. A touch that closes an open panel gets no panel id,
    // so letting it go does not open the panel again.
    const bool panelOpen = _rankPanelState == 1 || _challengePanelState == 1;
    closeRankInfoPanel();
    closeChallengeInfoPanel();
    for (gx::Touch* touch : touches) {
        const gx::Vec2 p = toGL(touch);
        auto record = TouchPointInfo::create(p);
        if (!record) continue;
        record->touch = touch;
        // Id 0 means the touch began on none of the buttons that need an id. The id is fixed here:
        // a finger that slides onto pause later does not press it, while the move, jump and shoot
        // areas go by position alone.
        record->touchId = 0;
        // Later matches override earlier ones.
        if (inArea(kAreaDebug, p)) record->touchId = kIdDebug;
        if (!panelOpen && inArea(kAreaRankPanel, p)) record->touchId = kIdRankPanel;
        if (!panelOpen && inArea(kAreaChallengePanel, p)) record->touchId = kIdChallengePanel;
        if (inArea(kAreaPause, p)) record->touchId = kIdPause;
        if (inArea(kAreaWeaponChange, p)) record->touchId = kIdWeaponChange;
        _activeTouches.push_back(record);
        // In the aim mode a touch beside these buttons is free and steers the player. The newest
        // one becomes the movement touch. All three containers share the same record, so a later
        // move reaches each of them.
        if (_crosshairAimMode && !inArea(kAreaShoot, p) && !inArea(kAreaSecondSlot, p) && !inArea(kAreaBaitSlot, p) &&
            !inArea(kAreaWeaponChange, p) && !inArea(kAreaPickUp, p) && !inArea(kAreaPause, p) &&
            !inArea(kAreaDebug, p)) {
            _freeTouches.push_back(record);
            _movementTouch = record;
        }
    }
}

void Controls::onTouchesMoved(const std::vector<gx::Touch*>& touches, gx::Event*) {
    for (gx::Touch* touch : touches) {
        const gx::Vec2 p = toGL(touch);
        // Only the position follows the finger; the id from the start of the touch stays.
        for (auto& record : _activeTouches)
            if (record->touch == touch) record->currentPosition = p;
    }
}

// Handles releases while the flags still hold the state of the last update. A quick touch that
// begins and ends between two updates finds its own flag unset and presses none of the flagged
// buttons.
void Controls::onTouchesEnded(const std::vector<gx::Touch*>& touches, gx::Event* event) {
    for (gx::Touch* touch : touches) {
        const gx::Vec2 L = toGL(touch);
        const auto found = std::find_if(_activeTouches.begin(), _activeTouches.end(),
                                        [touch](const auto& record) { return record->touch == touch; });
        if (found != _activeTouches.end()) {
            const int id = (*found)->touchId;
            // A press needs all three: the touch began on the button, was on it at the last
            // update, and ends on it. Sliding off before letting go cancels it.
            if (_touchFlags[kFlagRankPanel] && id == kIdRankPanel && inArea(kAreaRankPanel, L))
                openRankInfoPanel(false);
            if (_touchFlags[kFlagChallengePanel] && id == kIdChallengePanel && inArea(kAreaChallengePanel, L))
                openChallengeInfoPanel();
            if (_touchFlags[kFlagPause] && id == kIdPause && inArea(kAreaPause, L)) {
                QMUtils::dispatchCustomEvent("PAUSE_BUTTON_PRESSED", this);
                SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
            }
            if (_touchFlags[kFlagDebug] && id == kIdDebug && inArea(kAreaDebug, L)) {
                QMUtils::dispatchCustomEvent("DEBUG_SETTING_OPENED", this);
                SoundPlayer::getInstance()->playEffect("menu_select.aifc", 0.8f);
            }
        }
        // No id is needed, so a finger may slide onto this area. The cooldown is the second slot's
        // own, as both lie in the same place, and it stops further requests until it has run down.
        if (_secondSlotCooldown <= 0 && _touchFlags[kFlagPickUp] && !_pickUpDisabled && inArea(kAreaPickUp, L)) {
            _pickUpRequested = true;
            _secondSlotCooldown = 30;
        }
        // The first shot needs a touch that ends on the shoot button; the
        // latch then stays.
        if (_touchFlags[kFlagShoot] && inArea(kAreaShoot, L) && !_shootingDisabled) _releaseLatch = _releaseLatchValue;
        throwFromSlots(L);
        if (found != _activeTouches.end() && (*found)->touchId == kIdWeaponChange && inArea(kAreaWeaponChange, L)) {
            switchWeapon(true);
            if (_weaponChangeTutorial) {
                // The local copy keeps the hint alive after the member is reset, while it shrinks
                // for 0.2 s and then removes itself.
                if (auto hint = _weaponChangeHint) {
                    hint->stopAllActions();
                    hint->runAction(gx::Sequence::create(gx::EaseBackIn::create(gx::ScaleTo::create(0.2f, 0)),
                                                         gx::RemoveSelf::create(), nullptr));
                    _weaponChangeHint.reset();
                }
                // Cleared for this level and stored in the game data for later ones, where init
                // reads it.
                _weaponChangeTutorial = false;
                if (auto data = GameData::getInstance()) data->addDoneFlag("jjdibdsf12");
            }
        }
    }
    // Records are removed only after the loop, because the checks above still need them.
    onTouchesCancelled(touches, event);
}

// Also the common clean-up for ended touches, so it must not do anything that counts as a press.
void Controls::onTouchesCancelled(const std::vector<gx::Touch*>& touches, gx::Event*) {
    for (gx::Touch* touch : touches) {
        const auto belongs = [touch](const auto& record) { return record->touch == touch; };
        _activeTouches.erase(std::remove_if(_activeTouches.begin(), _activeTouches.end(), belongs),
                             _activeTouches.end());
        _freeTouches.erase(std::remove_if(_freeTouches.begin(), _freeTouches.end(), belongs), _freeTouches.end());
        // The record stays, without its touch, so that takeMovementTouch can still hand out the
        // last position of a finger that is already up. Clearing the pointer keeps a later touch
        // at the same address from matching it.
        if (_movementTouch && _movementTouch->touch == touch) _movementTouch->touch = nullptr;
    }
}

std::shared_ptr<TouchPointInfo> Controls::getLatestFreeTouch() const {
    // The newest free finger still down. When it lifts, the one before it takes over; with none
    // left the result is null.
    return _freeTouches.empty() ? nullptr : _freeTouches.back();
}

// updateInputFlags comes last, so updateShootAngle works with _shootHeld as the frame before left
// it.
void Controls::update(float dt) {
    updatePanelsAndCounters(dt);
    flyChallengeIndicators();
    updateItemCooldowns();
    updateShootAngle();
    updateInputFlags();
}

void Controls::updateShootAngle() {
    // While the pause after a shot runs, the angle keeps its last value. isShooting sets 10, which
    // at a multiplier of 1 lasts ten updates.
    if (_shotCooldown >= 1) {
        _shotCooldown -= FPSManager::getInstance()->getFrameMultiplier();
        return;
    }
    if (!(_shootThreshold < (_shootHeld ? 1.0f : 0.0f))) {
        // -1 marks that the player is not aiming, so it must not be taken for a real angle.
        _shootAngle = -1;
        return;
    }
    switch (_shownWeapon) {
    case 1:
    case 2:
        _shootAngle = _defaultShotAngles[_shownWeapon];
        break;
    case 0:
    case 3:
        // Weapon 3 has no copied angle of its own, as init fills only three, so it shares entry 0.
        _shootAngle = _defaultShotAngles[0];
        break;
    case 4:
    case 5:
    case 7:
    case 8: {
        const auto data = GameData::getInstance();
        // These weapons read their angle from the game data on each update, so a change there
        // takes effect at once, unlike the copies made in init.
        _shootAngle = data ? data->getWeaponAngle(_shownWeapon) : 0.0f;
        break;
    }
    case 6:
        _shootAngle = 45;
        break;
    default:
        _shootAngle = 0;
        break;
    }
}

void Controls::setPressedLook(gx::Node* button, bool pressed, float pressedScale, float releasedScale,
                              gx::Node* normalImage, gx::Node* pressedImage) {
    if (!button) return;
    // A release soon after a press would otherwise leave two scalings running on one button. This
    // stops the button's other actions too.
    button->stopAllActions();
    button->runAction(gx::EaseSineOut::create(gx::ScaleTo::create(0.05f, pressed ? pressedScale : releasedScale)));
    // Swapped only when both exist; with one picture missing, the button would otherwise vanish
    // for half of the press.
    if (normalImage && pressedImage) {
        normalImage->setVisible(!pressed);
        pressedImage->setVisible(pressed);
    }
}

void Controls::updateInputFlags() {
    const float s = _hudScale;
    // The flags are built anew from the recorded fingers on each update, so lifting a finger or
    // sliding off a button needs no handling of its own.
    for (bool& flag : _touchFlags) flag = false;
    _shootAreaTouched = false;
    if ((_controlsEnabled || _touchesAlwaysAccepted) && !_activeTouches.empty()) {
        for (const auto& record : _activeTouches) {
            const gx::Vec2 P = record->currentPosition;
            const int id = record->touchId;
            if (id == kIdDebug && inArea(kAreaDebug, P)) _touchFlags[kFlagDebug] = true;
            if (id == kIdPause && inArea(kAreaPause, P)) _touchFlags[kFlagPause] = true;
            if (id == kIdRankPanel && inArea(kAreaRankPanel, P)) _touchFlags[kFlagRankPanel] = true;
            if (id == kIdChallengePanel && inArea(kAreaChallengePanel, P)) _touchFlags[kFlagChallengePanel] = true;
            // Frozen input still leaves pause, debug and the two panels usable, as their flags are
            // set above this test.
            if (!_inputFrozen) {
                if (inArea(kAreaPickUp, P)) _touchFlags[kFlagPickUp] = true;
                if (inArea(kAreaMoveLeft, P)) _touchFlags[kFlagLeft] = true;
                if (inArea(kAreaMoveRight, P)) _touchFlags[kFlagRight] = true;
                if (inArea(kAreaJump, P)) _touchFlags[kFlagJump] = true;
                if (inArea(kAreaBaitSlot, P)) _touchFlags[kFlagBaitSlot] = true;
                if (inArea(kAreaSecondSlot, P)) _touchFlags[kFlagSecondSlot] = true;
                if (id == kIdWeaponChange && inArea(kAreaWeaponChange, P)) _touchFlags[kFlagWeaponChange] = true;
                // A second finger on the area adds nothing, so the flag is set once.
                if (!_touchFlags[kFlagShoot] && _shootEnabled && inArea(kAreaShoot, P)) {
                    _shootAreaTouched = true;
                    _touchFlags[kFlagShoot] = true;
                }
            }
        }
    }
    // Pressed looks, each set only when it changes.
    const auto look = [this](Flag flag, gx::Node* button, float pressed, float released, gx::Node* normal = nullptr,
                             gx::Node* pressedImage = nullptr) {
        // Without this test the scaling would start again on each frame and never get to its end.
        if (_pressedLooks[flag] == _touchFlags[flag]) return;
        _pressedLooks[flag] = _touchFlags[flag];
        setPressedLook(button, _touchFlags[flag], pressed, released, normal, pressedImage);
    };
    look(kFlagLeft, _moveLeftButton.get(), 0.95f * s, s, _moveLeftImage.get(), _moveLeftPressedImage.get());
    look(kFlagRight, _moveRightButton.get(), 0.95f * s, s, _moveRightImage.get(), _moveRightPressedImage.get());
    look(kFlagJump, _jumpButton.get(), 0.95f * s, s, _jumpImage.get(), _jumpPressedImage.get());
    look(kFlagPause, _pauseButton.get(), 0.95f * s, s, _pauseImage.get(), _pausePressedImage.get());
    // A slot takes the pressed look only while it can throw.
    const auto slotLook = [this, s](Flag flag, bool exhausted, gx::Node* button) {
        const bool pressed = _touchFlags[flag] && !exhausted;
        if (_pressedLooks[flag] == pressed) return;
        // If the slot runs out while the finger is still on it, neither condition holds and the
        // pressed look stays. It goes back once the finger leaves.
        if (pressed || !_touchFlags[flag]) {
            _pressedLooks[flag] = pressed;
            setPressedLook(button, pressed, 0.85f * s, s);
        }
    };
    slotLook(kFlagBaitSlot, _baitSlotExhausted, _baitSlotButton.get());
    slotLook(kFlagSecondSlot, _secondSlotExhausted, _secondSlotButton.get());
    look(kFlagPrimaryWeapon, _weaponButtonPrimary.get(), 0.85f * s, s);
    look(kFlagSecondaryWeapon, _weaponButtonSecondary.get(), 0.85f * s, s);
    look(kFlagWeaponChange, _weaponChangeInner.get(), 0.85f, 1.0f);

    // Lifting the finger or sliding off the area both end up here. _shootHeld then falls, and
    // isShooting reads that fall as the shot.
    if (!_touchFlags[kFlagShoot]) {
        if (_shootPressedShown) {
            setPressedLook(_shootButton.get(), false, 0.8f * s, s);
            _shootHeld = false;
        }
        _shootPressedShown = false;
    } else if (!_shootingDisabled && !_shootPressedShown) {
        setPressedLook(_shootButton.get(), true, 0.8f * s, s);
        _shootPressedShown = true;
        _shootHeld = true;
    }
    std::copy(std::begin(_touchFlags), std::end(_touchFlags), std::begin(_lastFrameFlags));
}

// Hands out each movement touch once, as a copy that no longer follows the finger. A real touch
// goes before a pending tap, which then waits for the next call. With neither, the result is null.
std::shared_ptr<ControlsTouch> Controls::takeMovementTouch() {
    if (_movementTouch) {
        auto touch = std::make_shared<ControlsTouch>();
        touch->currentPosition = _movementTouch->currentPosition;
        _movementTouch.reset();
        return touch;
    }
    std::shared_ptr<ControlsTouch> tap = std::move(_pendingTap);
    _pendingTap.reset();
    return tap;
}

// Takes the controls away together with the pause button and both panels, and disables shooting.
// showControls is the way back.
void Controls::slideControlsOut(bool immediately, bool withCurrency) {
    stopControlInput();
    hidePossiblePowerTip();
    const float duration = immediately ? 0.0f : 0.3f;
    const auto slide = [duration](gx::Node* node, const gx::Vec2& to) {
        if (!node) return;
        // A slide still running the other way would fight with the new one. The tag lets only
        // slides be stopped and leaves a badge's other actions running.
        node->stopActionByTag(kSlideTag);
        auto* move = gx::EaseSineIn::create(gx::MoveTo::create(duration, to));
        move->setTag(kSlideTag);
        node->runAction(move);
    };
    slide(_controlsBar.get(), gx::Vec2(0, -300));
    // The target comes from the stored resting place rather than the current position, so repeated
    // calls do not push the badge further down.
    slide(_secondSlotBadge.get(), _secondSlotBadgeRest - gx::Vec2(0, 300));
    slide(_shootBadge.get(), _shootBadgeRest - gx::Vec2(0, 300));
    if (withCurrency) slide(_currencyIndicator.get(), gx::Vec2(0, 120));
    hideRankPanel(false);
    hideChallengePanel();
    if (_pauseButton) _pauseButton->setVisible(false);
    _shootingDisabled = true;
    controlsShown = false;
    refreshBaitSlot();
    refreshSecondSlot();
}

// A lighter form of slideControlsOut: it takes 0.5 s and leaves the pause button, the currency
// counter and _shootingDisabled as they are. Of the panels it closes only the opened info.
void Controls::slideControlsOutForCutscene(bool immediately, bool withBlackBars) {
    hidePossiblePowerTip();
    stopControlInput();
    controlsShown = false;
    const float duration = immediately ? 0.0f : 0.5f;
    for (auto [node, to] : {std::pair<gx::Node*, gx::Vec2>{_controlsBar.get(), gx::Vec2(0, -300)},
                            {_secondSlotBadge.get(), _secondSlotBadgeRest - gx::Vec2(0, 300)},
                            {_shootBadge.get(), _shootBadgeRest - gx::Vec2(0, 300)}}) {
        if (!node) continue;
        node->stopActionByTag(kSlideTag);
        auto* move = gx::EaseSineIn::create(gx::MoveTo::create(duration, to));
        move->setTag(kSlideTag);
        node->runAction(move);
    }
    // Without a tutorial layer the bars are simply left out.
    if (withBlackBars)
        if (auto layer = getTutorialLayer()) layer->showBlackBars(immediately);
}

void Controls::hideControlsAndBlockInput() {
    // Set apart from _controlsEnabled, so that showControls alone does not let touches in again.
    // That takes unblockInputAndShowControls.
    _inputBlocked = true;
    hideControls();
}

// Undoes both kinds of slide. It leaves _inputBlocked alone, and of the panels it closes only the
// opened info.
void Controls::showControls() {
    _controlsEnabled = true;
    // Cleared before the weapon is shown again, the same order bossSealChanged uses.
    _shootingDisabled = false;
    controlsShown = true;
    showWeaponOnShootButton(_shownWeapon);
    refreshBaitSlot();
    refreshSecondSlot();
    const auto slide = [](gx::Node* node, const gx::Vec2& to, bool easeIn) {
        if (!node) return;
        // Stops a slide out that has not finished, so the piece turns back from wherever it is.
        node->stopActionByTag(kSlideTag);
        gx::ActionInterval* move = gx::MoveTo::create(0.3f, to);
        gx::Action* eased = easeIn ? static_cast<gx::Action*>(gx::EaseSineIn::create(move))
                                   : static_cast<gx::Action*>(gx::EaseSineOut::create(move));
        eased->setTag(kSlideTag);
        node->runAction(eased);
    };
    slide(_currencyIndicator.get(), gx::Vec2::ZERO, true);
    slide(_controlsBar.get(), gx::Vec2::ZERO, false);
    slide(_secondSlotBadge.get(), _secondSlotBadgeRest, false);
    if (_pauseButton) _pauseButton->setVisible(true);
    closeRankInfoPanel();
    closeChallengeInfoPanel();
    slide(_shootBadge.get(), _shootBadgeRest, false);
}

void Controls::unblockInputAndShowControls() {
    _inputBlocked = false;
    showControls();
}

void Controls::stopControlInput() {
    closeRankInfoPanel();
    closeChallengeInfoPanel();
    // From the next update on no flags are set, unless touches are always accepted, so held
    // buttons are let go. The active records stay: a finger that is still down counts again once
    // the controls are enabled.
    _controlsEnabled = false;
    _freeTouches.clear();
}

// Moves both the picture and the area away, since either alone would leave half a button. The area
// has no size, so pressPoint reports false for it.
void Controls::hidePauseButton() {
    _touchAreas[kAreaPause] = gx::Rect(-1000, -1000, 0, 0);
    if (_pauseButton) _pauseButton->setPosition(-1000, -1000);
}

// Only the newest tap is kept. It is handed out by takeMovementTouch once no movement touch is
// waiting.
void Controls::setPendingTap(const gx::Vec2& position) {
    _pendingTap = std::make_shared<ControlsTouch>();
    _pendingTap->currentPosition = position;
}

// The ramp changes by 0.2 per call, so full speed takes five calls in one direction, and the
// method has to run once per frame.
void Controls::updateHorizontalMovement(float touchValue) {
    float direction = 0.0f;
    // The buttons' touches of this frame, or the test setter's flags.
    const bool left = leftButtonDown || _touchFlags[kFlagLeft];
    const bool right = rightButtonDown || _touchFlags[kFlagRight];
    if (touchControlsMode || _crosshairAimMode)
        direction = touchValue;
    else if (left != right)
        direction = left ? -1.0f : 1.0f;
    // On release the product below is 0 at once, so the player stops without a glide, while the
    // ramp falls slowly. After two idle calls it goes from 1 to 0.6, and a new press starts at 0.8
    // instead of 0.2.
    if (direction != 0.0f)
        _moveRamp = std::min(1.0f, _moveRamp + 0.2f);
    else
        _moveRamp = std::max(0.0f, _moveRamp - 0.2f);
    _horizontalMovement = std::max(-1.0f, std::min(1.0f, _moveRamp * direction));
}

bool Controls::isJumpHeld() const {
    return touchControlsMode ? _altJumpHeld : (jumpButtonDown || _touchFlags[kFlagJump]);
}

// A true answer locks the next one for 0.1 s, so a held button reports a jump again after each
// lock. Asking uses the jump up: a second caller in the same frame gets false. Use isJumpHeld to
// look without changing anything.
bool Controls::isJumping() {
    if (!isJumpHeld() || !_jumpAllowed) return false;
    _jumpAllowed = false;
    scheduleOnce([this](float) { _jumpAllowed = true; }, 0.1f, "delayed_jumping_finished");
    return true;
}

// Call this once per frame. It compares the hold with that of the previous call, so a second call
// in the same frame no longer sees the release.
bool Controls::isShooting() {
    // The shoot button fires when it is let go after a hold of at least one
    // frame, once a first touch has ended on it (the latch).
    const float held = _shootHeld ? 1.0f : 0.0f;
    // Held gives 1, and the next call after the release finds 1 > 0.3 and fires. onTouchesEnded
    // sets the latch before update clears the hold, so the first release on the button already
    // counts. A first hold that slides off the button does not.
    const bool fired = !_shootHeld && _shootHeldBefore > 0.3f && _releaseLatch >= _releaseLatchValue;
    _shotFired = fired;
    // Makes updateShootAngle keep the angle of this shot for a while instead of going to -1 at
    // once.
    if (fired) _shotCooldown = 10;
    _shootHeldBefore = held;
    if (fired) return true;
    // The test setter's fire button.
    if (!releaseToFire) return fireButtonDown;
    // Read and cleared together, so one charged release gives one shot.
    const bool shot = shootReleasedCharged;
    shootReleasedCharged = false;
    return shot;
}

int Controls::getInventoryCount(int item) const {
    // Looks the item up without adding an entry; an unknown item counts as 0.
    const auto it = _inventoryStock.find(item);
    return it == _inventoryStock.end() ? 0 : it->second;
}

int Controls::getThrownInPlay(int item) const {
    const auto it = _thrownInPlay.find(item);
    return it == _thrownInPlay.end() ? 0 : it->second;
}

// Moves one item from the stock to those in play: 3 and 0 become 2 and 1. The stock stops at 0,
// but the throw is counted even then.
void Controls::itemThrown(int item) {
    ++_thrownInPlay[item];
    _inventoryStock[item] = std::max(0, getInventoryCount(item) - 1);
}

// The way back from itemThrown: 2 and 1 become 3 and 0. An item that was never thrown only raises
// the stock, as the count in play stops at 0.
void Controls::addInventoryItem(int item) {
    _thrownInPlay[item] = std::max(0, getThrownInPlay(item) - 1);
    ++_inventoryStock[item];
    if (findItem(item)) itemPickedUp(item);
}

// For a thrown item that does not come back: it leaves play and the stock stays as it is.
void Controls::thrownItemEnded(int item) {
    _thrownInPlay[item] = std::max(0, getThrownInPlay(item) - 1);
}

void Controls::coinsCollected(const std::shared_ptr<CoinCollectIndicator>& indicator) {
    if (!indicator) return;
    ++_coinDeliveries;
    // Read now, so that the callback needs only the number and not the indicator.
    const int amount = indicator->getTotal();
    // The counter of the catch itself (its total; its coin was let go by the
    // player) flies into the coin counter and becomes cash there.
    flyIntoCounter(indicator, gx::Vec2(_visibleSize.width - 80, _visibleSize.height - 60), 0.5f, [this, amount] {
        const auto data = GameData::getInstance();
        if (data) data->addChallengeProgress(amount, 11, 0);
        if (_currencyIndicator) _currencyIndicator->addCash(amount, 0.4f, 0.4f);
        // The saved cash grows in the callback, together with the counter, and not at the moment
        // of the catch.
        if (data) data->addCash(amount, true);
    });
}

void Controls::machinePartCollectedAtPosition(const gx::Vec2& worldPosition, int partId, int count) {
    // A negative count is ignored here, so the total never falls.
    _machinePartsCollected += std::max(0, count);
    // The same picture the part showed lying in the level.
    const std::string picture = PickableMachinePart::iconForType(partId);
    // The part is already counted at this point; only the show is left out.
    if (picture.empty()) return;
    auto node = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    // Lets the node's fades reach the shine, the picture and the label together.
    node->setCascadeOpacityEnabled(true);
    node->setOpacity(0);
    node->setScale(0.5f);
    // The node hangs on the HUD, so the place in the level has to be turned into the HUD's own
    // coordinates first.
    node->setPosition(convertToNodeSpace(worldPosition));
    addChild(node.get());
    if (auto shine = QMUtils::createSpriteWithScale("gameplay_end_plutonium_shine.png", gx::Vec2::ZERO, 3)) {
        shine->setOpacity(153);
        node->addChild(shine.get());
        // Repeats without end, one turn in 3 s, and goes when the node removes itself.
        shine->runAction(gx::RepeatForever::create(gx::RotateBy::create(3, 360)));
    }
    if (auto image = QMUtils::createSpriteFromFrame(picture)) node->addChild(image.get());
    if (auto* label = gx::Label::createWithBMFont("double_font.fnt", formatString("+%d", count))) {
        label->setAnchorPoint(gx::Vec2(0.5f, 0.5f));
        label->setPosition(-110, 6);
        label->setScale(0.5f);
        label->setOpacity(0);
        node->addChild(label);
        // The label appears at 1.02 s, shortly before the flight ends at 1.275 s, is full at 1.19
        // s and gone by 2.39 s, before the node itself starts to vanish completely at 2.7 s.
        label->runAction(gx::Sequence::create(gx::DelayTime::create(1.02f), gx::FadeTo::create(0.17f, 255),
                                              gx::DelayTime::create(0.7f), gx::FadeTo::create(0.5f, 0), nullptr));
        label->runAction(gx::Sequence::create(gx::DelayTime::create(1.02f),
                                              gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.6f)),
                                              gx::EaseSineInOut::create(gx::ScaleTo::create(0.35f, 1.2f)), nullptr));
    }
    const float W = _visibleSize.width, H = _visibleSize.height;
    node->runAction(gx::EaseSineInOut::create(gx::MoveTo::create(1.275f, gx::Vec2(W / 2, 0.7f * H))));
    // The fade and the scaling must take the same time: 0.425 + 1.775 + 0.5 and 2.2 + 0.5 both
    // give 2.7 s. The node then removes itself just as it becomes invisible.
    node->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::FadeTo::create(0.425f, 255)),
                                         gx::DelayTime::create(1.775f),
                                         gx::EaseSineIn::create(gx::FadeTo::create(0.5f, 0)), nullptr));
    node->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(2.2f, 1)),
                                         gx::EaseSineIn::create(gx::ScaleTo::create(0.5f, 0.2f)),
                                         gx::RemoveSelf::create(), nullptr));
    // Timed to the moment the label starts to appear, so the two delays of 1.02 s belong together.
    scheduleOnce([](float) { SoundPlayer::getInstance()->playEffect("_squeezer_part_collect_2.aifc", 1.0f); }, 1.02f,
                 "delayed_play_squeezer_part_sound");
}

void Controls::resourceCollected(const gx::Vec2& worldPosition, const std::shared_ptr<PickableItemsInfo>& item,
                                 const std::shared_ptr<gx::Node>& itemNode) {
    ++_resourcesCollected;
    // Resources collected together leave 0.1 s apart.
    _resourceDelay += 0.1f;
    // A node the level still shows flies into the player there; only a free
    // node is the HUD's to fly.
    auto node = itemNode && !itemNode->getParent() ? itemNode : nullptr;
    // The callback holds the item and the node by shared pointer, so both last through the delay
    // even if the level drops them.
    runAction(gx::Sequence::create(gx::DelayTime::create(_resourceDelay),
                                   gx::CallFunc::create([this, worldPosition, item, node] {
                                       collectResourceAfterDelay(worldPosition, item, node);
                                   }),
                                   nullptr));
}

void Controls::hideControls() {
    // The animated form, which takes the currency counter away as well.
    slideControlsOut(false, true);
}
