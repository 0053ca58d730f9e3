/*
 * Builds the common shell of a popup and moves it through its life. init turns the popup kind into
 * a KindLook, lays fill, header, border, title and close button onto nodes centred on the screen,
 * and registers the touch listener last. Opening runs animateIn and then animatedIn, closing runs
 * animateOut and then animatedOut, where a frame action calls the second step of each pair once
 * its scaling ends. _inputLocked holds input back outside the open state, and _closing stops a
 * second close and late hint bubbles. The hint bubble factory and the purchase service are shared
 * by all popups, while the counters and the dim layer are handed to each popup and dropped when it
 * has closed.
 */
#include "game/ui/widgets/PopupController.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "engine/scene/events/Touch.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/GameUtils.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/SoundPlayer.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/DebugVariables.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/BuyButton.h"
#include "game/ui/widgets/ScalableBgSprite.h"
#include "game/ui/widgets/ScrollController.h"
#include "game/ui/widgets/TouchPointInfo.h"
#include "game/ui/widgets/MaskedContainer.h"
#include "game/ui/popups/ServerPlutoniumPurchases.h"

#include <algorithm>

namespace {

const char* const kOpenSound = "menu_popup_open-1.aifc";
const char* const kCloseSound = "menu_popup_close-1.aifc";
// Frame for sprites that serve as positioned parents for other sprites, see emptyHolder.
const char* const kPopupControllerEmptyFrame = "empty_popup.png";

// How init dresses each popup kind. -1 in the two flags keeps the subclass's
// value.
struct KindLook {
    // lookForKind fills several kinds with positional braces, so the order of these fields
    // matters: a field inserted or moved here shifts the values in each of those lists. For the
    // two flags, 1 means yes and 0 means no.
    int closesOutside = 1;
    int closeButton = 1;
    bool box = true;
    bool header = true;
    // A popup's box is a panel: opaque, so that nothing of the scene behind
    // shows through it or mixes with its titles (a box of 0.9 let the
    // kiosk's mission board read through the shop). Only the screen-wide
    // box of kind 9 is a see-through backdrop.
    float boxOpacity = 1.0f;
    // Independent of box: init draws the fill when either is set, but the border needs box. Kind 9
    // has screenBox without box and so gets a fill with no border.
    bool screenBox = false;
    bool hasColour = false;
    // Read when hasColour is set; otherwise init keeps its own grey of 54, 54, 54.
    gx::Color3B colour;
    float dim = 0.2f;
    // A width of 0 means the kind has no size of its own, and the subclass's _popupSize stands.
    gx::Size size;
};

// The shop, the machine's popup and the zombie list fill the middle of the
// screen and take every touch: the scene behind recedes far into the dark
// (to a quarter of its light), so that what stays in sight beside the panel,
// such as the kiosk's page bar, reads as the scene's and not as part of the
// popup, and the panel as a dialog over a scene at rest. A fifth of black
// left it at full strength, and at 40 % of its light the kiosk's palms and
// road still read as a live scene the panel was pasted over.
constexpr float kScreenPopupDim = 0.75f;

// Starts from the defaults of KindLook. Cases that assign single fields keep the other defaults,
// while cases that assign a braced list replace the whole look, so a changed default does not
// reach them.
KindLook lookForKind(int kind) {
    KindLook k;
    const gx::Color3B black(0, 0, 0);
    switch (kind) {
    case 0:
    case 14:
        k.dim = kScreenPopupDim;
        break;
    case 4:
    case 11:
    case 17:
    case 20:
    case 21:
    case 25:
        break;
    case 1:
        k.size = gx::Size(500, 400);
        break;
    case 2:
        k.closesOutside = 0;
        k.size = gx::Size(500, 400);
        break;
    case 3:
        // No box, header or close button, and no closing by an outside touch. The size still
        // counts: init derives a frame rectangle from -1000 to 1000 on both axes.
        k = {0, 0, false, false, 0, false, false, {}, 0.2f, gx::Size(2000, 2000)};
        break;
    case 6:
        k.closesOutside = 0;
        break;
    case 7:
    case 23:
        k = {0, 1, true, false, 1.0f, false, true, gx::Color3B(58, 62, 96), 0.1f, {}};
        break;
    case 8:
        k = {0, 0, true, false, 1.0f, false, true, black, 0.2f, {}};
        break;
    case 9:
        // The box flag is off and screenBox is on, so the fill is sized from the screen instead of
        // from the popup.
        k = {0, 1, false, false, 0.8f, true, true, black, 0.2f, {}};
        break;
    case 12:
        k.header = false;
        k.dim = 0.35f;
        break;
    case 13:
        k = {0, 0, false, false, 0, false, false, {}, 0.5f, {}};
        break;
    case 19:
        k.boxOpacity = 1.0f;
        break;
    case 15:
        k = {0, 0, false, false, 0, false, true, black, 0.2f, gx::Size(1, 1)};
        break;
    case 18:
        k = {0, 0, true, true, 1.0f, false, true, black, 0.2f, {}};
        break;
    case 22:
        k.header = false;
        break;
    default: // 5, 10, 16, 24 and every other kind keep the subclass's flags
        k.closesOutside = -1;
        k.closeButton = -1;
        break;
    }
    return k;
}

// A function-local static is built on first use, so the setter works however early it is called.
// The returned reference lets it replace the factory in place.
PopupHintBubbleFactory& hintBubbleFactory() {
    static PopupHintBubbleFactory factory;
    return factory;
}

std::shared_ptr<PlutoniumPurchases>& plutoniumPurchases() {
    static std::shared_ptr<PlutoniumPurchases> service;
    return service;
}

// With the anchor at (0, 0) the holder's origin lies exactly at the given position, whatever the
// size of the frame, and children are placed relative to that point.
std::shared_ptr<gx::Sprite> emptyHolder(const gx::Vec2& position) {
    return QMUtils::createSpriteWithAnchor(kPopupControllerEmptyFrame, position, gx::Vec2(0, 0), 1.0f);
}

} // namespace

