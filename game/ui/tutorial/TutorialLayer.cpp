/*
 * Runs the tutorial overlay: conversations with portraits and bubbles, reward and machine reveals,
 * pointers, a dim, cinematic bars and a task list. startConversation sets the current step,
 * showNextCharacterBubble turns it into fields such as text, speakers and dim, and presentStep
 * draws them. The step's animation arms _waitingForTap, after which a touch leads through
 * continueConversation to the next step or to the closing. Pointers, bars and task list are shown
 * independently of the talk, and hideIfIdle hides the layer once the parts it checks are gone.
 * Callbacks hold the layer weakly and do nothing after its end.
 */
#include "game/ui/tutorial/TutorialLayer.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/Touch.h"
#include "engine/text/Label.h"
#include "game/ui/tutorial/BalancedWrap.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameSettings.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/data/save/GameData.h"
#include "game/core/shell/QMNSUD.h"
#include "game/services/analytics/AnalyticsBridge.h"
#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/GameUtils.h"
#include "game/catalogues/kiosk/MachineInfo.h"
#include "game/services/online/BlackMarkeData.h"
#include "game/services/online/GameDataNew.h"
#include "game/ui/tutorial/TutorialScript.h"
#include "game/ui/widgets/TouchPointInfo.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

constexpr const char* kEmptyFrame = "empty_general_hud.png";
// The slide-out of portraits and bubbles and the wait before endConversation share this time, so
// the closing event goes out when the slides are done.
constexpr float kSlideOut = 0.35f;

std::shared_ptr<gx::Sprite> tutorialEmptySprite() {
    return QMUtils::createSpriteWithAnchor(kEmptyFrame, gx::Vec2::ZERO, gx::Vec2(0, 0), 1.0f);
}

// The returned pointer does not own the sprite: the parent keeps it alive, so the pointer must not
// be used after the piece has been removed. It is null when the picture cannot be made, which
// callers have to test.
gx::Node* addSpriteTo(gx::Node* parent, const char* frame, const gx::Vec2& position, const gx::Vec2& anchor, float sx,
                      float sy) {
    auto sprite = QMUtils::createSpriteWithAnchor(frame, position, anchor, 1.0f);
    if (!sprite) return nullptr;
    sprite->setScaleX(sx);
    sprite->setScaleY(sy);
    parent->addChild(sprite.get());
    return sprite.get();
}

// The layer's container: the dim and the portraits at 0, the cinematic bars
// over them and the pointers over everything.
constexpr int kBarsZ = 2;
constexpr int kPointersZ = 3;

// Shifts a box measured from a node's own origin to where it lies when the node stands at `at`,
// unscaled and unturned. A local box at (-80, 40) placed at (350, 300) starts at (270, 340) and
// keeps its size.
gx::Rect boxAt(const gx::Vec2& at, const gx::Rect& local) {
    return gx::Rect(at.x + local.getMinX(), at.y + local.getMinY(), local.size.width, local.size.height);
}

// Boxes that only touch count as apart: one ending at x 100 and one beginning at x 100 do not
// overlap. An empty box at the origin stands for a missing figure, and a box inside the screen is
// apart from it.
bool apart(const gx::Rect& a, const gx::Rect& b) {
    return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMaxY() <= b.getMinY() ||
           b.getMaxY() <= a.getMinY();
}

bool insideRect(const gx::Rect& box, const gx::Rect& room) {
    return box.getMinX() >= room.getMinX() && box.getMaxX() <= room.getMaxX() && box.getMinY() >= room.getMinY() &&
           box.getMaxY() <= room.getMaxY();
}

// The pictures draw a speaker's head in the top third of the figure.
gx::Rect headOf(const gx::Rect& figure) {
    // A missing figure has no head either. Otherwise a figure 300 high standing at y 100 has its
    // head from y 300 to 400.
    if (figure.size.width <= 0) return gx::Rect();
    return gx::Rect(figure.getMinX(), figure.getMinY() + figure.size.height * 2 / 3, figure.size.width,
                    figure.size.height / 3);
}

// The nearest point to `spot`, on a grid of a few points reaching as far as
// `reach` each way, that `fits`; false when none does.
bool nearestFitting(const gx::Vec2& spot, const gx::Size& reach, const std::function<bool(const gx::Vec2&)>& fits,
                    gx::Vec2* nearest) {
    // The grid starts at minus the reach, so it contains the spot itself only when the reach is a
    // multiple of 4. For a reach of 1024 x 768 it has 513 x 385 points, nearly 200,000, which is
    // why the step is not finer and `fits` should stay cheap.
    constexpr float kStep = 4;
    bool found = false;
    float bestDistance = 0;
    for (float dy = -reach.height; dy <= reach.height; dy += kStep)
        for (float dx = -reach.width; dx <= reach.width; dx += kStep) {
            const float distance = dx * dx + dy * dy;
            // The distance is compared before `fits` is asked, so places further away than the
            // best one cost next to nothing. At equal distance the first one found stays, which is
            // the lower one and then the one further left.
            if (found && distance >= bestDistance) continue;
            const gx::Vec2 at(spot.x + dx, spot.y + dy);
            if (!fits(at)) continue;
            found = true;
            *nearest = at;
            bestDistance = distance;
        }
    // When nothing fits, `nearest` has not been written, so a caller may preset it with its own
    // fallback, as bubbleSpotOffHeads does.
    return found;
}

} // namespace

// --- speech bubble -------------------------------------------------------------

std::shared_ptr<TutorialBubble> TutorialBubble::create(int side) {
    auto* object = new (std::nothrow) qm_node_allocator<TutorialBubble>();
    if (!object) return nullptr;
    auto bubble = qm_node_allocator<TutorialBubble>::wrap(object);
    object->retain();
    object->autorelease();
    if (!bubble->initWithSpriteFrameName(kEmptyFrame)) return nullptr;
    if (!bubble->initWithSide(side)) return nullptr;
    return bubble;
}

// The bubble's own position is by its spike, not in the middle of the body: for side 0 the body's
// centre lies 166 to the right and the hanging spike 164 back from there, so the spike's middle is
// at x 2. Scaling the bubble up from 0 therefore makes it grow out of the spike.
gx::Vec2 TutorialBubble::bodyCentre() const {
    // The body's bottom stays where the spike hangs from; a shorter body
    // keeps its bottom and lowers its top.
    return gx::Vec2(_side == 0 ? 166.0f : -166.0f, kBodyBottom + _bodyHeight / 2);
}

// Moves and stretches the pieces after _bodyHeight has changed. The top and bottom edges only
// move, while the sides and the fill are stretched too. The spike is not touched, so a caller
// follows this with hangSpikeUnderBody.
void TutorialBubble::layOutBody() {
    const gx::Vec2 c = bodyCentre();
    const float half = _bodyHeight / 2;
    // The side pictures are the body's height plus the two edges', their
    // ends the rounded corners.
    const float sideScale = (_bodyHeight + 2 * kEdge) / (kFullBodyHeight + 2 * kEdge);
    // A piece whose picture could not be made is null and is skipped, here and for the other
    // pieces.
    if (_leftEdge) {
        _leftEdge->setPosition(c + gx::Vec2(-245, 0));
        _leftEdge->setScaleY(sideScale);
    }
    if (_rightEdge) {
        _rightEdge->setPosition(c + gx::Vec2(245, 0));
        _rightEdge->setScaleY(sideScale);
    }
    if (_topEdge) _topEdge->setPosition(c + gx::Vec2(0, half));
    if (_bottomEdge) _bottomEdge->setPosition(c + gx::Vec2(0, -half));
    if (_fill) {
        _fill->setPosition(c);
        _fill->setScaleY(6.3333335f * _bodyHeight / kFullBodyHeight);
    }
    _content->setPosition(c);
}

// Measures the frame in the bubble's own space at full size. The bubble's own scale does not
// enter, so the result also holds while the bubble waits at scale 0. Without the spike it is the
// body with its rim.
gx::Rect TutorialBubble::frameBox(bool withSpike) const {
    gx::Rect box;
    bool first = true;
    if (_frameNode)
        for (gx::Node* piece : _frameNode->getChildren()) {
            if (!withSpike && piece == _spike) continue;
            const gx::Rect pieceBox = piece->getBoundingBox();
            // The first piece replaces the empty box instead of being joined to it: a union with
            // an empty box at the origin could stretch the result to include that point.
            box = first ? pieceBox : box.unionWithRect(pieceBox);
            first = false;
        }
    return box;
}

bool TutorialBubble::initWithSide(int side) {
    // Every value but 0 means the right side. The side has to be set before bodyCentre is asked
    // for, because the centre's x depends on it.
    _side = side == 0 ? 0 : 1;
    _spikeOnLeft = _side == 0;
    setAnchorPoint(gx::Vec2(0, 0));
    _frameNode = tutorialEmptySprite();
    _content = tutorialEmptySprite();
    if (!_frameNode || !_content) return false;
    addChild(_frameNode);
    const gx::Vec2 c = bodyCentre();
    _content->setPosition(c);
    addChild(_content);
    gx::Node* frame = _frameNode.get();
    const float stretchX = 16.333333f;
    // The side edges stand 245 to either side of the centre and leave a body 490 wide between
    // them, the width setText wraps its lines to.
    _leftEdge = addSpriteTo(frame, "tutorial_bubble_left_edge.png", c + gx::Vec2(-245, 0), gx::Vec2(1, 0.5f), 1, 1);
    _rightEdge = addSpriteTo(frame, "tutorial_bubble_right_edge.png", c + gx::Vec2(245, 0), gx::Vec2(0, 0.5f), 1, 1);
    _topEdge = addSpriteTo(frame, "tutorial_bubble_top_edge.png", c + gx::Vec2(0, 95), gx::Vec2(0.5f, 0), stretchX, 1);
    _bottomEdge =
        addSpriteTo(frame, "tutorial_bubble_bottom_edge.png", c + gx::Vec2(0, -95), gx::Vec2(0.5f, 1), stretchX, 1);
    _fill = addSpriteTo(frame, "tutorial_bubble_fill.png", c, gx::Vec2(0.5f, 0.5f), stretchX, 6.3333335f);
    hangSpikeUnderBody();
    return true;
}

void TutorialBubble::hangSpikeUnderBody() {
    // The spike is built anew rather than moved, because pointSpikeAt may have replaced it with a
    // turned one or with the other picture. Afterwards it hangs straight, or is null when its
    // picture cannot be made.
    if (_spike) _spike->removeFromParent();
    const gx::Vec2 c = bodyCentre();
    // Its top nine points under the body's bottom edge, into which the
    // picture's base reaches.
    const float y = -(_bodyHeight / 2 + 9);
    if (_side == 0)
        _spike = addSpriteTo(_frameNode.get(), "tutorial_bubble_spike_left.png", c + gx::Vec2(-164, y),
                             gx::Vec2(0.5f, 1), 1, 1);
    else
        _spike = addSpriteTo(_frameNode.get(), "tutorial_bubble_spike_right.png", c + gx::Vec2(164, y),
                             gx::Vec2(0.5f, 1), 1, 1);
}

