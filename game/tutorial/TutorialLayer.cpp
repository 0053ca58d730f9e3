/*
 * Plays tutorial conversations over the game, one tap per step. startConversation wakes the layer
 * and showNextCharacterBubble fills the step's state from a resource row, the script or a
 * fallback; presentStep then turns that state into portraits and a bubble. Each step sets
 * _waitingForTap only once its opening has played, and a touch goes on through
 * continueConversation to the next step or, after the last, to the slide-out and endConversation.
 * The layer hides itself through hideIfIdle when nothing it tracks is showing. Delayed callbacks
 * hold the layer weakly, so they do nothing once it is gone.
 */
#include "game/tutorial/TutorialLayer.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/Touch.h"
#include "engine/text/Label.h"
#include "game/app/Device.h"
#include "game/app/GameSettings.h"
#include "game/app/QMUtils.h"
#include "game/app/SoundPlayer.h"
#include "game/app/TextContainer.h"
#include "game/app/TextManager.h"
#include "game/data/GameData.h"
#include "game/data/QMNSUD.h"
#include "game/tutorial/TutorialScript.h"
#include "game/ui/TouchPointInfo.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kEmptyFrame = "empty_general_hud.png";
// Seconds for portraits and bubbles to leave. hideCharacterBubbles waits the same time before
// endConversation, so the hidden event comes when the slide is over.
constexpr float kSlideOut = 0.35f;

// rand() scaled into [0, 1), as the game's other draws.
float unitRandom() {
    return static_cast<float>(std::rand() / 2147483648.0);
}

std::shared_ptr<gx::Sprite> emptySprite() {
    return QMUtils::createSpriteWithAnchor(kEmptyFrame, gx::Vec2::ZERO, gx::Vec2(0, 0), 1.0f);
}

// Adds a decoration with separate x and y scales. A missing frame is skipped, so a bubble can lack
// an edge and still work; parent must not be null.
void addSpriteTo(gx::Node* parent, const char* frame, const gx::Vec2& position, const gx::Vec2& anchor, float sx,
                 float sy) {
    auto sprite = QMUtils::createSpriteWithAnchor(frame, position, anchor, 1.0f);
    if (!sprite) return;
    sprite->setScaleX(sx);
    sprite->setScaleY(sy);
    parent->addChild(sprite.get());
}

} // namespace

// --- speech bubble -------------------------------------------------------------

std::shared_ptr<TutorialBubble> TutorialBubble::create(int side) {
    // The nothrow form gives null when memory runs out, which the next line turns into a null
    // result. The sprite part must be set up before initWithSide adds children to it.
    auto* object = new (std::nothrow) qm_node_allocator<TutorialBubble>();
    if (!object) return nullptr;
    auto bubble = qm_node_allocator<TutorialBubble>::wrap(object);
    object->retain();
    object->autorelease();
    if (!bubble->initWithSpriteFrameName(kEmptyFrame)) return nullptr;
    if (!bubble->initWithSide(side)) return nullptr;
    return bubble;
}

// The centre of the bubble's body relative to the node's origin. It lies up and to the right for
// side 0 and up and to the left for side 1, so the origin stays near the spike.
gx::Vec2 TutorialBubble::bodyCentre() const {
    return gx::Vec2(_side == 0 ? 166.0f : -166.0f, 125.0f);
}