void PopupController::setHintBubbleFactory(PopupHintBubbleFactory factory) {
    // Replaces the factory for all popups. An empty one is allowed: showHintBubbleOfKind then
    // shows nothing.
    hintBubbleFactory() = std::move(factory);
}

void PopupController::setPlutoniumPurchases(std::shared_ptr<PlutoniumPurchases> service) {
    plutoniumPurchases() = std::move(service);
}

std::shared_ptr<PlutoniumPurchases> PopupController::getPlutoniumPurchases() {
    // The game server's client unless another service was installed.
    if (!plutoniumPurchases()) plutoniumPurchases() = std::make_shared<ServerPlutoniumPurchases>();
    return plutoniumPurchases();
}

PopupController::~PopupController() {
    // The touch listener goes before anything it could reach.
    _listeners.clear();
}

std::string PopupController::eventName(const char* base) const {
    // The type is part of the name, so listeners of one kind do not hear another. For type 9 the
    // base "ANIMATED_OUT" gives "ANIMATED_OUT_9".
    return formatString("%s_%d", base, _popupType);
}

void PopupController::playSound(const char* file) {
    SoundPlayer::getInstance()->playEffect(file, 1.0f);
}

// The subclass's settings must be in place and a shared_ptr must already own the popup, because
// shared_from_this is used below. Returns false if the base node, the frame or the background node
// cannot be made; a missing picture or label is skipped instead.
bool PopupController::init() {
    if (!gx::Node::init()) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    _animatedIn = false;
    _frame = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_frame) return false;
    addChild(_frame);
    const gx::Size screen = getScreenSize();
    // The frame's origin is the middle of the screen, so content positions count from the popup's
    // centre and scaling the frame grows it from there.
    _frame->setPosition(gx::Vec2(screen.width / 2, screen.height / 2));
    QMUtils::setEventListenersEnabledShared(shared_from_this(), true);
    setContentSize(gx::Size(1, 1));
    // Stays locked through the opening animation; animatedIn releases it.
    _inputLocked = true;

    _hintBubbles.clear();
    _hintBubbles.reserve(2);
    _touchPoints.clear();
    _touchPoints.reserve(10);
    _buttons.clear();
    _buttons.reserve(10);
    _keptButtonIds.clear();
    _keptButtonIds.reserve(10);
    _maskedContainers.clear();
    _maskedContainers.reserve(10);
    _listItems.clear();
    _listItems.reserve(10);
    _scrollControllers.clear();
    _scrollControllers.reserve(10);

    // Zero means that the subclass chose no scale of its own.
    if (_uiScale == 0) _uiScale = getUIScale();

    // These defaults overwrite whatever a subclass stored before init. To use another box colour,
    // a subclass has to change it after this point or get it through the kind's look.
    _boxColor = gx::Color3B(54, 54, 54);
    _boxBaseColor = gx::Color3B(255, 255, 255);
    _dimOpacity = 0.2f;
    const KindLook look = lookForKind(_popupType);
    // A negative flag skips the assignment, so the value set by the subclass before init survives.
    if (look.closesOutside >= 0) _closesOnOutsideTouch = look.closesOutside == 1;
    if (look.closeButton >= 0) _hasCloseButton = look.closeButton == 1;
    if (look.size.width > 0) _popupSize = look.size;
    if (look.hasColour) _boxColor = look.colour;
    _dimOpacity = look.dim;

    // One missing dimension replaces both: 600 by 0 becomes 500 by 400, not 600 by 400.
    if (_popupSize.width == 0 || _popupSize.height == 0) _popupSize = gx::Size(500, 400);
    const float w = _popupSize.width, h = _popupSize.height;
    // In frame coordinates, centred on the origin: a popup of 500 by 400 gives x from -250 to 250
    // and y from -200 to 200.
    _frameRect = gx::Rect(-w / 2, -h / 2, w, h);

    _backgroundNode = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    if (!_backgroundNode) return false;
    _frame->addChild(_backgroundNode.get());

    const gx::Color3B tint = tintColorFromBase(_boxBaseColor, _boxColor);
    // Fill, header and border are added in this order because siblings of equal z order draw in
    // the order they were added. The header strip so lies over the fill and under the border.
    if (look.box || look.screenBox) {
        // The panel is 18 units larger than the popup in each direction, so 500 by 400 gives a box
        // of 518 by 418. The border below uses the same size and has to change with it.
        const gx::Size boxSize =
            look.screenBox ? gx::Size(screen.width * 2.6f, screen.height * 2.6f) : gx::Size(w + 18, h + 18);
        if (auto fill =
                ScalableBgSprite::createWithOverlay("popup_bg_color", "", boxSize.width, boxSize.height, 34, 0)) {
            _backgroundNode->addChild(fill.get());
            fill->setColor(tint);
            fill->setOpacityRatio(look.boxOpacity);
        }
    }
    if (look.header) buildHeader(w, h);
    if (look.box) {
        if (auto border = ScalableBgSprite::createWithOverlay("popup_bg_border", "", w + 18, h + 18, 34, 0))
            _backgroundNode->addChild(border.get());
    }

    _titleScale = 0.75f;
    // The width passed leaves 120 units of the popup free, 380 for a popup 500 wide. At a height
    // of 400 the label sits at y 158, 42 below the top of the frame rectangle.
    _titleLabel = TextContainer::create("", 0, true, 1, 1, 0.75f, w - 120);
    if (_titleLabel) {
        _frame->addChild(_titleLabel.get());
        _titleLabel->setPosition(gx::Vec2(0, h / 2 - 42));
    }
    _titleImageHolder = emptyHolder(gx::Vec2(0, h / 2 - 44));
    if (_titleImageHolder) _backgroundNode->addChild(_titleImageHolder.get());

    // A title type other than 0 wins, and _titleText is then not applied here.
    if (_titleType != 0)
        setTitleWithPopupType(_titleType);
    else if (!_titleText.empty())
        setTitleText(_titleText);

    if (_hasCloseButton) buildCloseButton(w, h);
    // Both ids are listed even when no close button was built, so a button added later under one
    // of them is already on the kept list.
    _keptButtonIds.push_back(kCloseButtonId);
    _keptButtonIds.push_back(kDoneButtonId);

    // Comes last, so that no touch can reach a popup whose nodes and buttons are only partly
    // built.
    listenForTouches();
    return true;
}