// `head` is given in the bubble's own space. The side on which the head is furthest outside the
// body gets the spike, and a tie between beside and below leaves it hanging. With a body from x
// -80 to 410 and y 60 to 250, a head at (-200, 20) is 120 beside and 40 below, so the spike moves
// to the left side.
void TutorialBubble::pointSpikeAt(const gx::Vec2& head) {
    hangSpikeUnderBody();
    if (!_spike) return;
    const gx::Rect body = frameBox(false);
    const float beside = head.x < body.getMinX()   ? body.getMinX() - head.x
                         : head.x > body.getMaxX() ? head.x - body.getMaxX()
                                                   : 0;
    const float below = std::max(0.0f, body.getMinY() - head.y);
    const float above = std::max(0.0f, head.y - body.getMaxY());
    // The spike's top joins the body three points inside its outer edge, as
    // it does under the body; it stays clear of the rounded corners.
    constexpr float kJoin = 3;
    // Kept free at both ends of a side, so the body has to measure at least 2 x 34 = 68 each way;
    // with less, the std::clamp calls below would get a lower bound above the upper one.
    constexpr float kCornerClear = 34;
    if (above > beside && above > below) {
        // A bubble under its speaker's head (moved off what the lesson
        // shows): the spike, turned half a turn, rises from the top towards
        // the head. Each picture leans to one side; turned over, the one
        // that hangs leaning away from the head rises leaning towards it.
        const float x = std::clamp(head.x, body.getMinX() + kCornerClear, body.getMaxX() - kCornerClear);
        const bool headRight = head.x > x;
        _spike->removeFromParent();
        _spike = addSpriteTo(_frameNode.get(),
                             headRight ? "tutorial_bubble_spike_left.png" : "tutorial_bubble_spike_right.png",
                             gx::Vec2(x, body.getMaxY() - kJoin), gx::Vec2(0.5f, 1), 1, 1);
        if (_spike) _spike->setRotation(180.0f);
        return;
    }
    // This also ends the call for a head inside the body, where all distances are 0: the spike
    // stays under the body.
    if (beside <= below) return;
    const bool left = head.x < body.getMinX();
    const float y = std::clamp(head.y, body.getMinY() + kCornerClear, body.getMaxY() - kCornerClear);
    // Turned a quarter towards the head, each spike picture leans to one
    // side: the one that leans towards the head's height is taken.
    const bool headBelow = head.y < y;
    // A head to the left and below takes the right picture, left and above the left one, right and
    // below the left one, right and above the right one. A head level with the spike's allowed
    // range equals y and counts as not below.
    const char* frame = left == headBelow ? "tutorial_bubble_spike_right.png" : "tutorial_bubble_spike_left.png";
    _spike->removeFromParent();
    _spike = addSpriteTo(_frameNode.get(), frame, gx::Vec2(left ? body.getMinX() + kJoin : body.getMaxX() - kJoin, y),
                         gx::Vec2(0.5f, 1), 1, 1);
    // The spike is drawn with its tip down and turns clockwise for positive angles, so 90 points
    // it left and -90 points it right.
    if (_spike) _spike->setRotation(left ? 90.0f : -90.0f);
}

// Returns the text with line breaks already in it, chosen by wrapBalanced. When no measuring label
// can be made the text comes back unbroken, and the container that draws it does the wrapping.
std::string TutorialBubble::balancedLines(const std::string& text, float scale, float lineWidth) {
    // Measured with a label in the bubble's font at the size it is drawn.
    std::unique_ptr<gx::Label, void (*)(gx::Label*)> ruler(
        gx::Label::createWithTTF("", TextContainer::kFontFile, TextContainer::fontSizeForScale(scale)),
        [](gx::Label* label) {
            if (label) label->release();
        });
    if (!ruler) return text;
    // Balances the release in the deleter above. Without it the deleter would give up a reference
    // this function does not hold.
    ruler->retain();
    // The balancing halves its range until it is a point wide, 9 rounds for a line of 480, and
    // measures many of the same strings again in each round. The map saves setting the label's
    // text for a string already measured.
    std::map<std::string, float> measured;
    auto widthOf = [&](const std::string& line) {
        auto found = measured.find(line);
        if (found != measured.end()) return found->second;
        ruler->setString(line);
        const float width = ruler->getContentSize().width;
        measured.emplace(line, width);
        return width;
    };
    std::string joined;
    for (const std::string& line : wrapBalanced(text, lineWidth, widthOf)) {
        if (!joined.empty()) joined += '\n';
        joined += line;
    }
    return joined;
}

void TutorialBubble::setText(const std::string& text) {
    _content->removeAllChildren();
    // Back to the full body first, so that an empty text leaves a full-height bubble and not the
    // height of the text before it.
    _bodyHeight = kFullBodyHeight;
    layOutBody();
    hangSpikeUnderBody();
    if (text.empty()) return;
    const std::string language = GameSettings::getInstance()->getLanguage();
    std::shared_ptr<TextContainer> label;
    // Korean and Japanese leave the line breaks to the container, at a maximum of 560. For the
    // other languages the lines are chosen beforehand, and the container gets the same scale and
    // the same 490 they were measured for.
    if (language == "ko" || language == "ja")
        label = TextContainer::createWithMaxWidth(text, 10, false, 0.5f, 560);
    else
        label = TextContainer::createMultiline(balancedLines(text, 0.5f, 490), 10, false, 1, 1, 0.5f, 490);
    if (!label) return;
    label->setPosition(gx::Vec2::ZERO);
    _content->addChild(label.get());
    // A body much taller than its lines reads as an empty box and crowds
    // the talk's room between the bars: it shrinks to its text with a
    // margin, never under a short line's height nor over the full body.
    const float textHeight = label->getTextHeight() * label->getScale();
    _bodyHeight = std::clamp(textHeight + 2 * kTextMargin, kShortestBody, kFullBodyHeight);
    // The height is known only now, so the pieces are placed a second time, and the spike after
    // them because it hangs from the new bottom edge.
    layOutBody();
    hangSpikeUnderBody();
}

// --- creation ------------------------------------------------------------------

std::shared_ptr<TutorialLayer> TutorialLayer::create() {
    return qm_node_allocator<TutorialLayer>::create();
}

// The returned function holds the layer weakly: whoever stores it does not keep the layer alive,
// and calling it after the layer is gone does nothing.
std::function<void(int)> TutorialLayer::conversationStarter() {
    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    return [weak](int conversation) {
        if (auto layer = weak.lock()) layer->startConversation(conversation);
    };
}

bool TutorialLayer::init() {
    if (!gx::Node::init()) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _listenersEnabled = false;
    setContentSize(getScreenSizeTimesUIScale());
    _blackBarsHidden = true;
    _dimHidden = true;
    // While this is set onTouchBegan refuses touches, so they reach what lies below until the
    // first conversation starts.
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

    // Reward pictures get a container of their own, so clearHighlightContainer can empty it
    // without touching portraits, bars or pointers. It is added after the main container and so is
    // drawn over the dim. Bubbles are added to the layer later still and come out on top.
    _highlightContainer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_highlightContainer) return false;
    _highlightContainer->setAnchorPoint(gx::Vec2(0, 0));
    _highlightContainer->setTag(kHighlightTag);
    addChild(_highlightContainer);

    const float w = _screenSize.width;
    const float h = _screenSize.height;
    _blackBarTop = QMUtils::createSpriteWithAnchor("tutorial_black_bars.png", gx::Vec2(0, h), gx::Vec2(0, 1), 1.0f);
    _blackBarBottom = QMUtils::createSpriteWithAnchor("tutorial_black_bars.png", gx::Vec2::ZERO, gx::Vec2(0, 0), 1.0f);
    _dim = QMUtils::createSpriteWithAnchor("tutorial_black_bars.png", gx::Vec2::ZERO, gx::Vec2(0, 0), 1.0f);
    if (!_blackBarTop || !_blackBarBottom || !_dim) return false;
    // The bars and the dim are black whatever the picture's own colour.
    for (auto* sprite : {_blackBarTop.get(), _blackBarBottom.get(), _dim.get()}) sprite->setColor(gx::Color3B::BLACK);
    // The bars frame the talk like a film's: drawn over the portraits, so a
    // speaker rises from behind the bottom one instead of standing on it;
    // the pointers that show a button stay over them.
    for (auto* bar : {_blackBarTop.get(), _blackBarBottom.get()}) {
        // The picture is stretched as one of 5 x 5 points: a screen 1024 wide gives a scale of
        // 204.8.
        bar->setScaleX(w / 5);
        bar->setScaleY(_blackBarHeight / 5);
        bar->setVisible(false);
        _container->addChild(bar, kBarsZ);
    }
    _dim->setScaleX(w / 5);
    _dim->setScaleY(h / 5);
    _dim->setVisible(false);
    _dim->setOpacity(0);
    _container->addChild(_dim.get());

    auto* listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The layer keeps its listener, so a listener holding the layer strongly would close a circle
    // and neither would be freed.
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
    if (!_listenersEnabled) {
        _listenersEnabled = true;
        QMUtils::setEventListenersEnabledShared(shared_from_this(), true);
    }
    // Makes a closing that is still waiting for its delay stale: its endConversation finds another
    // serial and leaves the new bubbles and the touch listener alone.
    ++_conversationSerial;
    _conversationStep = 0;
    _isLastStep = false;
    _conversationId = conversation;
    showNextCharacterBubble();
    // Set only after the first step has been presented, so a handler of TUTORIAL_STEP_CHANGED that
    // runs inside the call above still sees the old value.
    _conversationRunning = true;
}

void TutorialLayer::continueConversation() {
    // A touch counts only once the step has armed it, so tapping during an entry animation skips
    // nothing. The flag is cleared on every path that goes on, and a second tap during the closing
    // is ignored too.
    if (!_bubblesShown || !_waitingForTap) return;
    if (_isLastStep) {
        hideCharacterBubbles();
        _waitingForTap = false;
        return;
    }
    _waitingForTap = false;
    ++_conversationStep;
    showNextCharacterBubble();
}

void TutorialLayer::hideCharacterBubbles() {
    hideDim();
    hideCharacterBubbleLeft(kSlideOut);
    hideCharacterBubbleRight(kSlideOut);
    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    // The serial is taken at the time of closing. If this conversation has serial 3 and another
    // starts within the 0.35 s, the delayed call comes with 3 while the layer is at 4.
    const unsigned serial = _conversationSerial;
    runAction(gx::Sequence::create(gx::DelayTime::create(kSlideOut), gx::CallFunc::create([weak, serial] {
                                       if (auto self = weak.lock()) self->endConversation(serial);
                                   }),
                                   nullptr));
    SoundPlayer::getInstance()->playEffect("menu_popup_close-1.aifc", 1.0f);
    _conversationRunning = false;
}

void TutorialLayer::endConversation(unsigned serial) {
    // Handlers may drop the scene's last reference.
    auto keepAlive = shared_from_this();
    // The ended conversation's portraits and bubbles slid away and removed
    // themselves; whatever stands now belongs to a conversation started since
    // (during the closing or inside the dispatch below) and stays.
    if (serial == _conversationSerial) _bubblesShown = false;
    // Sent for a stale closing too, so listeners hear of the end of each conversation that was
    // closed. A handler may start the next conversation right here, which is why the serial is
    // compared again afterwards.
    QMUtils::dispatchCustomEvent("TUTORIAL_BUBBLE_HIDDEN", this);
    if (serial != _conversationSerial) return;
    // Reached only when no new conversation has begun. Disabling the listener earlier would leave
    // a conversation started by the handler without its taps.
    if (_listenersEnabled) {
        _listenersEnabled = false;
        QMUtils::setEventListenersEnabledShared(shared_from_this(), false);
    }
    hideIfIdle();
}