bool TutorialBubble::initWithSide(int side) {
    // Any side other than 0 counts as 1, the right.
    _side = side == 0 ? 0 : 1;
    _spikeOnLeft = _side == 0;
    // The bubble scales about this corner. On side 0 the spike hangs from (166 - 164, 125 - 104) =
    // (2, 21) and on side 1 from (-2, 21), so the bubble seems to grow out of its spike.
    setAnchorPoint(gx::Vec2(0, 0));
    _frameNode = emptySprite();
    _content = emptySprite();
    if (!_frameNode || !_content) return false;
    addChild(_frameNode);
    const gx::Vec2 c = bodyCentre();
    // The content holder sits at the body's centre, so setText can place its label at zero for
    // either side.
    _content->setPosition(c);
    addChild(_content);
    gx::Node* frame = _frameNode.get();
    // The edges stand 245 points to each side and 95 above and below the centre, a body of 490 by
    // 190. The scales are 490 / 30 and 190 / 30, so the stretched pictures fill it if they measure
    // 30 points along the stretched directions.
    const float stretchX = 16.333333f;
    addSpriteTo(frame, "tutorial_bubble_left_edge.png", c + gx::Vec2(-245, 0), gx::Vec2(1, 0.5f), 1, 1);
    addSpriteTo(frame, "tutorial_bubble_right_edge.png", c + gx::Vec2(245, 0), gx::Vec2(0, 0.5f), 1, 1);
    addSpriteTo(frame, "tutorial_bubble_top_edge.png", c + gx::Vec2(0, 95), gx::Vec2(0.5f, 0), stretchX, 1);
    addSpriteTo(frame, "tutorial_bubble_bottom_edge.png", c + gx::Vec2(0, -95), gx::Vec2(0.5f, 1), stretchX, 1);
    addSpriteTo(frame, "tutorial_bubble_fill.png", c, gx::Vec2(0.5f, 0.5f), stretchX, 6.3333335f);
    if (_side == 0)
        addSpriteTo(frame, "tutorial_bubble_spike_left.png", c + gx::Vec2(-164, -104), gx::Vec2(0.5f, 1), 1, 1);
    else
        addSpriteTo(frame, "tutorial_bubble_spike_right.png", c + gx::Vec2(164, -104), gx::Vec2(0.5f, 1), 1, 1);
    return true;
}

// Replaces the whole text: the old label goes first, so an empty string leaves the bubble blank.
// The label is made by a different call, with its own limit, for Korean and Japanese than for the
// other languages. It needs _content, so initWithSide must have succeeded.
void TutorialBubble::setText(const std::string& text) {
    _content->removeAllChildren();
    if (text.empty()) return;
    const std::string language = GameSettings::getInstance()->getLanguage();
    std::shared_ptr<TextContainer> label;
    if (language == "ko" || language == "ja")
        label = TextContainer::createWithMaxWidth(text, 10, false, 0.5f, 560);
    else
        label = TextContainer::createMultiline(text, 10, false, 1, 1, 0.5f, 490);
    if (!label) return;
    label->setPosition(gx::Vec2::ZERO);
    _content->addChild(label.get());
}

// --- creation ------------------------------------------------------------------

std::shared_ptr<TutorialLayer> TutorialLayer::create() {
    return qm_node_allocator<TutorialLayer>::create();
}

// Gives out a callback that may outlive the layer: it holds a weak reference, and calling it after
// the layer is gone does nothing. The layer must already have a shared owner when this is called.
std::function<void(int)> TutorialLayer::conversationStarter() {
    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    return [weak](int conversation) {
        if (auto layer = weak.lock()) layer->startConversation(conversation);
    };
}

