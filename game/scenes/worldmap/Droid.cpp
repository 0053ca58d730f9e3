/*
 * Draws a droid on the world map and runs it together with its progress bar and status text. In
 * flight, a droid repeats a round of moving to a spot, unfolding the radar, sending out waves and
 * folding it again, each step started by a callback in the actions before it. The saved record
 * decides when it comes down: once its landed flag is set, the next progress check or arrival
 * lands the droid and notes the spot. The landed, rushing and two ready flags are shared by
 * movement, touch and smoke. To send a landed droid off, the record has to be cleared as well as
 * the droid raised.
 */
#include "game/scenes/worldmap/Droid.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionProgressTimer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/text/Label.h"
#include "game/core/shell/Clock.h"
#include "game/data/save/GameState.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/data/save/GameData.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/FPSManager.h"
#include "game/catalogues/worldmap/DroidInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// Falls back to an empty sprite when the frame can't be made, so callers add, position and animate
// the result without a null check.
std::shared_ptr<gx::Sprite> droidFrameSprite(const std::string& frame) {
    if (auto sprite = QMUtils::createSpriteFromFrame(frame)) return sprite;
    return qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
}

gx::FiniteTimeAction* sine(gx::ActionInterval* action) {
    return gx::EaseSineInOut::create(action);
}

gx::Sequence* sequence(const std::vector<gx::FiniteTimeAction*>& actions) {
    return gx::Sequence::create(actions);
}

// The node itself carries only the empty frame, anchored at its lower left corner; the visible
// parts are children placed around that origin.
template <class T>
bool initOnEmptyFrame(T* node) {
    if (!node->initWithSpriteFrameName("world_map_empty.png")) return false;
    node->setAnchorPoint(gx::Vec2(0, 0));
    return true;
}

// The extra retain is paired with the autorelease, so together they leave the count as it was once
// the pool drains. An allocation failure gives null, which the create functions pass on.
template <class T>
std::shared_ptr<T> makeNode() {
    auto* object = new (std::nothrow) qm_node_allocator<T>();
    if (!object) return nullptr;
    std::shared_ptr<T> held = qm_node_allocator<T>::wrap(object);
    object->retain();
    object->autorelease();
    return held;
}

// Heights of the body above the droid's own position, which is the point on the ground. Hovering
// swings between 30 and 40, and a landed body rests at 8.
constexpr float kFlyingBodyY = 30;
constexpr float kHoverBodyY = 40;
constexpr float kLandedBodyY = 8;

} // namespace

// ---- DroidProgressBar

std::shared_ptr<DroidProgressBar> DroidProgressBar::create() {
    auto bar = makeNode<DroidProgressBar>();
    if (!bar || !initOnEmptyFrame(bar.get())) return nullptr;
    // The holder carries both background and fill, so hiding it hides the whole bar, while
    // setBarVisible hides just the fill. The fill shows only when both are visible.
    bar->_holder = QMUtils::createSpriteWithAnchor("world_map_empty.png", gx::Vec2(0, 0), gx::Vec2(0, 0), 1.0f);
    if (!bar->_holder) bar->_holder = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
    bar->addChild(bar->_holder.get());
    auto background = droidFrameSprite("droid_progress_bg_2.png");
    bar->_holder->addChild(background.get());
    auto fill = droidFrameSprite("droid_progress_fill_2.png");
    bar->_bar = qm_node_allocator<gx::ProgressTimer>::hold(gx::ProgressTimer::create(fill.get()));
    if (bar->_bar) {
        bar->_bar->setType(gx::ProgressTimer::Type::BAR);
        // With the midpoint at the left edge and a change rate in x alone, the fill grows from
        // left to right at full height.
        bar->_bar->setMidpoint(gx::Vec2(0, 0.5f));
        bar->_bar->setBarChangeRate(gx::Vec2(1, 0));
        bar->_bar->setPercentage(0);
        bar->_holder->addChild(bar->_bar.get());
    }
    return bar;
}

DroidProgressBar::~DroidProgressBar() {
    if (_bar) _bar->stopAllActions();
}

