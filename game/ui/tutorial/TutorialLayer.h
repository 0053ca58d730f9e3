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
// A conversation started while another closes (inside a "TUTORIAL_BUBBLE_HIDDEN"
// handler too) keeps its portraits, bubble and touches: the end of the old one
// removes only what belonged to it.
//
// Besides conversations the overlay points at the scene's own interface
// (arrow, tap and drag hints), dims the screen, shows cinematic bars and star
// bursts, and in the first levels shows a task list that ticks off as the
// player acts. None of these claims a touch.

#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gx {
class Event;
class EventListener;
class Touch;
} // namespace gx

class TextContainer;
class TouchPointInfo;

// A speech bubble: its own position is the point its spike points at; the
// body (490 points wide, 190 tall or shorter to fit a short text) stands
// above it towards the speaker's far side.
class TutorialBubble : public QMBase<gx::Sprite> {
public:
    // side 0: the left character speaks, 1: the right one. Null when the
    // bubble's frames are not loaded.
    static std::shared_ptr<TutorialBubble> create(int side);
    bool initWithSide(int side);
    // Replaces the text, broken into balanced lines; an empty text leaves
    // the bubble empty.
    void setText(const std::string& text);
    // The text as the bubble shows it: its lines at most `lineWidth` points
    // wide at the text scale, as even as the same number of lines allows,
    // joined by line breaks.
    static std::string balancedLines(const std::string& text, float scale, float lineWidth);

    int getSide() const { return _side; }
    const std::shared_ptr<gx::Sprite>& getContent() const { return _content; }
    // The body's centre relative to the bubble's position.
    gx::Vec2 bodyCentre() const;
    // The height between the top and bottom edges: 190 points, less for a
    // text of a few lines.
    // not called in play: the layer places a bubble by its frame box, which holds this height; tests read it alone
    float bodyHeight() const { return _bodyHeight; }
    static constexpr float kFullBodyHeight = 190;
    // The drawn frame at full size, with its spike or without, relative to
    // the bubble's position.
    gx::Rect frameBox(bool withSpike) const;
    // Turns the spike towards a speaker's head (a point relative to the
    // bubble's position): it hangs under the body while the head lies more
    // below the body than beside it or above it, rises from the body's top
    // when the head lies most above it, and otherwise leaves the side that
    // faces the head at the head's height, so that it never points at
    // whatever happens to stand under the bubble.
    void pointSpikeAt(const gx::Vec2& head);
    // The spike back under the body, where the bubble is made with it.
    void hangSpikeUnderBody();
    const gx::Node* getSpike() const { return _spike; }

    bool _spikeOnLeft = true;

private:
    // Where the body's bottom edge stands over the bubble's position.
    static constexpr float kBodyBottom = 30;
    // The top and bottom edges' height.
    static constexpr float kEdge = 12;
    // The air over and under the text in a shrunk body, and its least height.
    static constexpr float kTextMargin = 34;
    static constexpr float kShortestBody = 120;
    void layOutBody();

    int _side = 0;
    float _bodyHeight = kFullBodyHeight;
    gx::Node* _leftEdge = nullptr; // the frame pieces, held by the frame node
    gx::Node* _rightEdge = nullptr;
    gx::Node* _topEdge = nullptr;
    gx::Node* _bottomEdge = nullptr;
    gx::Node* _fill = nullptr;
    std::shared_ptr<gx::Sprite> _frameNode;
    std::shared_ptr<gx::Sprite> _content;
    gx::Node* _spike = nullptr; // held by the frame node
};

// The tutorial task lists: 1 harpoon, 2 baits, 3 net gun and dummy zombies,
// 4 drive-thru zombie usage.
enum TaskListId { kTaskListHarpoon = 1, kTaskListBaits = 2, kTaskListNetGun = 3, kTaskListZombieUsage = 4 };

// What a scene's lessons talk about and the player must still see, in world
// space. A step's bubble that would cover `core` (the whole `box` when
// `core` is empty) is moved off all of `box` the least it can, inside the
// screen and off the speaker's portrait, or at least off his head; an empty
// `box` keeps nothing clear.
struct BubbleKeepClear {
    gx::Rect box;
    gx::Rect core;
};