// Builds the fixed parts: the container for bars, dim and portraits, the highlight container for
// reward pictures, and the touch listener. Everything starts hidden and inactive until
// startConversation. A false return means that a node or one of the three bar pictures could not
// be made. A shared owner must exist before this runs, as shared_from_this is used below.
bool TutorialLayer::init() {
    if (!gx::Node::init()) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _listenersEnabled = false;
    setContentSize(getScreenSizeTimesUIScale());
    _blackBarsHidden = true;
    _dimHidden = true;
    _inactive = true;
    _touches.clear();
    _touches.reserve(10);

    _container = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_container) return false;
    _container->setAnchorPoint(gx::Vec2(0, 0));
    addChild(_container);
    _screenSize = getScreenSize();
    _uiScale = 1.0f;
    _blackBarHeight = getDeviceType() == 2 ? 60 * _uiScale : 100;

    _highlightContainer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_highlightContainer) return false;
    _highlightContainer->setAnchorPoint(gx::Vec2(0, 0));
    // clearHighlightContainer finds this node again by its tag.
    _highlightContainer->setTag(kHighlightTag);
    addChild(_highlightContainer);

    const float w = _screenSize.width;
    const float h = _screenSize.height;
    _blackBarTop = QMUtils::createSpriteWithAnchor("tutorial_black_bars.png", gx::Vec2(0, h), gx::Vec2(0, 1), 1.0f);
    _blackBarBottom = QMUtils::createSpriteWithAnchor("tutorial_black_bars.png", gx::Vec2::ZERO, gx::Vec2(0, 0), 1.0f);
    _dim = QMUtils::createSpriteWithAnchor("tutorial_black_bars.png", gx::Vec2::ZERO, gx::Vec2(0, 0), 1.0f);
    if (!_blackBarTop || !_blackBarBottom || !_dim) return false;
    for (auto* bar : {_blackBarTop.get(), _blackBarBottom.get()}) {
        // Dividing by 5 makes the picture span the screen if it measures 5 by 5 points: a width of
        // 1000 gives a scale of 200. The dim below uses the same picture, stretched over the full
        // height.
        bar->setScaleX(w / 5);
        bar->setScaleY(_blackBarHeight / 5);
        bar->setVisible(false);
        _container->addChild(bar);
    }
    _dim->setScaleX(w / 5);
    _dim->setScaleY(h / 5);
    _dim->setVisible(false);
    // Starts at zero so that the first showDim fades in from nothing.
    _dim->setOpacity(0);
    _container->addChild(_dim.get());

    auto* listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The layer keeps the listener in _listeners, so callbacks holding the layer strongly would
    // form a cycle and it would never be freed.
    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    listener->onTouchBegan = [weak](gx::Touch* t, gx::Event* e) {
        auto self = weak.lock();
        return self ? self->onTouchBegan(t, e) : false;
    };
    listener->onTouchMoved = [weak](gx::Touch* t, gx::Event* e) {
        if (auto self = weak.lock()) self->onTouchMoved(t, e);
    };
    listener->onTouchEnded = [weak](gx::Touch* t, gx::Event* e) {
        if (auto self = weak.lock()) self->onTouchEnded(t, e);
    };
    listener->onTouchCancelled = [weak](gx::Touch* t, gx::Event* e) {
        if (auto self = weak.lock()) self->onTouchCancelled(t, e);
    };
    _listeners.push_back(QMUtils::addEventListenerWithSceneGraphPriorityShared(listener, shared_from_this()));
    return true;
}

// --- conversations ---------------------------------------------------------------

void TutorialLayer::startConversation(int conversation) {
    setVisible(true);
    _inactive = false;
    // The flag makes the switch happen once: a conversation started while another is still up does
    // not enable the listeners again. endConversation turns them off.
    if (!_listenersEnabled) {
        _listenersEnabled = true;
        QMUtils::setEventListenersEnabledShared(shared_from_this(), true);
    }
    // Step and last-step flag must be reset before the first step is shown, since
    // showNextCharacterBubble reads the step and only ever sets the flag to true.
    _conversationStep = 0;
    _isLastStep = false;
    _conversationId = conversation;
    showNextCharacterBubble();
    _conversationRunning = true;
}

void TutorialLayer::continueConversation() {
    // Taps that come while a step is still opening, or while the bubbles slide out, are ignored
    // here.
    if (!_bubblesShown || !_waitingForTap) return;
    if (_isLastStep) {
        hideCharacterBubbles();
        _waitingForTap = false;
        return;
    }
    // Cleared before the next step is shown, so a quick second tap cannot skip it; presentStep
    // sets it again after the opening.
    _waitingForTap = false;
    ++_conversationStep;
    showNextCharacterBubble();
}

// Starts the closing: the dim fades and both sides slide out together, and endConversation follows
// after the same time. _conversationRunning turns false at once, while _bubblesShown stays true
// until endConversation and so keeps the layer visible during the slide.
void TutorialLayer::hideCharacterBubbles() {
    hideDim();
    hideCharacterBubbleLeft(kSlideOut);
    hideCharacterBubbleRight(kSlideOut);
    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    runAction(gx::Sequence::create(gx::DelayTime::create(kSlideOut), gx::CallFunc::create([weak] {
                                       if (auto self = weak.lock()) self->endConversation();
                                   }),
                                   nullptr));
    SoundPlayer::getInstance()->playEffect("menu_popup_close-1.aifc", 1.0f);
    _conversationRunning = false;
}