// Turns a fraction into whole percent, rounded down and held within 0 to 100: 0.456 gives 45 and
// 1.3 gives 100. An animated change waits 1.2 seconds and then takes 0.8 to get there.
void DroidProgressBar::setProgress(float fraction, bool immediately) {
    if (!_bar) return;
    float percent = std::floor(fraction * 100.0f);
    // Written as a negated test so that a NaN, which fails every comparison, also ends up as 0.
    if (!(percent >= 0)) percent = 0;
    percent = std::min(percent, 100.0f);
    // A fill still waiting or running would later overwrite the value set here, so it is stopped
    // in both cases.
    _bar->stopActionByTag(kAnimationTag);
    if (immediately) {
        _bar->setPercentage(percent);
        return;
    }
    auto* animation =
        sequence({gx::DelayTime::create(1.2f), gx::EaseSineInOut::create(gx::ProgressTo::create(0.8f, percent))});
    animation->setTag(kAnimationTag);
    _bar->runAction(animation);
}

float DroidProgressBar::getPercentage() const {
    return _bar ? _bar->getPercentage() : 0;
}

void DroidProgressBar::setBarVisible(bool visible) {
    if (_bar) _bar->setVisible(visible);
}

bool DroidProgressBar::isBarVisible() const {
    return _bar && _bar->isVisible();
}

// ---- DroidStatusText

std::shared_ptr<DroidStatusText> DroidStatusText::create() {
    auto text = makeNode<DroidStatusText>();
    if (!text || !initOnEmptyFrame(text.get())) return nullptr;
    if (auto* label = gx::Label::createWithBMFont("double_font.fnt", "ZOMBIES\nFOUND!")) {
        text->_foundLabel = qm_node_allocator<gx::Node>::hold(label);
        // Scale 0 keeps the label out of sight until something scales it up.
        label->setScale(0);
        text->addChild(label);
    }
    text->_timeText = TextContainer::createWithScale("", 4, false, 0.4f);
    if (text->_timeText) {
        text->_timeText->setPosition(gx::Vec2(0, 20));
        text->addChild(text->_timeText.get());
    }
    return text;
}

// Progress checks send the same text again and again, so the label is rebuilt only when the text
// differs.
void DroidStatusText::setText(const std::string& text) {
    if (text == _text) return;
    _text = text;
    if (_timeText) _timeText->setText(text);
}

// ---- Droid

std::shared_ptr<Droid> Droid::create(const std::shared_ptr<GameDataForDroids>& record, const gx::Rect& areaRect,
                                     const gx::Vec2& start, const std::shared_ptr<DroidProgressBar>& bar,
                                     const std::shared_ptr<DroidStatusText>& text) {
    if (!record) return nullptr;
    auto droid = makeNode<Droid>();
    if (!droid || !initOnEmptyFrame(droid.get())) return nullptr;
    droid->_smokeTimer = 0;
    droid->_facingRight = true;
    // Update priority 10 runs after nodes with the default priority 0, as lower numbers go first.
    droid->scheduleUpdateWithPriority(10);
    if (!droid->initWithState(0, record, areaRect, start, bar, text)) return nullptr;
    return droid;
}

// Actions on the poles, the radar and the droid itself call back into this object, so they must
// end before it goes.
Droid::~Droid() {
    for (const auto& node : {_glow, _body, _foundLabel, _flame, _pole1, _pole2, _radar, _shadow})
        if (node) node->stopAllActions();
    stopAllActions();
}