void PopupController::buildHeader(float w, float h) {
    // Origin at the popup's left edge and the top edge of the enlarged box: for 500 by 400 that is
    // (-250, 209). The pieces count their x from this left edge.
    _header = emptyHolder(gx::Vec2(-w / 2, (h + 18) / 2));
    if (!_header) return;
    _backgroundNode->addChild(_header.get());
    struct Piece {
        const char* frame;
        gx::Vec2 anchor;
        float x;
        float scaleX;
    };
    // The left end is anchored by its right edge at x 25 and reaches left. The middle starts there
    // and, with a frame 5 units wide, is stretched to the gap: for w 500 the scale is 90, giving
    // 450 units up to x 475. The right end is the same picture mirrored by a scale of -1, so it
    // reaches right from x 475.
    const Piece pieces[] = {{"popup_header_bg_end.png", {1, 1}, 25, 1},
                            {"popup_header_bg_middle.png", {0, 1}, 25, (w - 50) / 5},
                            {"popup_header_bg_end.png", {1, 1}, w - 25, -1}};
    for (const Piece& piece : pieces) {
        auto sprite = QMUtils::createSpriteWithAnchor(piece.frame, gx::Vec2(piece.x, 0), piece.anchor, 1.0f);
        // A missing picture leaves a gap in the strip but does not stop the other pieces.
        if (!sprite) continue;
        sprite->setScaleX(piece.scaleX);
        sprite->setColor(gx::Color3B(120, 120, 120));
        sprite->setOpacity(127);
        _header->addChild(sprite.get());
    }
}