// Finishes the closing after the slide. _bubblesShown is cleared before the event goes out, so
// handlers already see the bubbles as gone, and before hideIfIdle, which would otherwise keep the
// layer visible.
void TutorialLayer::endConversation() {
    // Handlers may drop the scene's last reference.
    auto keepAlive = shared_from_this();
    _bubblesShown = false;
    QMUtils::dispatchCustomEvent("TUTORIAL_BUBBLE_HIDDEN", this);
    // The slide-out has already let go of its nodes. Whatever is still set here is removed at
    // once, without a slide.
    for (auto* node : {&_leftPortrait, &_rightPortrait}) {
        if (*node) (*node)->removeFromParent();
        node->reset();
    }
    for (auto* bubble : {&_leftBubble, &_rightBubble}) {
        if (*bubble) (*bubble)->removeFromParent();
        bubble->reset();
    }
    if (_listenersEnabled) {
        _listenersEnabled = false;
        QMUtils::setEventListenersEnabledShared(shared_from_this(), false);
    }
    hideIfIdle();
}

// Works out what the current step shows and hands it to presentStep. The fields are reset first
// because a picture step sets neither text nor characters and must not inherit those of the step
// before.
void TutorialLayer::showNextCharacterBubble() {
    _bubbleText.clear();
    _pictureStep = false;
    _bubbleOnLeft = true;
    _leftCharacter = 0;
    _rightCharacter = 0;
    _dimOpacity = 0.3f;
    // A resource row is a conversation of one step: it marks itself as the last, so the next tap
    // closes it. Its characters stay 0, which makes presentStep send away any portraits still
    // standing.
    if (TutorialScript::isResourceRow(_conversationId) && _conversationStep == 0) {
        _pictureStep = true;
        // Must be set before showDim, which reads the opacity when it starts the fade.
        _dimOpacity = 0.6f;
        _isLastStep = true;
        showResourceRow(_conversationId);
        showDim();
    } else if (!applyScriptedStep()) {
        applyFallbackStep();
    }
    presentStep(0);
}

// Fills the step from the script. It returns false, with nothing changed, when the conversation is
// unknown or the step lies outside its lines, which includes a conversation with no lines; the
// caller then shows the fallback.
bool TutorialLayer::applyScriptedStep() {
    const TutorialScript::Conversation* conversation = TutorialScript::find(_conversationId);
    if (!conversation || _conversationStep < 0 || _conversationStep >= static_cast<int>(conversation->lines.size()))
        return false;
    const TutorialScript::Line& line = conversation->lines[_conversationStep];
    _bubbleText = TextManager::getInstance()->getText(line.textKey);
    _leftCharacter = conversation->leftCharacter;
    _rightCharacter = conversation->rightCharacter;
    _bubbleOnLeft = line.leftSpeaks;
    // With three lines the steps are 0, 1 and 2, and step 2 sets the flag.
    if (_conversationStep == static_cast<int>(conversation->lines.size()) - 1) _isLastStep = true;
    if (conversation->dim)
        showDim();
    else
        hideDim();
    return true;
}

// Stands in for a step the script does not have. It counts as the last step, so one tap ends the
// conversation rather than leaving the player stuck.
void TutorialLayer::applyFallbackStep() {
    _bubbleText = "I am error";
    _leftCharacter = 2;
    _rightCharacter = 0;
    _bubbleOnLeft = true;
    _isLastStep = true;
    hideDim();
}