// Builds the parts for either a flying or a landed droid, as the record says. A landed one starts
// directly in the state that landProbe reaches at its end, without playing the landing.
bool Droid::initWithState(int, const std::shared_ptr<GameDataForDroids>& record, const gx::Rect& areaRect,
                          const gx::Vec2& start, const std::shared_ptr<DroidProgressBar>& bar,
                          const std::shared_ptr<DroidStatusText>& text) {
    _areaRect = areaRect;
    _droidData = record;
    _number = record->droidId;
    _kind = record->kind;
    _progressBar = bar;
    _statusText = text;
    const std::shared_ptr<DroidInfo> info = DroidInfo::create(record->kind);
    setPosition(start);
    _targetPosition = start;
    const bool found = record->landed;
    if (found) {
        // A landing spot of 0, 0 counts as not chosen yet, so the start position is turned into a
        // ratio and stored in the record.
        if (record->landingX == 0 && record->landingY == 0) {
            const gx::Vec2 ratio = positionRatioInArea();
            record->landingX = ratio.x;
            record->landingY = ratio.y;
        }
        // The spot is kept as a share of the area rather than in map units. With an area starting
        // at x 100 and 400 wide, a landingX of 0.25 puts the droid at 200.
        setPosition(gx::Vec2(std::round(areaRect.origin.x + areaRect.size.width * record->landingX),
                             std::round(areaRect.origin.y + areaRect.size.height * record->landingY)));
        _targetPosition = getPosition();
        if (_progressBar) _progressBar->setBarVisible(false);
    }
    _lastPosition = getPosition();

    _glowHolder = QMUtils::createSpriteWithAnchor("world_map_empty.png", gx::Vec2(0, 4), gx::Vec2(0, 0), 1.0f);
    if (!_glowHolder) _glowHolder = droidFrameSprite("world_map_empty.png");
    // The holder is squashed and the glow inside it turns. Scaling the turning sprite itself would
    // make the flattened shape rotate too.
    _glowHolder->setScaleY(0.7f);
    addChild(_glowHolder.get());
    _glow =
        droidFrameSprite(_kind == 1000 ? "world_map_zombies_on_map_glow_b.png" : "world_map_zombies_on_map_glow.png");
    _glow->runAction(gx::RepeatForever::create(gx::RotateBy::create(3.0f, 360)));
    _glowHolder->addChild(_glow.get());

    _shadow = droidFrameSprite("droid_shadow.png");
    _shadow->setOpacity(153);
    addChild(_shadow.get());

    _body = QMUtils::createSpriteWithAnchor("world_map_empty.png", gx::Vec2(0, found ? kLandedBodyY : kFlyingBodyY),
                                            gx::Vec2(0, 0), 1.0f);
    if (!_body) _body = droidFrameSprite("world_map_empty.png");
    addChild(_body.get());
    _motor = droidFrameSprite(info->motor);
    _motor->setPosition(gx::Vec2(0, 4));
    _body->addChild(_motor.get());
    _flame = droidFrameSprite(info->flame);
    _flame->setAnchorPoint(gx::Vec2(0.5f, 0.6579f));
    _flame->setPosition(gx::Vec2(21, 12));
    _motor->addChild(_flame.get(), -1);
    _landedBase = droidFrameSprite(info->landedBase);
    _landedBase->setPosition(gx::Vec2(0, 30));
    _body->addChild(_landedBase.get());
    _base = droidFrameSprite(info->base);
    _base->setPosition(gx::Vec2(0, 30));
    _body->addChild(_base.get());
    _poleHole = droidFrameSprite(info->poleHole);
    _poleHole->setPosition(gx::Vec2(6, 48));
    _body->addChild(_poleHole.get());
    // The arm is a chain: the second pole hangs on the first and the radar on the second, so their
    // rotations add up. Folded, -60, 120 and -30 leave the radar at 30 degrees.
    _pole1 = droidFrameSprite(info->pole1);
    _pole1->setAnchorPoint(gx::Vec2(0.1f, 0.45f));
    _pole1->setPosition(gx::Vec2(14, 14));
    _pole1->setScale(0.8f);
    _pole1->setRotation(-60);
    _poleHole->addChild(_pole1.get());
    _pole2 = droidFrameSprite(info->pole2);
    _pole2->setAnchorPoint(gx::Vec2(0.2777f, 0.4f));
    _pole2->setPosition(gx::Vec2(56, 16));
    _pole2->setRotation(120);
    _pole1->addChild(_pole2.get(), -1);
    _radar = droidFrameSprite(info->radar);
    _radar->setAnchorPoint(gx::Vec2(0.2727f, 0.5f));
    _radar->setPosition(gx::Vec2(66, 30));
    _radar->setRotation(-30);
    _pole2->addChild(_radar.get());
    _foundLabel = droidFrameSprite("world_map_zombies_found_text.png");
    _foundLabel->setPosition(gx::Vec2(0, 90));
    _foundLabel->runAction(gx::RepeatForever::create(
        sequence({gx::EaseSineInOut::create(gx::RotateTo::create(1.0f, 3)), sine(gx::RotateTo::create(1.0f, -3))})));
    addChild(_foundLabel.get());

    if (found) {
        // Has to be set before updateProgress below, which would otherwise see a landed record on
        // a flying droid and start the landing animation.
        _landed = 1;
        _base->setVisible(false);
        _shadow->setVisible(false);
        _flame->setScale(0);
        _pole1->setScale(0);
        _pole2->setRotation(0);
        _poleHole->setVisible(false);
    } else {
        _landedBase->setVisible(false);
        _glowHolder->setVisible(false);
        _foundLabel->setVisible(false);
        startHoverAnimation();
        startFlameAnimation();
    }

    if (_progressBar) _progressBar->setProgress(0, true);
    updateProgress();

    if (!found) {
        // Some droids set off at once and the others a tenth of a second later. Both ways end in
        // moveProbeDroid, which starts the endless round.
        if (randomUnit() >= 0.75f)
            moveProbeDroid();
        else
            scheduleOnce([this](float) { moveProbeDroid(); }, 0.1f, "moveProbeKey");
        _flyingReady = true;
    } else {
        _landedReady = true;
        if (_progressBar) {
            _progressBar->getHolder()->setVisible(false);
            _progressBar->setProgress(0, true);
        }
        startFoundPulse();
    }
    return true;
}