void PopupController::buildCloseButton(float w, float h) {
    const bool kind9 = _popupType == 9;
    // The large variant moves the button and also widens its touch area from 80 to 100 units
    // square, so both choices must follow the same flag.
    const bool large = getDeviceType() == 2 || DebugVariables::getInstance()->largeCloseButton;
    // For other kinds the centre sits on the right edge of the frame: a popup of 500 by 400 puts
    // it at (250, 180), or (250, 160) for the large variant.
    gx::Vec2 position = kind9 ? gx::Vec2(w / 2 - 109, h / 2 + 11) : gx::Vec2(w / 2, h / 2 - 20);
    if (large) position = kind9 ? gx::Vec2(w / 2 - 109, h / 2 + 10) : gx::Vec2(w / 2, h / 2 - 40);
    auto holder = emptyHolder(position);
    if (!holder) return;
    // The high z order keeps the button above the box, border and title image in the same parent.
    _backgroundNode->addChild(holder.get(), 1000);
    auto image = QMUtils::createSpriteFromFrame("popup_close_button.png");
    if (image) holder->addChild(image.get());
    auto button = ButtonData::create();
    if (!button) return;
    button->setup(centeredRectForSize(large ? gx::Size(100, 100) : gx::Size(80, 80)), holder, image, kCloseButtonId,
                  kCloseSubId);
    // With its centre on the right edge, half of the touch area lies outside the frame rectangle,
    // hence the flag.
    button->activeOutsideFrame = true;
    _buttons.push_back(button);
}

// --- opening and closing -------------------------------------------------

void PopupController::animateIn() {
    playSound(kOpenSound);
    // Added to the current position, so each call shifts the popup again by the scaled offset.
    setPosition(getPosition() + _offset * _uiScale);
    if (_dimLayer) {
        _dimLayer->setVisible(true);
        // The fade starts from the layer's present opacity. A dim of 0.2 ends at 51 of 255 and
        // 0.75 at 191, as the cast cuts off the fraction.
        _dimLayer->runAction(
            gx::EaseSineOut::create(gx::FadeTo::create(0.3f, static_cast<uint8_t>(_dimOpacity * 255))));
    }
    // Starts at a tenth of the final scale; the action below grows it to _uiScale.
    _frame->setScale(_uiScale * 0.1f);
    // The popup owns the frame, and the frame holds the running action. A shared pointer in the
    // callback would close that circle and keep a dropped popup alive, so the callback locks a
    // weak one and does nothing if the popup is gone.
    std::weak_ptr<PopupController> weak = shared_from_this();
    _frame->runAction(gx::Sequence::create(gx::EaseSineInOut::create(gx::ScaleTo::create(0.3f, _uiScale)),
                                           gx::CallFunc::create([weak] {
                                               if (auto self = weak.lock()) self->animatedIn();
                                           }),
                                           nullptr));
    // Set as the animation starts, while _inputLocked still stays on until animatedIn.
    _buttonsActive = true;
    _followMasks = true;
    // Starts the per-frame call of update; animatedOut ends it.
    scheduleUpdate();
}