class TutorialLayer : public QMBase<gx::Node>, public std::enable_shared_from_this<TutorialLayer> {
public:
    static constexpr int kTapHintTag = 2000;
    static constexpr int kArrowTag = 2001;
    static constexpr int kHighlightTag = 2002;
    static constexpr int kArrowBobTag = 599;
    // How far the arrow moves away from its point and back as it bobs.
    static constexpr float kArrowBob = 50;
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
    // test-only: read by tests to see what started a conversation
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
    // Removes the tap hint (2000) or the arrow (2001) at once; the hint can be
    // shown again and no longer keeps the overlay visible.
    void removeChildWithTag(int tag);
    void setChildVisibleWithTag(int tag, bool visible);
    void clearHighlightContainer();

    // Pointing hints and effects; none of them claims touches.
    void showUiArrow(const gx::Vec2& position, int direction, float distance);
    // The arrow with its tip on the point, drawn smaller where the free room
    // along its line is shorter than the arrow and its bob: at the far end of
    // its bob it then reaches `room` points from the point and no further.
    // Where the room suffices it is the full arrow.
    void showUiArrowWithin(const gx::Vec2& position, int direction, float room);
    void setUiArrowPosition(const gx::Vec2& position);
    void setUiArrowDirection(int direction);
    void hideUiArrow();
    // A popup opened over what the arrow points at: the arrow, when it is
    // shown and drawn, is hidden, and the returned handle names it (empty when
    // there was none to hide). `bringUiArrowBack` shows that arrow again once
    // the popup has gone, unless it has been hidden or replaced meanwhile
    // (another step's arrow is not this one to bring back).
    std::weak_ptr<gx::Sprite> setUiArrowAside();
    void bringUiArrowBack(std::weak_ptr<gx::Sprite>& aside);
    void showUiFinger(const gx::Vec2& position);
    void setUiFingerPosition(const gx::Vec2& position);
    void hideUiFinger();
    void showDragFinger(const gx::Vec2& from, const gx::Vec2& to);
    void hideDragFinger();
    // The dim fades in after `delay` seconds (with the bubble of the step).
    void showDim(float delay = 0);
    void hideDim();
    void showBlackBars(bool instantly);
    void hideBlackBars();
    // Where a speaker's feet stand: on the bottom bar's top edge while the
    // bars frame the talk (the bar is drawn over the portraits and would cut
    // the legs), else on the screen's bottom edge.
    float speakerFloor() const { return _blackBarsShown ? _blackBarHeight : 0.0f; }
    // Twelve stars fly out of the point and remove themselves within 1.2 s.
    void addParticleExplosionToContainer(const std::shared_ptr<gx::Node>& container, const gx::Vec2& point);
    // The clockwise rotation of an arrow direction (1 to 8; others 135).
    static float arrowRotationForDirection(int direction);

    // Task lists: the panel shows one task at a time and ticks it when it is
    // reported done (also when reported before its line appears).
    void showTaskList(TaskListId list);
    void completeTask(int taskId);
    void addNextTask();
    // The plate under the line being added, its text `halfWidth` either side
    // of the middle, the line's middle at `y`.
    void addTaskPlate(float halfWidth, float y);
    void showPriceAnimationForCurrentTask();
    void removeTaskList();
    void trackTaskCompleted(int taskId);
    // The task id, text and last mark of a list's line; a list outside 1..4
    // keeps the given task id and has an empty text.
    struct TaskLine {
        int taskId = 0;
        std::string text;
        bool last = false;
    };
    static TaskLine taskLineFor(int list, int index, int previousTaskId);
    // The analytics event name of a completed task; empty when it is not
    // reported.
    static std::string taskEventName(int taskId);