// Inverse of the placing done in initWithState. The result is held within 0 to 1, so a droid
// outside the area is noted at its edge, and an area with no width or height gives 0 instead of a
// division by zero.
gx::Vec2 Droid::positionRatioInArea() const {
    const gx::Vec2 p = getPosition();
    const float w = _areaRect.size.width, h = _areaRect.size.height;
    const float x = w != 0 ? (p.x - _areaRect.origin.x) / w : 0;
    const float y = h != 0 ? (p.y - _areaRect.origin.y) / h : 0;
    return gx::Vec2(std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f));
}

// During a landing or take-off both ready flags are false, so a droid in between can't be touched,
// nor can one that is rushing.
bool Droid::isTouchable() const {
    if (_rushing) return false;
    return _landed == 1 ? _landedReady : _flyingReady;
}

// Body and shadow share one random duration, so they stay in step: the shadow is palest, at 102,
// when the body is highest, and darkest, at 153, when it is lowest.
void Droid::startHoverAnimation() {
    const float d = 1 + 0.2f * randomUnit();
    _body->runAction(gx::RepeatForever::create(sequence({sine(gx::MoveTo::create(d, gx::Vec2(0, kHoverBodyY))),
                                                         sine(gx::MoveTo::create(d, gx::Vec2(0, kFlyingBodyY)))})));
    _shadow->runAction(
        gx::RepeatForever::create(sequence({sine(gx::FadeTo::create(d, 102)), sine(gx::FadeTo::create(d, 153))})));
}

void Droid::startFlameAnimation() {
    _flame->stopAllActions();
    _flame->runAction(gx::RepeatForever::create(
        sequence({sine(gx::ScaleTo::create(0.25f, 1.15f, 1.0f)), sine(gx::ScaleTo::create(0.35f, 0.85f, 0.9f))})));
}

void Droid::startFoundPulse() {
    _body->stopActionByTag(kPulseTag);
    // The body's x scale is -1 when the droid faces left. Pulsing from the present value, here
    // between -1 and -1.1, keeps it facing that way.
    const float sx = _body->getScaleX();
    auto* pulse = gx::RepeatForever::create(
        sequence({sine(gx::ScaleTo::create(0.3f, sx * 1.1f, 1.1f)), sine(gx::ScaleTo::create(0.3f, sx, 1.0f))}));
    pulse->setTag(kPulseTag);
    _body->runAction(pulse);
}