void PopupController::animateInFromPosition(const gx::Vec2& start, gx::Vec2& target) {
    animateIn();
    // Replaces the position animateIn has just set. Subtracting the frame's own position puts the
    // frame's centre, not the popup's origin, at start: with the frame at (500, 300), a start of
    // (100, 100) moves the popup to (-400, -200).
    setPosition(start - _frame->getPosition());
    // Changes the caller's variable too, since target is passed by reference. An _offset.y of 20
    // at scale 1.5 raises it by 30, so passing the same variable again adds the offset twice.
    target.y += _offset.y * _uiScale;
    runAction(gx::EaseSineOut::create(gx::MoveTo::create(0.3f, target)));
    _animateInStart = start;
    _animateInTarget = target;
}

void PopupController::animatedIn() {
    _animatedIn = true;
    _inputLocked = false;
    // Done here because the frame has only now reached its final scale and place.
    refreshMaskedContainers();
}

void PopupController::animateOut() {
    // Once closing is under way, further calls return, so the animation and the sound are not
    // started twice.
    if (_closing) return;
    QMUtils::dispatchCustomEvent(eventName("START_ANIMATING_OUT"), this);
    hideHintBubbles(nullptr);
    // From here on showHintBubbleOfKind refuses new bubbles, so none can appear after the ones
    // just hidden.
    _closing = true;
    // Ends actions on the popup node itself, such as the move started by animateInFromPosition.
    stopAllActions();
    if (_dimLayer) {
        // Captured weakly because the layer holds the action: a shared pointer in its own callback
        // would keep the layer alive while the action exists.
        std::weak_ptr<gx::Node> dim = _dimLayer;
        _dimLayer->runAction(gx::Sequence::create(gx::FadeTo::create(0.15f, 0), gx::CallFunc::create([dim] {
                                                      if (auto layer = dim.lock()) layer->setVisible(false);
                                                  }),
                                                  nullptr));
    }
    std::weak_ptr<PopupController> weak = shared_from_this();
    _frame->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.15f, 0.3f)),
                                           gx::CallFunc::create([weak] {
                                               if (auto self = weak.lock()) self->animatedOut();
                                           }),
                                           nullptr));
    // _silentClose mutes the sound alone; events and animation run as usual.
    if (!_silentClose) playSound(kCloseSound);
    _buttonsActive = false;
    _inputLocked = true;
}

void PopupController::animatedOut() {
    // The opener may drop its last reference in its handler: stay alive to the end.
    auto keepAlive = shared_from_this();
    unscheduleUpdate();
    setVisible(false);
    // Sent before anything is released, so a handler can still read the popup's buttons, rows and
    // counters.
    QMUtils::dispatchCustomEvent(eventName("ANIMATED_OUT"), this);
    _dimLayer.reset();
    _listItems.clear();
    _buttons.clear();
    _touchPoints.clear();
    _scrollControllers.clear();
    _maskedContainers.clear();
    _activeScrollController.reset();
    _activeScrollTouch.reset();
    _machinePartsIndicator.reset();
    _currencyIndicator.reset();
    // Switches off what was registered for this popup before it leaves the scene. Leaving comes
    // last, as the parent may hold the final reference besides keepAlive.
    QMUtils::setEventListenersEnabled(this, false);
    removeFromParent();
}

