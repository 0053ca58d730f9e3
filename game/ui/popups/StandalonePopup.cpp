/*
 * Builds the shared frame of popups that stand on their own, and the warning popup made from it.
 * The frame setup picks a scale, stacks the background boxes, then adds the content node, title
 * and optional close button, all under one root node centred on the origin. The warning's init
 * runs that setup without a close button and blocks touches instead. Its text setters come
 * afterwards, because they attach labels to the frame that the setup creates.
 */
#include "game/ui/popups/StandalonePopup.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/events/EventListenerTouch.h"
#include "game/core/shell/Device.h"
#include "game/core/shell/QMUtils.h"
#include "game/core/shell/TextContainer.h"
#include "game/core/shell/TextManager.h"
#include "game/core/shell/DebugVariables.h"
#include "game/ui/widgets/ButtonData.h"
#include "game/ui/widgets/ScalableBgSprite.h"

namespace {

const char* const kEmpty = "empty_general_hud.png";

// The text of a key used as a printf format with one text argument; a key the
// table lacks shows the key itself as the format.
std::string formatKey(const char* key, const std::string& argument) {
    // The argument is only printed, so a percent sign inside it stays literal. The table text is
    // the format itself and may hold at most one placeholder, a string one.
    return formatString(TextManager::getInstance()->getText(key).c_str(), argument.c_str());
}

} // namespace

// Recording overrides the device type. In the last case the scale follows the screen height
// against 768, so a height of 1536 gives 2.
void StandalonePopup::popupScale(float& scale, float& offset) {
    if (DebugVariables::getInstance()->recordingRunning) {
        scale = 0.85f;
        offset = 0.f;
    } else if (getDeviceType() == 2) {
        scale = getUIScale() * 0.9f;
        offset = -26.f;
    } else {
        scale = getScreenSize().height / 768.f;
        offset = -20.f;
    }
}

// Returns false only when the node's own init fails; missing art is skipped or replaced. Without a
// close button it returns before touch listening and button activation, so such a caller must
// arrange its own touch handling.
bool StandalonePopup::initStandaloneFrame(int type, float w, float h, const std::string& titleKey, bool closeButton) {
    _popupType = type;
    _popupSize = gx::Size(w, h);
    float offset = 0;
    popupScale(_uiScale, offset);
    _offset = gx::Vec2(0, offset);
    if (!gx::Node::init()) return false;
    setPosition(gx::Vec2(0, 0));
    _frameRect = gx::Rect(-w / 2, -h / 2, w, h);
    _hasCloseButton = closeButton;

    _frame = QMUtils::createSpriteFromFrame(kEmpty);
    // Everything below hangs from this node, so a plain one stands in when the sprite can't be
    // made.
    if (!_frame) _frame = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _frame->setPosition(gx::Vec2(0, 0));
    addChild(_frame);

    // The boxes are 12 larger than the popup, 6 on each side. The shine shares the background's
    // top edge: with h 520 that edge is at 266, and the 120 high strip is centred at 206.
    struct Box {
        const char* part;
        float width, height;
        gx::Vec2 position;
    } boxes[] = {{"generic_button_bg", w + 12, h + 12, gx::Vec2(0, 0)},
                 {"generic_button_s_border", w + 12, h + 12, gx::Vec2(0, 0)},
                 {"generic_button_shine", w + 12, 120, gx::Vec2(0, (h + 12) / 2 - 60)}};
    for (const Box& b : boxes) {
        auto box = ScalableBgSprite::createWithOverlay(b.part, "", 100, 100, 24, 0);
        if (!box) continue;
        box->setSize(b.width, b.height);
        box->setPosition(b.position);
        // This compares pointers, not text, which works because b refers to an element of the same
        // array.
        if (b.part == boxes[0].part) {
            // Solid: these popups open over other panels (the bind form over
            // the settings panel) with no dim between, and a box that let a
            // tenth through showed the panel's texts and icons under the form.
            box->setColor(gx::Color3B(54, 54, 54));
            box->setOpacityRatio(1.0f);
        } else if (b.part == boxes[2].part) {
            box->setOpacityRatio(0.2f);
        }
        _frame->addChild(box.get());
    }

    _content = qm_node_allocator<gx::Node>::hold(gx::Node::create());
    _frame->addChild(_content.get());

    _titleScale = 0.75f;
    _titleLabel = TextContainer::create("", 0, true, 1, 1, 0.75f, w - 120);
    if (_titleLabel) {
        _titleLabel->setPosition(gx::Vec2(0, h / 2 - 42));
        _frame->addChild(_titleLabel.get());
    }
    _titleImageHolder = QMUtils::createSpriteAtPosition(kEmpty, gx::Vec2(0, h / 2 - 44));
    if (_titleImageHolder) _content->addChild(_titleImageHolder.get());
    setTitleText(TextManager::getInstance()->getText(titleKey));

    if (!closeButton) return true;
    const bool large = getDeviceType() == 2 || DebugVariables::getInstance()->largeCloseButton;
    // Half the side of the square touch area, 100 or 80 across. It is centred on the popup's right
    // edge, so part of it lies outside the frame and the button has to stay active there.
    const float half = large ? 50.f : 40.f;
    _closeHolder = QMUtils::createSpriteAtPosition(kEmpty, gx::Vec2(w / 2, h / 2 - (large ? 40.f : 20.f)));
    if (_closeHolder) {
        _content->addChild(_closeHolder.get(), 1000);
        auto image = QMUtils::createSpriteFromFrame("zombie_list_close_button.png");
        if (image) _closeHolder->addChild(image.get());
        if (auto button = ButtonData::create()) {
            button->setup(gx::Rect(-half, -half, 2 * half, 2 * half), _closeHolder, image, kCloseButtonId, kCloseSubId);
            button->activeOutsideFrame = true;
            addButtonData(button);
        }
    }
    _keptButtonIds.push_back(kCloseButtonId);
    listenForTouches();
    _inputLocked = false;
    _buttonsActive = true;
    return true;
}