// Resets what describes a step before one of the branches fills it in, so nothing of the previous
// step's text, speakers or dim carries over. A reward is tried first, then the script, then the
// fallback line.
void TutorialLayer::showNextCharacterBubble() {
    _bubbleText.clear();
    _pictureStep = false;
    _dimWithBubble = false;
    _bubbleOnLeft = true;
    _leftCharacter = 0;
    _rightCharacter = 0;
    _dimOpacity = 0.3f;
    int machineId = 0;
    float startDelay = 0;
    if (TutorialScript::isReward(_conversationId) && _conversationStep == 0) {
        _pictureStep = true;
        // Has to be set before showDim, which reads it once when it starts the fade.
        _dimOpacity = 0.6f;
        // A reward conversation consists of this one step, so the next tap closes it.
        _isLastStep = true;
        if (TutorialScript::isResourceRow(_conversationId))
            showResourceRow(_conversationId);
        else if (_conversationId == 91)
            showBoughtOffer();
        else
            showOfferResource(_conversationId);
        showDim();
    } else if (!applyScriptedStep(machineId, startDelay)) {
        applyFallbackStep();
    }
    presentStep(startDelay, machineId);
}

// Returns false when the conversation does not exist or has no such step, and the caller then
// shows the fallback line. The two reference parameters are written only for a machine reveal.
bool TutorialLayer::applyScriptedStep(int& machineId, float& startDelay) {
    const TutorialScript::Conversation* conversation = TutorialScript::find(_conversationId);
    if (!conversation) return false;
    if (conversation->machineId != 0 && _conversationStep == 0) {
        // The new machine in the middle of the screen, nobody talking.
        _pictureStep = true;
        _dimOpacity = 0.4f;
        machineId = conversation->machineId;
        startDelay = 0.2f;
        showDim();
        return true;
    }
    // The simple lines replace the full ones as a whole, and only when there are any and the
    // language is not Chinese. The last-step test below therefore counts the list that was chosen.
    const bool simple = !conversation->simpleLines.empty() && !TextManager::getInstance()->isChinese();
    const std::vector<TutorialScript::Line>& lines = simple ? conversation->simpleLines : conversation->lines;
    const int index = _conversationStep - (conversation->machineId != 0 ? 1 : 0);
    if (index < 0 || index >= static_cast<int>(lines.size())) return false;
    const TutorialScript::Line& line = lines[index];
    _bubbleText = conversation->literal ? std::string(line.textKey) : TextManager::getInstance()->getText(line.textKey);
    _leftCharacter = conversation->leftCharacter;
    _rightCharacter = conversation->rightCharacter;
    _bubbleOnLeft = line.leftSpeaks;
    if (index == static_cast<int>(lines.size()) - 1) _isLastStep = true;
    // The harpoon lesson's closing line marks the lessons of level 10 as due;
    // written at every showing, before the line appears.
    if (_conversationId == 2 && _conversationStep == 1)
        QMNSUD::setBool(QMNSUD::getInstance(), "LEVEL_10_TUTORIALS_START_3", true);
    // A dimmed step's dim comes with its bubble (presentStep): faded in at
    // once, it greyed the screen for most of a second with nothing on it
    // while the speaker was still walking in.
    if (conversation->dim)
        _dimWithBubble = true;
    else
        hideDim();
    return true;
}

void TutorialLayer::applyFallbackStep() {
    gx::logAt(gx::LogLevel::Warning, "tutorial: conversation %d has no step %d; showing the fallback line",
              _conversationId, _conversationStep);
    _bubbleText = "I am error";
    _leftCharacter = 2;
    _rightCharacter = 0;
    _bubbleOnLeft = true;
    // Marks the end, so the tap on the fallback line closes the conversation instead of asking for
    // yet another step it does not have.
    _isLastStep = true;
    hideDim();
}

// --- rewards ---------------------------------------------------------------------

namespace {

std::shared_ptr<gx::Label> amountLabel(int amount) {
    auto label = qm_node_allocator<gx::Label>::hold(gx::Label::createWithBMFont("double_font.fnt", "X0"));
    if (!label) return nullptr;
    label->setColor(gx::Color3B::YELLOW);
    label->setString(formatString("X%d", amount));
    return label;
}

// The shine starts at a hundredth of its size, already spinning at 30 degrees per half second,
// which is one turn in 6 seconds. The caller grows it when its turn comes.
std::shared_ptr<gx::Sprite> shineAt(const gx::Vec2& at) {
    auto shine = QMUtils::createSpriteAtPosition("exp_star_shine.png", at);
    if (!shine) return nullptr;
    shine->setScale(0.01f);
    shine->runAction(gx::RepeatForever::create(gx::RotateBy::create(0.5f, 30)));
    return shine;
}

// Adds to the home resource of the reward row's order: laboratory, power,
// smelting, water.
void addResource(int index, int amount) {
    auto data = GameData::getInstance();
    switch (index) {
    case 0:
        data->addLaboratoryAmount(amount);
        break;
    case 1:
        data->addPowerAmount(amount);
        break;
    case 2:
        data->addSmeltingAmount(amount);
        break;
    // Anything outside 0 to 2 goes to water, so the index has to be right before the call: the
    // reward row passes 0 to 3, and the offer checks its quality for 1 to 4 and passes one less.
    default:
        data->addWaterAmount(amount);
        break;
    }
}

} // namespace

// Conversation 90 gives the stored event amount to all four resources. The others draw a separate
// amount for each resource, with 2 as the second argument for conversation 89 and 1 for the rest.
void TutorialLayer::showResourceRow(int conversation) {
    static const char* const kIcons[4] = {"reslaboratoryIcon.png", "resPowerIcon.png", "resSmeltingIcon.png",
                                          "resWaterIcon.png"};
    auto data = GameData::getInstance();
    const float w = _screenSize.width;
    const float h = _screenSize.height;
    int stored = 0;
    if (conversation == 90) {
        stored = QMNSUD::getInteger(QMNSUD::getInstance(), "ACTIVITY_RESOURCE");
        // A negative amount would take smelting away; nothing is taken.
        if (stored < 0) {
            gx::logAt(gx::LogLevel::Warning, "tutorial: event reward amount %d is negative; showing 0", stored);
            stored = 0;
        }
    }
    for (int i = 0; i < 4; ++i) {
        // The row is spread in sixths of the width and moved right by 100: on a screen 960 wide
        // the four stand at x 260, 420, 580 and 740.
        const gx::Vec2 at((i + 1) * w / 6 + 100, h / 2);
        const int amount = conversation == 90 ? stored : data->randomPlantReward(i, conversation == 89 ? 2 : 1);
        // The amounts are granted with the step, before the reveal ends.
        addResource(i, amount);
        if (auto shine = shineAt(at)) {
            shine->setTag(kFirstShineTag + i);
            _highlightContainer->addChild(shine.get());
        }
        if (auto icon = QMUtils::createSpriteWithScale(kIcons[i], at, 0.5f)) {
            // Icon and amount share one run of tags, icons at offsets 0, 2, 4 and 6 and amounts at
            // 1, 3, 5 and 7. The reveal below finds them by these numbers, so both places have to
            // change together.
            icon->setTag(kFirstRewardTag + 2 * i);
            icon->setVisible(false);
            _highlightContainer->addChild(icon.get());
        }
        if (auto label = amountLabel(amount)) {
            label->setTag(kFirstRewardTag + 2 * i + 1);
            label->setPosition(at + gx::Vec2(0, -30));
            label->setScale(0.4f);
            label->setVisible(false);
            _highlightContainer->addChild(label.get());
        }
    }
    // One shine grows every 0.3 s; its icon and amount appear when it has.
    std::vector<gx::FiniteTimeAction*> reveal;
    // The actions run on this container, so a strong reference in them would have it keep itself
    // alive. Looking the nodes up by tag also means that a container emptied meanwhile has nothing
    // to show, and nothing fails.
    std::weak_ptr<gx::Node> container = _highlightContainer;
    for (int i = 0; i < 4; ++i) {
        reveal.push_back(gx::CallFunc::create([container, i] {
            auto holder = container.lock();
            if (!holder) return;
            if (auto* shine = holder->getChildByTag(kFirstShineTag + i)) shine->runAction(gx::ScaleTo::create(0.3f, 1));
        }));
        reveal.push_back(gx::DelayTime::create(0.3f));
        reveal.push_back(gx::CallFunc::create([container, i] {
            auto holder = container.lock();
            if (!holder) return;
            for (int tag : {kFirstRewardTag + 2 * i, kFirstRewardTag + 2 * i + 1})
                if (auto* node = holder->getChildByTag(tag)) node->setVisible(true);
        }));
    }
    // Four times 0.3 s make the full row take 1.2 s, while presentStep accepts the tap after 0.5
    // s. A player can close the step before the last icon is up without losing anything, because
    // the amounts were added above.
    _highlightContainer->runAction(gx::Sequence::create(reveal));
}

void TutorialLayer::showSingleReward(const std::string& icon, int amount) {
    const gx::Vec2 centre(_screenSize.width / 2, _screenSize.height / 2);
    // Shine behind the icon, the amount below it.
    auto shine = shineAt(centre);
    if (shine) _highlightContainer->addChild(shine.get());
    auto picture = QMUtils::createSpriteWithScale(icon, centre, 0.7f);
    if (picture) {
        picture->setVisible(false);
        _highlightContainer->addChild(picture.get());
    }
    auto label = amountLabel(amount);
    if (label) {
        label->setPosition(centre + gx::Vec2(0, -50));
        label->setScale(0.45f);
        label->setVisible(false);
        _highlightContainer->addChild(label.get());
    }
    // The action holds the nodes until it runs or the container is cleared.
    auto reveal = gx::CallFunc::create([picture, label] {
        if (picture) picture->setVisible(true);
        if (label) label->setVisible(true);
    });
    // The icon and the amount appear after the same 0.3 s the shine takes to grow to full size.
    _highlightContainer->runAction(gx::Sequence::create(gx::DelayTime::create(0.3f), reveal, nullptr));
    if (shine) shine->runAction(gx::ScaleTo::create(0.3f, 1));
}

void TutorialLayer::showBoughtOffer() {
    // The black market has granted the offer; this only shows it.
    const int index = GameData::getInstance()->getBlackMarketOfferIndex();
    auto online = GameDataNew::getInstance();
    const auto& offers = online->blackMarketOffers;
    // Leaving here shows no reward, but the step keeps its dim and still takes the tap that closes
    // it.
    if (index < 0 || index >= static_cast<int>(offers.size()) || !offers[index]) {
        gx::logAt(gx::LogLevel::Warning, "tutorial: no black-market offer at index %d (%d on sale); nothing shown",
                  index, static_cast<int>(offers.size()));
        return;
    }
    const std::shared_ptr<BlackMarkeData>& offer = offers[index];
    // The icon name is looked up at every showing and written into the shared offer before it is
    // read from there.
    offer->iconName = online->getAwardIcon(offer, offer->type, offer->subType);
    showSingleReward(offer->iconName, offer->num);
}