// Lays out four rewards in a row, adds their amounts to the game data and queues the reveal. Each
// call grants again, so it must run once per conversation; showNextCharacterBubble calls it only
// at step 0.
void TutorialLayer::showResourceRow(int conversation) {
    static const char* const kIcons[4] = {"reslaboratoryIcon.png", "resPowerIcon.png", "resSmeltingIcon.png",
                                          "resWaterIcon.png"};
    auto data = GameData::getInstance();
    const float w = _screenSize.width;
    const float h = _screenSize.height;
    std::vector<std::shared_ptr<gx::Node>> shines;
    std::vector<std::shared_ptr<gx::Node>> revealed;
    for (int i = 0; i < 4; ++i) {
        // On a screen 1200 wide the four centres are at x = 300, 500, 700 and 900.
        const gx::Vec2 at((i + 1) * w / 6 + 100, h / 2);
        auto shine = QMUtils::createSpriteAtPosition("exp_star_shine.png", at);
        auto icon = QMUtils::createSpriteWithScale(kIcons[i], at, 0.5f);
        auto amountLabel = qm_node_allocator<gx::Label>::hold(gx::Label::createWithBMFont("double_font.fnt", "X0"));
        int amount = 0;
        // Conversation 90 gives the same stored amount for all four resources. The others draw one
        // amount per resource, with 2 as the second argument for conversation 89 and 1 otherwise.
        if (conversation == 90)
            amount = QMNSUD::getInteger(QMNSUD::getInstance(), "ACTIVITY_RESOURCE");
        else
            amount = data->randomPlantReward(i, conversation == 89 ? 2 : 1);
        // The amounts are granted with the step, before the reveal ends.
        switch (i) {
        case 0:
            data->addLaboratoryAmount(amount);
            break;
        case 1:
            data->addPowerAmount(amount);
            break;
        case 2:
            data->addSmeltingAmount(amount);
            break;
        default:
            data->addWaterAmount(amount);
            break;
        }
        if (shine) {
            shine->setTag(kFirstShineTag + i);
            // Nearly zero, so the shine is as good as unseen until the reveal scales it up to 1.
            shine->setScale(0.01f);
            shine->runAction(gx::RepeatForever::create(gx::RotateBy::create(0.5f, 30)));
            _highlightContainer->addChild(shine.get());
            shines.push_back(shine);
        }
        if (icon) {
            // Icon and amount take neighbouring tags: i = 1 uses offsets 2 and 3, i = 2 uses 4 and
            // 5. The reveal relies on this pairing to show both.
            icon->setTag(kFirstRewardTag + 2 * i);
            icon->setVisible(false);
            _highlightContainer->addChild(icon.get());
        }
        if (amountLabel) {
            amountLabel->setTag(kFirstRewardTag + 2 * i + 1);
            amountLabel->setColor(gx::Color3B::YELLOW);
            amountLabel->setString(formatString("X%d", amount));
            amountLabel->setPosition(at + gx::Vec2(0, -30));
            amountLabel->setScale(0.4f);
            amountLabel->setVisible(false);
            _highlightContainer->addChild(amountLabel.get());
        }
    }
    // One shine grows every 0.3 s; its icon and amount appear when it has.
    std::vector<gx::FiniteTimeAction*> reveal;
    // The callbacks keep no node, only the weak container, and look the children up by tag when
    // they run. A picture that was never made or has been cleared meanwhile is just passed over.
    std::weak_ptr<gx::Node> container = _highlightContainer;
    for (int i = 0; i < 4; ++i) {
        reveal.push_back(gx::CallFunc::create([container, i] {
            auto holder = container.lock();
            if (!holder) return;
            if (auto* shine = holder->getChildByTag(kFirstShineTag + i)) shine->runAction(gx::ScaleTo::create(0.3f, 1));
        }));
        // The four waits run one after another, so the last icon appears after 4 x 0.3 = 1.2 s.
        // presentStep accepts a tap after 0.5 s, so the player need not watch it all.
        reveal.push_back(gx::DelayTime::create(0.3f));
        reveal.push_back(gx::CallFunc::create([container, i] {
            auto holder = container.lock();
            if (!holder) return;
            for (int tag : {kFirstRewardTag + 2 * i, kFirstRewardTag + 2 * i + 1})
                if (auto* node = holder->getChildByTag(tag)) node->setVisible(true);
        }));
    }
    _highlightContainer->runAction(gx::Sequence::create(reveal));
}

// --- presentation -----------------------------------------------------------------