    int getConversationId() const { return _conversationId; }
    int getConversationStep() const { return _conversationStep; }
    bool isConversationRunning() const { return _conversationRunning; }
    bool isWaitingForTap() const { return _waitingForTap; }
    bool isLastStep() const { return _isLastStep; }
    bool areBubblesShown() const { return _bubblesShown; }
    bool isInactive() const { return _inactive; }
    bool isDimShown() const { return _dimShown; }
    bool isDimHidden() const { return _dimHidden; }
    int getLeftCharacter() const { return _leftCharacter; }
    int getRightCharacter() const { return _rightCharacter; }
    bool isBubbleOnLeft() const { return _bubbleOnLeft; }
    // What the scene's lessons talk about and the player must still see
    // (see BubbleKeepClear).
    void setBubbleKeepClear(std::function<BubbleKeepClear()> keepClear) { _bubbleKeepClear = std::move(keepClear); }
    const std::string& getBubbleText() const { return _bubbleText; }
    bool isPictureStep() const { return _pictureStep; }
    float getDimOpacity() const { return _dimOpacity; }
    const std::shared_ptr<gx::Sprite>& getDim() const { return _dim; }
    const std::shared_ptr<gx::Node>& getContainer() const { return _container; }
    const std::shared_ptr<gx::Node>& getHighlightContainer() const { return _highlightContainer; }
    const std::shared_ptr<TutorialBubble>& getLeftBubble() const { return _leftBubble; }
    const std::shared_ptr<TutorialBubble>& getRightBubble() const { return _rightBubble; }
    const std::shared_ptr<gx::Sprite>& getLeftPortrait() const { return _leftPortrait; }
    const std::shared_ptr<gx::Sprite>& getRightPortrait() const { return _rightPortrait; }
    const std::shared_ptr<gx::Node>& getMachinePicture() const { return _machinePicture; }
    const std::shared_ptr<gx::Sprite>& getUiArrowHolder() const { return _uiArrowHolder; }
    const std::shared_ptr<gx::Sprite>& getUiArrow() const { return _uiArrow; }
    // How far from its point the arrow rests; it bobs 50 points further out.
    float getUiArrowDistance() const { return _uiArrowDistance; }
    bool isUiArrowShown() const { return _uiArrowShown; }
    const std::shared_ptr<gx::Sprite>& getUiFingerHolder() const { return _uiFingerHolder; }
    const std::shared_ptr<gx::Sprite>& getUiFinger() const { return _uiFinger; }
    bool isUiFingerShown() const { return _uiFingerShown; }
    const std::shared_ptr<gx::Sprite>& getDragFingerHolder() const { return _dragFingerHolder; }
    bool isDragFingerShown() const { return _dragFingerShown; }
    const std::shared_ptr<gx::Sprite>& getBlackBarTop() const { return _blackBarTop; }
    const std::shared_ptr<gx::Sprite>& getBlackBarBottom() const { return _blackBarBottom; }
    float getBlackBarHeight() const { return _blackBarHeight; }
    bool areBlackBarsShown() const { return _blackBarsShown; }
    bool areBlackBarsHidden() const { return _blackBarsHidden; }
    bool isTaskListShown() const { return _taskListShown; }
    const std::shared_ptr<gx::Sprite>& getTaskListNode() const { return _taskListNode; }
    const std::shared_ptr<gx::Sprite>& getTaskListBackground() const { return _taskListBackground; }
    int getTaskListId() const { return _taskListId; }
    int getTaskIndex() const { return _taskIndex; }
    int getCurrentTaskId() const { return _currentTaskId; }
    bool isLastTask() const { return _isLastTask; }
    const std::shared_ptr<TextContainer>& getTaskLabel() const { return _taskLabel; }
    const std::shared_ptr<gx::Sprite>& getTaskCheckBox() const { return _taskCheckBox; }
    // The dark plate under the shown task's box and text, and how opaque it
    // stands once in.
    static constexpr int kTaskPlateOpacity = 176;
    const std::shared_ptr<gx::Sprite>& getTaskPlate() const { return _taskPlate; }
    const std::vector<int>& getCompletedTaskIds() const { return _completedTaskIds; }

protected:
    TutorialLayer() = default;

private:
    // Applies a scripted step's settings; false when the number has no
    // conversation or the step is past its end. Sets the machine to reveal
    // (0 for none) and the start delay.
    bool applyScriptedStep(int& machineId, float& startDelay);
    void applyFallbackStep();
    // The reward conversations: a row of four home resources (88 to 90),
    // one bought black-market item (91) or one resource taken from an offer
    // (86, 87).
    void showResourceRow(int conversation);
    void showBoughtOffer();
    void showOfferResource(int conversation);
    void showSingleReward(const std::string& icon, int amount);
    void presentStep(float startDelay, int machineId);
    void buildMachineReveal(int machineId);
    std::shared_ptr<gx::Sprite> buildPortrait(int code, bool right);
    // Where a bubble whose spike would point at `spot` goes so that it
    // leaves the scene's keep-clear box in view.
    gx::Vec2 bubbleSpotClearOfTarget(const TutorialBubble& bubble, const gx::Vec2& spot) const;
    // Where the bubble of a talk between two goes when its body at `spot`
    // would cover the listener's head: the nearest place off both heads,
    // between the bars; `spot` where the listener's head shows.
    gx::Vec2 bubbleSpotOffHeads(const TutorialBubble& bubble, const gx::Vec2& spot) const;
    // Where a bubble stands whole: between the bars with a few points of
    // air while they are shown, else the screen.
    gx::Rect talkRoom() const;
    // A side's portrait where it comes to rest, in the overlay's space; empty
    // without one.
    gx::Rect restingFigure(bool right) const;
    // Turns a placed bubble's spike towards its speaker's head.
    void pointSpikeAtSpeaker(TutorialBubble& bubble, const gx::Vec2& spot) const;
    void endConversation(unsigned serial);
    gx::Vec2 touchLocation(gx::Touch* touch) const;