void TutorialLayer::showOfferResource(int conversation) {
    static const char* const kIcons[4] = {"reslaboratoryIcons.png", "resPowerIcons.png", "resSmeltingIcons.png",
                                          "resWaterIcons.png"};
    // Conversation 86 deals with the first offer, any other one that comes here with the second.
    const int slot = conversation == 86 ? 0 : 1;
    auto online = GameDataNew::getInstance();
    const auto& offers = online->blackMarketOffers;
    if (slot >= static_cast<int>(offers.size()) || !offers[slot]) {
        gx::logAt(gx::LogLevel::Warning, "tutorial: no black-market offer in slot %d; nothing taken or granted", slot);
        return;
    }
    const std::shared_ptr<BlackMarkeData>& offer = offers[slot];
    const int kind = static_cast<int>(offer->quality);
    if (kind < 1 || kind > 4) {
        // Without a resource there is nothing to grant: the cost stays too.
        gx::logAt(gx::LogLevel::Warning,
                  "tutorial: black-market offer %d names no resource (quality %d); nothing taken or granted", slot,
                  kind);
        return;
    }
    // Conversation 86 takes the tier from the offer as it stands. The other case turns it round:
    // sub-type 0 gives tier 3 and every other sub-type gives tier 0.
    const int tier = conversation == 86 ? offer->subType : (offer->subType == 0 ? 3 : 0);
    const int amount = online->getResourceOfferAmount(tier, kind);
    addResource(kind - 1, amount);
    // The cost is taken only after the slot and the resource have been checked and the amount has
    // been added, so none of the early returns above costs the player anything.
    GameData::getInstance()->spendCash(offer->cost, true);
    showSingleReward(kIcons[kind - 1], amount);
}

// --- presentation -----------------------------------------------------------------

std::shared_ptr<gx::Sprite> TutorialLayer::buildPortrait(int code, bool right) {
    // Two nested nodes keep the movements apart: the holder carries the slide in and out, the body
    // the mirroring and the sway. Stopping the holder's actions, as raiseSpeakersOntoBar does,
    // leaves the figure swaying.
    auto holder = tutorialEmptySprite();
    auto body = tutorialEmptySprite();
    if (!holder || !body) return nullptr;
    holder->addChild(body.get());
    const char* picture = (code == 1 || code == 2) ? "tutorial_character_1.png"
                          : code == 4              ? "tutorial_character_3.png"
                                                   : "tutorial_character_2.png";
    if (auto sprite = QMUtils::createSpriteWithAnchor(picture, gx::Vec2::ZERO, gx::Vec2(0.5f, 0), 1.0f))
        body->addChild(sprite.get());
    // Codes 1 and 2 are the same figure with different faces laid over it. The face has the same
    // position and anchor as the figure, so the two pictures have to be drawn to match.
    if (code == 1 || code == 2) {
        const char* face = code == 1 ? "tutorial_character_1_face_1.png" : "tutorial_character_1_face_2.png";
        if (auto sprite = QMUtils::createSpriteWithAnchor(face, gx::Vec2::ZERO, gx::Vec2(0.5f, 0), 1.0f))
            body->addChild(sprite.get());
    }
    // Mirrors the figure for the right side. It is done on the body, so the holder's position and
    // slide are not affected.
    if (right) body->setScaleX(-1);
    const float w = _screenSize.width;
    holder->setPosition(right ? gx::Vec2(w + 500, -100) : gx::Vec2(-500, -100));
    holder->runAction(
        gx::EaseSineInOut::create(gx::MoveTo::create(1.0f, gx::Vec2(right ? w - 150 : 150, speakerFloor()))));
    // Code 4 stands still. The others lean to and fro without end, with a random duration, so two
    // speakers on the screen need not sway in step.
    if (code != 4) {
        const float u = randomUnit();
        const float t = right ? 3.5f + 2 * u : 4 + u;
        body->runAction(gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineInOut::create(gx::SkewTo::create(t, 1.5f, 0)),
                                 gx::EaseSineInOut::create(gx::SkewTo::create(t, -1.5f, 0)), nullptr)));
    }
    _container->addChild(holder.get());
    return holder;
}

void TutorialLayer::buildMachineReveal(int machineId) {
    const float w = _screenSize.width;
    const float h = _screenSize.height;
    _machinePicture = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_machinePicture) return;
    _machinePicture->setPosition(gx::Vec2(0.5f * w, 0.5f * h));
    addChild(_machinePicture.get());
    auto machine = MachineInfo::infoForMachine(machineId);
    // An unknown machine leaves an empty holder behind. The step still takes its tap, and the next
    // one clears the holder away like a real reveal.
    if (!machine) {
        gx::logAt(gx::LogLevel::Warning, "tutorial: machine %d is not in the catalogue; nothing revealed", machineId);
        return;
    }
    if (auto title = QMUtils::createSpriteWithScale(machine->titleImage, gx::Vec2(0, 90), 1.5f)) {
        _machinePicture->addChild(title.get());
        // Overrides the scale of 1.5 the title was made with. It grows from nothing to 1.8, a
        // fifth too large, and settles back at 1.5.
        title->setScale(0);
        title->runAction(gx::Sequence::create(gx::DelayTime::create(0.4f),
                                              gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.5f * 1.2f)),
                                              gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.5f)), nullptr));
    }
    auto product = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!product) return;
    product->setPosition(gx::Vec2(0, -90));
    _machinePicture->addChild(product.get());
    const int productId = ProductsInfo::productIdForProductType(machine->productType, 1);
    if (auto info = ProductsInfo::createWithProductId(productId))
        if (auto icon = QMUtils::createSpriteWithScale(info->icon, gx::Vec2::ZERO, 1.5f)) product->addChild(icon.get());
    if (auto glow = QMUtils::createSpriteFromFrame("big_icon_glow.png")) {
        glow->setOpacity(178);
        glow->runAction(gx::RepeatForever::create(gx::RotateBy::create(4.0f, 360)));
        // Order -1 puts the turning glow behind the product's icon although it is added later.
        product->addChild(glow.get(), -1);
    }
    product->setScale(0);
    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    std::weak_ptr<gx::Node> picture = _machinePicture;
    // The stars go into the picture's holder at the product's place, (0, -90), and not into the
    // product: that is still at scale 0 when the burst starts, and its children would not be seen.
    product->runAction(gx::Sequence::create(gx::DelayTime::create(0.6f), gx::CallFunc::create([weak, picture] {
                                                auto self = weak.lock();
                                                auto holder = picture.lock();
                                                if (self && holder)
                                                    self->addParticleExplosionToContainer(holder, gx::Vec2(0, -90));
                                            }),
                                            gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, 1.2f)),
                                            gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 1.0f)), nullptr));
}

void TutorialLayer::presentStep(float startDelay, int machineId) {
    _bubblesShown = true;
    // The previous step's bubbles shrink and remove themselves. Their pointers are cleared at
    // once, so the new bubble can take its place while the old one is still on its way out.
    for (auto* bubble : {&_rightBubble, &_leftBubble}) {
        if (!*bubble) continue;
        (*bubble)->stopAllActions();
        (*bubble)->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.15f, 0.3f)),
                                                  gx::RemoveSelf::create(), nullptr));
        bubble->reset();
    }
    // A portrait is built only where its side has none, and a standing one is kept whatever code
    // the new step brings. A speaker therefore walks in once and stays through the following
    // lines. Code 0 sends the figure away together with its bubble.
    if (_leftCharacter == 0 && _leftPortrait)
        hideCharacterBubbleLeft(kSlideOut);
    else if (_leftCharacter != 0 && !_leftPortrait)
        _leftPortrait = buildPortrait(_leftCharacter, false);
    if (_rightCharacter == 0 && _rightPortrait)
        hideCharacterBubbleRight(kSlideOut);
    else if (_rightCharacter != 0 && !_rightPortrait)
        _rightPortrait = buildPortrait(_rightCharacter, true);

    if (_machinePicture) {
        // The previous reveal fades and shrinks away; the new step waits for it.
        QMUtils::setCascadeOpacityRecursiveShared(_machinePicture, true);
        // The fade and the shrink both take 0.3 s in all, which the start delay of 0.4 s set below
        // covers. The old picture removes itself, and clearing the pointer lets this same step
        // build a new reveal.
        _machinePicture->runAction(
            gx::Spawn::create(gx::Sequence::create(gx::DelayTime::create(0.1f), gx::FadeTo::create(0.2f, 0), nullptr),
                              gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.1f, 1.1f)),
                                                   gx::EaseSineIn::create(gx::ScaleTo::create(0.2f, 0.5f)),
                                                   gx::RemoveSelf::create(), nullptr),
                              nullptr));
        _machinePicture.reset();
        startDelay = 0.4f;
    }

    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    // Only one of the three paths below runs this action, so a step is armed once.
    auto armTap = gx::CallFunc::create([weak] {
        if (auto self = weak.lock()) self->_waitingForTap = true;
    });
    if (_pictureStep) {
        if (machineId != 0) buildMachineReveal(machineId);
        // A reward, which has no start delay, takes its tap after 0.5 s. A machine reveal with its
        // delay of 0.2 s takes it after 0.7 s.
        const float wait = startDelay + (_conversationStep == 0 ? 0.5f : 0.1f);
        runAction(gx::Sequence::create(gx::DelayTime::create(wait), armTap, nullptr));
    } else {
        const float w = _screenSize.width;
        const float h = _screenSize.height;
        const int speaker = _bubbleOnLeft ? _leftCharacter : _rightCharacter;
        // Speaker 3's bubble is placed lower than the others': at y 230 instead of 384 on a screen
        // 768 high.
        const float y = (speaker == 3 ? 0.3f : 0.5f) * h;
        auto bubble = TutorialBubble::create(_bubbleOnLeft ? 0 : 1);
        if (bubble) {
            // The text first: it sets the body's height, which the place is
            // found for.
            bubble->setText(_bubbleText);
            const gx::Vec2 beside = _bubbleOnLeft ? gx::Vec2(350, y) : gx::Vec2(w - 350, y);
            gx::Vec2 spot = bubbleSpotClearOfTarget(*bubble, beside);
            // An unchanged spot means that there was nothing to clear, that the place was already
            // clear or that none was found. Only then does the placing by heads apply. A bubble
            // that has been moved already keeps off the faces and must not be put back over its
            // target.
            if (spot == beside) spot = bubbleSpotOffHeads(*bubble, spot);
            bubble->setPosition(spot);
            pointSpikeAtSpeaker(*bubble, spot);
            bubble->setScale(0);
            addChild(bubble.get());
            (_bubbleOnLeft ? _leftBubble : _rightBubble) = bubble;
            // The first step waits 0.8 s, since its speaker takes a full second to slide in. Later
            // steps wait 0.2 s for the old bubble, which shrinks in 0.15 s. The dim gets the same
            // wait, so it arrives with the bubble.
            const float wait = startDelay + (_conversationStep == 0 ? 0.8f : 0.2f);
            if (_dimWithBubble) showDim(wait);
            // The tap is armed 0.55 s after the wait, when the bubble is fully open: 1.35 s into a
            // first step without a start delay and 0.75 s into a later one.
            bubble->runAction(gx::Sequence::create(gx::DelayTime::create(wait), gx::CallFunc::create([] {
                                                       SoundPlayer::getInstance()->playEffect(
                                                           "tutorial_bubble_show_02.aifc", 0.6f);
                                                   }),
                                                   gx::EaseBackOut::create(gx::ScaleTo::create(0.45f, 1.0f)),
                                                   gx::DelayTime::create(0.1f), armTap, nullptr));
        } else {
            // Without its frames the step still takes its tap.
            if (_dimWithBubble) showDim();
            runAction(gx::Sequence::create(gx::DelayTime::create(startDelay + 0.1f), armTap, nullptr));
        }
    }
    // Sent last, so a handler finds the new step's portraits and bubble in place.
    QMUtils::dispatchCustomEvent("TUTORIAL_STEP_CHANGED", this);
}