void Droid::moveProbeDroid() {
    // A landed droid stays on its find. The landing stops the move under
    // way, but not a move asked for before it landed and still to come (the
    // first move, a moment after the droid is built; the move at the end of
    // a take-off): such a move is dropped, or the landed droid would wander
    // on from spot to spot.
    if (_landed == 1 && !_rushing) return;
    // The move below uses whatever target stands after this call, so a listener that picks a new
    // spot has to write it before it returns. Otherwise the droid heads for its old target.
    QMUtils::dispatchCustomEvent("DROID_REQUEST_NEW_EMPTY_SPACE", this);
    const gx::Vec2 here = getPosition();
    const bool left = _targetPosition.x < here.x;
    if (left && _facingRight) {
        _facingRight = false;
        _flipPending = true;
    } else if (!left && !_facingRight) {
        _facingRight = true;
        _flipPending = true;
    }
    // Constant speed, with the time taken from the distance: 200 units last 5 seconds at 40, and
    // about 1.1 seconds when rushing at 180.
    const float speed = _rushing ? 180.0f : 40.0f;
    const float duration = here.distance(_targetPosition) / speed;
    stopActionByTag(kMoveTag);
    // On arrival the droid lands if its record says so, else it scans. Landing stops this very
    // action by its tag, which drops the delay and the next move. The 4 seconds leave room for a
    // scan, which takes 1 second to unfold, 2 for the waves and 0.8 to fold, 3.8 in all.
    auto* move = sequence({sine(gx::MoveTo::create(duration, _targetPosition)), gx::CallFunc::create([this] {
                               _rushing = false;
                               if (_droidData && _droidData->landed)
                                   landAtCurrentSpot();
                               else
                                   radarExtensionAnimation();
                           }),
                           gx::DelayTime::create(4.0f), gx::CallFunc::create([this] { moveProbeDroid(); })});
    move->setTag(kMoveTag);
    runAction(move);
}

// Unfolds the arm to -30, 85 and 35 degrees, which add up to 90, so the radar points straight
// down.
void Droid::radarExtensionAnimation() {
    _pole1->stopAllActions();
    _pole2->stopAllActions();
    _radar->stopAllActions();
    _pole1->runAction(gx::Spawn::create(std::vector<gx::FiniteTimeAction*>{sine(gx::RotateTo::create(0.8f, -30)),
                                                                           sine(gx::ScaleTo::create(0.8f, 1.0f))}));
    _pole2->runAction(sine(gx::RotateTo::create(0.85f, 85)));
    _radar->runAction(sine(gx::RotateTo::create(0.8f, 35)));
    // The 1 second wait lets the longest turn, 0.85 seconds, finish first, because the waves read
    // the arm's angles and position when they start.
    _radar->runAction(sequence({gx::DelayTime::create(1.0f), gx::CallFunc::create([this] { radarWaveAnimation(); })}));
}

// The waves are children of the droid's parent, so the radar's tip is converted through world
// space into the parent's coordinates. They start a quarter second apart, and the last is gone
// after 1.35 seconds, before the arm folds at 2.
void Droid::radarWaveAnimation() {
    gx::Node* parent = getParent();
    if (!parent) return;
    const gx::Vec2 anchor(_radar->getAnchorPointInPoints());
    const gx::Vec2 world = _radar->convertToWorldSpace(anchor + gx::Vec2(15, 0));
    const gx::Vec2 at = parent->convertToNodeSpace(world);
    const float rotation = _radar->getRotation() + _pole1->getRotation() + _pole2->getRotation();
    for (int i = 0; i < 3; ++i) {
        auto wave = droidFrameSprite(_kind == 1000 ? "droid_boss_1_radar_effect.png" : "droid_1_radar_effect.png");
        wave->setPosition(at);
        wave->setRotation(rotation);
        wave->setScale(0.5f);
        wave->setOpacity(0);
        parent->addChild(wave.get(), getLocalZOrder() + 2);
        // Node rotation runs clockwise, hence the minus on the sine. At the unfolded 90 degrees a
        // wave travels 58 units straight down.
        const float r = rotation * 3.14159265f / 180.0f;
        const gx::Vec2 target(at.x + 58 * std::cos(r), at.y - 58 * std::sin(r));
        wave->runAction(sequence({gx::DelayTime::create(0.25f * i), gx::CallFunc::create([] {
                                      SoundPlayer::getInstance()->playEffect("droid_scanner_01.aifc", 0.5f);
                                  }),
                                  gx::FadeTo::create(0.05f, 255),
                                  gx::Spawn::create(std::vector<gx::FiniteTimeAction*>{
                                      gx::EaseSineOut::create(gx::ScaleTo::create(0.8f, 1.0f)),
                                      gx::EaseSineOut::create(gx::FadeTo::create(0.8f, 0)),
                                      gx::EaseSineOut::create(gx::MoveTo::create(0.8f, target))}),
                                  gx::RemoveSelf::create()}));
    }
    _pole1->runAction(
        sequence({gx::DelayTime::create(2.0f), gx::CallFunc::create([this] { radarRetractAnimation(false); })}));
}