    std::shared_ptr<gx::Node> _container;
    std::shared_ptr<gx::Node> _highlightContainer;
    std::vector<std::shared_ptr<gx::EventListener>> _listeners;
    std::vector<std::shared_ptr<TouchPointInfo>> _touches;
    gx::Size _screenSize;
    float _uiScale = 1.0f;
    int _conversationId = 0;
    int _conversationStep = 0;
    // Counts started conversations: the end of one that closes leaves alone
    // whatever a later one has put up.
    unsigned _conversationSerial = 0;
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
    // The step dims the screen once its bubble appears.
    bool _dimWithBubble = false;
    std::shared_ptr<gx::Sprite> _leftPortrait;
    std::shared_ptr<gx::Sprite> _rightPortrait;
    std::shared_ptr<TutorialBubble> _leftBubble;
    std::shared_ptr<TutorialBubble> _rightBubble;
    std::function<BubbleKeepClear()> _bubbleKeepClear;
    std::shared_ptr<gx::Node> _machinePicture;
    std::shared_ptr<gx::Sprite> _dim;
    bool _dimShown = false;
    bool _dimHidden = true;
    float _dimOpacity = 0;
    // Moves the portraits on the screen to stand on the bottom bar.
    void raiseSpeakersOntoBar(float duration);
    std::shared_ptr<gx::Sprite> _blackBarTop;
    std::shared_ptr<gx::Sprite> _blackBarBottom;
    float _blackBarHeight = 100;
    bool _blackBarsShown = false;
    bool _blackBarsHidden = true;
    std::shared_ptr<gx::Sprite> _uiArrowHolder;
    std::shared_ptr<gx::Sprite> _uiArrow;
    bool _uiArrowShown = false;
    float _uiArrowDistance = 0;
    std::shared_ptr<gx::Sprite> _uiFingerHolder;
    std::shared_ptr<gx::Sprite> _uiFinger;
    bool _uiFingerShown = false;
    std::shared_ptr<gx::Sprite> _dragFingerHolder;
    std::shared_ptr<gx::Sprite> _dragFinger;
    bool _dragFingerShown = false;
    bool _taskListShown = false;
    std::shared_ptr<gx::Sprite> _taskListNode;
    std::shared_ptr<gx::Sprite> _taskListBackground;
    float _taskListHeight = 0;
    int _taskListId = 0;
    int _taskIndex = 0;
    int _currentTaskId = 0;
    bool _isLastTask = false;
    std::shared_ptr<TextContainer> _taskLabel;
    std::shared_ptr<gx::Sprite> _taskCheckBox;
    std::shared_ptr<gx::Sprite> _taskPlate;
    bool _taskAnimatingIn = false;
    std::vector<int> _completedTaskIds;
};