std::shared_ptr<gx::Sprite> TutorialLayer::buildPortrait(int code, bool right) {
    // Two nested nodes keep the movements apart: the holder slides across the screen while the
    // body is mirrored and sways. Stopping the holder's actions therefore does not stop the sway.
    auto holder = emptySprite();
    auto body = emptySprite();
    if (!holder || !body) return nullptr;
    holder->addChild(body.get());
    // Codes 1 and 2 share one body and differ by the face laid over it. Code 4 has its own
    // picture, and any other code, such as 3, gets the remaining one. A missing picture is left
    // out and the portrait is still built.
    const char* picture = (code == 1 || code == 2) ? "tutorial_character_1.png"
                          : code == 4              ? "tutorial_character_3.png"
                                                   : "tutorial_character_2.png";
    if (auto sprite = QMUtils::createSpriteWithAnchor(picture, gx::Vec2::ZERO, gx::Vec2(0.5f, 0), 1.0f))
        body->addChild(sprite.get());
    if (code == 1 || code == 2) {
        const char* face = code == 1 ? "tutorial_character_1_face_1.png" : "tutorial_character_1_face_2.png";
        if (auto sprite = QMUtils::createSpriteWithAnchor(face, gx::Vec2::ZERO, gx::Vec2(0.5f, 0), 1.0f))
            body->addChild(sprite.get());
    }
    // Only the body is flipped, so the holder's positions stay in plain screen coordinates.
    if (right) body->setScaleX(-1);
    const float w = _screenSize.width;
    holder->setPosition(right ? gx::Vec2(w + 500, -100) : gx::Vec2(-500, -100));
    holder->runAction(
        gx::EaseSineInOut::create(gx::MoveTo::create(1.0f, right ? gx::Vec2(w - 150, 0) : gx::Vec2(150, 0))));
    if (code != 4) {
        const float u = unitRandom();
        // Seconds for half a swing. A draw of 0.2 gives 3.9 on the right and 4.2 on the left, so
        // two portraits on screen drift out of step. Code 4 stands still.
        const float t = right ? 3.5f + 2 * u : 4 + u;
        body->runAction(gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::SkewTo::create(t, 1.5f, 0)),
                                 gx::EaseSineInOut::create(gx::SkewTo::create(t, -1.5f, 0)), nullptr)));
    }
    _container->addChild(holder.get());
    return holder;
}