void TutorialLayer::pointSpikeAtSpeaker(TutorialBubble& bubble, const gx::Vec2& spot) const {
    const auto& portrait = _bubbleOnLeft ? _leftPortrait : _rightPortrait;
    if (!portrait) return;
    // The speaker where the portrait comes to rest; the pictures draw the
    // head in the top third of the figure, its middle a sixth of the
    // figure's height under its top.
    float height = 0;
    // A portrait is a holder with a body that carries the pictures, hence the two loops. The
    // tallest picture counts as the figure's height, so a small face laid over it does not matter.
    for (gx::Node* body : portrait->getChildren())
        for (gx::Node* picture : body->getChildren()) height = std::max(height, picture->getContentSize().height);
    if (height <= 0) return;
    const gx::Vec2 head(_bubbleOnLeft ? 150 : _screenSize.width - 150, speakerFloor() + height * 5 / 6);
    // Subtracting the bubble's place turns the head's position into the bubble's own space, which
    // pointSpikeAt expects. This works on full-size measures although the bubble is about to be
    // set to scale 0.
    bubble.pointSpikeAt(head - spot);
    // A spike turned into the scene's keep-clear box would hide what the
    // bubble was moved to show: it hangs under the body then.
    if (_bubbleKeepClear) {
        const gx::Rect world = _bubbleKeepClear().box;
        const gx::Vec2 low = convertToNodeSpace(world.origin);
        const gx::Vec2 high = convertToNodeSpace(gx::Vec2(world.getMaxX(), world.getMaxY()));
        const gx::Rect target(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x),
                              std::fabs(high.y - low.y));
        const gx::Node* spike = bubble.getSpike();
        if (world.size.width > 0 && world.size.height > 0 && spike) {
            const gx::Rect own = spike->getBoundingBox();
            const gx::Rect placed(spot.x + own.getMinX(), spot.y + own.getMinY(), own.size.width, own.size.height);
            if (placed.intersectsRect(target)) bubble.hangSpikeUnderBody();
        }
    }
}

// Returns the given spot itself when nothing has to be kept clear, when the spot does not cover
// the core, or when no better place exists. presentStep compares the result with the input to
// learn whether the bubble was moved.
gx::Vec2 TutorialLayer::bubbleSpotClearOfTarget(const TutorialBubble& bubble, const gx::Vec2& spot) const {
    if (!_bubbleKeepClear) return spot;
    const BubbleKeepClear keep = _bubbleKeepClear();
    const gx::Rect world = keep.box;
    if (world.size.width <= 0 || world.size.height <= 0) return spot;
    // A world box in the overlay's space, with a little air round it so that
    // the bubble's rim does not touch it.
    constexpr float kAir = 8;
    // Both corners are converted and then sorted, so the width and height stay positive whichever
    // corner ends up lower. The air is added on every side: a box of 100 x 50 in the overlay's
    // space becomes 116 x 66.
    auto local = [this](const gx::Rect& box) {
        const gx::Vec2 low = convertToNodeSpace(box.origin);
        const gx::Vec2 high = convertToNodeSpace(gx::Vec2(box.getMaxX(), box.getMaxY()));
        return gx::Rect(std::min(low.x, high.x) - kAir, std::min(low.y, high.y) - kAir,
                        std::fabs(high.x - low.x) + 2 * kAir, std::fabs(high.y - low.y) + 2 * kAir);
    };
    const gx::Rect target = local(world);
    const bool hasCore = keep.core.size.width > 0 && keep.core.size.height > 0;
    // The core decides whether the bubble has to move at all, the full target where it may go. A
    // bubble that covers only the target's outer part stays, but one that moves has to clear the
    // whole box. Without a core the target serves for both.
    const gx::Rect core = hasCore ? local(keep.core) : target;
    // The whole frame with its spike has to stay off the target and between the bars, while only
    // the body has to keep off the speakers, because the spike is meant to reach towards one.
    const gx::Rect frame = bubble.frameBox(true);
    const gx::Rect body = bubble.frameBox(false);
    const gx::Rect speaker = restingFigure(!_bubbleOnLeft);
    // Between the bars that frame the talk while they are shown, with air
    // under the top one and over the bottom one so that neither hides the
    // outline. Where it fits nowhere there, the talk's own placing takes it
    // off the heads between the bars: a bubble over a bar loses its rim and
    // its first line.
    const gx::Rect framed = talkRoom();
    // Off the target the place stands; the talk's own placing keeps it
    // between the bars.
    if (apart(boxAt(spot, frame), core)) return spot;
    const gx::Rect screen(0, 0, _screenSize.width, _screenSize.height);
    // A bubble over the speaker's body still lets him be seen talking.
    const gx::Rect head = headOf(speaker);
    const gx::Rect listenerHead = headOf(restingFigure(_bubbleOnLeft));
    // The nearest place, on a grid of a few points, that shows the target and
    // keeps the bubble between the bars; its body off the speaker too when
    // there is one, or else off his head, never over a face.
    for (const gx::Rect& avoid : {speaker, head}) {
        gx::Vec2 best;
        const bool found = nearestFitting(
            spot, screen.size,
            [&](const gx::Vec2& at) {
                const gx::Rect box = boxAt(at, frame);
                if (!insideRect(box, framed) || !apart(box, target)) return false;
                // The other speaker listens: his face stays in view.
                if (!apart(boxAt(at, body), listenerHead)) return false;
                // The spike may reach towards the speaker's face.
                return avoid.size.width <= 0 || apart(boxAt(at, body), avoid);
            },
            &best);
        if (found) return best;
    }
    // No place fits even with the bubble allowed over the speaker's body. The unchanged spot tells
    // presentStep to place the bubble by the heads alone.
    return spot;
}

gx::Rect TutorialLayer::talkRoom() const {
    if (!_blackBarsShown) return gx::Rect(0, 0, _screenSize.width, _screenSize.height);
    // The outline is drawn to the frame's very edge: a bubble touching a bar
    // loses it under the bar.
    constexpr float kAir = 6;
    // With bars 100 high on a screen 768 high, the room runs from y 106 to y 662 and is 556 high.
    const float bar = _blackBarHeight + kAir;
    return gx::Rect(0, bar, _screenSize.width, _screenSize.height - 2 * bar);
}

// Measures the figure where it will come to rest and not where it is now, because a new portrait
// is still outside the screen when its bubble is placed. With no portrait on that side the box is
// empty.
gx::Rect TutorialLayer::restingFigure(bool right) const {
    // Each picture stands on its foot's middle at the holder's place.
    gx::Rect figure;
    const auto& portrait = right ? _rightPortrait : _leftPortrait;
    if (!portrait) return figure;
    const float restX = right ? _screenSize.width - 150 : 150;
    for (gx::Node* body : portrait->getChildren())
        for (gx::Node* picture : body->getChildren()) {
            const gx::Size size = picture->getContentSize();
            const gx::Rect box(restX - size.width / 2, speakerFloor(), size.width, size.height);
            // The first picture sets the box and the later ones widen it, so the empty starting
            // box does not draw the origin into the result.
            figure = figure.size.width > 0 ? figure.unionWithRect(box) : box;
        }
    return figure;
}

gx::Vec2 TutorialLayer::bubbleSpotOffHeads(const TutorialBubble& bubble, const gx::Vec2& spot) const {
    // A lone speaker's bubble stands beside him, between the bars.
    const gx::Rect framed = talkRoom();
    // With one speaker there is no second face to cover, so the usual place is kept as long as the
    // whole bubble fits the room.
    const bool lone = !_leftPortrait || !_rightPortrait;
    if (lone && insideRect(boxAt(spot, bubble.frameBox(true)), framed)) return spot;
    // A few points of air round each head take in the figures' sway; a
    // figure leaning as it sways lowers its chin further than it moves its
    // head sideways.
    constexpr float kAir = 6;
    constexpr float kAirUnder = 16;
    auto headWithAir = [](const gx::Rect& figure) {
        const gx::Rect head = headOf(figure);
        // A head of 200 x 200 at (50, 400) becomes a box of 212 x 222 at (44, 384).
        return gx::Rect(head.getMinX() - kAir, head.getMinY() - kAirUnder, head.size.width + 2 * kAir,
                        head.size.height + kAir + kAirUnder);
    };
    const gx::Rect speakerHead = headWithAir(restingFigure(!_bubbleOnLeft));
    const gx::Rect listenerHead = headWithAir(restingFigure(_bubbleOnLeft));
    const gx::Rect body = bubble.frameBox(false);
    const gx::Rect frame = bubble.frameBox(true);
    // Beside its speaker the bubble's spike side may reach the edge of his
    // figure's top third, his face turned to it; it never hides the other
    // speaker's face.
    if (!lone && apart(boxAt(spot, body), listenerHead) && insideRect(boxAt(spot, frame), framed)) return spot;
    auto offHeads = [&](const gx::Vec2& at) {
        const gx::Rect placed = boxAt(at, body);
        return apart(placed, speakerHead) && apart(placed, listenerHead);
    };
    // Where the screen is too narrow for the bubble beside the listener's
    // head (a 4:3 window brings the two speakers closer than the bubble is
    // wide), the nearest place, on a grid of a few points, off both heads
    // and between the bars that frame the talk: under the heads, over the
    // two bodies, with the spike rising to the speaker.
    const float floor = std::max(framed.getMinY(), speakerFloor());
    const gx::Rect room(0, floor, _screenSize.width, framed.getMaxY() - floor);
    // Preset with the usual place, which stays the answer when the search finds nothing.
    gx::Vec2 best = spot;
    nearestFitting(
        spot, room.size,
        [&](const gx::Vec2& at) {
            const gx::Rect box = boxAt(at, frame);
            return box.getMinX() >= room.getMinX() && box.getMaxX() <= room.getMaxX() &&
                   box.getMinY() >= room.getMinY() && box.getMaxY() <= room.getMaxY() && offHeads(at);
        },
        &best);
    return best;
}

void TutorialLayer::hideCharacterBubbleLeft(float duration) {
    if (_leftPortrait) {
        // Ends a slide-in or a step onto the bar that is still running, since two moves at once
        // would pull the portrait both ways.
        _leftPortrait->stopAllActions();
        _leftPortrait->runAction(
            gx::Sequence::create(gx::EaseSineIn::create(gx::MoveTo::create(duration, gx::Vec2(-800, -200))),
                                 gx::RemoveSelf::create(), nullptr));
        // Forgotten at once while the parent still holds the sliding node. A conversation that
        // starts during the slide can therefore build a new portrait on this side.
        _leftPortrait.reset();
    }
    if (_leftBubble) {
        _leftBubble->stopAllActions();
        // Counted from where the bubble stands now, because it may have been moved off its usual
        // place.
        const float y = _leftBubble->getPositionY() - 100;
        _leftBubble->runAction(
            gx::Sequence::create(gx::EaseSineIn::create(gx::MoveTo::create(duration, gx::Vec2(-500, y))),
                                 gx::RemoveSelf::create(), nullptr));
        _leftBubble.reset();
    }
}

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
    // The touch reports view coordinates with y running down; convertToGL turns them into the
    // scene's, where y runs up.
    return gx::Director::getInstance()->convertToGL(touch->getLocationInView());
}