void PopupController::minimizePopup() {
    // Locked at once, so the shrinking popup takes no input. It is hidden after 0.2 seconds but
    // stays in the scene with all its content, and no closing event is sent, so maximizePopup can
    // bring it back.
    _inputLocked = true;
    std::weak_ptr<PopupController> weak = shared_from_this();
    _frame->runAction(gx::Sequence::create(gx::EaseSineIn::create(gx::ScaleTo::create(0.2f, _uiScale * 0.3f)),
                                           gx::CallFunc::create([weak] {
                                               if (auto self = weak.lock()) self->setVisible(false);
                                           }),
                                           nullptr));
}

void PopupController::maximizePopup() {
    // Made visible before the action starts, or the growing would not be seen.
    setVisible(true);
    std::weak_ptr<PopupController> weak = shared_from_this();
    _frame->runAction(gx::Sequence::create(gx::EaseSineOut::create(gx::ScaleTo::create(0.2f, _uiScale)),
                                           gx::CallFunc::create([weak] {
                                               // Unlocks before maximizedPopup runs, so an override
                                               // finds input open and can lock it again if it needs
                                               // to.
                                               if (auto self = weak.lock()) self->_inputLocked = false;
                                           }),
                                           gx::CallFunc::create([weak] {
                                               if (auto self = weak.lock()) self->maximizedPopup();
                                           }),
                                           nullptr));
}

// --- content ----------------------------------------------------------------

std::shared_ptr<ScrollController> PopupController::createScrollController(const std::shared_ptr<ScrollInfo>& info,
                                                                          const gx::Size& contentSize) {
    auto controller = ScrollController::create(info);
    if (!controller) return nullptr;
    // The list hangs on the popup node, not on _frame, so its coordinates do not start at the
    // popup's centre and the frame's scaling does not affect it.
    addChild(controller);
    _scrollControllers.push_back(controller);
    controller->setContentSize(contentSize);
    return controller;
}

void PopupController::showHintBubbleOfKind(const std::string& text, const gx::Vec2& worldPosition, int kind) {
    // Calling the empty factory would throw, so it is tested first. Without one, or while closing,
    // the request is dropped silently.
    if (_closing || !hintBubbleFactory()) return;
    auto bubble = hintBubbleFactory()(text, kind);
    if (!bubble || !bubble->node) return;
    // Converted into the frame's space because the bubble becomes its child; it so lands on the
    // world point at any scale of the popup.
    bubble->node->setPosition(_frame->convertToNodeSpace(worldPosition));
    _hintBubbles.push_back(bubble);
    _frame->addChild(bubble->node.get(), 1000);
    // Both animation callbacks of a bubble are optional.
    if (bubble->animateIn) bubble->animateIn();
}

void PopupController::showHintBubble(const std::string& text, const gx::Vec2& worldPosition) {
    showHintBubbleOfKind(text, worldPosition, 1);
}

void PopupController::showHintBubbleKind5(const std::string& text, const gx::Vec2& worldPosition) {
    showHintBubbleOfKind(text, worldPosition, 5);
}

void PopupController::showHintBubbleKind4(const std::string& text, const gx::Vec2& worldPosition) {
    showHintBubbleOfKind(text, worldPosition, 4);
}

void PopupController::showHintBubbleBelow(const std::string& text, const gx::Vec2& worldPosition) {
    // Passes the same kind 4 as showHintBubbleKind4, so the two calls give the same result.
    showHintBubbleOfKind(text, worldPosition, 4);
}

void PopupController::hideHintBubbles(const std::shared_ptr<TouchPointInfo>& touch) {
    // With no bubble showing, the touch is left unmarked for its normal use. Otherwise the touch
    // that dismisses the bubbles is marked handled. animateOut passes null because no touch is
    // involved.
    if (_hintBubbles.empty()) return;
    if (touch) touch->handled = true;
    for (auto& bubble : _hintBubbles)
        if (bubble->animateOut) bubble->animateOut();
    // The list is emptied at once, without waiting for the bubbles' closing animations, so a
    // second call cannot start them again.
    _hintBubbles.clear();
}