// Claiming every touch that reaches the listener, and swallowing it, keeps it from listeners
// further down. The popup must already be owned by a shared pointer, as shared_from_this needs
// one.
void StandalonePopup::installTouchBlocker() {
    auto* listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](gx::Touch*, gx::Event*) { return true; };
    _listeners.push_back(QMUtils::addEventListenerWithSceneGraphPriorityShared(listener, shared_from_this()));
}

std::shared_ptr<ProfilePopupWarning> ProfilePopupWarning::create() {
    return qm_node_allocator<ProfilePopupWarning>::create();
}

bool ProfilePopupWarning::initWithType() {
    if (!initStandaloneFrame(18, 600, 520, "TEXT_GAME_START_CHECK_TIME_TLTLE", false)) return false;
    installTouchBlocker();
    return true;
}

// Needs the frame, so call it only after a successful init. With the popup 600 wide, x -250 starts
// the text 50 inside the left edge.
void ProfilePopupWarning::addMessage(const char* key, const std::string& argument, float y) {
    _message = TextContainer::create(formatKey(key, argument), 0, true, 0, 1, 0.4f, 40);
    if (!_message) return;
    _message->setPosition(gx::Vec2(-250, y));
    _frame->addChild(_message.get());
}

void ProfilePopupWarning::setLocalTimeText(const std::string& date) {
    addMessage("TEXT_GAME_START_CHECK_TIME_LOCAL_DESC_1", date, 20);
}

void ProfilePopupWarning::setOnlineTimeText(const std::string& date) {
    addMessage("TEXT_GAME_START_CHECK_TIME_ONLINE_DESC_1", date, 20);
}

// Unlike the two time messages, this one also replaces the title set during init.
void ProfilePopupWarning::setCannotLoginText(const std::string& userId) {
    setTitleText(TextManager::getInstance()->getText("TEXT_GAME_CANNOT_LOGIN_T"));
    addMessage("TEXT_GAME_CANNOT_LOGIN", userId, -20);
}