bool TutorialLayer::onTouchBegan(gx::Touch* touch, gx::Event*) {
    if (_inactive) return false;
    // Going on with the conversation sends events, and a handler may drop the last other reference
    // to the layer while this method is still running.
    auto keepAlive = shared_from_this();
    continueConversation();
    auto record = TouchPointInfo::create(touchLocation(touch));
    if (record) {
        // The pointer only serves to recognise the touch again, so the record has to go when the
        // touch ends or is cancelled.
        record->touch = touch;
        _touches.push_back(record);
    }
    // The touch is taken whether or not it moved the talk on, so buttons below do not react while
    // a conversation has the screen.
    return true;
}

void TutorialLayer::onTouchMoved(gx::Touch* touch, gx::Event*) {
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
    removeTouch(touch);
}

void TutorialLayer::removeTouch(gx::Touch* touch) {
    auto it = std::find_if(_touches.begin(), _touches.end(),
                           [touch](const std::shared_ptr<TouchPointInfo>& r) { return r->touch == touch; });
    if (it != _touches.end()) _touches.erase(it);
}

// --- visibility ------------------------------------------------------------------

void TutorialLayer::hideIfIdle() {
    // The dim and the bars are judged by the flags set when their fade or slide has finished, not
    // by the ones cleared when it begins. The finger likewise counts until its holder is dropped
    // after the fade. Testing the earlier flags would cut these animations off by hiding the
    // layer.
    if (_dimHidden && !_bubblesShown && !_taskListShown && _blackBarsHidden && !_uiArrowHolder && !_uiFingerHolder &&
        !_dragFingerShown)
        setVisible(false);
}

void TutorialLayer::removeChildWithTag(int tag) {
    gx::Node* child = _container->getChildByTag(tag);
    if (!child) return;
    child->removeFromParent();
    // The overlay forgets the hint it held, so that showing it again builds a
    // new one and the removed one no longer counts as shown.
    if (_uiArrowHolder && child == _uiArrowHolder.get()) {
        _uiArrowHolder.reset();
        _uiArrow.reset();
        _uiArrowShown = false;
    } else if (_uiFingerHolder && child == _uiFingerHolder.get()) {
        _uiFingerHolder.reset();
        _uiFinger.reset();
        _uiFingerShown = false;
    }
    hideIfIdle();
}

void TutorialLayer::setChildVisibleWithTag(int tag, bool visible) {
    if (auto* child = _container->getChildByTag(tag)) child->setVisible(visible);
}

void TutorialLayer::clearHighlightContainer() {
    if (auto* holder = getChildByTag(kHighlightTag)) {
        // A reveal still running would show the next reward's pictures early.
        holder->stopAllActions();
        holder->removeAllChildren();
    }
}

// --- hints and effects -------------------------------------------------------------

float TutorialLayer::arrowRotationForDirection(int direction) {
    // Unturned, the arrow lies to the left of its spot with its right end towards it. Turning is
    // clockwise, so 90 lays it above the spot, 180 to the right and -90 below.
    switch (direction) {
    case 1:
        return 180;
    case 2:
        return 225;
    case 3:
        return -90;
    case 4:
        return -45;
    case 5:
        return 0;
    case 6:
        return 45;
    case 7:
        return 90;
    case 8:
        return 220;
    default:
        return 135;
    }
}

// The holder carries the position and the turn, the arrow inside it the distance and the bobbing.
// The bobbing thus runs along the line the arrow points in, whatever the direction.
void TutorialLayer::showUiArrow(const gx::Vec2& position, int direction, float distance) {
    setVisible(true);
    bool restartBobbing = true;
    if (_uiArrowHolder) {
        _uiArrowHolder->stopAllActions();
        // Moving or turning a shown arrow at the same distance leaves its bobbing undisturbed, so
        // repeated calls that follow a target do not make it jerk.
        restartBobbing = distance != _uiArrowDistance;
    } else {
        _uiArrowHolder = tutorialEmptySprite();
        _uiArrow = QMUtils::createSpriteWithAnchor("tutorial_ui_arrow.png", gx::Vec2::ZERO, gx::Vec2(1, 0.5f), 1.0f);
        // Both are dropped together, so that the next call tries to build the pair again instead
        // of finding half of it.
        if (!_uiArrowHolder || !_uiArrow) {
            _uiArrowHolder.reset();
            _uiArrow.reset();
            return;
        }
        _uiArrowHolder->setTag(kArrowTag);
        _uiArrowHolder->addChild(_uiArrow.get());
        _container->addChild(_uiArrowHolder.get(), kPointersZ);
    }
    if (restartBobbing) {
        _uiArrow->stopActionByTag(kArrowBobTag);
        // The bobbing moves by relative steps, so an arrow stopped halfway has to be put back to
        // its base first. Otherwise the leftover would shift every later swing.
        _uiArrow->setPosition(gx::Vec2(-distance, 0));
        auto* bob = gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineOut::create(gx::MoveBy::create(0.5f, gx::Vec2(-kArrowBob, 0))),
                                 gx::EaseSineIn::create(gx::MoveBy::create(0.5f, gx::Vec2(kArrowBob, 0))), nullptr));
        bob->setTag(kArrowBobTag);
        _uiArrow->runAction(bob);
        _uiArrowDistance = distance;
    }
    // Undoes a shrink left over from showUiArrowWithin, which sets its own scale after this call.
    _uiArrowHolder->setScale(1);
    _uiArrowHolder->setPosition(position);
    setUiArrowDirection(direction);
    _uiArrowShown = true;
}

void TutorialLayer::showUiArrowWithin(const gx::Vec2& position, int direction, float room) {
    showUiArrow(position, direction, 0);
    if (!_uiArrowHolder || !_uiArrow) return;
    // The holder's scale takes the bob along, so the far end shrinks with it.
    const float reach = _uiArrow->getContentSize().width * _uiArrow->getScaleX() + kArrowBob;
    // An arrow that reaches 120 with its swing gets a scale of 0.75 in a room of 90. A room of
    // zero or less counts as no limit and leaves the arrow at full size.
    if (reach > 0 && room > 0 && room < reach) _uiArrowHolder->setScale(room / reach);
}

void TutorialLayer::setUiArrowPosition(const gx::Vec2& position) {
    if (_uiArrowHolder) _uiArrowHolder->setPosition(position);
}

void TutorialLayer::setUiArrowDirection(int direction) {
    if (_uiArrowHolder) _uiArrowHolder->setRotation(arrowRotationForDirection(direction));
}

void TutorialLayer::hideUiArrow() {
    if (!_uiArrowShown) return;
    _uiArrowShown = false;
    if (_uiArrowHolder) {
        _uiArrowHolder->stopAllActions();
        _uiArrowHolder->removeFromParent();
    }
    _uiArrowHolder.reset();
    _uiArrow.reset();
    hideIfIdle();
}

std::weak_ptr<gx::Sprite> TutorialLayer::setUiArrowAside() {
    // Gives an empty reference when no arrow is to be seen. bringUiArrowBack then does nothing, so
    // an arrow that was already hidden for another reason does not appear.
    if (!_uiArrowShown || !_uiArrowHolder || !_uiArrowHolder->isVisible()) return {};
    _uiArrowHolder->setVisible(false);
    return _uiArrowHolder;
}

void TutorialLayer::bringUiArrowBack(std::weak_ptr<gx::Sprite>& aside) {
    auto holder = aside.lock();
    aside.reset();
    // Only the very arrow that was set aside comes back. If it was hidden for good or replaced
    // meanwhile, the holders differ and nothing changes. The reference is emptied above, so it
    // works once.
    if (holder && _uiArrowShown && holder == _uiArrowHolder) holder->setVisible(true);
}

void TutorialLayer::showUiFinger(const gx::Vec2& position) {
    setVisible(true);
    if (_uiFingerHolder) {
        // An existing hint stays where it is.
        _uiFingerHolder->stopAllActions();
    } else {
        _uiFingerHolder = tutorialEmptySprite();
        auto ring = QMUtils::createSpriteFromFrame("tutorial_ui_finger_ring.png");
        _uiFinger = QMUtils::createSpriteFromFrame("tutorial_ui_finger.png");
        if (!_uiFingerHolder || !ring || !_uiFinger) {
            _uiFingerHolder.reset();
            _uiFinger.reset();
            return;
        }
        _uiFingerHolder->setTag(kTapHintTag);
        _container->addChild(_uiFingerHolder.get(), kPointersZ);
        _uiFingerHolder->addChild(ring.get());
        // Ring and finger both pulse in 0.6 s, the ring down to 0.6 of its size and the finger
        // only to 0.9, so they shrink and grow together.
        ring->runAction(gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.3f, 1.0f)),
                                 gx::EaseSineIn::create(gx::ScaleTo::create(0.3f, 0.6f)), nullptr)));
        _uiFingerHolder->addChild(_uiFinger.get());
        _uiFingerHolder->setPosition(position);
        _uiFinger->setOpacity(0);
        _uiFinger->runAction(gx::EaseSineOut::create(gx::FadeTo::create(0.25f, 255)));
        // Runs beside the fade-in above: one action changes the opacity and the other the scale.
        _uiFinger->runAction(gx::RepeatForever::create(
            gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.3f, 1.0f)),
                                 gx::EaseSineIn::create(gx::ScaleTo::create(0.3f, 0.9f)), nullptr)));
    }
    _uiFingerShown = true;
}

void TutorialLayer::setUiFingerPosition(const gx::Vec2& position) {
    if (_uiFingerHolder) _uiFingerHolder->setPosition(position);
}

void TutorialLayer::hideUiFinger() {
    if (!_uiFingerShown) return;
    _uiFingerShown = false;
    if (!_uiFinger || !_uiFingerHolder) {
        _uiFingerHolder.reset();
        _uiFinger.reset();
        hideIfIdle();
        return;
    }
    // Ends the pulse and any fade-in, which would otherwise work against the fade-out on the same
    // sprite.
    _uiFinger->stopAllActions();
    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    std::weak_ptr<gx::Sprite> fading = _uiFingerHolder;
    _uiFinger->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::FadeTo::create(0.15f, 0)),
                                              gx::CallFunc::create([weak, fading] {
                                                  auto self = weak.lock();
                                                  auto holder = fading.lock();
                                                  if (!self || !holder) return;
                                                  // A hint shown again meanwhile was built anew.
                                                  if (self->_uiFingerHolder != holder) return;
                                                  holder->removeFromParent();
                                                  self->_uiFingerHolder.reset();
                                                  self->_uiFinger.reset();
                                                  self->hideIfIdle();
                                              }),
                                              nullptr));
}