std::shared_ptr<gx::Sprite> PopupController::addMissionPointer(const gx::Vec2& position) {
    auto pointer = QMUtils::createSpriteAtPosition("mission_pointer_icon_popup.png", position);
    if (!pointer) return nullptr;
    _frame->addChild(pointer.get());
    // RotateTo aims at absolute angles, so the swing between -6 and 6 degrees does not drift
    // however often it repeats. One round takes 1.2 seconds; the delays of 0 add nothing.
    auto* rock = gx::Sequence::create(
        gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, -6)), gx::DelayTime::create(0),
        gx::EaseSineInOut::create(gx::RotateTo::create(0.6f, 6)), gx::DelayTime::create(0), nullptr);
    pointer->runAction(gx::RepeatForever::create(rock));
    return pointer;
}

std::shared_ptr<TextContainer> PopupController::addLabel(const gx::Vec2& position, const std::string& text) {
    auto label = TextContainer::create(text, 0, false, 1, 1, 0.8f, 0);
    if (!label) return nullptr;
    _frame->addChild(label.get());
    label->setPosition(position);
    return label;
}

gx::Vec2 PopupController::getCashIconWorldPosition() const {
    return _currencyIndicator ? _currencyIndicator->cashIconWorldPosition() : gx::Vec2::ZERO;
}

void PopupController::addPendingCash(int amount) {
    // animatedOut drops the counter, so an effect that reports cash after the popup has closed
    // does nothing here.
    if (_currencyIndicator) _currencyIndicator->addPendingCash(amount);
}

void PopupController::releasePendingCash(int amount) {
    if (_currencyIndicator) _currencyIndicator->releasePendingCash(amount);
}

gx::Vec2 PopupController::getMachinePartIconWorldPosition1() const {
    return _machinePartsIndicator ? _machinePartsIndicator->partIconWorldPosition(0) : gx::Vec2::ZERO;
}

gx::Vec2 PopupController::getMachinePartIconWorldPosition2() const {
    return _machinePartsIndicator ? _machinePartsIndicator->partIconWorldPosition(1) : gx::Vec2::ZERO;
}

gx::Vec2 PopupController::getMachinePartIconWorldPosition3() const {
    return _machinePartsIndicator ? _machinePartsIndicator->partIconWorldPosition(2) : gx::Vec2::ZERO;
}

namespace {
// Part 0 is the first counter, part 2 the second, any other the third.
int counterForPart(int part) {
    // Part numbers are not counter indices: part 1 goes to index 2 and part 2 to index 1. Any
    // unknown number also ends up at index 2.
    return part == 0 ? 0 : part == 2 ? 1 : 2;
}
} // namespace

void PopupController::addPendingMachineParts(int amount, int part) {
    // Amounts of 0 or less are ignored.
    if (_machinePartsIndicator && amount >= 1) _machinePartsIndicator->addPending(counterForPart(part), amount);
}

void PopupController::releasePendingMachineParts(int amount, int part) {
    // Uses the same mapping as addPendingMachineParts, so a release reaches the counter the amount
    // was added to.
    if (_machinePartsIndicator) _machinePartsIndicator->releasePending(counterForPart(part), amount);
}

// Never swallows: every popup and scene decides itself about a touch. The
// callbacks reach the overridable steps; a weak reference keeps the listener
// from owning its popup.
void PopupController::listenForTouches() {
    auto* listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    std::weak_ptr<PopupController> weak = shared_from_this();
    listener->onTouchBegan = [weak](gx::Touch* t, gx::Event* e) {
        auto self = weak.lock();
        // Returning false when the popup is gone tells the engine not to send the rest of this
        // touch here.
        return self ? self->touchBegan(t, e) : false;
    };
    listener->onTouchMoved = [weak](gx::Touch* t, gx::Event* e) {
        if (auto self = weak.lock()) self->touchMoved(t, e);
    };
    listener->onTouchEnded = [weak](gx::Touch* t, gx::Event* e) {
        if (auto self = weak.lock()) self->touchEnded(t, e);
    };
    listener->onTouchCancelled = [weak](gx::Touch* t, gx::Event* e) {
        if (auto self = weak.lock()) self->touchCancelled(t, e);
    };
    // The popup keeps the returned handle in _listeners, which its destructor clears first.
    _listeners.push_back(QMUtils::addEventListenerWithSceneGraphPriorityShared(listener, shared_from_this()));
}