// The fast form belongs to the take-off: it takes 0.6 seconds, less than the 0.7 of the climb, and
// makes no chatter. Stopping the parts' actions also cancels a wave or fold still waiting on them.
void Droid::radarRetractAnimation(bool fast) {
    const float t = fast ? 0.6f : 0.8f;
    _pole1->stopAllActions();
    _pole2->stopAllActions();
    _radar->stopAllActions();
    _pole1->runAction(gx::Spawn::create(
        std::vector<gx::FiniteTimeAction*>{sine(gx::RotateTo::create(t, -60)), sine(gx::ScaleTo::create(t, 0.8f))}));
    _pole2->runAction(sine(gx::RotateTo::create(t, 120)));
    _radar->runAction(sine(gx::RotateTo::create(t, -30)));
    if (!fast) playChatterSound();
}

void Droid::playChatterSound() {
    const float r = randomUnit();
    const char* file = r < 0.25f   ? "droid_chatter_01.aifc"
                       : r < 0.5f  ? "droid_chatter_02.aifc"
                       : r < 0.75f ? "droid_chatter_03.aifc"
                                   : "droid_chatter_04.aifc";
    SoundPlayer::getInstance()->playEffect(file, 0.1f);
}

void Droid::radarHideAnimation() {
    _pole1->stopAllActions();
    _pole2->stopAllActions();
    _radar->stopAllActions();
    _pole1->runAction(gx::Spawn::create(std::vector<gx::FiniteTimeAction*>{sine(gx::RotateTo::create(0.6f, -60)),
                                                                           sine(gx::ScaleTo::create(0.6f, 0.0f))}));
    _pole2->runAction(sine(gx::RotateTo::create(0.6f, 0)));
    _radar->runAction(sine(gx::RotateTo::create(0.6f, -30)));
    // The hole is hidden only after the 0.6 seconds in which the arm shrinks to nothing, so the
    // arm doesn't vanish halfway.
    _poleHole->runAction(sequence({gx::DelayTime::create(0.6f), gx::Hide::create()}));
}

void Droid::landAtCurrentSpot() {
    // updateProgress calls this repeatedly while the record is landed. Without this test the spot
    // would be written and the landing started anew each time.
    if (_landed == 1) return;
    if (_droidData) {
        const gx::Vec2 ratio = positionRatioInArea();
        _droidData->landingX = ratio.x;
        _droidData->landingY = ratio.y;
    }
    landProbe();
    if (_progressBar) _progressBar->setBarVisible(false);
    if (_statusText) _statusText->setText("");
}

// Switches the droid to its landed looks and lowers the body. Touch is possible again only after
// half a second, when the body is down and the glow and label pop up.
void Droid::landProbe() {
    if (_landed == 1) return;
    stopActionByTag(kMoveTag);
    _landed = 1;
    _flame->stopAllActions();
    _flame->runAction(gx::ScaleTo::create(0.2f, 0));
    _base->setVisible(false);
    _landedBase->setVisible(true);
    _flyingReady = false;
    radarHideAnimation();
    if (_progressBar) {
        _progressBar->getHolder()->setVisible(false);
        _progressBar->setProgress(0, true);
        _progressBar->setBarVisible(false);
    }
    // The hover repeats forever and would pull against the descent, so it is stopped first; the
    // shadow's fade likewise.
    _body->stopAllActions();
    _body->runAction(sine(gx::MoveTo::create(0.5f, gx::Vec2(0, kLandedBodyY))));
    _shadow->stopAllActions();
    _shadow->runAction(sine(gx::FadeTo::create(0.5f, 0)));
    runAction(sequence({gx::DelayTime::create(0.5f), gx::CallFunc::create([this] {
                            startFoundPulse();
                            _glowHolder->setVisible(true);
                            _glowHolder->setScale(0);
                            // The end scale repeats the 0.7 squash given at creation, which the
                            // zero scale just above wiped out.
                            _glowHolder->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.3f, 1.0f, 0.7f)));
                            _foundLabel->setVisible(true);
                            _foundLabel->setScale(0);
                            _foundLabel->runAction(gx::EaseBackOut::create(gx::ScaleTo::create(0.3f, 1.0f)));
                            _landedReady = true;
                        })}));
}

