#pragma once

// The overlay through which the game teaches. A scene creates one, adds it
// above its content and hands the same pointer to the popups it opens; it
// then starts numbered conversations of the tutorial script. A conversation
// is a list of steps, each showing character portraits at the screen edges
// and a speech bubble (or, for the reward conversations, a row of reward
// pictures); every step takes one tap. While a conversation runs the overlay
// claims and swallows every touch; before the first one and after the end
// touches pass through to the scene.
//
// The overlay posts "TUTORIAL_STEP_CHANGED" once per presented step and
// "TUTORIAL_BUBBLE_HIDDEN" 0.35 s after the closing tap, both with itself as
// user data; listeners read getConversationId and getConversationStep.
// Starting a conversation from inside a "TUTORIAL_BUBBLE_HIDDEN" handler is
// not allowed: the end of the old one continues after the dispatch.

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Sprite.h"
#include "game/app/Allocators.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class Event;
class EventListener;
class Touch;
} // namespace gx

class TouchPointInfo;

// A speech bubble: its own position is the point its spike points at; the
// body (490 x 190 points) stands above it towards the speaker's far side.
class TutorialBubble : public QMBase<gx::Sprite> {
public:
    // side 0: the left character speaks, 1: the right one. Null when the
    // bubble's frames are not loaded.
    static std::shared_ptr<TutorialBubble> create(int side);
    bool initWithSide(int side);
    // Replaces the text; an empty text leaves the bubble empty.
    void setText(const std::string& text);

    int getSide() const { return _side; }
    const std::shared_ptr<gx::Sprite>& getContent() const { return _content; }
    // The body's centre relative to the bubble's position.
    gx::Vec2 bodyCentre() const;

    bool _spikeOnLeft = true;

private:
    int _side = 0;
    std::shared_ptr<gx::Sprite> _frameNode;
    std::shared_ptr<gx::Sprite> _content;
};

class TutorialLayer : public QMBase<gx::Node>, public std::enable_shared_from_this<TutorialLayer> {
public:
    static constexpr int kTapHintTag = 2000;
    static constexpr int kArrowTag = 2001;
    static constexpr int kHighlightTag = 2002;
    // The reward row's tags: shines 400 to 403, then icon and amount of each
    // resource (404/405 laboratory, 406/407 power, 408/409 smelting,
    // 410/411 water).
    static constexpr int kFirstShineTag = 400;
    static constexpr int kFirstRewardTag = 404;

    static std::shared_ptr<TutorialLayer> create();
    bool init() override;
    void update(float dt) override {}

    // A conversation starter for screens that take one as a callback (the
    // slot machine): holds the overlay weakly.
    std::function<void(int)> conversationStarter();

    void startConversation(int conversation);
    void continueConversation();
    void hideCharacterBubbles();
    // The script: sets the current step up and presents it.
    void showNextCharacterBubble();
    void hideCharacterBubbleLeft(float duration);
    void hideCharacterBubbleRight(float duration);

    bool onTouchBegan(gx::Touch* touch, gx::Event* event);
    void onTouchMoved(gx::Touch* touch, gx::Event* event);
    void onTouchEnded(gx::Touch* touch, gx::Event* event);
    void onTouchCancelled(gx::Touch* touch, gx::Event* event);
    void removeTouch(gx::Touch* touch);

    void hideIfIdle();
    void removeChildWithTag(int tag);
    void setChildVisibleWithTag(int tag, bool visible);
    void clearHighlightContainer();

    void showDim();
    void hideDim();

    int getConversationId() const { return _conversationId; }
    int getConversationStep() const { return _conversationStep; }
    bool isConversationRunning() const { return _conversationRunning; }
    bool isWaitingForTap() const { return _waitingForTap; }
    bool isLastStep() const { return _isLastStep; }
    bool areBubblesShown() const { return _bubblesShown; }
    bool isInactive() const { return _inactive; }
    bool isDimShown() const { return _dimShown; }
    int getLeftCharacter() const { return _leftCharacter; }
    int getRightCharacter() const { return _rightCharacter; }
    bool isBubbleOnLeft() const { return _bubbleOnLeft; }
    const std::string& getBubbleText() const { return _bubbleText; }
    bool isPictureStep() const { return _pictureStep; }
    float getDimOpacity() const { return _dimOpacity; }
    const std::shared_ptr<gx::Sprite>& getDim() const { return _dim; }
    const std::shared_ptr<gx::Node>& getHighlightContainer() const { return _highlightContainer; }
    const std::shared_ptr<TutorialBubble>& getLeftBubble() const { return _leftBubble; }
    const std::shared_ptr<TutorialBubble>& getRightBubble() const { return _rightBubble; }
    const std::shared_ptr<gx::Sprite>& getLeftPortrait() const { return _leftPortrait; }
    const std::shared_ptr<gx::Sprite>& getRightPortrait() const { return _rightPortrait; }

protected:
    TutorialLayer() = default;

private:
    // Applies a scripted step's settings; false when the number has no
    // conversation or the step is past its end.
    bool applyScriptedStep();
    void applyFallbackStep();
    // The row of four home resources of conversations 88 to 90: shown,
    // granted at once and revealed one by one.
    void showResourceRow(int conversation);
    void presentStep(float startDelay);
    std::shared_ptr<gx::Sprite> buildPortrait(int code, bool right);
    void endConversation();
    gx::Vec2 touchLocation(gx::Touch* touch) const;

    std::shared_ptr<gx::Node> _container;
    std::shared_ptr<gx::Node> _highlightContainer;
    std::vector<std::shared_ptr<gx::EventListener>> _listeners;
    std::vector<std::shared_ptr<TouchPointInfo>> _touches;
    gx::Size _screenSize;
    float _uiScale = 1.0f;
    int _conversationId = 0;
    int _conversationStep = 0;
    bool _conversationRunning = false;
    bool _isLastStep = false;
    bool _waitingForTap = false;
    bool _bubblesShown = false;
    bool _inactive = true;
    bool _listenersEnabled = false;
    int _leftCharacter = 0;
    int _rightCharacter = 0;
    bool _bubbleOnLeft = true;
    std::string _bubbleText;
    bool _pictureStep = false;
    std::shared_ptr<gx::Sprite> _leftPortrait;
    std::shared_ptr<gx::Sprite> _rightPortrait;
    std::shared_ptr<TutorialBubble> _leftBubble;
    std::shared_ptr<TutorialBubble> _rightBubble;
    std::shared_ptr<gx::Sprite> _dim;
    bool _dimShown = false;
    bool _dimHidden = true;
    float _dimOpacity = 0;
    std::shared_ptr<gx::Sprite> _blackBarTop;
    std::shared_ptr<gx::Sprite> _blackBarBottom;
    float _blackBarHeight = 100;
    bool _blackBarsShown = false;
    bool _blackBarsHidden = true;
    bool _taskListShown = false;
    bool _dragFingerShown = false;
};