void TutorialLayer::showDragFinger(const gx::Vec2& from, const gx::Vec2& to) {
    setVisible(true);
    if (_dragFingerHolder) {
        // The drag stops where it is; finger and ring keep pulsing.
        _dragFingerHolder->stopAllActions();
        _dragFingerShown = true;
        return;
    }
    _dragFingerHolder = tutorialEmptySprite();
    auto ring = QMUtils::createSpriteFromFrame("tutorial_ui_finger_ring.png");
    _dragFinger = QMUtils::createSpriteFromFrame("tutorial_ui_finger.png");
    if (!_dragFingerHolder || !ring || !_dragFinger) {
        _dragFingerHolder.reset();
        _dragFinger.reset();
        return;
    }
    _container->addChild(_dragFingerHolder.get(), kPointersZ);
    _dragFingerHolder->addChild(ring.get());
    // The first move takes no time, so the ring jumps back to full size, closes in 0.3 s and rests
    // for 1 s: 1.3 s a round.
    ring->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::ScaleTo::create(0, 1.0f), gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 0.6f)),
                             gx::DelayTime::create(1.0f), nullptr)));
    _dragFingerHolder->addChild(_dragFinger.get());
    _dragFinger->runAction(gx::RepeatForever::create(
        gx::Sequence::create(gx::ScaleTo::create(0, 1.0f), gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, 0.9f)),
                             gx::DelayTime::create(1.0f), nullptr)));
    _dragFingerHolder->setPosition(from);
    // The drag also takes 1.3 s a round, 0.3 + 0.5 + 0.5. The finger presses down while it waits
    // at the start, drags, holds at the end and jumps back. Changing one of these times without
    // the pulses above would let the two drift apart.
    _dragFingerHolder->runAction(gx::RepeatForever::create(gx::Sequence::create(
        gx::MoveTo::create(0, from), gx::DelayTime::create(0.3f),
        gx::EaseSineInOut::create(gx::MoveTo::create(0.5f, to)), gx::DelayTime::create(0.5f), nullptr)));
    _dragFingerShown = true;
}

void TutorialLayer::hideDragFinger() {
    if (!_dragFingerShown) return;
    _dragFingerShown = false;
    if (_dragFingerHolder) _dragFingerHolder->removeFromParent();
    _dragFingerHolder.reset();
    _dragFinger.reset();
    hideIfIdle();
}

void TutorialLayer::showDim(float delay) {
    // A dim that already stands keeps its strength: _dimOpacity is read only when a fade-in
    // starts.
    if (_dimShown) return;
    _dimShown = true;
    _dim->setVisible(true);
    _dim->stopAllActions();
    // The fraction is cut to a whole opacity: 0.3 gives 76 of 255.
    auto* fadeIn = gx::FadeTo::create(0.2f, static_cast<unsigned char>(static_cast<int>(_dimOpacity * 255)));
    if (delay > 0) {
        // Waiting for what it dims for: a dim still fading out from before
        // goes on to nothing first instead of standing alone meanwhile.
        const float out = std::min(delay, 0.2f);
        // For a delay of 0.8 s this is 0.2 s out, 0.6 s of waiting and then the fade-in. For a
        // delay of 0.1 s the fade-out gets 0.1 s and the wait is zero, never negative.
        _dim->runAction(
            gx::Sequence::create(gx::FadeTo::create(out, 0), gx::DelayTime::create(delay - out), fadeIn, nullptr));
    } else {
        _dim->runAction(fadeIn);
    }
    _dimHidden = false;
}

void TutorialLayer::hideDim() {
    if (!_dimShown) return;
    // Cleared at once so that showDim can start again during the fade. That call stops this
    // sequence, so the closing callback cannot hide the new dim.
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

void TutorialLayer::showBlackBars(bool instantly) {
    if (_blackBarsShown) return;
    _blackBarsHidden = false;
    setVisible(true);
    _blackBarsShown = true;
    const float slide = instantly ? 0.0f : 1.2f;
    const float h = _screenSize.height;
    _blackBarTop->stopAllActions();
    // The bars start just outside the screen: the top one hangs from its upper edge, so moving it
    // up by its own height clears the screen.
    _blackBarTop->setPosition(gx::Vec2(0, h + _blackBarHeight));
    _blackBarTop->setVisible(true);
    _blackBarBottom->stopAllActions();
    _blackBarBottom->setPosition(gx::Vec2(0, -_blackBarHeight));
    _blackBarBottom->setVisible(true);
    if (instantly) {
        // At once, not a frame later.
        _blackBarTop->setPosition(gx::Vec2(0, h));
        _blackBarBottom->setPosition(gx::Vec2(0, 0));
        raiseSpeakersOntoBar(0);
        return;
    }
    _blackBarTop->runAction(gx::EaseSineOut::create(gx::MoveTo::create(slide, gx::Vec2(0, h))));
    _blackBarBottom->runAction(gx::EaseSineOut::create(gx::MoveTo::create(slide, gx::Vec2(0, 0))));
    raiseSpeakersOntoBar(slide);
}

void TutorialLayer::raiseSpeakersOntoBar(float duration) {
    // A speaker already on the screen steps up with the bar.
    const float w = _screenSize.width;
    // Only the holders are stopped and moved. A speaker still walking in goes straight to its
    // resting place in the time the bar takes, or at once when the duration is 0.
    for (const auto* side : {&_leftPortrait, &_rightPortrait}) {
        if (!*side) continue;
        const gx::Vec2 rest(side == &_rightPortrait ? w - 150 : 150, speakerFloor());
        (*side)->stopAllActions();
        if (duration <= 0)
            (*side)->setPosition(rest);
        else
            (*side)->runAction(gx::EaseSineInOut::create(gx::MoveTo::create(duration, rest)));
    }
}

void TutorialLayer::hideBlackBars() {
    if (!_blackBarsShown) return;
    _blackBarsShown = false;
    const float h = _screenSize.height;
    _blackBarTop->stopAllActions();
    _blackBarTop->runAction(
        gx::EaseSineIn::create(gx::MoveTo::create(0.3f, gx::Vec2(_blackBarTop->getPositionX(), h + _blackBarHeight))));
    _blackBarBottom->stopAllActions();
    // Only the bottom bar reports the end, since both slide for the same 0.3 s. Showing the bars
    // again in that time stops the slide and the report with it.
    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    _blackBarBottom->runAction(gx::Sequence::create(
        gx::EaseSineIn::create(gx::MoveTo::create(0.3f, gx::Vec2(_blackBarBottom->getPositionX(), -_blackBarHeight))),
        gx::CallFunc::create([weak] {
            auto self = weak.lock();
            if (!self) return;
            self->_blackBarsHidden = true;
            self->hideIfIdle();
        }),
        nullptr));
}

void TutorialLayer::addParticleExplosionToContainer(const std::shared_ptr<gx::Node>& container, const gx::Vec2& point) {
    if (!container) return;
    SoundPlayer::getInstance()->playEffect("level_up_items.aifc", 1.0f);
    for (int i = 0; i < 12; ++i) {
        auto star = QMUtils::createSpriteFromFrame("levelup_star_particle.png");
        if (!star) continue;
        star->setPosition(point + gx::Vec2((2 * randomUnit() - 1) * 6, (2 * randomUnit() - 1) * 6));
        star->setRotation((2 * randomUnit() - 1) * 20);
        star->setScale(0);
        container->addChild(star.get());
        // At least 0.8 s, so the wait of flight - 0.2 before the fade stays positive.
        const float flight = 0.8f + 0.3f * randomUnit();
        const float finalScale = 0.5f + 0.5f * randomUnit();
        const float angle = 2 * static_cast<float>(M_PI) * randomUnit();
        const float radius = 100 + 100 * randomUnit();
        // A negative draw means the star starts at once.
        const float wait = std::max(0.0f, (2 * randomUnit() - 1) * 0.1f);
        const gx::Vec2 target = point + gx::Vec2(radius * std::cos(angle), radius * std::sin(angle));
        // A star that flies for 0.8 s starts to fade after 0.6 s and is removed at 0.7 s, just
        // before its flight would end. The easing covers much of the way early, so the burst looks
        // quick and then drifts.
        star->runAction(gx::Sequence::create(
            gx::DelayTime::create(wait),
            gx::Spawn::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, finalScale)),
                              gx::EaseOut::create(gx::MoveTo::create(flight, target), 3),
                              gx::Sequence::create(gx::DelayTime::create(flight - 0.2f), gx::FadeTo::create(0.1f, 0),
                                                   gx::RemoveSelf::create(), nullptr),
                              nullptr),
            nullptr));
    }
}

// --- task lists ----------------------------------------------------------------------

TutorialLayer::TaskLine TutorialLayer::taskLineFor(int list, int index, int previousTaskId) {
    auto text = [](const std::string& key) { return TextManager::getInstance()->getText(key); };
    TaskLine line;
    switch (list) {
    case kTaskListHarpoon:
        line.taskId = index <= 0 ? 1 : 3;
        line.text = text(index <= 0 ? "TEXT_TUTORIAL_HARPOON_TASK_1" : "TEXT_TUTORIAL_HARPOON_TASK_2");
        line.last = index > 0;
        return line;
    case kTaskListBaits: {
        // Rows past the end repeat the eighth line, which is marked as the last. The ids of this
        // list run from 4 to 11.
        const int row = std::clamp(index, 0, 7);
        line.taskId = 4 + row;
        line.text = text(formatString("TEXT_TUTORIAL_BAITS_TASK_%d", row + 1));
        line.last = row == 7;
        return line;
    }
    case kTaskListNetGun:
        // Shown as they stand, in every language.
        line.taskId = index <= 0 ? 13 : 14;
        line.text = index <= 0 ? "Pick up the net gun" : "Catch all the dummy zombies";
        line.last = index > 0;
        return line;
    case kTaskListZombieUsage:
        line.taskId = 12;
        line.text = text("TEXT_TUTORIAL_DRIVETHRU_ZOMBIE_USAGE_TASK_1");
        line.last = true;
        return line;
    default:
        line.taskId = previousTaskId;
        return line;
    }
}

// Task 3 gives "Tutorial:TutorialHarpoon:Task02" and task 6 "Tutorial:TutorialBaits:Task03". Ids
// outside 1, 3 and 4 to 11 give an empty name, which trackTaskCompleted takes as nothing to
// report.
std::string TutorialLayer::taskEventName(int taskId) {
    int tutorial = 0;
    int task = 0;
    if (taskId == 1 || taskId == 3) {
        tutorial = 1;
        task = taskId == 1 ? 1 : 2;
    } else if (taskId >= 4 && taskId <= 11) {
        tutorial = 2;
        task = taskId - 3;
    } else {
        return std::string();
    }
    return formatString("%s:%s:Task%02d", "Tutorial", tutorial == 1 ? "TutorialHarpoon" : "TutorialBaits", task);
}

void TutorialLayer::showTaskList(TaskListId list) {
    const int id = static_cast<int>(list);
    if (id < kTaskListHarpoon || id > kTaskListZombieUsage)
        gx::logAt(gx::LogLevel::Warning, "tutorial: task list %d does not exist; its line stays empty", id);
    setVisible(true);
    _taskListShown = true;
    const float w = _screenSize.width;
    const float h = _screenSize.height;
    const float s = _uiScale;
    if (_taskListNode) {
        // A list opened over another replaces it.
        unschedule("addNextTask");
        _taskListNode->removeFromParent();
    }
    _taskListNode = tutorialEmptySprite();
    if (!_taskListNode) return;
    _taskListNode->setPosition(gx::Vec2(0.5f * w, h - (getDeviceType() == 2 ? 100 : 130) * s));
    addChild(_taskListNode.get());
    _taskListHeight = 124 * s;
    _taskListBackground = QMUtils::createSpriteWithAnchor(
        "tutorial_task_list_bg.png", gx::Vec2(-5, -0.5f * _taskListHeight), gx::Vec2(0.5f, 0.5f), 1.0f);
    if (_taskListBackground) {
        // The bar is 10 wider than the screen and centred 5 to the left of its middle: at a width
        // of 1024 it runs from -10 to 1024.
        _taskListBackground->setScaleX((w + 10) / 10);
        _taskListBackground->setScaleY(_taskListHeight / 10);
        _taskListBackground->setOpacity(0);
        _taskListBackground->setColor(gx::Color3B::BLACK);
        _taskListBackground->runAction(gx::EaseSineOut::create(gx::FadeTo::create(0.3f, 63)));
        // Under the line's plate.
        _taskListNode->addChild(_taskListBackground.get(), -2);
    }
    _isLastTask = false;
    _taskListId = id;
    _taskIndex = 0;
    _taskLabel.reset();
    _taskCheckBox.reset();
    _taskPlate.reset();
    // No line to tick until the first one has come in.
    _taskAnimatingIn = true;
    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    scheduleOnce(
        [weak](float) {
            if (auto self = weak.lock()) self->addNextTask();
        },
        0.2f, "addNextTask");
}