// Changes the looks and flags but not the record. If the record still says landed, the next
// updateProgress brings the droid down again, so clearFoundZombies has to be called by then.
// Flight is ready after 0.2 seconds of waiting and 0.7 of climbing.
void Droid::raiseProbe() {
    if (_landed != 1) return;
    _landed = 0;
    if (_progressBar) {
        _progressBar->getHolder()->setVisible(true);
        _progressBar->setBarVisible(true);
        _progressBar->setProgress(0, true);
    }
    _foundLabel->setVisible(false);
    _glowHolder->setVisible(false);
    _base->setVisible(true);
    _landedBase->setVisible(false);
    _landedReady = false;
    scheduleOnce([this](float) { startRaisingAnimation(); }, 0.2f, "raiseProbeKey");
}

void Droid::startRaisingAnimation() {
    startFlameAnimation();
    // Landing shrank the flame to nothing, so it is put back to full size here.
    _flame->setScale(1);
    _poleHole->setVisible(true);
    radarRetractAnimation(true);
    _body->stopAllActions();
    _body->runAction(sine(gx::MoveTo::create(0.7f, gx::Vec2(0, kFlyingBodyY))));
    _shadow->setVisible(true);
    _shadow->runAction(sine(gx::FadeTo::create(0.7f, 102)));
    runAction(sequence({gx::DelayTime::create(0.7f), gx::CallFunc::create([this] {
                            _flyingReady = true;
                            moveProbeDroid();
                            // Hovering starts after the climb has ended, since both move the
                            // body's height.
                            startHoverAnimation();
                        })}));
}

void Droid::rushToNewArea() {
    // Set before the move is asked for, as moveProbeDroid takes both its speed and its leave to
    // move a landed droid from this flag. Arrival clears it.
    _rushing = true;
    stopActionByTag(kMoveTag);
    moveProbeDroid();
}

// Resets the record to a flying droid with no spot chosen and saves it. The sprites stay as they
// are; raiseProbe changes those.
void Droid::clearFoundZombies() {
    if (!_droidData) return;
    _droidData->landed = false;
    _droidData->landingX = 0;
    _droidData->landingY = 0;
    _droidData->points.clear();
    GameData::getInstance()->saveDroids();
}

// Checks in order: rushing, landed, not searching, searching. The first three leave the bar empty.
// Without a progress bar nothing is done, and that includes the landing check.
void Droid::updateProgress() {
    auto setText = [this](const std::string& text) {
        if (_statusText) _statusText->setText(text);
    };
    if (!_progressBar) return;
    if (_rushing) {
        _progressBar->setBarVisible(false);
        setText("");
        _progressBar->setProgress(0, true);
        return;
    }
    if (_droidData && _droidData->landed) {
        landAtCurrentSpot();
        _progressBar->setProgress(0, true);
        return;
    }
    const auto state = GameState::getInstance();
    const int* searchers = _kind == 1000 ? state->idleDroidByArea1000 : state->idleDroidByArea100;
    int area = -1;
    // The droid counts as searching area i only if that slot holds its number and its own
    // radarLevel is i too. As radarLevel has one value, at most one of the five can match.
    for (int i = 0; i < 5; ++i)
        if (searchers[i] == _number && _droidData && _droidData->radarLevel == i) area = i;
    if (area < 0) {
        _progressBar->setBarVisible(false);
        setText("");
        _progressBar->setProgress(0, true);
        return;
    }
    const auto info = GameData::getInstance()->getGeneralInfo();
    const double duration = GameData::getInstance()->droidSearchTime(_kind, area);
    const double accumulated = _kind == 1000 ? info->bossSearchCredit[area] : info->searchCredit[area];
    float fraction = 0;
    // With a duration of 3600 and 900 gathered, the text shows 2700 seconds left and the bar 25
    // percent. Once enough is gathered, text and fill disappear, and the droid flies on until its
    // record is marked as landed.
    if (accumulated >= duration) {
        _progressBar->setBarVisible(false);
        setText("");
    } else {
        // Rounding up keeps the last part of a second showing as 1 rather than 0.
        setText(formatTime(static_cast<int>(std::ceil(duration - accumulated))));
        _progressBar->setBarVisible(true);
        _progressBar->getHolder()->setVisible(true);
        fraction = duration > 0 ? static_cast<float>(accumulated / duration) : 0;
    }
    _progressBar->setProgress(fraction, true);
}