// Brings the screen in line with the step's fields. The old bubbles shrink away, portraits enter
// or leave, and either a picture wait or a new bubble sets _waitingForTap at its end. The step
// event goes out last, when the new bubble is already stored, and before its animation has played.
void TutorialLayer::presentStep(float startDelay) {
    _bubblesShown = true;
    for (auto* bubble : {&_rightBubble, &_leftBubble}) {
        if (!*bubble) continue;
        (*bubble)->stopAllActions();
        (*bubble)->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.15f, 0.3f)),
                                                  gx::RemoveSelf::create(), nullptr));
        // The reference is dropped at once while the node, still a child of the layer, shrinks and
        // removes itself. The slot is then free for the new bubble.
        bubble->reset();
    }
    // A portrait stays across steps. It is built only when its side is empty and the code is not
    // 0, and leaves only when the code becomes 0, so it does not slide in anew at each line.
    if (_leftCharacter == 0 && _leftPortrait)
        hideCharacterBubbleLeft(kSlideOut);
    else if (_leftCharacter != 0 && !_leftPortrait)
        _leftPortrait = buildPortrait(_leftCharacter, false);
    if (_rightCharacter == 0 && _rightPortrait)
        hideCharacterBubbleRight(kSlideOut);
    else if (_rightCharacter != 0 && !_rightPortrait)
        _rightPortrait = buildPortrait(_rightCharacter, true);

    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    auto armTap = gx::CallFunc::create([weak] {
        if (auto self = weak.lock()) self->_waitingForTap = true;
    });
    if (_pictureStep) {
        const float wait = startDelay + (_conversationStep == 0 ? 0.5f : 0.1f);
        runAction(gx::Sequence::create(gx::DelayTime::create(wait), armTap, nullptr));
    } else {
        const float w = _screenSize.width;
        const float h = _screenSize.height;
        const int speaker = _bubbleOnLeft ? _leftCharacter : _rightCharacter;
        // Character 3 has its bubble lower: on a screen 640 high at 192 instead of 320.
        const float y = (speaker == 3 ? 0.3f : 0.5f) * h;
        auto bubble = TutorialBubble::create(_bubbleOnLeft ? 0 : 1);
        if (bubble) {
            bubble->setPosition(_bubbleOnLeft ? gx::Vec2(350, y) : gx::Vec2(w - 350, y));
            bubble->setScale(0);
            bubble->setText(_bubbleText);
            addChild(bubble.get());
            (_bubbleOnLeft ? _leftBubble : _rightBubble) = bubble;
            // The first bubble waits longer, as the portraits need a second to slide in. With no
            // start delay a tap counts after 0.8 + 0.45 + 0.1 = 1.35 s on the first step and after
            // 0.75 s on later ones.
            const float wait = startDelay + (_conversationStep == 0 ? 0.8f : 0.2f);
            bubble->runAction(gx::Sequence::create(gx::DelayTime::create(wait), gx::CallFunc::create([] {
                                                       SoundPlayer::getInstance()->playEffect(
                                                           "tutorial_bubble_show_02.aifc", 0.6f);
                                                   }),
                                                   gx::EaseBackOut::create(gx::ScaleTo::create(0.45f, 1.0f)),
                                                   gx::DelayTime::create(0.1f), armTap, nullptr));
        } else {
            // Without its frames the step still takes its tap.
            runAction(gx::Sequence::create(gx::DelayTime::create(startDelay + 0.1f), armTap, nullptr));
        }
    }
    QMUtils::dispatchCustomEvent("TUTORIAL_STEP_CHANGED", this);
}

// Sends the left side off the screen. Stopping the actions first ends an unfinished entry, and for
// the bubble also the sequence that would set _waitingForTap. Both references are released right
// away, so presentStep sees an empty side while the old nodes are still sliding out.
void TutorialLayer::hideCharacterBubbleLeft(float duration) {
    if (_leftPortrait) {
        _leftPortrait->stopAllActions();
        _leftPortrait->runAction(
            gx::Sequence::create(gx::EaseSineIn::create(gx::MoveTo::create(duration, gx::Vec2(-800, -200))),
                                 gx::RemoveSelf::create(), nullptr));
        _leftPortrait.reset();
    }
    if (_leftBubble) {
        _leftBubble->stopAllActions();
        // The bubble sinks 100 points on its way out, from 320 to 220 for example.
        const float y = _leftBubble->getPositionY() - 100;
        _leftBubble->runAction(
            gx::Sequence::create(gx::EaseSineIn::create(gx::MoveTo::create(duration, gx::Vec2(-500, y))),
                                 gx::RemoveSelf::create(), nullptr));
        _leftBubble.reset();
    }
}

// Mirrors the left side, with targets counted from the right edge of the screen.
void TutorialLayer::hideCharacterBubbleRight(float duration) {
    const float w = _screenSize.width;
    if (_rightPortrait) {
        _rightPortrait->stopAllActions();
        _rightPortrait->runAction(
            gx::Sequence::create(gx::EaseSineIn::create(gx::MoveTo::create(duration, gx::Vec2(w + 800, -200))),
                                 gx::RemoveSelf::create(), nullptr));
        _rightPortrait.reset();
    }
    if (_rightBubble) {
        _rightBubble->stopAllActions();
        const float y = _rightBubble->getPositionY() - 100;
        _rightBubble->runAction(
            gx::Sequence::create(gx::EaseSineIn::create(gx::MoveTo::create(duration, gx::Vec2(w + 500, y))),
                                 gx::RemoveSelf::create(), nullptr));
        _rightBubble.reset();
    }
}

// --- touches ---------------------------------------------------------------------

gx::Vec2 TutorialLayer::touchLocation(gx::Touch* touch) const {
    return gx::Director::getInstance()->convertToGL(touch->getLocationInView());
}