void TutorialLayer::addNextTask() {
    // Does nothing when there is no panel to put a line in.
    if (!_taskListNode) return;
    const TaskLine line = taskLineFor(_taskListId, _taskIndex, _currentTaskId);
    _currentTaskId = line.taskId;
    if (line.last) _isLastTask = true;
    const float w = _screenSize.width;
    const float y = -0.5f * _taskListHeight;
    _taskLabel = TextContainer::create(line.text, 0, false, 0, 1, 0.6f, w - 200);
    float halfWidth = 0;
    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    if (_taskLabel) {
        // A text 400 wide at scale 0.6 has a half width of 120. The label then starts at x -85 and
        // ends at 155, with the check box centred at -135.
        halfWidth = 0.5f * _taskLabel->getTextWidth() * _taskLabel->getScale();
        _taskLabel->setPosition(gx::Vec2(-halfWidth + 35, y + 10));
        // Opacity and colour have to pass down to the label's parts, or the fades here and the
        // tint on completion would not reach the letters.
        QMUtils::setCascadeOpacityRecursiveShared(_taskLabel, true);
        _taskLabel->setCascadeColorEnabled(true);
        _taskLabel->setOpacity(0);
        _taskListNode->addChild(_taskLabel.get());
        _taskLabel->runAction(gx::Spawn::create(gx::EaseSineIn::create(gx::MoveBy::create(0.2f, gx::Vec2(0, -10))),
                                                gx::FadeTo::create(0.2f, 216), gx::CallFunc::create([weak] {
                                                    auto self = weak.lock();
                                                    if (!self) return;
                                                    self->_taskAnimatingIn = false;
                                                    // completeTask ticks nothing while a line is coming
                                                    // in. A task done earlier, perhaps before the list
                                                    // was opened, is found in the record here and ticked
                                                    // now.
                                                    const auto& done = self->_completedTaskIds;
                                                    if (std::find(done.begin(), done.end(), self->_currentTaskId) !=
                                                        done.end())
                                                        self->showPriceAnimationForCurrentTask();
                                                }),
                                                nullptr));
    }
    _taskCheckBox = QMUtils::createSpriteFromFrame("tutorial_check_box_unchecked.png");
    // Called once both the label and the check box exist, because the plate is measured from the
    // two of them.
    addTaskPlate(halfWidth, y);
    if (_taskCheckBox) {
        _taskCheckBox->setPosition(gx::Vec2(-halfWidth - 15, y + 10));
        _taskCheckBox->setOpacity(0);
        _taskListNode->addChild(_taskCheckBox.get());
        _taskCheckBox->runAction(gx::Spawn::create(gx::EaseSineIn::create(gx::MoveBy::create(0.2f, gx::Vec2(0, -10))),
                                                   gx::FadeTo::create(0.2f, 255), nullptr));
    }
    // Without a label no entry callback runs: the line is in at once.
    _taskAnimatingIn = static_cast<bool>(_taskLabel);
    if (!_taskLabel) {
        const auto& done = _completedTaskIds;
        if (std::find(done.begin(), done.end(), _currentTaskId) != done.end()) showPriceAnimationForCurrentTask();
    }
}

void TutorialLayer::addTaskPlate(float halfWidth, float y) {
    // The bar across the screen is faint: over the cage ship, a zombie or
    // bright ground the line's white text and box are lost. A dark plate of
    // their own, a margin round both, keeps them readable over anything.
    if (_taskPlate) _taskPlate->removeFromParent();
    _taskPlate.reset();
    if (!_taskLabel && !_taskCheckBox) return;
    constexpr float kMargin = 14;
    const float boxHalf = _taskCheckBox ? 0.5f * _taskCheckBox->getContentSize().width : 0;
    const float boxHalfHeight = _taskCheckBox ? 0.5f * _taskCheckBox->getContentSize().height : 0;
    const float textHalfHeight = _taskLabel ? 0.5f * _taskLabel->getTextHeight() * _taskLabel->getScale() : 0;
    // With a half width of 120 and a box 40 wide, the plate runs from -169 to 169. If one of the
    // two is missing, the plate covers only the other.
    const float left = (_taskCheckBox ? -halfWidth - 15 - boxHalf : -halfWidth + 35) - kMargin;
    const float right = (_taskLabel ? halfWidth + 35 : -halfWidth - 15 + boxHalf) + kMargin;
    const float height = 2 * (std::max(boxHalfHeight, textHalfHeight) + kMargin);
    _taskPlate = QMUtils::createSpriteWithAnchor("tutorial_task_list_bg.png", gx::Vec2(0.5f * (left + right), y),
                                                 gx::Vec2(0.5f, 0.5f), 1.0f);
    if (!_taskPlate) return;
    const gx::Size size = _taskPlate->getContentSize();
    // The scales below divide by this size.
    if (size.width <= 0 || size.height <= 0) return;
    _taskPlate->setScaleX((right - left) / size.width);
    _taskPlate->setScaleY(height / size.height);
    _taskPlate->setColor(gx::Color3B::BLACK);
    _taskPlate->setOpacity(0);
    _taskPlate->runAction(gx::FadeTo::create(0.2f, kTaskPlateOpacity));
    // Under the line, over the bar.
    _taskListNode->addChild(_taskPlate.get(), -1);
}

void TutorialLayer::completeTask(int taskId) {
    // An id is recorded once, so its event is reported once and a repeated call cannot start the
    // tick animation again.
    if (std::find(_completedTaskIds.begin(), _completedTaskIds.end(), taskId) != _completedTaskIds.end()) return;
    if (taskId < 1 || taskId > 14)
        gx::logAt(gx::LogLevel::Warning, "tutorial: task %d is in no list; recorded, nothing ticks", taskId);
    // Recorded whether or not its line is showing, so that addNextTask can tick it when the line
    // comes in.
    _completedTaskIds.push_back(taskId);
    trackTaskCompleted(taskId);
    // A line not yet in ticks on entry; a closed panel ticks nothing.
    if (_taskListNode && taskId == _currentTaskId && !_taskAnimatingIn) showPriceAnimationForCurrentTask();
}

void TutorialLayer::showPriceAnimationForCurrentTask() {
    std::weak_ptr<TutorialLayer> weak = shared_from_this();
    // Makes a new action at each call, because the label and the check box each need their own.
    auto slideAndFade = [] {
        return gx::Spawn::create(gx::EaseSineIn::create(gx::MoveBy::create(0.2f, gx::Vec2(0, -10))),
                                 gx::FadeTo::create(0.2f, 0), nullptr);
    };
    if (_taskLabel) {
        const float scale = _taskLabel->getScale();
        _taskLabel->runAction(gx::TintTo::create(0.1f, 255, 247, 105));
        // The steps add up to 1 s: 0.1, 0.1, 0.3, 0.2 and 0.3. The check box keeps the same times,
        // and the list goes on when they are over.
        _taskLabel->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1.1f * scale)),
                                                   gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, scale)),
                                                   gx::DelayTime::create(0.3f), slideAndFade(),
                                                   gx::DelayTime::create(0.3f), gx::RemoveSelf::create(), nullptr));
    }
    // Given to a single node, the check box or else the panel, so the list moves on by one line
    // and not two.
    auto carryOn = gx::CallFunc::create([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->_isLastTask) {
            self->removeTaskList();
            // removeTaskList only drops the panel, so the check for an idle layer has to follow it
            // here.
            self->hideIfIdle();
        } else {
            ++self->_taskIndex;
            self->addNextTask();
        }
    });
    if (_taskCheckBox) {
        setSpriteFrameByName(_taskCheckBox, "tutorial_check_box_checked.png");
        // Going on comes before the box removes itself. By then _taskCheckBox may already be the
        // next line's box, while the old one still belongs to the panel and takes itself away.
        _taskCheckBox->runAction(gx::Sequence::create(
            gx::EaseSineOut::create(gx::ScaleTo::create(0.1f, 1.1f)),
            gx::EaseSineInOut::create(gx::ScaleTo::create(0.1f, 1.0f)), gx::DelayTime::create(0.3f), slideAndFade(),
            gx::DelayTime::create(0.3f), carryOn, gx::RemoveSelf::create(), nullptr));
    } else if (_taskListNode) {
        // Without a check box the panel waits the same 1 s, so the label has finished before the
        // next line comes.
        _taskListNode->runAction(gx::Sequence::create(gx::DelayTime::create(1.0f), carryOn, nullptr));
    }
    if (_taskPlate) {
        // It goes with the line it is under.
        _taskPlate->runAction(gx::Sequence::create(gx::DelayTime::create(0.5f), gx::FadeTo::create(0.2f, 0),
                                                   gx::RemoveSelf::create(), nullptr));
        // Dropped here because the next line brings a plate of its own; the old one removes itself
        // after its fade.
        _taskPlate.reset();
    }
    // After the last task the bar is gone 0.8 s into the animation, before the whole panel is
    // removed at 1 s.
    if (_isLastTask && _taskListBackground)
        _taskListBackground->runAction(gx::Sequence::create(
            gx::DelayTime::create(0.6f), gx::EaseSineIn::create(gx::FadeTo::create(0.2f, 0)), nullptr));
    // Runs on the layer and not on the panel, and sounds when the label and box have finished
    // their bounce of 0.2 s.
    runAction(gx::Sequence::create(gx::DelayTime::create(0.2f), gx::CallFunc::create([] {
                                       SoundPlayer::getInstance()->playEffect("tutorial_task_complete.aifc", 1.0f);
                                   }),
                                   nullptr));
}

void TutorialLayer::removeTaskList() {
    if (_taskListNode) _taskListNode->removeFromParent();
    _taskListNode.reset();
    _taskListBackground.reset();
    _taskCheckBox.reset();
    _taskLabel.reset();
    _taskPlate.reset();
    _taskListShown = false;
}

void TutorialLayer::trackTaskCompleted(int taskId) {
    const std::string name = taskEventName(taskId);
    if (name.empty()) return;
    // Only the ids with a name get here: 1 becomes task 1 and 3 task 2 of tutorial 1, and 4 to 11
    // become tasks 1 to 8 of tutorial 2.
    trackTutorialTask(taskId <= 3 ? 1 : 2, taskId == 1 ? 1 : taskId == 3 ? 2 : taskId - 3);
    // The tracker drops tutorial reports; the named event reaches the
    // analytics service through the bridge.
    analyticsCustomEvent(name);
}