void Droid::makeSmoke() {
    gx::Node* parent = getParent();
    if (!parent) return;
    auto puff = droidFrameSprite("droid_1_smoke.png");
    puff->setScale(0.45f + 0.35f * randomUnit());
    const gx::Vec2 at(getPositionX(), getPositionY() + _body->getPositionY() - 15);
    puff->setPosition(at);
    puff->setOpacity(static_cast<uint8_t>(130 + 50 * randomUnit()));
    parent->addChild(puff.get(), -1);
    // The flame's skew, at most 15 either way, becomes a lean from -1 to 1. Flying right at full
    // skew gives -1 and bends the path 18 units to the left, behind the droid; facing left turns
    // the sign so the smoke still trails.
    float s = _flame->getSkewX() / -15.0f;
    if (!_facingRight) s = -s;
    gx::BezierConfig curve;
    curve.controlPoint_1 = gx::Vec2(at.x + 18 * s + 10 * (2 * randomUnit() - 1), getPositionY());
    curve.controlPoint_2 = gx::Vec2(at.x, getPositionY());
    // The puff starts 15 below the body and sinks to the droid's own height, which is the ground
    // under it.
    curve.endPosition = gx::Vec2(at.x, getPositionY());
    const float t = 0.5f + 0.2f * randomUnit();
    puff->runAction(
        sequence({gx::Spawn::create(std::vector<gx::FiniteTimeAction*>{
                      gx::EaseSineOut::create(gx::BezierTo::create(t, curve)), gx::FadeTo::create(0.35f, 0)}),
                  gx::RemoveSelf::create()}));
}

void Droid::update(float) {
    const auto state = GameState::getInstance();
    if (state->isFrameInterval(5)) {
        updateProgress();
        if (gx::Node* parent = getParent()) {
            // A lower droid is drawn in front: y 500 gives order 2500 and y 800 gives 2200. The
            // bar's 3000 stays above droids with y between 0 and 6000.
            parent->reorderChild(this, static_cast<int>(std::round(std::fabs(3000 - getPositionY()))));
            if (_progressBar && _progressBar->getParent() == parent) parent->reorderChild(_progressBar.get(), 3000);
        }
    }
    if (_progressBar) _progressBar->setPosition(getPosition());
    if (_statusText && getParent())
        _statusText->setPosition(getParent()->getPosition() + getPosition() + gx::Vec2(0, -40));

    if (_flipPending) {
        _flipProgress += _facingRight ? 0.15f : -0.15f;
        if (_facingRight && _flipProgress >= 1) {
            _flipProgress = 1;
            _flipPending = false;
        } else if (!_facingRight && _flipProgress <= 0) {
            _flipProgress = 0;
            _flipPending = false;
        }
        const float p = _flipProgress;
        // Runs from -1 at progress 0 to 1 at progress 1, but jumps from about -0.9 to 0.9 at the
        // middle, so the body never becomes a thin line. At 0.15 an update, a full turn takes
        // seven.
        _body->setScaleX(p < 0.5f ? 0.2f * p - 1 : 1 + 0.2f * (p - 1));
    }

    // The flame leans with the distance flown since the last update: 0.5 units give 10 degrees,
    // and 0.75 or more reach the limit of 15. A mirrored body mirrors the flame too, so the sign
    // is turned for it.
    float skew = std::clamp((getPositionX() - _lastPosition.x) * 20.0f, -15.0f, 15.0f);
    if (_body->getScaleX() < 0) skew = -skew;
    _flame->setSkewX(skew);
    _lastPosition = getPosition();

    if (_flyingReady) {
        if (_smokeTimer <= 0) {
            _smokeTimer = std::round(5 + 6 * randomUnit());
            makeSmoke();
        }
        // The wait for the next puff, a random whole number from 5 to 11, is counted down by the
        // frame multiplier rather than by one.
        _smokeTimer -= FPSManager::getInstance()->getFrameMultiplier();
    }
}