bool TutorialLayer::onTouchBegan(gx::Touch* touch, gx::Event*) {
    if (_inactive) return false;
    // The step event is sent from within continueConversation, and a handler could let go of the
    // layer, which is still used below.
    auto keepAlive = shared_from_this();
    continueConversation();
    auto record = TouchPointInfo::create(touchLocation(touch));
    if (record) {
        // The record keeps the touch pointer only to recognise the same touch later; moves and
        // removals compare by it.
        record->touch = touch;
        _touches.push_back(record);
    }
    return true;
}

void TutorialLayer::onTouchMoved(gx::Touch* touch, gx::Event*) {
    // A touch without a record, because none could be made, is ignored.
    for (auto& record : _touches)
        if (record->touch == touch) {
            record->currentPosition = touchLocation(touch);
            return;
        }
}

void TutorialLayer::onTouchEnded(gx::Touch* touch, gx::Event*) {
    if (!_inactive) removeTouch(touch);
}

void TutorialLayer::onTouchCancelled(gx::Touch* touch, gx::Event*) {
    // Unlike an ended touch, a cancelled one is dropped whether or not the layer is active.
    removeTouch(touch);
}

void TutorialLayer::removeTouch(gx::Touch* touch) {
    auto it = std::find_if(_touches.begin(), _touches.end(),
                           [touch](const std::shared_ptr<TouchPointInfo>& r) { return r->touch == touch; });
    // An unknown touch changes nothing.
    if (it != _touches.end()) _touches.erase(it);
}

// --- visibility ------------------------------------------------------------------

void TutorialLayer::hideIfIdle() {
    // The arrow and the tap hint have no flag of their own; being a child of the container is what
    // marks them as showing. Every other part is tracked by a flag, and a single one still showing
    // keeps the layer visible. Code that takes a part away should clear its flag first and then
    // call this.
    const bool arrow = _container && _container->getChildByTag(kArrowTag);
    const bool tapHint = _container && _container->getChildByTag(kTapHintTag);
    if (_dimHidden && !_bubblesShown && !_taskListShown && _blackBarsHidden && !arrow && !tapHint && !_dragFingerShown)
        setVisible(false);
}

void TutorialLayer::removeChildWithTag(int tag) {
    // Looks only at direct children of the container, and a tag that is not there is ignored.
    if (auto* child = _container->getChildByTag(tag)) child->removeFromParent();
}

void TutorialLayer::setChildVisibleWithTag(int tag, bool visible) {
    if (auto* child = _container->getChildByTag(tag)) child->setVisible(visible);
}

void TutorialLayer::clearHighlightContainer() {
    // Empties the holder but keeps it, so later reward rows can be added to it.
    if (auto* holder = getChildByTag(kHighlightTag)) holder->removeAllChildren();
}

void TutorialLayer::showDim() {
    // While the dim is up a second call does nothing, so a changed _dimOpacity takes effect only
    // after hideDim.
    if (_dimShown) return;
    _dimShown = true;
    _dim->setVisible(true);
    // Cancels a fade-out still running. Its callback would otherwise hide the dim just after it
    // was asked for again.
    _dim->stopAllActions();
    // The product is cut to a whole number: 0.3 gives 76 and 0.6 gives 153.
    _dim->runAction(gx::FadeTo::create(0.2f, static_cast<unsigned char>(static_cast<int>(_dimOpacity * 255))));
    _dimHidden = false;
}

// _dimShown falls at once, but _dimHidden rises only when the 0.2 s fade is over. Until then
// hideIfIdle keeps the layer visible, and the callback calls it again in case the dim was the last
// thing showing.
void TutorialLayer::hideDim() {
    if (!_dimShown) return;
    _dimShown = false;
    _dim->stopAllActions();
    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    _dim->runAction(gx::Sequence::create(gx::FadeTo::create(0.2f, 0), gx::CallFunc::create([weak] {
                                             auto self = weak.lock();
                                             if (!self) return;
                                             self->_dim->setVisible(false);
                                             self->_dimHidden = true;
                                             self->hideIfIdle();
                                         }),
                                         nullptr));
}
